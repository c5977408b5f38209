/* A stand-in for the screensaver settings' little screen in the Wine tests: a window of 152x112
   ("KORVELIN preview host"), the screensaver named started with "/p HWND" (or the form given
   after it, with HWND in place of "HWND") inside it. Once a line comes on standard input it
   prints the size of the window the screensaver made inside ("inside 152x112", or "inside
   none"), destroys its own, and prints the screensaver's exit code and the milliseconds it took
   to end after that ("exit 0 after 40 ms"). Exits 0 unless something failed. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

static HWND host;

static DWORD WINAPI WaitForLine(void* unused) {
  (void)unused;
  char line[16];
  fgets(line, sizeof line, stdin);
  PostMessageW(host, WM_CLOSE, 0, 0);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  WNDCLASSW type = {0};
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = GetModuleHandleW(NULL);
  type.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
  type.lpszClassName = L"PreviewHost";
  RegisterClassW(&type);
  RECT size = {0, 0, 152, 112};
  AdjustWindowRect(&size, WS_OVERLAPPEDWINDOW, FALSE);
  host = CreateWindowExW(0, L"PreviewHost", L"KORVELIN preview host",
                         WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                         size.right - size.left, size.bottom - size.top, NULL, NULL, type.hInstance,
                         NULL);
  if (host == NULL) return 3;
  wchar_t line[2048], form[64] = L"/p HWND", handle[32];
  if (argc > 2) wcsncpy(form, argv[2], 63);
  swprintf(handle, 32, L"%llu", (unsigned long long)(UINT_PTR)host);
  wchar_t* at = wcsstr(form, L"HWND");
  if (at == NULL) return 2;
  *at = 0;
  swprintf(line, 2048, L"\"%ls\" %ls%ls%ls", argv[1], form, handle, at + 4);
  STARTUPINFOW startup = {0};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION saver;
  if (!CreateProcessW(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &saver)) return 4;
  CreateThread(NULL, 0, WaitForLine, NULL, 0, NULL);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    if (message.message == WM_CLOSE) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  HWND inside = FindWindowExW(host, NULL, L"KorvelinPreview", NULL);
  RECT inner = {0, 0, 0, 0};
  if (inside != NULL) GetClientRect(inside, &inner);
  if (inside != NULL) printf("inside %ldx%ld\n", inner.right, inner.bottom);
  if (inside == NULL) printf("inside none\n");
  fflush(stdout);
  DestroyWindow(host);
  DWORD gone = GetTickCount();
  if (WaitForSingleObject(saver.hProcess, 60000) != WAIT_OBJECT_0) return 5;
  DWORD code = 1;
  GetExitCodeProcess(saver.hProcess, &code);
  printf("exit %lu after %lu ms\n", (unsigned long)code, (unsigned long)(GetTickCount() - gone));
  return 0;
}
