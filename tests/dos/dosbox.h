// Running DOS programs in DOSBox, headless: a configuration whose autoexec mounts a folder as
// C:, runs the given lines there and leaves DOSBox, bounded by a time limit.
#pragma once

#include <string>
#include <vector>

struct DosBoxRun {
  bool finished = false;  // DOSBox ran to its exit within the time limit
  std::string log;        // what DOSBox itself wrote
};

DosBoxRun RunDosBox(const std::string& folder, const std::vector<std::string>& autoexec,
                    int timeLimitSeconds);

// Copies a file into the folder under a DOS name; false when the source cannot be read.
bool CopyInto(const std::string& source, const std::string& folder, const std::string& name);
// The whole of a file, empty when it is missing.
std::string ReadWhole(const std::string& path);
