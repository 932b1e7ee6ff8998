/*
 * Checks that a LUMIVPRO_SOUNDFONT already in the environment wins over the SoundFont key, that
 * the key fills the variable when it is unset, and that without either it stays unset.
 */
#include <host/sound_font_setting.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(SoundFontSetting, TheEnvironmentFirstThenTheSettingsKey) {
  const std::string ini = (std::filesystem::temp_directory_path() / "soundfont-setting.ini").string();
  std::ofstream(ini) << "[Lumivane Pro]\r\nSoundFont=/home/me/fonts/Piano.sf2\r\n";

  setenv("LUMIVPRO_SOUNDFONT", "/chosen/by/env.sf2", 1);
  saver::ApplySoundFontSetting(ini);
  EXPECT_STREQ(std::getenv("LUMIVPRO_SOUNDFONT"), "/chosen/by/env.sf2");

  unsetenv("LUMIVPRO_SOUNDFONT");
  saver::ApplySoundFontSetting(ini);
  EXPECT_STREQ(std::getenv("LUMIVPRO_SOUNDFONT"), "/home/me/fonts/Piano.sf2");

  // The call before set the variable itself; left in place it would win over the emptied file.
  unsetenv("LUMIVPRO_SOUNDFONT");
  std::ofstream(ini, std::ios::trunc) << "[Lumivane Pro]\r\n";
  saver::ApplySoundFontSetting(ini);
  EXPECT_EQ(std::getenv("LUMIVPRO_SOUNDFONT"), nullptr);  // the system's GM SoundFont
  std::filesystem::remove(ini);
}
