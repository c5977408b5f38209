// The seam where the show's stack is switched: the show runs on a stack of its own, and the
// host and the show hand control to each other, so stepping the show never blocks the host.
// One implementation per kind of host: ucontext natively, Emscripten's fibers in a browser.
#pragma once

#include <memory>

class ShowFiber {
 public:
  using Entry = void (*)(void* context);

  // The fiber starts at entry(context) with the first SwitchToShow. entry must never return:
  // it ends by switching to the host for the last time.
  ShowFiber(Entry entry, void* context);
  // Frees the stack, whether or not the show has ended; the show holds nothing that needs
  // unwinding, so it is simply never resumed.
  ~ShowFiber();
  ShowFiber(const ShowFiber&) = delete;
  ShowFiber& operator=(const ShowFiber&) = delete;

  // Host side: runs the show until it switches back.
  void SwitchToShow();
  // Show side: back to the host; returns at the next SwitchToShow.
  void SwitchToHost();
  // Show side, for the last time: the show's stack is never resumed.
  [[noreturn]] void LeaveForever();

  struct State;

 private:
  std::unique_ptr<State> state_;
};
