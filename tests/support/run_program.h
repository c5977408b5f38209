// Runs a built program in a folder and collects what it wrote and its exit code.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs binary with args in folder, standard input empty. Its output streams go to files beside
// the folder, so that they never show among its files.
ProgramResult RunProgram(const std::string& binary, const std::string& folder,
                         const std::vector<std::string>& args);
// The same with standard output going to outPath (a device, say); out is then left empty.
ProgramResult RunProgramWithOutput(const std::string& binary, const std::string& folder,
                                   const std::vector<std::string>& args,
                                   const std::string& outPath);

// The built korvelin.
ProgramResult RunKorvelin(const std::string& folder, const std::vector<std::string>& args);

// ClosingText as it appears on standard output, without its "$".
std::string ClosingOutput();
