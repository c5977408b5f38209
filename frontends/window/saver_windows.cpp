// The preview is a child window of the one Windows gives (the settings' little screen), made
// here at its size and drawn into by SDL; it follows the parent's size and ends when the parent
// goes. The full screen is one window without borders over the virtual screen (every monitor).
// Both end at once, with exit code 0 and without the closing sequence, as screensavers do.
#include "frontends/window/saver_windows.h"

#include <windows.h>

#include "command_line/exit_codes.h"
#include "frontends/window/retrace_pacer.h"
#include "frontends/window/sdl_window.h"
#include "frontends/window/window_loop.h"

namespace {

constexpr wchar_t kPreviewClass[] = L"KorvelinPreview";

HWND ParentOf(const FrontEndSettings& settings) {
  return reinterpret_cast<HWND>(uintptr_t(settings.windowId));
}

HWND MakeChild(HWND parent) {
  WNDCLASSW type = {};
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
  type.lpszClassName = kPreviewClass;
  RegisterClassW(&type);
  RECT inside;
  GetClientRect(parent, &inside);
  return CreateWindowExW(0, kPreviewClass, L"KORVELIN", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                         inside.right, inside.bottom, parent, nullptr, type.hInstance, nullptr);
}

// The SDL window inside the child; the run ends when the parent is gone.
class Preview : public WindowSurface {
 public:
  Preview(SdlWindow& window, HWND parent, HWND child)
      : window_(window), parent_(parent), child_(child) {}
  void Present(const DisplayedFrame& frame) override { window_.Present(frame); }
  WindowInput Poll() override {
    WindowInput input = window_.Poll();
    if (!IsWindow(parent_)) {
      ++input.closeRequests;
      return input;
    }
    RECT inside, now;
    GetClientRect(parent_, &inside);
    GetClientRect(child_, &now);
    if (inside.right != now.right || inside.bottom != now.bottom) {
      MoveWindow(child_, 0, 0, inside.right, inside.bottom, TRUE);
    }
    return input;
  }

 private:
  SdlWindow& window_;
  HWND parent_, child_;
};

int Failed(ShowSession& session, const std::string& error) {
  session.EndRun(kExitBadUse, error);
  return session.ExitCode();
}

}  // namespace

int RunSaverPreview(ShowSession& session, const FrontEndSettings& settings) {
  HWND parent = ParentOf(settings);
  HWND child = IsWindow(parent) ? MakeChild(parent) : nullptr;
  if (child == nullptr) return Failed(session, "no window " + std::to_string(settings.windowId));
  std::string error;
  SdlWindow window;
  if (!window.OpenFrom(child, error)) return Failed(session, error);
  window.EndOnAnyInput();
  window.LeaveToExit();
  Preview preview(window, parent, child);
  SteadyClock clock;
  RetracePacer pacer(clock);
  return RunScreensaverLoop(session, preview, pacer);
}

int RunSaverCovering(ShowSession& session) {
  int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  std::string error;
  SdlWindow window;
  if (!window.OpenCovering(x, y, width, height, error)) return Failed(session, error);
  window.EndOnAnyInput();
  window.LeaveToExit();
  SteadyClock clock;
  RetracePacer pacer(clock);
  return RunScreensaverLoop(session, window, pacer);
}
