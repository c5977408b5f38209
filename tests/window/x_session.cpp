// Xvfb, the program under test and xdotool as child processes, started with fork and exec and
// fixed argument lists, and the window looked at through Xlib.
#include "tests/window/x_session.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/started_program.h"

// Drives one test session. VirtualDisplay::Start has to succeed first: its Name() then reaches the
// program and xdotool as DISPLAY, and its X() connection serves the functions that find, read,
// resize and close the window. Arguments, environment and paths are prepared before each fork,
// which leaves the child little to do before exec. The program writes its output to files in its
// folder, so it cannot stall on a full pipe that no one reads. WaitForWindow checks the program on
// each turn, so a program that dies early ends the wait.
extern char** environ;

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// The result borrows the strings' own buffers, so the strings must stay alive and unchanged until
// exec. The closing null pointer is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The environment for a child on the display: DISPLAY replaced, no Wayland.
std::vector<std::string> EnvironmentFor(const std::string& display) {
  std::vector<std::string> env;
  std::string asanOptions = "ASAN_OPTIONS=";
  for (char** e = environ; *e != nullptr; ++e) {
    if (strncmp(*e, asanOptions.c_str(), asanOptions.size()) == 0) {
      // An inherited setting is extended, not lost: ASAN_OPTIONS=a=1 ends up as
      // ASAN_OPTIONS=a=1:detect_leaks=0.
      asanOptions = std::string(*e) + ":";
    } else if (strncmp(*e, "DISPLAY=", 8) != 0 && strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) {
      env.push_back(*e);
    }
  }
  // The inherited DISPLAY was dropped above, so an empty name leaves the child with no display at
  // all.
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  // In a sanitized build: the libraries behind the window (D-Bus, Mesa) keep allocations until
  // the process ends, which the leak checker would count against the program. Memory errors
  // are still caught here; the headless tests check the program's own code for leaks.
  env.push_back(asanOptions + "detect_leaks=0");
  // Mesa's software renderer starts a thread per core for each window otherwise.
  env.push_back("LP_NUM_THREADS=2");
  return env;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void SleepSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// One channel of a pixel, at the place its mask gives, widened to 8 bits as v * 255 / max.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // The loop below looks for the lowest set bit and would never find one in an empty mask.
  if (mask == 0) return 0;
  int shift = 0;
  while ((mask >> shift & 1) == 0) ++shift;
  // For a 16-bit green mask of 0x07E0 the shift is 5 and most is 63, so a channel value of 32
  // becomes 32 * 255 / 63 = 129 and 63 becomes 255. An 8-bit channel has most = 255 and comes out
  // unchanged.
  unsigned long most = mask >> shift;
  return static_cast<uint32_t>((pixel & mask) >> shift) * 255 / static_cast<uint32_t>(most);
}

uint32_t ToRgb(unsigned long pixel, const XImage* image) {
  return Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
         Channel(pixel, image->blue_mask);
}

// Death by a signal becomes 128 plus its number, as in a shell: SIGKILL (9) gives 137.
int WaitStatusToCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

bool VirtualDisplay::XvfbInstalled() {
  return access(kXvfb, X_OK) == 0;
}

VirtualDisplay::~VirtualDisplay() {
  Stop();
}

void VirtualDisplay::Stop() {
  if (x_ != nullptr) XCloseDisplay(x_);
  x_ = nullptr;
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  server_ = -1;
}

bool VirtualDisplay::Start(std::string& error, int depth) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error = "pipe failed";
    return false;
  }
  // The pipe's write end stays open across exec, so Xvfb can be told its number. With -noreset the
  // server keeps its state when its last client disconnects.
  std::vector<std::string> args = {kXvfb,       "-displayfd", std::to_string(pipeFds[1]),
                                   "-screen",   "0",          "1280x1024x" + std::to_string(depth),
                                   "-nolisten", "tcp",        "-noreset"};
  std::vector<char*> argv = Pointers(args);
  server_ = fork();
  if (server_ == 0) {
    // A test that crashes takes its server with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Only the parent reads from the pipe.
    close(pipeFds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execv(kXvfb, argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time.
    _exit(127);
  }
  // While the parent held a write end of its own, the pipe would never report its end, and the
  // loop below would wait forever for a server that failed.
  close(pipeFds[1]);
  // Xvfb writes the display number it took once it is ready for clients.
  std::string number;
  pollfd ready = {pipeFds[0], POLLIN, 0};
  char c;
  // A server that fails closes the pipe without a number.
  while (poll(&ready, 1, -1) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  // A failed fork ends up here too, since no one is left to write to the pipe. A child that did
  // start is still ended by the destructor.
  if (number.empty()) {
    error = "Xvfb did not start";
    return false;
  }
  name_ = ":" + number;
  // A failed request (a window that went away meanwhile) fails that request, not the test run.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  x_ = XOpenDisplay(name_.c_str());
  if (x_ == nullptr) error = "cannot connect to Xvfb on " + name_;
  return x_ != nullptr;
}

RunningKorvelin::RunningKorvelin(const std::string& folder, const std::string& display,
                                 const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment)
    : folder_(folder) {
  std::vector<std::string> argStrings = {KORVELIN_BINARY};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = EnvironmentFor(display);
  envStrings.insert(envStrings.end(), environment.begin(), environment.end());
  std::vector<char*> argv = Pointers(argStrings), envp = Pointers(envStrings);
  // The folder should be an absolute path: the child opens these files after its chdir, while Out
  // and Err open them from the parent's directory.
  std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(folder.c_str()) != 0) _exit(127);
    // O_TRUNC keeps the output of an earlier run in the same folder from being read as this one's.
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    dup2(out, 1);
    dup2(err, 2);
    dup2(in, 0);
    execve(KORVELIN_BINARY, argv.data(), envp.data());
    _exit(127);
  }
}

