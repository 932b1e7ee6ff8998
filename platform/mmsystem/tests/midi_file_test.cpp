/*
 * Checks the length and tempo read from MIDI files, bare or in a RIFF wrapper, and that damaged
 * ones are refused. The songs come from WriteTune, whose fixed byte layout the cuts and patches
 * below rely on.
 */
#include "midi_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sound_files.h"

using mmsystem::detail::ReadMidiTiming;
using mmsystem::detail::ReadMidiTimingFile;

TEST(MidiTiming, LengthFollowsTheTempo) {
  std::string folder = sound_files::TempFolder();
  // A quarter note lasts 60000 / bpm milliseconds: 4 notes at 120 give 4 * 500 = 2000, and 3 at
  // 240 give 3 * 250 = 750.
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
  // The file header takes bytes 0 to 13 and the track header 14 to 21. So 13 is one byte short of
  // a file header, 20 ends inside the track's length, 22 leaves a track without data, and size - 3
  // leaves only the delta byte of the end-of-track event.
  for (size_t cut : {size_t(0), size_t(5), size_t(13), size_t(20), size_t(22), bytes.size() - 3}) {
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_FALSE(ReadMidiTiming(shorter)) << cut;
  }
  std::vector<uint8_t> noDivision = bytes;
  // Bytes 12 and 13 hold the ticks per quarter note; with zero, ticks cannot be turned into time.
  noDivision[12] = noDivision[13] = 0;
  EXPECT_FALSE(ReadMidiTiming(noDivision));
  std::filesystem::remove_all(folder);
}

namespace {
std::vector<uint8_t> Riff(const std::vector<uint8_t>& song, const char* form, bool infoChunkFirst) {
  auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  std::vector<uint8_t> body(form, form + 4);
  if (infoChunkFirst) {  // an odd-sized chunk before the song: its pad byte must be skipped
    body.insert(body.end(), {'I', 'N', 'F', 'O'});
    le32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});
  }
  body.insert(body.end(), {'d', 'a', 't', 'a'});
  le32(body, static_cast<uint32_t>(song.size()));
  body.insert(body.end(), song.begin(), song.end());
  std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
  // The outer size counts the form type and the chunks, but not "RIFF" or the size field itself.
  le32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}
}  // namespace

TEST(MidiTiming, RiffMidiFilesOpenLikeTheirSong) {
  std::string folder = sound_files::TempFolder(), path = folder + "/tune.mid";
  sound_files::WriteTune(path, 10, 60);
  std::vector<uint8_t> song = *mmsystem::detail::ReadStandardMidiFile(path);
  for (bool infoFirst : {false, true}) {
    auto timing = ReadMidiTiming(Riff(song, "RMID", infoFirst));
    ASSERT_TRUE(timing) << infoFirst;
    EXPECT_EQ(timing->lengthMs, 10000u);
  }
  // The song inside is intact, so the form type alone must cause the refusal.
  EXPECT_FALSE(ReadMidiTiming(Riff(song, "WAVE", false)));
  std::vector<uint8_t> cut = Riff(song, "RMID", false);
  cut.resize(cut.size() - 10);  // the data chunk claims more than the file holds
  EXPECT_FALSE(ReadMidiTiming(cut));
  std::filesystem::remove_all(folder);
}
