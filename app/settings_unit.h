// The settings the user may change outside the program: one small INI file next to the data.
// A missing file or key means the default.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

inline constexpr const char* CONST_SETTINGS_FILENAME = "./Data/Tarnix.ini";

struct TTarnixSettings {
  std::string DebugServerAddress = "127.0.0.1";
  uint16_t DebugServerPort = 1111;
  // The game's WTF\Account\ folder, ending in a separator.
  std::string AccountFolder;
  int32_t NbFragsMax = 5;
  int32_t NbPlacesVidage = 2;
  int32_t PecheSensibilite = 8;
  plat::TRect ZoneCentrale{256, 153, 768, 306};
};

// Reads the settings file; what it lacks keeps its default. Bad values are reported and ignored.
TTarnixSettings LoadSettings(const std::string& fileName = CONST_SETTINGS_FILENAME);
// The game's account folder under its usual installation folder, or the practice tree shipped in
// Data/ when the game is not installed.
std::string DefaultAccountFolder();
