// The emulated PC: a VGA, a BIOS keyboard, a DOS drive and a console, with one program running
// on it. The program runs on a thread of its own and the host steps it from event to event:
// a retrace has begun, the program waits for a key, or the program has ended. Front ends (the
// headless runner, the window, the recorders) live outside and only look at the machine
// between events.
#pragma once

#include <stdint.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/host/dos_drive.h"
#include "platform/host/keyboard.h"
#include "platform/host/vga.h"

enum class PcEvent : uint8_t { kRetrace, kKeyWait, kExit };
enum class ConsoleStream : uint8_t { kOut, kError };

class Pc {
 public:
  using Program = void (*)();
  using Console = std::function<void(ConsoleStream, std::string_view)>;

  // The program starts with the first Run. Files open in folder.
  explicit Pc(Program program, std::string folder = ".");
  // Stops a program that has not ended; it never runs again.
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // Runs the program until its next event. kRetrace: retrace number Retraces() has just begun
  // and the program's WaitRetrace returns when Run is next called. kKeyWait: the keyboard is
  // empty and the program waits in ReadKey; it looks again at the next Run. kExit: it has ended.
  PcEvent Run();

  uint64_t Retraces() const { return retraces_; }
  int ExitCode() const { return exitCode_; }
  Vga& vga() { return vga_; }
  BiosKeyboard& keyboard() { return keyboard_; }
  // Where the program's standard output and error go; the process's own by default.
  void SetConsole(Console console) { console_ = std::move(console); }

  // The services, called on the program's thread.
  static Pc& Current();
  DosDrive& drive() { return drive_; }
  void WaitRetrace();
  void ReadKey();
  void Print(ConsoleStream stream, std::string_view text) { console_(stream, text); }
  [[noreturn]] void Exit(uint8_t code);

 private:
  void ProgramThread();
  void YieldToHost(PcEvent event);

  Program program_;
  Vga vga_;
  BiosKeyboard keyboard_;
  DosDrive drive_;
  Console console_;
  uint64_t retraces_ = 0;
  int exitCode_ = 0;

  std::mutex mutex_;
  std::condition_variable turn_;
  bool programTurn_ = false;
  bool stopping_ = false;
  bool ended_ = false;
  PcEvent event_ = PcEvent::kExit;
  std::thread thread_;
};
