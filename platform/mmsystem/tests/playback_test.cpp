// Plays through SDL's dummy driver, whose clock runs like a sound card's.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mmsystem/mmsystem.h"
#include "sound_files.h"
#include "synthesizer.h"

using namespace mmsystem;

namespace {

// Sends one command and returns its reply. Without `error` the command is expected to succeed;
// with it the result is handed to the caller unchecked.
std::string Send(const std::string& command, MCIERROR* error = nullptr) {
  // The filler makes a reply that was never written show up as "untouched" in a comparison.
  char reply[64] = "untouched";
  MCIERROR result = mciSendString(command.c_str(), reply, sizeof reply, 0);
  if (error) *error = result;
  else EXPECT_EQ(result, 0u) << command;
  return reply;
}

MCIERROR Error(const std::string& command) {
  MCIERROR error = 0;
  Send(command, &error);
  return error;
}

// Gives each test a fresh folder, with a subfolder whose name holds blanks and the word alias. A
// path that lost its quotes on the way would be split there and fail to open.
class Playback : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, but TearDown still runs, with `root_` empty.
    if (waveOutGetNumDevs() == 0) GTEST_SKIP() << "no audio output (SDL_AUDIODRIVER=dummy gives one)";
    root_ = sound_files::TempFolder();
    folder_ = root_ + "/with blanks alias x";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  std::string root_, folder_;
};

}  // namespace

TEST_F(Playback, VolumesAreTheProgramsOwnAndCheckTheDevice) {
  uint32_t volume = 0;
  // The low word is the left channel and the high word the right. Left full and right silent shows
  // whether the two are kept apart.
  ASSERT_EQ(waveOutSetVolume(0, 0x0000FFFFu), 0u);
  ASSERT_EQ(waveOutGetVolume(0, &volume), 0u);
  EXPECT_EQ(volume, 0x0000FFFFu);
  EXPECT_EQ(waveOutGetVolume(7, &volume), MMSYSERR_BADDEVICEID);
  // Puts both channels back to full, so that the half-silent setting does not outlast this test.
  ASSERT_EQ(waveOutSetVolume(0, 0xFFFFFFFFu), 0u);
}

TEST_F(Playback, WaveDeviceReportsAndPlaysAQuotedPath) {
  std::string path = folder_ + "/tone.wav";
  sound_files::WriteTone(path, 600);
  std::vector<std::string> seen;
  // The observer holds a reference to `seen`, so it has to be removed before this test's locals go
  // away.
  SetCommandObserver([&](const std::string& command) { seen.push_back(command); });

  Send("open " + QuoteCommandArgument(path) + " type waveaudio alias dlgWave");
  Send("set dlgWave timeformat milliseconds");
  EXPECT_EQ(Send("status dlgWave length"), "600");
  EXPECT_EQ(Send("status dlgWave bitspersample"), "16");
  EXPECT_EQ(Send("status dlgWave samplespersec"), "22050");
  EXPECT_EQ(Send("status dlgWave mode"), "stopped");
  Send("play dlgWave");
  // The alias was given as dlgWave; device names are matched without regard to case.
  EXPECT_EQ(Send("status DLGWAVE mode"), "playing");
  SDL_Delay(250);
  int position = std::stoi(Send("status dlgWave position"));
  // The bounds are wide because the position follows the audio driver's buffers, not the exact
  // delay.
  EXPECT_GT(position, 50);
  EXPECT_LT(position, 600);
  // Together with the first delay this makes about 950 ms, well past the end of the 600 ms tone.
  SDL_Delay(700);
  EXPECT_EQ(Send("status dlgWave mode"), "stopped");
  EXPECT_EQ(Send("status dlgWave position"), "600");
  Send("play dlgWave");  // played to its end: a new play starts it over
  EXPECT_EQ(Send("status dlgWave mode"), "playing");
  Send("stop dlgWave");
  Send("seek dlgWave to start");
  EXPECT_EQ(Send("status dlgWave position"), "0");
  Send("close dlgWave");
  // A closed alias gives the same error as one that was never opened.
  EXPECT_EQ(Error("status dlgWave mode"), MCIERR_INVALID_DEVICE_NAME);

  SetCommandObserver(nullptr);
  ASSERT_FALSE(seen.empty());
  // The observer sees the command as it was sent, with its quotes and capitals.
  EXPECT_EQ(seen.front(), "open " + QuoteCommandArgument(path) + " type waveaudio alias dlgWave");
}

