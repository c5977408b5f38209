// UTF-8, the programs' own text, to and from the UTF-16 of Windows' calls. Windows only.
#pragma once

#include <string>

namespace output {

// Invalid sequences become U+FFFD, as Windows converts them.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

}  // namespace output
