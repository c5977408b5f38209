/* For the Wine tests: starts the program named with its arguments as Explorer starts a program
   whose manifest asks for no console (Windows 11 24H2): no console and no standard handles at
   all, then exits with its exit code (255 when it cannot be started).
     detached_start.exe PROGRAM ARGUMENT... */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argv[1][0] == L'\0') return 255;
  /* The command line after this program's own name, as it was given. */
  wchar_t* line = GetCommandLineW();
  int quoted = 0;
  for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
    if (*line == L'"') quoted = !quoted;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  STARTUPINFOW start;
  memset(&start, 0, sizeof start);
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &start,
                      &process)) {
    return 255;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 255;
  GetExitCodeProcess(process.hProcess, &code);
  return (int)code;
}
