// Running the built korvelin in tests, and the closing text it must print.
#include "show/show.h"
#include "tests/support/run_program.h"

ProgramResult RunKorvelin(const std::string& folder, const std::vector<std::string>& args) {
  return RunProgram(KORVELIN_BINARY, folder, args);
}

std::string ClosingOutput() {
  std::string text = ClosingText;
  return text.substr(0, text.find('$'));
}
