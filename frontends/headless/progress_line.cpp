// Writing and blanking the progress line.
#include "frontends/headless/progress_line.h"

#include <unistd.h>

#include "machine/vga.h"

namespace {

constexpr uint64_t kRetracesBetweenUpdates = 35;

}  // namespace

FILE* ProgressLine::TerminalOrNull(FILE* stream) {
  // stderr may be a stream of the program's own, with no descriptor of its own.
  int fd = stream == stderr ? STDERR_FILENO : fileno(stream);
  return isatty(fd) ? stream : nullptr;
}

void ProgressLine::Update(uint64_t retraces) {
  if (terminal_ == nullptr || retraces % kRetracesBetweenUpdates != 0) return;
  uint64_t tenths = retraces * 10000 / kRetracesPerKilosecond;
  std::string text = "korvelin: recording " + recording_ + ": retrace " + std::to_string(retraces) +
                     ", " + std::to_string(tenths / 600) + ":" +
                     (tenths / 10 % 60 < 10 ? "0" : "") + std::to_string(tenths / 10 % 60) + "." +
                     std::to_string(tenths % 10) + " of the show";
  // Spaces cover what is left of a longer text before.
  if (text.size() < shown_) text.append(shown_ - text.size(), ' ');
  fprintf(terminal_, "\r%s", text.c_str());
  fflush(terminal_);
  shown_ = text.size();
}

void ProgressLine::Clear() {
  if (terminal_ == nullptr || shown_ == 0) return;
  fprintf(terminal_, "\r%s\r", std::string(shown_, ' ').c_str());
  fflush(terminal_);
  shown_ = 0;
}
