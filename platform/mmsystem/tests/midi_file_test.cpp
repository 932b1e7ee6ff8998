#include "midi_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sound_files.h"

using mmsystem::detail::ReadMidiTiming;
using mmsystem::detail::ReadMidiTimingFile;

TEST(MidiTiming, LengthFollowsTheTempo) {
  std::string folder = sound_files::TempFolder();
  struct Case { int notes, bpm; uint32_t ms; } cases[] = {{4, 120, 2000}, {10, 60, 10000}, {3, 240, 750}};
  for (const Case& c : cases) {
    std::string path = folder + "/tune.mid";
    sound_files::WriteTune(path, c.notes, c.bpm);
    auto timing = ReadMidiTimingFile(path);
    ASSERT_TRUE(timing);
    EXPECT_EQ(timing->lengthMs, c.ms);
    EXPECT_EQ(timing->tempoBpm, static_cast<uint32_t>(c.bpm));
  }
  std::filesystem::remove_all(folder);
}

TEST(MidiTiming, DamagedFilesAreRefused) {
  std::string folder = sound_files::TempFolder(), path = folder + "/tune.mid";
  sound_files::WriteTune(path, 4, 120);
  std::vector<uint8_t> bytes;
  {
    FILE* f = fopen(path.c_str(), "rb");
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
  }
  EXPECT_TRUE(ReadMidiTiming(bytes));
  for (size_t cut : {size_t(0), size_t(5), size_t(13), size_t(20), size_t(22), bytes.size() - 3}) {
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_FALSE(ReadMidiTiming(shorter)) << cut;
  }
  std::vector<uint8_t> noDivision = bytes;
  noDivision[12] = noDivision[13] = 0;
  EXPECT_FALSE(ReadMidiTiming(noDivision));
  std::filesystem::remove_all(folder);
}
