/*
 * Checks that a second SoundOwnerLock on the same file is refused while the first lives, and that
 * one made after both are gone owns it.
 */
#include <host/sound_owner.h>

#include <gtest/gtest.h>

#include <filesystem>

TEST(SoundOwner, OneCopyAtATimeOwnsTheSound) {
  const std::string path = (std::filesystem::temp_directory_path() / "sound-owner-test.lock").string();
  {
    saver::SoundOwnerLock first(path);
    saver::SoundOwnerLock second(path);
    EXPECT_TRUE(first.owned());
    EXPECT_FALSE(second.owned());
  }
  saver::SoundOwnerLock later(path);  // the owner ended: the next copy owns it
  EXPECT_TRUE(later.owned());
  std::filesystem::remove(path);
}
