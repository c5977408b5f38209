// Picking the recorder for --record FILE from the file's extension.
#pragma once

#include <memory>
#include <string>

#include "session/frame_sink.h"

// True for the names a recording can have: .gif, .webp, .mp4, .webm, .mkv, in any case.
bool IsRecordingName(const std::string& path);
// The extensions, for messages.
const char* RecordingNames();
// The recorder for path, opened and ready for the first frame; null with the reason in error.
std::unique_ptr<FrameSink> OpenRecorder(const std::string& path, std::string& error);
