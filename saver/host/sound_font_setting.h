#pragma once
// The settings' key SoundFont: the SoundFont the show's music plays through when the
// environment's LUMIVPRO_SOUNDFONT names none (the sound layer reads that variable).
#include <string>

namespace saver {

// Sets LUMIVPRO_SOUNDFONT from the key SoundFont of `settingsFile` unless it is set already.
void ApplySoundFontSetting(const std::string& settingsFile);

}  // namespace saver
