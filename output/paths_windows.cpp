// Paths on Windows: a backslash or a slash ends a folder, a drive letter ("C:") is a folder of
// its own, and names compare as the file system does, without regard to case. Two names are one
// file when Windows opens the same file (volume and file index) or their full paths are alike.
#include <windows.h>

#include "output/paths.h"
#include "output/wide_text.h"

namespace output {

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Where the name after the folder begins: after the last separator, or after "C:".
size_t NameStart(const std::string& path) {
  size_t at = path.find_last_of("/\\");
  if (at != std::string::npos) return at + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

std::wstring FullPath(const std::string& path) {
  std::wstring wide = Wide(path);
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return wide;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(length);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
         CSTR_EQUAL;
}

bool Identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE file =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  return known;
}

bool SameExistingFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return Identity(a, first) && Identity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  size_t start = NameStart(path);
  if (start == 0) return ".";
  std::string folder = path.substr(0, start);
  // "C:\" and "\" keep their separator; "C:\x\" loses it.
  bool root = folder.size() == 1 || (folder.size() == 3 && folder[1] == ':');
  if (!root && IsSeparator(folder.back())) folder.pop_back();
  return folder;
}

std::string NameOf(const std::string& path) {
  return path.substr(NameStart(path));
}

std::string FollowLinks(const std::string& path) {
  return path;
}

bool SameFile(const std::string& a, const std::string& b) {
  return SameExistingFile(a, b) || SameText(FullPath(a), FullPath(b));
}

bool SameDosName(const std::string& a, const std::string& b) {
  return SameFile(a, b);
}

}  // namespace output
