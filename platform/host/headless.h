// The headless front end: runs the show in virtual time with scripted keystrokes, feeding
// every retrace to the frame sinks.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/frame_sink.h"
#include "platform/host/options.h"
#include "platform/host/pc.h"

// Exit codes of the machine around the show, beside the show's own 0 and 1.
constexpr int kExitBadUse = 2;
constexpr int kExitStopped = 3;
constexpr int kExitOutputFailed = 4;

// Runs pc to its end; returns the process's exit code.
int RunHeadless(Pc& pc, const Options& options, std::vector<std::unique_ptr<FrameSink>>& sinks);
