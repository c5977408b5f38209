// A private virtual X display (Xvfb) for one test, the korvelin program started on it, and
// what a user does there: find the window, look at it, resize it, press a key, close it.
#pragma once

#include <X11/Xlib.h>
#include <stdint.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  static bool XvfbInstalled();
  // Starts Xvfb on a display number it picks itself, with the colour depth given (24 or 16
  // bits a pixel); false with a message when it fails.
  bool Start(std::string& error, int depth = 24);
  // Ends the server, as a desktop session ends, after closing the test's own connection.
  void Stop();
  const std::string& Name() const { return name_; }
  ::Display* X() const { return x_; }

 private:
  pid_t server_ = -1;
  std::string name_;
  ::Display* x_ = nullptr;
};

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top first, each channel widened to 8 bits
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A wait that lasts this long is a hang, not a loaded machine.
constexpr double kHangSeconds = 60;

// The program, started in folder on display, with its output in files in that folder;
// environment holds NAME=VALUE settings of its own.
class RunningKorvelin {
 public:
  RunningKorvelin(const std::string& folder, const std::string& display,
                  const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {});
  ~RunningKorvelin();  // kills a program that is still running
  pid_t Pid() const { return pid_; }
  // Waits up to the time given; the exit code, or none when it is still running.
  std::optional<int> WaitForExit(double seconds);
  // Waits up to kHangSeconds; the exit code, or kHung once it had to be killed.
  int WaitForExit();
  static constexpr int kHung = -1;
  bool Running() { return !WaitForExit(0).has_value(); }
  std::string Out() const;
  std::string Err() const;

 private:
  std::string folder_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// The mapped top-level window of that name, once there is one; 0 when the program ends first
// or none comes within kHangSeconds.
Window WaitForWindow(::Display* x, const char* name, RunningKorvelin& show);
RgbImage Screenshot(::Display* x, Window window);
// Moves it to the top-left corner too, so that all of it is on the screen.
void ResizeWindow(::Display* x, Window window, int width, int height);
// What a window manager sends when the user clicks the close button.
void RequestClose(::Display* x, Window window);
// Runs xdotool with the arguments on the display; its exit code.
int Xdotool(const std::string& display, const std::vector<std::string>& args);
// The show's two files in folder for a picture all of one colour (colours 0 and 1, so that
// whatever the show draws has it), given in the DAC's six bits.
void WriteOneColourShow(const std::string& folder, uint8_t red, uint8_t green, uint8_t blue);