RunningKorvelin::~RunningKorvelin() {
  // Once exitCode_ is set the process has been reaped, and its number may already belong to
  // another process.
  if (pid_ > 0 && !exitCode_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> RunningKorvelin::WaitForExit(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Each turn asks for the program before it looks at the clock, so even a wait of 0 seconds
  // notices one that has ended; Running() depends on that. The code is stored because waitpid
  // hands out a status only once.
  while (!exitCode_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = WaitStatusToCode(status);
    } else if (std::chrono::steady_clock::now() > deadline) {
      break;
    } else {
      SleepSeconds(0.02);
    }
  }
  return exitCode_;
}

int RunningKorvelin::WaitForExit() {
  if (std::optional<int> code = WaitForExit(kHangSeconds)) return *code;
  kill(pid_, SIGKILL);  // hung: ended so that the test goes on and fails
  WaitForExit(kHangSeconds);
  return kHung;
}

// Gives what has reached the file so far; wait for the exit first to get all of it.
std::string RunningKorvelin::Out() const {
  return Slurp(folder_ + "/.stdout");
}
std::string RunningKorvelin::Err() const {
  return Slurp(folder_ + "/.stderr");
}

Window WaitForWindow(::Display* x, const char* name, RunningKorvelin& show) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHangSeconds);
  while (show.Running() && std::chrono::steady_clock::now() < deadline) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
      for (unsigned i = 0; i < count && found == 0; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(x, children[i], &title) != 0 && title != nullptr) {
          if (strcmp(title, name) == 0 && XGetWindowAttributes(x, children[i], &attributes) &&
              attributes.map_state == IsViewable) {
            found = children[i];
          }
          XFree(title);
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (found != 0) return found;
    SleepSeconds(0.05);
  }
  return 0;
}

RgbImage Screenshot(::Display* x, Window window) {
  RgbImage image;
  XWindowAttributes attributes;
  int left = 0, top = 0;
  Window child;
  Window root = DefaultRootWindow(x);
  if (!XGetWindowAttributes(x, window, &attributes) ||
      !XTranslateCoordinates(x, window, root, 0, 0, &left, &top, &child)) {
    return image;
  }
  // Read from the screen, as a user sees it, rather than from the window's own buffer.
  XImage* shot = XGetImage(x, root, left, top, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  // XGetImage fails if part of the rectangle lies outside the root window; ResizeWindow moves the
  // window to the corner to avoid that. The caller then gets an image of 0 by 0.
  if (shot == nullptr) return image;
  image.width = attributes.width;
  image.height = attributes.height;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x0 = 0; x0 < image.width; ++x0) {
      image.pixels[static_cast<size_t>(y) * image.width + x0] = ToRgb(XGetPixel(shot, x0, y), shot);
    }
  }
  XDestroyImage(shot);
  return image;
}

void ResizeWindow(::Display* x, Window window, int width, int height) {
  XMoveResizeWindow(x, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Returns once the server has handled the request; the program may not have redrawn yet.
  XSync(x, False);
}

void RequestClose(::Display* x, Window window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(x, window, False, NoEventMask, &event);
  XSync(x, False);
}

int Xdotool(const std::string& display, const std::vector<std::string>& args) {
  std::vector<std::string> argStrings = {"xdotool"};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = EnvironmentFor(display);
  std::vector<char*> argv = Pointers(argStrings), envp = Pointers(envStrings);
  pid_t child = fork();
  if (child == 0) {
    execve("/usr/bin/xdotool", argv.data(), envp.data());
    _exit(127);
  }
  return WaitForProgram(child, kHangLimit);
}

void WriteOneColourShow(const std::string& folder, uint8_t red, uint8_t green, uint8_t blue) {
  // 256 colours of three bytes each; those not set below stay black.
  std::vector<uint8_t> palette(768, 0);
  for (int colour : {0, 1}) {
    palette[colour * 3] = red;
    palette[colour * 3 + 1] = green;
    palette[colour * 3 + 2] = blue;
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // function returns.
  std::ofstream(folder + "/KORVELIN.PAL", std::ios::binary)
      .write(reinterpret_cast<const char*>(palette.data()), palette.size());
  std::ofstream(folder + "/KORVELIN.BIN", std::ios::binary) << std::string(64000, '\1');
}
