// Runs the built korvelin program in a folder and collects what it wrote and its exit code.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ProgramResult RunKorvelin(const std::string& folder, const std::vector<std::string>& args);

// ClosingText as it appears on standard output, without its "$".
std::string ClosingOutput();
