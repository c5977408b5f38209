// The emulated PC: a VGA, a BIOS keyboard, a DOS drive and a console, with one program running
// on it. The program runs as a coroutine on a stack of its own: Step runs it until its next
// event (a retrace has begun, it waits for a key, it has ended) and returns, so the front end
// (headless runner, window, web page) never blocks and looks at the machine only between
// steps.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>

#include "machine/dos_drive.h"
#include "machine/keyboard.h"
#include "machine/show_fiber.h"
#include "machine/vga.h"

enum class PcEvent : uint8_t { kRetrace, kKeyWait, kExit };
enum class ConsoleStream : uint8_t { kOut, kError };

class Pc {
 public:
  using Program = void (*)();
  using Console = std::function<void(ConsoleStream, std::string_view)>;

  // The program starts with the first Step. Files open in folder.
  explicit Pc(Program program, std::string folder = ".");
  // A program that has not ended is never resumed.
  ~Pc() = default;
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // Runs the program until its next event. kRetrace: retrace number Retraces() has just begun
  // and the program's WaitRetrace returns at the next Step. kKeyWait: the keyboard is empty and
  // the program waits in ReadKey; it looks again at the next Step. kExit: it has ended, and
  // every later Step says so at once.
  PcEvent Step();

  uint64_t Retraces() const { return retraces_; }
  bool Ended() const { return ended_; }
  int ExitCode() const { return exitCode_; }
  Vga& vga() { return vga_; }
  const Vga& vga() const { return vga_; }
  BiosKeyboard& keyboard() { return keyboard_; }
  // The retrace during which the program last asked whether a key waits, -1 before it first
  // did: a front end can tell a visitor how long a key will wait to be seen.
  int64_t LastKeyCheck() const { return lastKeyCheck_; }
  DosDrive& drive() { return drive_; }
  // Where the program's standard output and error go; the process's own by default.
  void SetConsole(Console console) { console_ = std::move(console); }

  // The services, called from the program while it runs.
  static Pc& Current();
  void WaitRetrace();
  void ReadKey();
  bool KeyWaiting();
  void Print(ConsoleStream stream, std::string_view text) { console_(stream, text); }
  [[noreturn]] void Exit(uint8_t code);

 private:
  static void RunProgram(void* pc);
  void YieldToHost(PcEvent event);

  Program program_;
  Vga vga_;
  BiosKeyboard keyboard_;
  DosDrive drive_;
  Console console_;
  ShowFiber fiber_;
  uint64_t retraces_ = 0;
  int64_t lastKeyCheck_ = -1;
  int exitCode_ = 0;
  bool ended_ = false;
  PcEvent event_ = PcEvent::kExit;
};
