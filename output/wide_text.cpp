// Through Windows' own converter, so that names compare as Windows compares them.
#include "output/wide_text.h"

#include <windows.h>

namespace output {

std::wstring Wide(const std::string& utf8) {
  // The converter treats a zero length as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  // With no buffer this call only measures; the explicit size keeps a terminator out of the count.
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
  }
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  // Counted in bytes, not wide units: L"é" is one unit but needs 2. A failed measurement gives an
  // empty string.
  std::string utf8(size_t(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr,
                        nullptr);
  }
  return utf8;
}

}  // namespace output
