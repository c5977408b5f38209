// The progress of a long recording, as one line on a terminal that rewrites itself: the
// retrace reached and the show time it stands for.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

class ProgressLine {
 public:
  // Shows nothing when terminal is null.
  ProgressLine(std::string recording, FILE* terminal)
      : recording_(std::move(recording)), terminal_(terminal) {}
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // stream when it is a terminal, else null.
  static FILE* TerminalOrNull(FILE* stream);

  // Rewrites the line every half second of the show.
  void Update(uint64_t retraces);
  // Blanks the line, so that whatever is written next starts on a clean one.
  void Clear();

 private:
  std::string recording_;
  FILE* terminal_;
  size_t shown_ = 0;  // length of the text on the line now
};
