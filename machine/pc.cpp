// Stepping the program from event to event: the host switches to the program's fiber, and the
// program switches back at each event, so exactly one of them runs at a time and every run is
// deterministic.
#include "machine/pc.h"

#include <stdio.h>

#include "platform/screen.h"

namespace {

// The machine whose program is running, set by every Step. The show's memory (memory.h) is the
// process's own, not the machine's, so a process runs one machine at a time: a second Pc starts
// only after the first has ended.
Pc* current = nullptr;

void WriteToProcess(ConsoleStream stream, std::string_view text) {
  FILE* file = stream == ConsoleStream::kOut ? stdout : stderr;
  fwrite(text.data(), 1, text.size(), file);
  fflush(file);
}

}  // namespace

Pc::Pc(Program program, std::string folder)
    : program_(program), drive_(std::move(folder)), console_(WriteToProcess) {
  fiber_.emplace(&Pc::RunProgram, this);
}

void Pc::SetTurnover(uint64_t checks, std::function<bool(DosDrive&)> next) {
  turnoverChecks_ = checks;
  next_ = std::move(next);
}

Pc& Pc::Current() {
  return *current;
}

PcEvent Pc::Step() {
  if (ended_) return PcEvent::kExit;
  Pc* outer = current;
  current = this;
  if (!restarting_) fiber_->SwitchToShow();
  while (restarting_ && Restart()) {
  }
  current = outer;
  return restarting_ ? PcEvent::kHeld : event_;
}

void Pc::RunProgram(void* context) {
  auto* pc = static_cast<Pc*>(context);
  pc->program_();
  pc->Exit(0);  // a program that returns ends as if it had exited with 0
}

void Pc::YieldToHost(PcEvent event) {
  event_ = event;
  fiber_->SwitchToHost();
}

// On the host's stack: the old run's stack is dropped, and the fresh run goes to its first event;
// false while the next picture's files are not ready.
bool Pc::Restart() {
  if (!next_(drive_)) return false;
  restarting_ = false;
  checks_ = 0;
  lastKeyCheck_ = -1;  // the fresh run has not looked yet
  fiber_.emplace(&Pc::RunProgram, this);
  fiber_->SwitchToShow();
  return true;
}

void Pc::SetVideoMode(uint8_t mode) {
  if (turnoverKey_ && mode == kModeText) {
    turnoverKey_ = false;
    if (keyboard_.Waiting()) {
      keyboard_.Take();  // the user's key ends the show here, as it would have at a check
    } else {
      restarting_ = true;
      fiber_->LeaveForever();
    }
  }
  vga_.SetMode(mode);
}

bool Pc::KeyWaiting() {
  ++checks_;
  lastKeyCheck_ = static_cast<int64_t>(retraces_);
  if (keyboard_.Waiting()) return true;
  turnoverKey_ = next_ && checks_ == turnoverChecks_;
  return turnoverKey_;
}

void Pc::WaitRetrace() {
  ++retraces_;
  YieldToHost(PcEvent::kRetrace);
}

void Pc::ReadKey() {
  if (turnoverKey_) return;  // the machine's own keystroke
  while (!keyboard_.Waiting()) YieldToHost(PcEvent::kKeyWait);
  keyboard_.Take();
}

void Pc::Exit(uint8_t code) {
  exitCode_ = code;
  ended_ = true;
  event_ = PcEvent::kExit;
  fiber_->LeaveForever();
}
