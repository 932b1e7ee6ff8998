/*
 * Sends the show's wave and music commands and keeps no state here: the calls are linked by the
 * device alias scrMid and by PlayMidi in the show header. OpenShowMusic has to run first, since
 * the later play, seek and close commands name the alias that its open command creates. When it
 * finds no file it clears PlayMidi, and KeepMusicGoing and CloseShowSound then skip the music. A
 * build without LUMI_HAVE_MMSYSTEM still searches for the file but plays nothing.
 */
#include "show_sound.h"

#include <app/paths.h>
#include <app/state.h>
#include <forms/dir.h>
#include <forms/widgets/application.h>

#include <algorithm>
#include <cstring>
#include <cctype>

#if LUMI_HAVE_MMSYSTEM
#include <mmsystem/mmsystem.h>
#endif

namespace saver {
namespace {

constexpr const char* kNoSound = "NoSound";

// Ignores case, so "Song.MID" equals "song.mid". The sizes are compared first because std::equal
// reads as many characters of b as a has.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The music file is usable when a directory search finds it under its own name.
bool MusicFileFound(const std::string& path, const std::string& name) {
  return !name.empty() && !NamesNoFile(path) && SameName(forms::Dir(path), name);
}

#if LUMI_HAVE_MMSYSTEM
unsigned Send(const std::string& command) {
  return mmsystem::mciSendString(command.c_str(), nullptr, 0, 0);
}
#endif

}  // namespace

void PlayWave(const std::string& name) {
#if LUMI_HAVE_MMSYSTEM
  if (name == kNoSound) {
    mmsystem::sndPlaySound(kNoSound, mmsystem::SND_ASYNC);
  } else {
    // SND_NODEFAULT keeps a wave that cannot be found silent, where the system's default sound
    // would play otherwise.
    mmsystem::sndPlaySound(name.c_str(), mmsystem::SND_ASYNC | mmsystem::SND_NODEFAULT);
  }
#else
  (void)name;
#endif
}

void OpenShowMusic(ProgramState& state, const std::function<void(const std::string&)>& showError) {
  ShowHeader& header = state.show.header;
  if (!state.sound.midiPresent || !header.PlayMidi) return;
  std::string music = BuildPath(header.MidiFolder, header.MidiFile);
  if (!MusicFileFound(music, header.MidiFile)) music = BuildPath(state.programFolder, header.MidiFile);
  if (!MusicFileFound(music, header.MidiFile)) {
    header.PlayMidi = 0;
    return;
  }
#if LUMI_HAVE_MMSYSTEM
  std::string command = "open " + mmsystem::QuoteCommandArgument(music) + " type sequencer alias scrMid";
  unsigned result = Send(command);
  // An unknown device name counts as no error worth showing. PlayMidi stays on after either kind
  // of failure.
  if (result == 0 || result == mmsystem::MCIERR_INVALID_DEVICE_NAME) return;
  std::string text(128, ' ');
  mmsystem::mciGetErrorString(result, text.data(), static_cast<uint16_t>(text.size()));
  // The message is a C string in a fixed buffer of 128, so the text is cut at its terminating
  // zero.
  text.resize(std::strlen(text.c_str()));
  if (showError) showError(text);
#else
  (void)showError;
#endif
}

void KeepMusicGoing(ProgramState& state, bool firstTick) {
  const ShowHeader& header = state.show.header;
  if (!state.sound.midiPresent || !header.PlayMidi) return;
#if LUMI_HAVE_MMSYSTEM
  if (firstTick) {
    Send("play scrMid");
    return;
  }
  char mode[33];
  // The spaces and the final zero make this a valid string even if the status command writes
  // nothing; "stopped" is then not found and the music is left alone.
  std::fill(std::begin(mode), std::end(mode), ' ');
  mode[32] = 0;
  mmsystem::mciSendString("status scrMid mode", mode, 32, 0);
  if (header.MidiRepeat) {
    Send("stop scrMid");
    forms::DoEvents();
    Send("seek scrMid to start");
    Send("play scrMid");
  } else if (std::string(mode).find("stopped") != std::string::npos) {
    Send("seek scrMid to start");
    Send("play scrMid");
    forms::DoEvents();
  }
#else
  (void)firstTick;
#endif
}

void CloseShowSound(const ProgramState& state) {
  if (state.show.header.PlayWaves && state.sound.wavePresent) PlayWave(kNoSound);
#if LUMI_HAVE_MMSYSTEM
  if (state.sound.midiPresent && state.show.header.PlayMidi) Send("close scrMid");
#endif
}

}  // namespace saver
