/*
 * Checks on wave device 0 that taking over the volume saves the level found and sets the
 * configured one, and that restoring puts the saved level back. The steps build on each other,
 * each starting from the level the last one left.
 */
#include "temp_program.h"

#include <app/volumes.h>
#include <mmsystem/mmsystem.h>

using namespace saver;

namespace {

using Volumes = saver::test::TempProgram;

uint32_t waveVolume() {
  uint32_t v = 0;
  mmsystem::waveOutGetVolume(0, &v);
  return v;
}

TEST_F(Volumes, TakenOverAtStartAndPutBackAtTheEnd) {
  if (mmsystem::waveOutGetNumDevs() == 0) GTEST_SKIP() << "no sound output here";
  ASSERT_EQ(mmsystem::waveOutSetVolume(0, 0x0000FFFF), 0u);  // left full, right silent

  state.settings.WaveVol = 32768;
  TakeOverVolumes(state);
  EXPECT_TRUE(state.sound.wavePresent);
  EXPECT_TRUE(state.sound.waveVolumeReadable);
  EXPECT_EQ(state.sound.waveLeft, 0xFFFF);
  EXPECT_EQ(state.sound.waveRight, 0);
  // 32768 is 0x8000, set in both the left (low) and right (high) half.
  EXPECT_EQ(waveVolume(), 0x80008000u);
  SetWaveVolume(70000, 70000);  // not a level: ignored
  EXPECT_EQ(waveVolume(), 0x80008000u);
  RestoreVolumes(state);
  EXPECT_EQ(waveVolume(), 0x0000FFFFu);

  state.settings.WaveVol = 0;  // leave the system's volume alone, and still put it back
  TakeOverVolumes(state);
  EXPECT_EQ(waveVolume(), 0x0000FFFFu);
  // A change made meanwhile must also give way to the saved level.
  mmsystem::waveOutSetVolume(0, 0x12341234);
  RestoreVolumes(state);
  EXPECT_EQ(waveVolume(), 0x0000FFFFu);
}

}  // namespace
