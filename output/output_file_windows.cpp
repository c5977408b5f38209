// One output on Windows: an ordinary file is written under an exclusive hidden temporary name
// beside its target (CREATE_NEW), flushed to disk and moved into place with MoveFileExW; a pipe,
// a console or standard output is written to directly. Names are UTF-8, UTF-16 to Windows.
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>

#include "output/hidden_names.h"
#include "output/output_file.h"
#include "output/paths.h"
#include "output/placing.h"
#include "output/wide_text.h"

namespace {

constexpr size_t kHeldBytes = 256 * 1024;
constexpr int kNameAttempts = 100;

std::string Complaint(const std::string& path, const std::string& why) {
  return "cannot write " + path + ": " + why;
}

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message =
      length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' ')) {
    message.pop_back();
  }
  return output::Utf8(message);
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Pipes and consoles take writes in order and cannot be replaced by a file.
bool WrittenDirectly(HANDLE handle) {
  DWORD type = GetFileType(handle);
  return type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  HANDLE handle = HandleOf(fd);
  while (size > 0) {
    DWORD piece = size > (1u << 30) ? (1u << 30) : DWORD(size), written = 0;
    if (!WriteFile(handle, data, piece, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0 && !standardOutput_) _close(fd_);
  if (!temporary_.empty()) DeleteFileW(output::Wide(temporary_).c_str());
}

bool OutputFile::Fail(std::string& error) {
  error = Complaint(path_, SystemMessage(GetLastError()));
  return false;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  path_ = target_ = path;
  DWORD attributes = GetFileAttributesW(output::Wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = Complaint(path, "it is a folder");
    return false;
  }
  // A named pipe or a device (\\.\pipe\NAME, CON, NUL) is written to as it is.
  HANDLE existing =
      CreateFileW(output::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    bool direct = WrittenDirectly(existing);
    if (direct) {
      fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(existing), _O_BINARY);
      direct_ = true;
      return fd_ >= 0 || Fail(error);
    }
    CloseHandle(existing);
  }
  return OpenTemporary(error);
}

bool OutputFile::OpenStandardOutput(std::string& error) {
  path_ = target_ = "standard output";
  return OpenDirect(path_, true, error);
}

bool OutputFile::OpenDirect(const std::string&, bool standardOutput, std::string& error) {
  direct_ = true;
  standardOutput_ = standardOutput;
  fflush(stdout);
  fd_ = _fileno(stdout);
  if (HandleOf(fd_) == INVALID_HANDLE_VALUE) {
    fd_ = -1;
    error = Complaint(path_, "it is closed");
    return false;
  }
  return true;
}

OutputFile::Locking OutputFile::LockTemporary() {
  // The file is opened without sharing for writing: no other run can take it meanwhile.
  return Locking::kLocked;
}

void OutputFile::CloseTemporary() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

bool OutputFile::OpenTemporary(std::string& error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = output::HiddenName(output::FolderOf(target_), output::NameOf(target_),
                                    output::HiddenKind::kPart);
    // Shared for writing too: a video's encoder writes it by its name (ChildOutputUrl).
    HANDLE file = CreateFileW(output::Wide(temporary_).c_str(), GENERIC_WRITE | GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (file == INVALID_HANDLE_VALUE) break;
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (fd_ < 0) {
      CloseHandle(file);
      break;
    }
    return true;
  }
  DWORD why = GetLastError();
  temporary_.clear();
  SetLastError(why);
  return Fail(error);
}

void OutputFile::KeepModeOfTarget() {}

bool OutputFile::Flush(std::string& error) {
  if (held_.empty()) return true;
  bool ok = WriteAll(fd_, held_.data(), held_.size());
  held_.clear();
  return ok || Fail(error);
}

bool OutputFile::Write(const void* data, size_t size, std::string& error) {
  if (fd_ < 0) {
    error = Complaint(path_, "it is not open");
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Small writes (giflib's are of a few bytes) are gathered into large ones.
  if (held_.size() + size <= kHeldBytes) {
    held_.insert(held_.end(), bytes, bytes + size);
    return true;
  }
  if (!Flush(error)) return false;
  if (size < kHeldBytes) {
    held_.assign(bytes, bytes + size);
    return true;
  }
  return WriteAll(fd_, bytes, size) || Fail(error);
}

bool OutputFile::WrittenSize(uint64_t& size) const {
  LARGE_INTEGER bytes;
  if (fd_ < 0 || !GetFileSizeEx(HandleOf(fd_), &bytes)) return false;
  size = uint64_t(bytes.QuadPart) + held_.size();
  return true;
}

bool OutputFile::Close(std::string& error) {
  if (fd_ < 0) {
    error = Complaint(path_, "it is not open");
    return false;
  }
  bool ok = Flush(error);
  if (ok && !direct_ && !FlushFileBuffers(HandleOf(fd_))) ok = Fail(error);
  if (!standardOutput_) _close(fd_);
  fd_ = -1;
  return ok;
}

bool OutputFile::Place(bool replace, std::string& error) {
  if (direct_) return true;
  if (temporary_.empty()) {
    error = Complaint(path_, "it was not written");
    return false;
  }
  std::wstring from = output::Wide(temporary_), to = output::Wide(target_);
  DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(from.c_str(), to.c_str(), flags)) {
    DWORD why = GetLastError();
    error = why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS
                ? path_ + " already exists"
                : Complaint(path_, SystemMessage(why));
    return false;
  }
  temporary_.clear();
  // The placed file is no longer a hidden one of ours.
  DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(to.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_HIDDEN));
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  return Close(error) && output::PlaceTogether({this}, true, error);
}
