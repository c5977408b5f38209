// Drawing with Xlib: the painter draws into an XImage of the window's size (in shared memory when
// the server is on this machine) and only what it drew is sent.
#include "frontends/window/x_screensaver.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <atomic>
#include <bit>

#include "command_line/exit_codes.h"
#include "display/frame_colours.h"
#include "output/stop_signals.h"

namespace {

// Xlib's error handler is one for the whole process, so these are too.
std::atomic<int> errorsSeen{0};
// Once the window is being drawn into, an error means it is gone or no longer drawable.
std::atomic<bool> errorsEndRun{false};

int CountError(Display*, XErrorEvent*) {
  ++errorsSeen;
  if (errorsEndRun) kill(getpid(), SIGTERM);
  return 0;  // never Xlib's default, which prints the error and exits
}

// The connection is gone with the display: a screensaver's end, said in one line.
int DisplayLost(Display*) {
  const char* name = program_invocation_short_name;
  constexpr char kText[] = ": the X display closed the connection; the screensaver ends\n";
  if (write(STDERR_FILENO, name, strlen(name)) < 0 || write(STDERR_FILENO, kText, strlen(kText))) {
    // Nothing more to say it with.
  }
  _exit(kExitDone);
}

std::string Hex(uint64_t id) {
  char text[24];
  snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

// Where an 8-bit channel goes in a pixel of the visual with this mask.
unsigned long ToMask(uint8_t value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long scaled =
      bits <= 8 ? value >> (8 - bits) : static_cast<unsigned long>(value) << (bits - 8);
  return (scaled << shift) & mask;
}

bool ByteChannel(unsigned long mask) {
  return std::popcount(mask) == 8 && std::countr_zero(mask) % 8 == 0;
}

constexpr int kHostByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

}  // namespace

std::unique_ptr<XScreensaver> XScreensaver::Open(bool root, uint64_t id, std::string& error) {
  std::unique_ptr<XScreensaver> saver(new XScreensaver);
  if (!saver->Connect(root, id, error)) return nullptr;
  return saver;
}

XScreensaver::~XScreensaver() {
  if (display_ == nullptr) return;
  errorsEndRun = false;
  FreeImage();
  if (gc_ != nullptr) XFreeGC(display_, gc_);
  XCloseDisplay(display_);
}

bool XScreensaver::Connect(bool root, uint64_t id, std::string& error) {
  // Two threads use Xlib, each on its connection: this one and the watch's.
  XInitThreads();
  XSetErrorHandler(CountError);
  XSetIOErrorHandler(DisplayLost);
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    error = "no X display to draw into (DISPLAY reaches none)";
    return false;
  }
  window_ = root ? DefaultRootWindow(display_) : static_cast<Window>(id);
  XWindowAttributes attributes;
  int before = errorsSeen;
  // A request's error comes back on the round trip that XGetWindowAttributes makes.
  if (XGetWindowAttributes(display_, window_, &attributes) == 0 || errorsSeen != before) {
    error = "no window " + Hex(id) + " on the X display to draw into";
    return false;
  }
  if (attributes.c_class == InputOnly) {
    error = "the window " + Hex(window_) + " is an input-only window, which cannot be drawn into";
    return false;
  }
  if (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor) {
    error = "the window " + Hex(window_) + " has no true-colour visual to draw in";
    return false;
  }
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  if (!watch_.Start(window_, {attributes.width, attributes.height}, error)) return false;
  errorsAtStart_ = errorsSeen;
  errorsEndRun = true;
  return true;
}

bool XScreensaver::MakeImage(WindowSize size) {
  FreeImage();
  if (size.width <= 0 || size.height <= 0) return false;
  unsigned width = unsigned(size.width), height = unsigned(size.height);
  if (shmUsable_ && XShmQueryExtension(display_)) {
    image_ = XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &shm_, width, height);
    if (image_ != nullptr && AttachShared()) {
      shared_ = true;
    } else {
      FreeImage();
      shmUsable_ = false;  // a server on another machine, say: plain requests from now on
    }
  }
  if (image_ == nullptr) {
    image_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (image_ == nullptr) return false;
    image_->data = static_cast<char*>(calloc(size_t(image_->bytes_per_line), height));
    if (image_->data == nullptr) {
      FreeImage();
      return false;
    }
  }
  bool direct = image_->bits_per_pixel == 32 && ByteChannel(visual_->red_mask) &&
                ByteChannel(visual_->green_mask) && ByteChannel(visual_->blue_mask);
  canvas_.assign(direct ? 0 : size_t(width) * height, 0);
  swapped_ = direct && image_->byte_order != kHostByteOrder;
  return true;
}

