// Stepping the program from event to event: the host and the program's thread hand the turn to
// each other, so exactly one of them runs at a time and every run is deterministic.
#include "platform/host/pc.h"

#include <stdio.h>

namespace {

thread_local Pc* current = nullptr;

// Thrown on the program's thread to unwind it: it exited, or the host stopped it.
struct ProgramEnded {};
struct ProgramStopped {};

void WriteToProcess(ConsoleStream stream, std::string_view text) {
  FILE* file = stream == ConsoleStream::kOut ? stdout : stderr;
  fwrite(text.data(), 1, text.size(), file);
  fflush(file);
}

}  // namespace

Pc::Pc(Program program, std::string folder)
    : program_(program), drive_(std::move(folder)), console_(WriteToProcess) {}

Pc::~Pc() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    programTurn_ = true;
  }
  turn_.notify_all();
  thread_.join();
}

Pc& Pc::Current() {
  return *current;
}

PcEvent Pc::Run() {
  std::unique_lock lock(mutex_);
  if (ended_) return PcEvent::kExit;
  if (!thread_.joinable()) thread_ = std::thread(&Pc::ProgramThread, this);
  programTurn_ = true;
  turn_.notify_all();
  turn_.wait(lock, [this] { return !programTurn_; });
  return event_;
}

void Pc::ProgramThread() {
  current = this;
  {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [this] { return programTurn_; });
    if (stopping_) return;
  }
  try {
    program_();
  } catch (const ProgramEnded&) {
  } catch (const ProgramStopped&) {
    return;
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
  event_ = PcEvent::kExit;
  programTurn_ = false;
  turn_.notify_all();
}

void Pc::YieldToHost(PcEvent event) {
  std::unique_lock lock(mutex_);
  event_ = event;
  programTurn_ = false;
  turn_.notify_all();
  turn_.wait(lock, [this] { return programTurn_; });
  if (stopping_) throw ProgramStopped{};
}

void Pc::WaitRetrace() {
  ++retraces_;
  YieldToHost(PcEvent::kRetrace);
}

void Pc::ReadKey() {
  while (!keyboard_.Waiting()) YieldToHost(PcEvent::kKeyWait);
  keyboard_.Take();
}

void Pc::Exit(uint8_t code) {
  exitCode_ = code;
  throw ProgramEnded{};
}
