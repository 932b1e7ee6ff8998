/*
 * Copies the settings' SoundFont into the environment; a variable that is set but empty counts as
 * unset, and an empty key changes nothing.
 */
#include "sound_font_setting.h"

#include <app/product.h>
#include <kernel/profile.h>

#include <cstdlib>

namespace saver {

void ApplySoundFontSetting(const std::string& settingsFile) {
  if (const char* chosen = std::getenv("LUMIVPRO_SOUNDFONT"); chosen && *chosen) return;
  std::string font = kernel::GetPrivateProfileString(kProductTitle, "SoundFont", "", 512, settingsFile);
  if (!font.empty()) setenv("LUMIVPRO_SOUNDFONT", font.c_str(), 1);
}

}  // namespace saver
