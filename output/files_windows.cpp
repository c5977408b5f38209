// Files by name on Windows: UTF-8 names through the wide calls, descriptors in binary mode.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "output/files.h"
#include "output/wide_text.h"

namespace output {

namespace {

DWORD AttributesOf(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str());
}

}  // namespace

// The second parameter is ignored here: nonBlocking changes nothing on Windows.
int OpenToRead(const std::string& path, bool) {
  return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

long ReadAt(int fd, void* data, size_t size, int64_t offset) {
  // The seek moves the descriptor's position, unlike pread, so reads sharing one descriptor must
  // not overlap or count on where it stands.
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  // _read rejects counts above INT_MAX, so a request for 3 GiB is cut to 1 GiB and the caller has
  // to ask again for the rest.
  return _read(fd, data, unsigned(size > (1u << 30) ? (1u << 30) : size));
}

bool NameExists(const std::string& path) {
  return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool NameIsFolder(const std::string& path) {
  DWORD attributes = AttributesOf(path);
  // A link or junction to a folder carries the directory attribute too; the reparse point test is
  // what rules it out.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  // FindFirstFileW has already filled in the first entry, so it is handled before the next is
  // fetched.
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

std::string ProgramFile() {
  std::wstring path(32768, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  // A return equal to the buffer's size means the path was cut short, which counts as not found.
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return Utf8(path);
}

}  // namespace output
