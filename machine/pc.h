// The emulated PC: a VGA, a BIOS keyboard, a DOS drive and a console, with one program running
// on it. The program runs as a coroutine on a stack of its own: Step runs it until its next
// event (a retrace has begun, it waits for a key, it has ended) and returns, so the front end
// (headless runner, window, web page) never blocks and looks at the machine only between
// steps.
#pragma once

#include <stdint.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "machine/dos_drive.h"
#include "machine/keyboard.h"
#include "machine/show_fiber.h"
#include "machine/vga.h"

// kHeld: the program has ended a picture's run and the next one's files are not there yet.
enum class PcEvent : uint8_t { kRetrace, kKeyWait, kExit, kHeld };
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
  // every later Step says so at once. kHeld: the turnover waits for the next picture's files
  // (below); the next Step asks for them again.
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

  // Pictures in turn: at the program's keyboard check number `checks` of each run, with no key
  // waiting, the machine has a keystroke of its own waiting, which the program's ReadKey takes;
  // when the program then sets text mode, the machine starts it afresh instead, after next has
  // put the next picture's files on the drive. A key of the user's waiting by then is taken,
  // and the program goes on to its end in text mode. No turnover while next is empty. next
  // returns false when the next picture's files are not ready: the machine then holds, with no
  // retrace passing, and asks again at each Step, so a slow source never lets the show run ahead.
  void SetTurnover(uint64_t checks, std::function<bool(DosDrive&)> next);

  // The services, called from the program while it runs.
  static Pc& Current();
  void SetVideoMode(uint8_t mode);
  void WaitRetrace();
  bool KeyWaiting();
  void ReadKey();
  void Print(ConsoleStream stream, std::string_view text) { console_(stream, text); }
  [[noreturn]] void Exit(uint8_t code);

 private:
  static void RunProgram(void* pc);
  void YieldToHost(PcEvent event);
  bool Restart();

  Program program_;
  Vga vga_;
  BiosKeyboard keyboard_;
  DosDrive drive_;
  Console console_;
  std::optional<ShowFiber> fiber_;
  uint64_t retraces_ = 0;
  std::function<bool(DosDrive&)> next_;
  uint64_t turnoverChecks_ = 0;
  uint64_t checks_ = 0;       // keyboard checks of the program's present run
  bool turnoverKey_ = false;  // the machine's own keystroke waits, or was taken
  bool restarting_ = false;   // the program has left its run for a fresh one, not yet begun
  int64_t lastKeyCheck_ = -1;
  int exitCode_ = 0;
  bool ended_ = false;
  PcEvent event_ = PcEvent::kExit;
};
