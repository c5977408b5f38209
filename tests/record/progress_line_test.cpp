// The progress line of a recording on a terminal: it counts on, and is gone before the show's
// closing text, which then reads as it would without it.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/run_program.h"
#include "tests/support/started_program.h"
#include "tests/support/temp_folder.h"

namespace {

// What a terminal would show: carriage returns go back to the start of the line and later
// text overwrites earlier; trailing blanks are dropped.
std::vector<std::string> ScreenLines(const std::string& output) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (char c : output) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else {
      std::string& line = lines.back();
      if (column < line.size()) {
        line[column] = c;
      } else {
        line.push_back(c);
      }
      ++column;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

// Runs korvelin in folder with its standard output and error on one terminal.
std::string RunOnTerminal(const std::string& folder, std::vector<std::string> args) {
  int terminal;
  pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv = {const_cast<char*>(KORVELIN_BINARY)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(KORVELIN_BINARY, argv.data());
    _exit(127);
  }
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<size_t>(got));
  }
  close(terminal);
  EXPECT_EQ(WaitForProgram(child, kHangLimit), 0) << output;
  return output;
}

}  // namespace

TEST(ProgressLine, CountsOnAndClearsBeforeTheClosingText) {
  TempFolder folder;
  folder.Write("KORVELIN.PAL", RandomBytes(768, 3, 63));
  folder.Write("KORVELIN.BIN", RandomBytes(64000, 4));
  std::string output = RunOnTerminal(
      folder.Path(), {"--headless", "--key-at", "0", "--record", folder.File("show.gif")});
  EXPECT_NE(output.find("recording " + folder.File("show.gif") + ": retrace 35, 0:00.4 of"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("retrace 490, 0:06.9 of the show"), std::string::npos) << output;
  EXPECT_EQ(ScreenLines(output), ScreenLines(ClosingOutput()));
}
