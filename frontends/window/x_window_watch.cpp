// The watch reads only StructureNotify and Exposure events, which any number of clients may
// select on one window, so the daemon that owns the window keeps all of its own.
#include "frontends/window/x_window_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

uint64_t Packed(WindowSize size) {
  return uint64_t(uint32_t(size.width)) << 32 | uint32_t(size.height);
}

}  // namespace

XWindowWatch::~XWindowWatch() {
  if (thread_.joinable()) {
    char wake = 0;
    if (write(wake_[1], &wake, 1) != 1) {
      // The pipe cannot be full or closed here; the thread then ends with the process.
    }
    thread_.join();
  }
  for (int fd : wake_) {
    if (fd >= 0) close(fd);
  }
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool XWindowWatch::Start(Window window, WindowSize size, std::string& error) {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr || pipe2(wake_, O_CLOEXEC) != 0) {
    error = "cannot watch the window: no second connection to the X display";
    return false;
  }
  window_ = window;
  size_ = Packed(size);
  XSelectInput(display_, window, StructureNotifyMask | ExposureMask);
  XFlush(display_);
  thread_ = std::thread([this] { Run(); });
  return true;
}

WindowSize XWindowWatch::Size() const {
  uint64_t packed = size_;
  return {int(packed >> 32), int(packed & 0xFFFFFFFFu)};
}

void XWindowWatch::Run() {
  pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Handle(event);
    }
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
  }
}

void XWindowWatch::Handle(const XEvent& event) {
  if (event.xany.window != window_) return;
  switch (event.type) {
    case ConfigureNotify:
      size_ = Packed({event.xconfigure.width, event.xconfigure.height});
      break;
    case Expose:
      exposed_ = true;
      break;
    case DestroyNotify:
      if (!gone_.exchange(true)) kill(getpid(), SIGTERM);
      break;
    default:
      break;
  }
}