TEST_F(Playback, FailuresGiveTheRealErrorNumbers) {
  std::string path = folder_ + "/tone.wav";
  sound_files::WriteTone(path, 100);
  EXPECT_EQ(Error("open \"" + folder_ + "/missing.wav\" type waveaudio alias w1"), 275u);
  // The file exists and is a good wave, so the error comes from the device type.
  EXPECT_EQ(Error("open \"" + path + "\" type cdaudio alias w1"), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(Error("play nothingOpen"), MCIERR_INVALID_DEVICE_NAME);
  Send("open \"" + path + "\" type waveaudio alias w1");
  // W1 and w1 are the same alias, so the second open is refused while the first device stays
  // usable.
  EXPECT_EQ(Error("open \"" + path + "\" type waveaudio alias W1"), 289u);
  // The tone is only 100 ms long, so this start lies outside it.
  EXPECT_EQ(Error("play w1 from 99999"), 282u);
  EXPECT_EQ(Error("fly w1"), 261u);
  EXPECT_EQ(Error("status w1 tempo"), 274u);
  Send("close w1");
  std::string notWave = folder_ + "/text.wav";
  FILE* f = fopen(notWave.c_str(), "w");
  fputs("not a wave", f);
  fclose(f);
  // A file that exists but cannot be decoded gives 296, unlike the missing one above, which gives
  // 275.
  EXPECT_EQ(Error("open \"" + notWave + "\" type waveaudio alias w2"), 296u);
}

TEST_F(Playback, SndPlaySoundPlaysFilesAndStopsOnAnyOtherName) {
  std::string path = folder_ + "/tone.wav";
  sound_files::WriteTone(path, 200);
  EXPECT_TRUE(sndPlaySound(path.c_str(), SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(sndPlaySound("NoSound", SND_ASYNC));
  EXPECT_FALSE(sndPlaySound((folder_ + "/missing.wav").c_str(), SND_ASYNC | SND_NODEFAULT));
  Uint32 start = SDL_GetTicks();
  EXPECT_TRUE(sndPlaySound(path.c_str(), SND_SYNC));
  // A synchronous call returns only after the 200 ms tone has played; 50 ms are allowed for
  // buffering and timer steps.
  EXPECT_GE(SDL_GetTicks() - start, 150u);
}

TEST_F(Playback, SequencerPlaysToTheEndAndStartsAgain) {
  if (midiOutGetNumDevs() == 0) GTEST_SKIP() << "no General MIDI SoundFont installed";
  std::string path = folder_ + "/tune.mid";
  sound_files::WriteTune(path, 2, 240);  // half a second
  Send("open " + QuoteCommandArgument(path) + " type sequencer alias scrMid");
  EXPECT_EQ(Send("status scrMid length"), "500");
  EXPECT_EQ(Send("status scrMid tempo"), "240");
  Send("play scrMid");
  EXPECT_EQ(Send("status scrMid mode"), "playing");
  // The song needs 500 ms, and its position counts rendered frames only. The other 400 ms leave
  // time for the SoundFont to be read first.
  SDL_Delay(900);
  EXPECT_EQ(Send("status scrMid mode"), "stopped");
  Send("seek scrMid to start");
  EXPECT_EQ(Send("status scrMid position"), "0");
  Send("play scrMid");
  EXPECT_EQ(Send("status scrMid mode"), "playing");
  Send("stop scrMid");
  EXPECT_EQ(Send("status scrMid mode"), "stopped");
  Send("close scrMid");
}

// A RIFF MIDI file, named .rmi and opened without a type as the sound dialog's files are.
TEST_F(Playback, RiffMidiFilesOpenAndPlayLikeTheirSong) {
  if (midiOutGetNumDevs() == 0) GTEST_SKIP() << "no General MIDI SoundFont installed";
  std::string tune = folder_ + "/tune.mid", path = folder_ + "/tune.rmi";
  sound_files::WriteTune(tune, 2, 240);  // half a second
  std::ifstream in(tune, std::ios::binary);
  std::string song((std::istreambuf_iterator<char>(in)), {});
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The size written before `body` covers the form type RMID, the data chunk's header and the
  // song.
  std::string body = "RMIDdata" + le32(uint32_t(song.size())) + song;
  std::ofstream(path, std::ios::binary) << "RIFF" << le32(uint32_t(body.size())) << body;
  // No type is given, so the sequencer has to be chosen from the file itself; the status below
  // confirms it.
  Send("open " + QuoteCommandArgument(path) + " alias scrMid");
  EXPECT_EQ(Send("status scrMid device type"), "sequencer");
  EXPECT_EQ(Send("status scrMid length"), "500");
  Send("play scrMid");
  EXPECT_EQ(Send("status scrMid mode"), "playing");
  SDL_Delay(900);
  EXPECT_EQ(Send("status scrMid mode"), "stopped");
  Send("close scrMid");
}

// What the player sends at every slide change with MidiRepeat on, then a play after the song ended.
TEST_F(Playback, SequencerRestartsOnStopSeekPlayAndAfterItsEnd) {
  if (midiOutGetNumDevs() == 0) GTEST_SKIP() << "no General MIDI SoundFont installed";
  std::string path = folder_ + "/tune.mid";
  sound_files::WriteTune(path, 2, 240);  // half a second
  Send("open " + QuoteCommandArgument(path) + " type sequencer alias scrMid");
  Send("play scrMid");
  // Each round plays about 120 of the 500 ms and then rewinds, so the song cannot reach its end
  // inside the loop. A mode other than "playing" means that a restart was lost.
  for (int slide = 0; slide < 4; ++slide) {
    SDL_Delay(120);
    EXPECT_EQ(Send("status scrMid mode"), "playing") << slide;
    Send("stop scrMid");
    Send("seek scrMid to start");
    EXPECT_EQ(Send("status scrMid position"), "0") << slide;
    Send("play scrMid");
  }
  SDL_Delay(900);
  EXPECT_EQ(Send("status scrMid mode"), "stopped");
  // An ended song stays at its full length until it is played again or rewound.
  EXPECT_EQ(Send("status scrMid position"), "500");
  Send("play scrMid");  // no seek: an ended song starts over
  EXPECT_EQ(Send("status scrMid mode"), "playing");
  SDL_Delay(150);
  // Had the song gone on from its end, the position would be 500 or more; after a restart it is
  // near 150.
  EXPECT_LT(std::stoi(Send("status scrMid position")), 400);
  Send("close scrMid");
}

TEST_F(Playback, DamagedFilesGiveInvalidFile) {
  if (midiOutGetNumDevs() == 0) GTEST_SKIP() << "no General MIDI SoundFont installed";
  std::string wave = folder_ + "/tone.wav", tune = folder_ + "/tune.mid";
  sound_files::WriteTone(wave, 100);
  sound_files::WriteTune(tune, 2, 120);
  // 30 bytes end inside the wave's 44-byte header, 20 end inside the tune's track length, and 0
  // leaves an empty file.
  struct Case { std::string source, type; size_t keep; } cases[] = {
      {wave, "waveaudio", 30}, {wave, "waveaudio", 0}, {tune, "sequencer", 20}, {tune, "sequencer", 0}};
  for (const Case& c : cases) {
    // The extension is kept, so name and type agree and only the contents are at fault. Both cuts
    // of a source share this name, hence the overwriting copy.
    std::string cut = folder_ + "/cut" + std::filesystem::path(c.source).extension().string();
    std::filesystem::copy_file(c.source, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, c.keep);
    EXPECT_EQ(Error("open " + QuoteCommandArgument(cut) + " type " + c.type + " alias broken"), 296u)
        << c.type << " " << c.keep;
    // A failed open must not leave its alias behind; otherwise the next case would fail as a
    // duplicate instead of with 296.
    EXPECT_EQ(Error("play broken"), MCIERR_INVALID_DEVICE_NAME);
  }
}
