// The entry on Windows: the wide command line turned into UTF-8 arguments, so that any name
// works; standard input and output as bytes, with no line ends added; the console shown UTF-8.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <string>
#include <vector>

#include "output/program_entry.h"
#include "output/stop_signals.h"
#include "output/wide_text.h"

int wmain(int argc, wchar_t** argv) {
  stop::StartProgram();
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(output::Utf8(argv[i]));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return ProgramMain(argc, pointers.data());
}
