// The entry on Linux: the arguments are as the kernel gives them.
#include "output/program_entry.h"

void LeaveOwnConsole() {}

int main(int argc, char** argv) {
  return ProgramMain(argc, argv);
}
