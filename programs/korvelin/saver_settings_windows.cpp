// The screensaver's settings in the registry, under HKEY_CURRENT_USER\Software\Korvelin.
#include <windows.h>

#include "output/wide_text.h"
#include "programs/korvelin/options.h"
#include "programs/korvelin/saver_settings.h"

namespace {

// Loads and saves the settings as four values of one registry key: the turns as a number, the rest
// as text. Loading starts from a default SaverSettings and replaces fields from what the key
// holds, so a first run without the key gets the defaults. The fit is stored by its name and not
// by its number.
constexpr wchar_t kKey[] = L"Software\\Korvelin";

std::wstring ReadText(HKEY key, const wchar_t* name) {
  wchar_t text[1024];
  // One character is held back for the terminator added below: at most 2046 bytes are read, so the
  // index there is at most 1023, the last element.
  DWORD bytes = sizeof text - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return L"";
  }
  // The registry may hold a string without its terminator, so one is added here.
  text[bytes / sizeof(wchar_t)] = L'\0';
  return text;
}

bool WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
  // The size of a REG_SZ value is in bytes and includes the terminator, hence the + 1.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

SaverSettings LoadSaverSettings() {
  SaverSettings settings;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return settings;
  }
  settings.folder = output::Utf8(ReadText(key, L"Folder"));
  DWORD turns = 0, bytes = sizeof turns, type = 0;
  if (RegQueryValueExW(key, L"Turns", nullptr, &type, reinterpret_cast<BYTE*>(&turns), &bytes) ==
          ERROR_SUCCESS &&
      type == REG_DWORD && turns >= 1 && turns <= kMaxTurns) {
    settings.turns = turns;
  }
  picture::ParseFit(output::Utf8(ReadText(key, L"Fit")), settings.fit);
  picture::ParseDither(output::Utf8(ReadText(key, L"Dither")), settings.dither);
  RegCloseKey(key);
  return settings;
}

bool SaveSaverSettings(const SaverSettings& settings) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD turns = DWORD(settings.turns);
  char dither[16];
  // Two decimals are kept, as in the dialog's field: 0.333 is stored as 0.33.
  snprintf(dither, sizeof dither, "%.2f", double(settings.dither));
  bool saved = WriteText(key, L"Folder", output::Wide(settings.folder)) &&
               RegSetValueExW(key, L"Turns", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&turns),
                              sizeof turns) == ERROR_SUCCESS &&
               WriteText(key, L"Fit", output::Wide(picture::kFitNames[int(settings.fit)])) &&
               WriteText(key, L"Dither", output::Wide(dither));
  RegCloseKey(key);
  return saved;
}
