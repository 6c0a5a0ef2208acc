/*
 * Loads the program's settings by laying an INI file over built-in defaults. LoadSettings starts
 * from a fully usable structure, and the two Read helpers overwrite a field only when its key
 * exists and, for numbers, its value passes the checks. A bad number is traced and the field keeps
 * what it held, so loading goes on to the next key.
 */
#include "app/settings_unit.h"

#include <filesystem>

#include "common/lini_manager_unit.h"
#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

namespace {

constexpr const char* kGameAccountFolder = "C:\\Program Files (x86)\\World of Warcraft\\WTF\\Account\\";
constexpr const char* kPracticeAccountFolder = ".\\Data\\WTF\\Account\\";

void ReadText(const TIniManager& ini, const char* section, const char* key, std::string& out) {
  if (ini.SectionKeyExist(section, key)) out = ini.Get(section, key);
}

void ReadInt(const TIniManager& ini, const char* section, const char* key, int32_t& out, int32_t lo, int32_t hi) {
  if (!ini.SectionKeyExist(section, key)) return;
  const std::string text = ini.Get(section, key);
  if (!SM.IsAInteger(text)) {
    M.Mess("Reglages : valeur ignoree pour ", key, " : ", text);
    return;
  }
  const int32_t v = SM.MyStrToInt(text);
  if (v < lo || v > hi) {
    M.Mess("Reglages : valeur hors limites ignoree pour ", key, " : ", text);
    return;
  }
  out = v;
}

}  // namespace

std::string DefaultAccountFolder() {
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as absent and
  // selects the practice folder.
  if (std::filesystem::is_directory(plat::NativePath(kGameAccountFolder), ec)) return kGameAccountFolder;
  return kPracticeAccountFolder;
}

TTarnixSettings LoadSettings(const std::string& fileName) {
  TTarnixSettings s;
  s.AccountFolder = DefaultAccountFolder();
  std::error_code ec;
  if (!std::filesystem::exists(plat::NativePath(fileName), ec)) return s;
  const TIniManager ini(fileName);
  ReadText(ini, "Diagnostics", "Address", s.DebugServerAddress);
  // ReadInt writes an int32_t, so the port passes through a local; the range 1 to 65535 makes the
  // cast back to 16 bits lossless.
  int32_t port = s.DebugServerPort;
  ReadInt(ini, "Diagnostics", "Port", port, 1, 65535);
  s.DebugServerPort = static_cast<uint16_t>(port);
  ReadText(ini, "Compte", "Dossier", s.AccountFolder);
  ReadInt(ini, "Fragments", "Max", s.NbFragsMax, 1, 99);
  ReadInt(ini, "Vidage", "Places", s.NbPlacesVidage, 0, 1000);
  ReadInt(ini, "Peche", "Sensibilite", s.PecheSensibilite, 1, 100);
  ReadInt(ini, "Peche", "Left", s.ZoneCentrale.Left, -10000, 10000);
  ReadInt(ini, "Peche", "Top", s.ZoneCentrale.Top, -10000, 10000);
  ReadInt(ini, "Peche", "Right", s.ZoneCentrale.Right, -10000, 10000);
  ReadInt(ini, "Peche", "Bottom", s.ZoneCentrale.Bottom, -10000, 10000);
  return s;
}
