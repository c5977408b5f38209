// The screensaver's settings dialog (KORVELIN.SCR /c), made of Windows' own controls in code:
// the folder of pictures (empty for the sample, with a button to choose one), the turns of
// each, the fit and the dither; OK keeps them in the registry.
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "output/wide_text.h"
#include "programs/korvelin/options.h"
#include "programs/korvelin/saver_settings.h"

namespace {

// Shows the settings in a plain window with child controls and runs its own message loop until the
// user has finished. RunSaverDialog keeps a Dialog on its stack and stores its address in the
// window, which is how Handle reaches the settings and the two flags. Build fills the controls
// from the settings; on OK, Take reads them back, and only values that pass go on to
// SaveSaverSettings. Setting done ends the loop, and the window is destroyed after it.
enum Control { kFolder = 101, kBrowse, kTurns, kFit, kDither };

// done ends the message loop; saved becomes true only when OK led to a successful write, so Cancel
// and closing the window leave it false.
struct Dialog {
  SaverSettings* settings;
  bool saved = false;
  bool done = false;
};

HWND Add(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y,
         int width, int height, int id) {
  // For a child window the menu argument carries the control's id, by which GetDlgItem and
  // WM_COMMAND find it later; the labels pass 0 because nothing looks them up.
  HWND control = CreateWindowExW(wcscmp(kind, L"EDIT") == 0 ? WS_EX_CLIENTEDGE : 0, kind, text,
                                 WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
  SendMessageW(control, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  return control;
}

std::wstring TextOf(HWND window, int id) {
  wchar_t text[1024];
  GetDlgItemTextW(window, id, text, 1024);
  return text;
}

void Build(HWND window, const SaverSettings& settings) {
  Add(window, L"STATIC", L"Folder of pictures (empty: the sample picture):", 0, 12, 10, 330, 18, 0);
  Add(window, L"EDIT", output::Wide(settings.folder).c_str(), WS_TABSTOP | ES_AUTOHSCROLL, 12, 30,
      250, 22, kFolder);
  Add(window, L"BUTTON", L"Browse...", WS_TABSTOP, 268, 30, 80, 22, kBrowse);
  Add(window, L"STATIC", L"Turns of each picture (1 to 10000):", 0, 12, 62, 220, 18, 0);
  Add(window, L"EDIT", std::to_wstring(settings.turns).c_str(), WS_TABSTOP | ES_NUMBER, 240, 60,
      108, 22, kTurns);
  Add(window, L"STATIC", L"Fit:", 0, 12, 92, 220, 18, 0);
  HWND fit = Add(window, L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST, 240, 90, 108, 100, kFit);
  // The list is filled in the order of kFitNames and has no sorting style, so an entry's index is
  // its picture::Fit value. The selection below and the cast in Take both depend on that.
  for (const char* name : picture::kFitNames) {
    SendMessageW(fit, CB_ADDSTRING, 0, LPARAM(output::Wide(name).c_str()));
  }
  SendMessageW(fit, CB_SETCURSEL, WPARAM(settings.fit), 0);
  Add(window, L"STATIC", L"Dither (0 none to 1 full):", 0, 12, 122, 220, 18, 0);
  wchar_t dither[16];
  swprintf(dither, 16, L"%.2f", double(settings.dither));
  Add(window, L"EDIT", dither, WS_TABSTOP, 240, 120, 108, 22, kDither);
  Add(window, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 188, 160, 75, 26, IDOK);
  Add(window, L"BUTTON", L"Cancel", WS_TABSTOP, 273, 160, 75, 26, IDCANCEL);
}

void Browse(HWND window) {
  BROWSEINFOW browse = {};
  browse.hwndOwner = window;
  browse.lpszTitle = L"The folder of pictures to show";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  LPITEMIDLIST chosen = SHBrowseForFolderW(&browse);
  // Null means the user cancelled, and the field keeps its text. Otherwise the item list belongs
  // to this function and is freed whether or not it yields a path.
  if (chosen == nullptr) return;
  wchar_t path[MAX_PATH];
  if (SHGetPathFromIDListW(chosen, path)) SetDlgItemTextW(window, kFolder, path);
  CoTaskMemFree(chosen);
}

// The fields, checked; false with a message box on what is out of range.
bool Take(HWND window, SaverSettings& settings) {
  std::wstring turns = TextOf(window, kTurns);
  // An empty field counts as 0 and fails the lower bound; a number too large for 64 bits comes
  // back as the largest value and fails the upper one.
  uint64_t count = turns.empty() ? 0 : wcstoull(turns.c_str(), nullptr, 10);
  float dither = 0;
  if (count < 1 || count > kMaxTurns) {
    MessageBoxW(window, L"Turns: a whole number from 1 to 10000.", L"KORVELIN", MB_ICONWARNING);
    return false;
  }
  if (!picture::ParseDither(output::Utf8(TextOf(window, kDither)), dither)) {
    MessageBoxW(window, L"Dither: a number from 0 to 1.", L"KORVELIN", MB_ICONWARNING);
    return false;
  }
  LRESULT fit = SendDlgItemMessageW(window, kFit, CB_GETCURSEL, 0, 0);
  // The settings are first touched here, after both checks, so a refused entry leaves them as they
  // were and the dialog open.
  settings.folder = output::Utf8(TextOf(window, kFolder));
  settings.turns = count;
  settings.fit = fit >= 0 && fit < 3 ? picture::Fit(fit) : picture::kDefaultFit;
  settings.dither = dither;
  return true;
}

LRESULT CALLBACK Handle(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Null until RunSaverDialog stores the pointer: CreateWindowExW already sends messages here
  // before that, and they go to the default procedure.
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_CLOSE && dialog != nullptr) {
    dialog->done = true;
    // Passing WM_CLOSE on would make DefWindowProcW destroy the window, which RunSaverDialog does
    // itself after the loop.
    return 0;
  }
  if (message == WM_COMMAND && dialog != nullptr) {
    switch (LOWORD(w)) {
      case kBrowse:
        Browse(window);
        return 0;
      case IDOK:
        if (Take(window, *dialog->settings)) {
          dialog->saved = SaveSaverSettings(*dialog->settings);
          dialog->done = true;
        }
        return 0;
      case IDCANCEL:
        dialog->done = true;
        return 0;
    }
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

bool RunSaverDialog(uint64_t owner, SaverSettings& settings) {
  WNDCLASSW type = {};
  type.lpfnWndProc = Handle;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW, by its wide name
  type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  type.lpszClassName = L"KorvelinSettings";
  RegisterClassW(&type);
  RECT size = {0, 0, 360, 200};
  DWORD style = WS_CAPTION | WS_SYSMENU;
  // Build's coordinates are for a client area of 360 by 200 (Cancel ends at 273 + 75 = 348); this
  // enlarges the rectangle by the frame and caption.
  AdjustWindowRect(&size, style, FALSE);
  // An owner of 0, or a handle whose window has gone, gives a dialog without a parent.
  HWND parent = IsWindow(HWND(uintptr_t(owner))) ? HWND(uintptr_t(owner)) : nullptr;
  HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, type.lpszClassName, L"KORVELIN settings",
                                style, CW_USEDEFAULT, CW_USEDEFAULT, size.right - size.left,
                                size.bottom - size.top, parent, nullptr, type.hInstance, nullptr);
  if (window == nullptr) return false;
  Dialog dialog{&settings};
  SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(&dialog));
  Build(window, settings);
  ShowWindow(window, SW_SHOW);
  SetFocus(GetDlgItem(window, kFolder));
  MSG message;
  while (!dialog.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // This moves the focus on Tab and turns Enter and Esc into WM_COMMAND with IDOK and IDCANCEL;
    // a message it has handled must not be dispatched again.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DestroyWindow(window);
  return dialog.saved;
}
