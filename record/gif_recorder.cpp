// The GIF recorder: the encoder's bytes go into the output file, which the run places.
#include "record/gif_recorder.h"

// Frames go to the encoder, whose bytes come back through Write into the file; the file can open
// last because the encoder emits nothing before its first image.
bool GifRecorder::Open(const std::string& path) {
  // Converted here because the base is private, out of make_unique's reach.
  GifDestination& destination = *this;
  encoder_ = std::make_unique<GifEncoder>(destination, path);
  if (!encoder_->Open()) return Failed();
  return file_.Open(path, error_);
}

bool GifRecorder::Write(const uint8_t* data, size_t size, std::string& error) {
  return file_.Write(data, size, error);
}

// A failed Write leaves its reason in the encoder, so it is copied from there.
bool GifRecorder::Failed() {
  error_ = encoder_->Error();
  return false;
}

bool GifRecorder::Frame(const DisplayedFrame& frame) {
  if (encoder_ == nullptr) {
    error_ = "cannot record a GIF that was never opened";
    return false;
  }
  return encoder_->Frame(frame) || Failed();
}

bool GifRecorder::Finish() {
  if (encoder_ == nullptr) {
    error_ = "cannot finish a GIF recording that was never opened";
    return false;
  }
  // This still writes the held frame and trailer, so the file must close afterwards.
  if (!encoder_->Finish()) return Failed();
  return file_.Close(error_);
}
