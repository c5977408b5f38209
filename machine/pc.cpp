// Stepping the program from event to event: the host switches to the program's fiber, and the
// program switches back at each event, so exactly one of them runs at a time and every run is
// deterministic.
#include "machine/pc.h"

#include <stdio.h>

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
    : program_(program),
      drive_(std::move(folder)),
      console_(WriteToProcess),
      fiber_(&Pc::RunProgram, this) {}

Pc& Pc::Current() {
  return *current;
}

PcEvent Pc::Step() {
  if (ended_) return PcEvent::kExit;
  Pc* outer = current;
  current = this;
  fiber_.SwitchToShow();
  current = outer;
  return event_;
}

void Pc::RunProgram(void* context) {
  auto* pc = static_cast<Pc*>(context);
  pc->program_();
  pc->Exit(0);  // a program that returns ends as if it had exited with 0
}

void Pc::YieldToHost(PcEvent event) {
  event_ = event;
  fiber_.SwitchToHost();
}

void Pc::WaitRetrace() {
  ++retraces_;
  YieldToHost(PcEvent::kRetrace);
}

bool Pc::KeyWaiting() {
  lastKeyCheck_ = static_cast<int64_t>(retraces_);
  return keyboard_.Waiting();
}

void Pc::ReadKey() {
  while (!keyboard_.Waiting()) YieldToHost(PcEvent::kKeyWait);
  keyboard_.Take();
}

void Pc::Exit(uint8_t code) {
  exitCode_ = code;
  ended_ = true;
  event_ = PcEvent::kExit;
  fiber_.LeaveForever();
}
