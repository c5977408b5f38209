// The stop signals on Windows: the console's Ctrl+C, Ctrl+Break and close, counted by a handler
// that Windows runs on a thread of its own, with an event that is set while one has not been
// taken, so that every wait ends however many came. A close ends the process once the handler
// returns, so the handler holds it back a while, for the main thread to drop its outputs.
#include <windows.h>

#include <atomic>

#include "output/stop_signals.h"

namespace stop {

namespace {

std::atomic<int> received{0};  // stop signals so far
std::atomic<int> taken{0};     // of those, the ones Take has handed out
HANDLE untaken = nullptr;      // set while one has not been taken

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      received.fetch_add(1);
      SetEvent(untaken);
      // Windows ends the process when this returns from a close.
      if (event == CTRL_CLOSE_EVENT) Sleep(2000);
      return TRUE;
    default:
      return FALSE;
  }
}

bool Untaken() {
  return received.load() > taken.load();
}

}  // namespace

void StartProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  untaken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A program started with Ctrl+C ignored (a background job) leaves it so.
  SetConsoleCtrlHandler(OnControl, TRUE);
}

bool StandardOutputWasClosed() {
  return false;
}

bool Requested() {
  return Untaken();
}

int Take() {
  int all = received.load();
  int fresh = all - taken.exchange(all);
  if (!Untaken()) ResetEvent(untaken);
  return fresh;
}

bool Pause(int timeoutMs) {
  if (Untaken()) return false;
  return WaitForSingleObject(untaken, DWORD(timeoutMs)) == WAIT_TIMEOUT || !Untaken();
}

}  // namespace stop
