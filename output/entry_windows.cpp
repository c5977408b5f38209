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

void LeaveOwnConsole() {
  DWORD processes[2];
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (GetConsoleProcessList(processes, 2) != 1 || GetFileType(out) != FILE_TYPE_CHAR) return;
  FreeConsole();
  // What the program would have said there goes nowhere, as no one is there to read it.
  if (freopen("NUL", "wb", stdout) == nullptr || freopen("NUL", "w", stderr) == nullptr) return;
  SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
  SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
}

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