bool XScreensaver::AttachShared() {
  size_t bytes = size_t(image_->bytes_per_line) * unsigned(image_->height);
  shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm_.shmid < 0) return false;
  void* address = shmat(shm_.shmid, nullptr, 0);
  // Freed by the system once both this program and the server have let go of it.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return false;
  shm_.shmaddr = image_->data = static_cast<char*>(address);
  shm_.readOnly = False;
  // The server refuses a segment it cannot reach with an error, which must not end the run.
  errorsEndRun = false;
  int before = errorsSeen;
  XShmAttach(display_, &shm_);
  XSync(display_, False);
  bool attached = errorsSeen == before;
  errorsAtStart_ += errorsSeen - before;
  errorsEndRun = true;
  if (!attached) {
    shmdt(shm_.shmaddr);
    image_->data = shm_.shmaddr = nullptr;
  }
  return attached;
}

void XScreensaver::FreeImage() {
  if (image_ == nullptr) return;
  if (shared_) {
    XShmDetach(display_, &shm_);
    XSync(display_, False);
    shmdt(shm_.shmaddr);
    image_->data = nullptr;
    shared_ = false;
  }
  XDestroyImage(image_);  // frees the pixels of a plain image with it
  image_ = nullptr;
}

PixelColours XScreensaver::MapColours(const DisplayedFrame& frame) const {
  FrameColours colours = DisplayedColours(frame);
  PixelColours pixels;
  for (int i = 0; i < kDacColours; ++i) {
    const Rgb& c = colours[i];
    if (!canvas_.empty()) {
      pixels[i] = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
      continue;
    }
    uint32_t pixel =
        uint32_t(ToMask(c.red, visual_->red_mask) | ToMask(c.green, visual_->green_mask) |
                 ToMask(c.blue, visual_->blue_mask));
    pixels[i] = swapped_ ? __builtin_bswap32(pixel) : pixel;
  }
  return pixels;
}

void XScreensaver::Present(const DisplayedFrame& frame) {
  if (watch_.Gone()) return;  // the run ends at the next Poll
  WindowSize size = watch_.Size();
  if (image_ == nullptr || size != size_) {
    size_ = size;
    painter_.Invalidate();
    if (!MakeImage(size)) return;
  }
  if (watch_.TakeExposed()) painter_.Invalidate();
  bool direct = canvas_.empty();
  PixelTarget target = {direct ? reinterpret_cast<uint8_t*>(image_->data)
                               : reinterpret_cast<uint8_t*>(canvas_.data()),
                        direct ? image_->bytes_per_line : size.width * 4, size.width, size.height,
                        0};
  const std::vector<PaintedRect>& painted =
      painter_.Paint(frame.indices.data(), MapColours(frame), target);
  if (painted.empty()) return;
  for (const PaintedRect& rect : painted) Send(rect);
  // A shared image is not drawn into again before the server has taken it.
  if (shared_) {
    XSync(display_, False);
  } else {
    XFlush(display_);
  }
}

void XScreensaver::Send(const PaintedRect& rect) {
  if (!canvas_.empty()) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const uint32_t* row = canvas_.data() + size_t(y) * unsigned(size_.width);
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        uint32_t rgb = row[x];
        XPutPixel(image_, x, y,
                  ToMask(uint8_t(rgb >> 16), visual_->red_mask) |
                      ToMask(uint8_t(rgb >> 8), visual_->green_mask) |
                      ToMask(uint8_t(rgb), visual_->blue_mask));
      }
    }
  }
  unsigned width = unsigned(rect.width), height = unsigned(rect.height);
  if (shared_) {
    XShmPutImage(display_, window_, gc_, image_, rect.x, rect.y, rect.x, rect.y, width, height,
                 False);
  } else {
    XPutImage(display_, window_, gc_, image_, rect.x, rect.y, rect.x, rect.y, width, height);
  }
}

WindowInput XScreensaver::Poll() {
  WindowInput input;
  input.closeRequests = stop::Take();
  // Also without the signal, which a daemon may have started the program ignoring.
  if (watch_.Gone() || errorsSeen != errorsAtStart_) ++input.closeRequests;
  return input;
}
