// The screensaver: the show drawn with Xlib into an X11 window of another program's (the
// daemon's) or into the root window, on a connection of the program's own, at the window's size
// as it changes. No toolkit stands between: an X error is counted, never a library's to act on,
// and the window's loss (destroyed, or its display gone) ends the run with exit code 0.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "display/frame_painter.h"
#include "frontends/window/window_loop.h"
#include "frontends/window/x_window_watch.h"

class XScreensaver : public WindowSurface {
 public:
  // Connects, checks that the window (the root window when root) exists and can be drawn into in
  // true colour, and starts watching it; null with a message otherwise.
  static std::unique_ptr<XScreensaver> Open(bool root, uint64_t id, std::string& error);
  ~XScreensaver() override;
  XScreensaver(const XScreensaver&) = delete;
  XScreensaver& operator=(const XScreensaver&) = delete;

  void Present(const DisplayedFrame& frame) override;
  // Keys and the pointer are the daemon's; a stop signal, or the window's loss, is a close.
  WindowInput Poll() override;

 private:
  XScreensaver() = default;
  bool Connect(bool root, uint64_t id, std::string& error);
  // An image of the window's size to draw into, in shared memory where the server allows it.
  bool MakeImage(WindowSize size);
  bool AttachShared();
  void FreeImage();
  PixelColours MapColours(const DisplayedFrame& frame) const;
  void Send(const PaintedRect& rect);

  Display* display_ = nullptr;
  Window window_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool shared_ = false;
  bool shmUsable_ = true;
  bool swapped_ = false;  // the image's byte order is not the processor's
  int errorsAtStart_ = 0;
  // Where the image's pixels are not 32 bits with a byte a channel: drawn here first.
  std::vector<uint32_t> canvas_;
  WindowSize size_;
  FramePainter painter_;
  XWindowWatch watch_;
};
