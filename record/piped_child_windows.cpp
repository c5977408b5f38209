// Starting a child on Windows with CreateProcessW (found on PATH, .exe added) and feeding it
// through a pipe. Its standard error is gathered by a thread of its own; with ForwardOutputTo
// its standard output is a pipe too, whose contents another thread writes to the destination.
// It runs in a process group of its own, so that Ctrl+C reaches us and we decide how it ends.
#include <windows.h>

#include <thread>

#include "output/output_file.h"
#include "output/stop_signals.h"
#include "output/wide_text.h"
#include "record/first_line.h"
#include "record/piped_child.h"

namespace {

// One argument as the child's C library splits its command line back: quoted where it has a
// space, a tab or a quote, with the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// A pipe whose one end the child inherits: its reading end when forChild reads.
bool MakePipe(HANDLE& ours, HANDLE& theirs, bool childReads) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read, write;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  ours = childReads ? write : read;
  theirs = childReads ? read : write;
  SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  return true;
}

void Close(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

std::string ChildOutputUrl(bool pipe, const OutputFile& file) {
  return pipe ? "pipe:1" : "file:" + file.TemporaryPath();
}

struct PipedChild::Windows {
  HANDLE process = nullptr;
  HANDLE input = nullptr;   // ours, that the child reads
  HANDLE errors = nullptr;  // ours, of its standard error
  HANDLE output = nullptr;  // ours, of its standard output, with ForwardOutputTo
  std::string said;         // what it said on standard error
  bool forwardFailed = false;
  std::string forwardError;
  std::thread errorReader, outputReader;
};

PipedChild::PipedChild() = default;

PipedChild::~PipedChild() {
  if (windows_ == nullptr) return;
  Windows& child = *windows_;
  Close(child.input);
  if (child.process != nullptr) {
    // Whatever it was doing is not wanted.
    TerminateProcess(child.process, 1);
    WaitForSingleObject(child.process, INFINITE);
  }
  if (child.errorReader.joinable()) child.errorReader.join();
  if (child.outputReader.joinable()) child.outputReader.join();
  Close(child.process);
  Close(child.errors);
  Close(child.output);
}

void PipedChild::ClosePipe() {
  if (windows_ != nullptr) Close(windows_->input);
}

bool PipedChild::ForwardOutputTo(OutputFile& destination, std::string&) {
  destination_ = &destination;
  return true;
}

bool PipedChild::ForwardOutput(std::string& error) {
  if (!windows_->forwardFailed) return true;
  error = windows_->forwardError;
  return false;
}

bool PipedChild::Start(const std::vector<std::string>& argv, std::string& error, bool& notFound) {
  name_ = argv.at(0);
  notFound = false;
  windows_ = std::make_unique<Windows>();
  Windows& child = *windows_;
  HANDLE input, errors, output = nullptr;
  if (!MakePipe(child.input, input, true) || !MakePipe(child.errors, errors, false) ||
      (destination_ != nullptr && !MakePipe(child.output, output, false))) {
    error = "cannot make a pipe";
    return false;
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  if (output == nullptr) {
    output =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  }
  std::wstring line;
  for (const std::string& argument : argv)
    line += (line.empty() ? L"" : L" ") + Quoted(output::Wide(argument));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION started = {};
  BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                           CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                           &started);
  DWORD why = GetLastError();
  Close(input);
  Close(errors);
  Close(output);
  if (!ok) {
    notFound = why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
    error = "cannot start " + name_ + " (error " + std::to_string(why) + ")";
    return false;
  }
  CloseHandle(started.hThread);
  child.process = started.hProcess;
  child.errorReader = std::thread([&child] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(child.errors, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      if (child.said.size() < 65536) child.said.append(buffer, got);
    }
  });
  if (child.output != nullptr) {
    child.outputReader = std::thread([&child, destination = destination_] {
      char buffer[65536];
      DWORD got = 0;
      while (ReadFile(child.output, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (!child.forwardFailed && !destination->Write(buffer, got, child.forwardError)) {
          child.forwardFailed = true;
        }
      }
    });
  }
  return true;
}

bool PipedChild::Write(const void* data, size_t size, std::string& error) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0 && windows_ != nullptr && windows_->input != nullptr) {
    DWORD written = 0;
    DWORD piece = size > (1u << 20) ? (1u << 20) : DWORD(size);
    if (!WriteFile(windows_->input, bytes, piece, &written, nullptr)) {
      error = name_ + " stopped reading its input";
      return false;
    }
    bytes += written;
    size -= written;
  }
  if (size == 0) return true;
  error = name_ + " is not running";
  return false;
}

bool PipedChild::WaitForExit(int& status, std::string& error) {
  constexpr DWORD kLookMs = 10;
  while (WaitForSingleObject(windows_->process, kLookMs) == WAIT_TIMEOUT) {
    if (stop::Requested()) {
      error = "interrupted while waiting for " + name_;
      return false;
    }
  }
  DWORD code = 1;
  GetExitCodeProcess(windows_->process, &code);
  status = int(code);
  Close(windows_->process);
  return true;
}

bool PipedChild::Finish(std::string& error) {
  ClosePipe();
  if (windows_ == nullptr || windows_->process == nullptr) {
    error = name_ + " is not running";
    return false;
  }
  int status = 0;
  if (!WaitForExit(status, error)) return false;
  if (windows_->errorReader.joinable()) windows_->errorReader.join();
  if (windows_->outputReader.joinable()) windows_->outputReader.join();
  if (!ForwardOutput(error)) return false;
  std::string said = ErrorsSaid();
  if (status == 0 && said.empty()) return true;
  std::string exit = "exit status " + std::to_string(status);
  error = name_ +
          (said.empty() ? " failed (" + exit + ")" : " reported an error (" + exit + "): " + said);
  return false;
}

std::string PipedChild::ErrorsSaid() const {
  return FirstLine(windows_->said);
}

bool PipedChild::WaitForRoom(std::string&) {
  return true;
}
