// The calls of folder_primitives.h on Windows, by the folder's name. A file is held by a handle
// that shares no reading or writing: TakeDeadIn asks for one that shares only deletion, which
// Windows refuses while any other handle to the file is open, and grants once its program is
// gone, however it ended.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "output/files.h"
#include "output/folder_primitives.h"
#include "output/wide_text.h"

namespace output {

namespace {

std::wstring WideIn(const Folder& folder, const std::string& name) {
  return Wide(folder.path + "/" + name);
}

// What the file at path is, not through a link; its handle opened for nothing but that.
bool Information(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& information) {
  // Backup semantics let a directory be opened too, and the reparse flag opens a link itself.
  // Asking for attributes alone does not clash with another handle's sharing, so a file held by
  // CreateHeldIn can still be looked at.
  HANDLE file = CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  return ok;
}

uint64_t IdentityIn(const BY_HANDLE_FILE_INFORMATION& information) {
  // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and
  // low 2 give 4294967298.
  return uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
}

bool IsFile(const BY_HANDLE_FILE_INFORMATION& information) {
  // Symbolic links and junctions carry the reparse attribute, so neither passes for a regular
  // file.
  return !(information.dwFileAttributes &
           (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

int Descriptor(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return -1;
  // On success the descriptor owns the handle, and closing the descriptor closes both; only on
  // failure is the handle still ours to close.
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
  if (fd < 0) CloseHandle(file);
  return fd;
}

}  // namespace

bool OpenFolder(const std::string& path, Folder& folder) {
  folder.path = path;
  BY_HANDLE_FILE_INFORMATION information;
  // No handle is kept: folder.fd stays -1, and the other calls build their paths from folder.path,
  // which is why CloseFolder has nothing to do.
  if (!Information(Wide(path), information)) return false;
  if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // Looking at the path succeeded, so Windows has no error set for this case; one is set here
    // for the caller to report.
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  folder.device = information.dwVolumeSerialNumber;
  folder.identity = IdentityIn(information);
  return true;
}

void CloseFolder(Folder&) {}

bool AbsoluteFolder(const std::string& path, std::string& absolute) {
  std::wstring full(32768, L'\0');
  DWORD length = GetFullPathNameW(Wide(path).c_str(), DWORD(full.size()), full.data(), nullptr);
  // When the buffer is too small the call returns the size it needs, which is not below
  // full.size(); a length that fits leaves out the ending NUL.
  if (length == 0 || length >= full.size()) return false;
  full.resize(length);
  // One kind of separator, then no trailing one: "C:\a\" becomes "C:/a". Stopping at three
  // characters keeps "C:/" whole, as "C:" alone would mean the drive's current folder.
  for (wchar_t& c : full) c = c == L'\\' ? L'/' : c;
  while (full.size() > 3 && full.back() == L'/') full.pop_back();
  absolute = Utf8(full);
  return true;
}

bool IsAbsoluteFolder(const std::string& path) {
  // "C:/a" passes but "C:a" does not, being relative to the current folder of that drive; a share
  // starts with two equal separators, as in "//server/share".
  bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
  bool share = path.size() > 2 && (path[0] == '/' || path[0] == '\\') && path[0] == path[1];
  return drive || share;
}

bool IsPlainName(const std::string& name) {
  // A colon is refused as well as both separators, because it can name a drive or an alternate
  // stream of a file.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string::npos;
}

bool FileIn(const Folder& folder, const std::string& name, uint64_t* identity) {
  BY_HANDLE_FILE_INFORMATION information;
  // File indexes are unique only within a volume, so the identity is given out only when the
  // volume is the folder's own.
  if (!Information(WideIn(folder, name), information) || !IsFile(information) ||
      information.dwVolumeSerialNumber != folder.device) {
    return false;
  }
  if (identity != nullptr) *identity = IdentityIn(information);
  return true;
}

bool FileOrLinkIn(const Folder& folder, const std::string& name) {
  BY_HANDLE_FILE_INFORMATION information;
  // Leaves reparse points in, so a link to a file counts; a link to a directory carries the
  // directory attribute and is refused.
  return Information(WideIn(folder, name), information) &&
         !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IdentityOf(const std::string& path, uint64_t& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!Information(Wide(path), information)) return false;
  identity = IdentityIn(information);
  return true;
}

std::vector<std::string> NamesIn(const Folder& folder) {
  std::vector<std::string> names;
  ListFolder(folder.path, names);
  return names;
}

Renamed RenameIn(const Folder& folder, const std::string& from, const std::string& to) {
  // MoveFileExW refuses an existing target unless told to replace it, whereas renameat on Linux
  // replaces it anyway; the flag makes the two behave alike.
  if (MoveFileExW(WideIn(folder, from).c_str(), WideIn(folder, to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Renamed::kRenamed;
  }
  DWORD why = GetLastError();
  return why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND ? Renamed::kMissing
                                                                    : Renamed::kFailed;
}

void RemoveIn(const Folder& folder, const std::string& name) {
  DeleteFileW(WideIn(folder, name).c_str());
}

bool KeepIn(const Folder& folder, const std::string& target, const std::string& kept) {
  std::wstring from = WideIn(folder, target), to = WideIn(folder, kept);
  // Any failure to link leads to a try at copying. Neither call replaces an existing kept:
  // CreateHardLinkW refuses one, and TRUE makes CopyFileW do the same.
  return CreateHardLinkW(to.c_str(), from.c_str(), nullptr) ||
         CopyFileW(from.c_str(), to.c_str(), TRUE);
}

// MOVEFILE_WRITE_THROUGH has each rename on disk as it returns.
void SyncFolder(const Folder&) {}

int CreateHeldIn(const Folder& folder, const std::string& name) {
  // Deletion shared, so that the run itself can rename and remove it while it holds it.
  return Descriptor(CreateFileW(WideIn(folder, name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN,
                                nullptr));
}

int TakeDeadIn(const Folder& folder, const std::string& name) {
  // Sharing is checked both ways: a holder that does not share reading refuses this open, and so
  // does one that has the file open to read or write, since neither is shared here. Sharing
  // deletion lets the caller remove the file by name while it is still open.
  HANDLE file = CreateFileW(WideIn(folder, name).c_str(), GENERIC_READ | DELETE, FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  BY_HANDLE_FILE_INFORMATION information;
  // A link is opened as itself and turned away by IsFile. A failed open skips this block, and
  // Descriptor turns its invalid handle into -1.
  if (file != INVALID_HANDLE_VALUE &&
      (!GetFileInformationByHandle(file, &information) || !IsFile(information))) {
    CloseHandle(file);
    return -1;
  }
  return Descriptor(file);
}

}  // namespace output
