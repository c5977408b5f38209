// A screensaver's window watched on an X connection and a thread of its own, from the program's
// start to its end: its size as it changes, whether it was exposed, and its destruction, which
// ends the run as a stop signal does, whatever the program is doing at that moment.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <string>
#include <thread>

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

class XWindowWatch {
 public:
  XWindowWatch() = default;
  ~XWindowWatch();
  XWindowWatch(const XWindowWatch&) = delete;
  XWindowWatch& operator=(const XWindowWatch&) = delete;

  // Starts watching the window, whose size is known to be `size`; false with a message when no
  // connection can be made.
  bool Start(Window window, WindowSize size, std::string& error);
  WindowSize Size() const;
  // Whether the window was exposed (its contents lost) since the last call.
  bool TakeExposed() { return exposed_.exchange(false); }
  bool Gone() const { return gone_; }

 private:
  void Run();
  void Handle(const XEvent& event);

  Display* display_ = nullptr;
  Window window_ = 0;
  int wake_[2] = {-1, -1};  // a pipe that ends the thread
  std::thread thread_;
  std::atomic<uint64_t> size_{0};  // width << 32 | height
  std::atomic<bool> exposed_{false};
  std::atomic<bool> gone_{false};
};
