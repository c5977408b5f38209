// The window front end as the program starts it: opens the window, runs the show in it on the
// retrace grid of the host's clock, and closes it.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/frame_sink.h"
#include "platform/host/options.h"
#include "platform/host/show_files.h"

// Runs the show in a window; returns the process's exit code (2 when there is no display).
int RunWindow(const Options& options, const ShowFiles& files,
              std::vector<std::unique_ptr<FrameSink>>& sinks);
