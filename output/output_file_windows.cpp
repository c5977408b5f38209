// What output_file.cpp stands on in Windows: an output's name looked at (a pipe, a console or
// standard output written directly) and the calls of file_primitives.h. The temporary file is
// created hidden with CREATE_NEW, so that a name taken is never written through, flushed to disk
// and moved into place with MoveFileExW. Names are UTF-8, UTF-16 to Windows.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "output/file_primitives.h"
#include "output/output_file.h"
#include "output/wide_text.h"

namespace {

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Pipes and consoles take writes in order and cannot be replaced by a file.
bool WrittenDirectly(HANDLE handle) {
  DWORD type = GetFileType(handle);
  return type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
}

}  // namespace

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
    if (WrittenDirectly(existing)) {
      fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(existing), _O_BINARY);
      direct_ = true;
      return fd_ >= 0 || Fail(error);
    }
    CloseHandle(existing);
  }
  return OpenTemporary(error);
}

bool OutputFile::OpenDirect(const std::string&, bool standardOutput, std::string& error) {
  direct_ = true;
  standardOutput_ = standardOutput;
  fflush(stdout);
  if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr) {
    // None at all: started with no console and no handles (from Explorer under the manifest's
    // detached console policy), so what the program says goes to no one, as when it lets its
    // own console go.
    fd_ = _wopen(L"NUL", _O_WRONLY | _O_BINARY);
    return fd_ >= 0 || Fail(error);
  }
  // A descriptor of our own for the same handle, closed like any other output's.
  fd_ = HandleOf(_fileno(stdout)) == INVALID_HANDLE_VALUE ? -1 : _dup(_fileno(stdout));
  if (fd_ < 0) {
    error = Complaint(path_, "it is closed");
    return false;
  }
  return true;
}

// A second handle, held until the file is placed or removed, tells a later run's clean-up that
// the file has a living owner (output::TakeDeadIn) after the writer's own is closed. The first
// is open meanwhile, so no clean-up can take the file between the two.
OutputFile::Locking OutputFile::LockTemporary() {
  HANDLE held = CreateFileW(output::Wide(temporary_).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) return Locking::kFailed;
  partLock_ = _open_osfhandle(reinterpret_cast<intptr_t>(held), _O_BINARY);
  if (partLock_ >= 0) return Locking::kLocked;
  CloseHandle(held);
  return Locking::kFailed;
}

void OutputFile::KeepModeOfTarget() {}

namespace output {

std::string LastFailure() {
  DWORD code = GetLastError();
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
  return Utf8(message);
}

Created CreateExclusive(const std::string& path, int& fd) {
  // Shared for writing too: a video's encoder writes it by its name (ChildOutputUrl).
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE | GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_EXISTS ? Created::kTaken : Created::kFailed;
  }
  fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
  if (fd >= 0) return Created::kCreated;
  DWORD why = GetLastError();
  CloseHandle(file);
  DeleteFileW(Wide(path).c_str());
  SetLastError(why);
  return Created::kFailed;
}

bool WriteOut(int fd, const uint8_t* data, size_t size, Writing) {
  HANDLE handle = HandleOf(fd);
  while (size > 0) {
    DWORD piece = size > (1u << 30) ? (1u << 30) : DWORD(size), written = 0;
    if (!WriteFile(handle, data, piece, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool SyncToDisk(int fd) {
  return FlushFileBuffers(HandleOf(fd));
}

bool CloseFile(int fd) {
  return _close(fd) == 0;
}

bool FileSize(int fd, uint64_t& size) {
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(HandleOf(fd), &bytes)) return false;
  size = uint64_t(bytes.QuadPart);
  return true;
}

Moved MoveIntoPlace(const std::string& from, const std::string& to, bool replace) {
  std::wstring wideTo = Wide(to);
  DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(Wide(from).c_str(), wideTo.c_str(), flags)) {
    DWORD why = GetLastError();
    return why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? Moved::kExists
                                                                   : Moved::kFailed;
  }
  // The placed file is no longer a hidden one of ours.
  DWORD attributes = GetFileAttributesW(wideTo.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(wideTo.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_HIDDEN));
  }
  return Moved::kMoved;
}

void RemoveFile(const std::string& path) {
  DeleteFileW(Wide(path).c_str());
}

}  // namespace output
