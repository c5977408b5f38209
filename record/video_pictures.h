// A video's pictures with their times, for an encoder that takes each picture with its start and
// length (the page's WebCodecs): a retrace's picture is held until one that looks different
// replaces it, so each lasts from the start of the retrace that first showed it to the start of
// the next one's, and the last until the show's end. A show with no retrace gives one black
// picture a retrace long, as the native video has.
#pragma once

#include <stdint.h>

#include <memory>

#include "display/rgba_picture.h"
#include "frame/displayed_frame.h"
#include "record/shown_picture.h"

class VideoPictures {
 public:
  // Pictures of width x height; false when that size cannot be had.
  bool Resize(int width, int height);

  // The display of the recording's next retrace. A picture it replaces becomes ready; false
  // when one was ready already and not taken.
  bool Frame(const DisplayedFrame& frame);
  // The show has ended: the picture held becomes ready, or the black one; false when one was
  // ready already and not taken.
  bool Finish();

  // The picture ready for the encoder, null when none is; its start and length.
  const RgbaPicture* Ready() const { return hasReady_ ? ready_.get() : nullptr; }
  uint64_t ReadyStartMicroseconds() const { return readyStart_; }
  uint64_t ReadyMicroseconds() const { return readyLength_; }
  // The encoder has the ready picture.
  void Taken() { hasReady_ = false; }

 private:
  void MakeReady(uint64_t from, uint64_t until);

  std::unique_ptr<RgbaPicture> held_ = std::make_unique<RgbaPicture>();
  std::unique_ptr<RgbaPicture> ready_ = std::make_unique<RgbaPicture>();
  ShownPicture shown_;
  bool holding_ = false, hasReady_ = false;
  uint64_t heldFrom_ = 0;  // the retrace that first showed the held picture
  uint64_t retraces_ = 0;  // retraces so far, from 0 for the recording's first
  uint64_t readyStart_ = 0, readyLength_ = 0;
};
