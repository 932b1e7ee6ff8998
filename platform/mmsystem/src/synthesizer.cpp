#include "synthesizer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "midi_file.h"
#include "mixer.h"

namespace mmsystem::detail {

std::string SoundFontPath() {
  for (const char* variable : {"LUMIVPRO_SOUNDFONT", "LUMI_SOUNDFONT"})
    if (const char* chosen = std::getenv(variable); chosen && *chosen) return chosen;
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                           "/usr/share/soundfonts/default.sf2"}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return {};
}

// The process's one synthesiser, made at the first sequencer open (loading the SoundFont takes
// a moment) and rendered by the mixer from then on.
class Synthesizer {
public:
  static Synthesizer* Get() {
    static Synthesizer* synth = Create();
    return synth;
  }
  fluid_synth_t* synth() const { return synth_; }
  void Add(MidiSong* song) { songs_.insert(song); }
  void Remove(MidiSong* song) { songs_.erase(song); }

private:
  static void QuietLog(int, const char*, void*) {}

  static Synthesizer* Create() {
    std::string font = SoundFontPath();
    if (font.empty() || !Mixer::Get().Open()) return nullptr;
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, &QuietLog, nullptr);
    auto* self = new Synthesizer();
    self->settings_ = new_fluid_settings();
    fluid_settings_setnum(self->settings_, "synth.sample-rate", kOutputRate);
    fluid_settings_setstr(self->settings_, "player.timing-source", "sample");
    fluid_settings_setint(self->settings_, "synth.reverb.active", 0);
    fluid_settings_setnum(self->settings_, "synth.gain", 0.5);
    // Samples are read when a note first needs them, so opening the music does not wait for a
    // whole GM SoundFont to be read.
    fluid_settings_setint(self->settings_, "synth.dynamic-sample-loading", 1);
    self->synth_ = new_fluid_synth(self->settings_);
    if (!self->synth_ || fluid_synth_sfload(self->synth_, font.c_str(), 1) == FLUID_FAILED) return nullptr;
    Mixer::Get().SetSynth([self](float* out, int frames) { self->Render(out, frames); });
    return self;
  }

  // Runs on the audio thread under the mixer's lock.
  void Render(float* out, int frames) {
    fluid_synth_write_float(synth_, frames, out, 0, 2, out, 1, 2);
    for (MidiSong* song : songs_) {
      if (!song->playing()) continue;
      song->playedFrames_ = std::min(song->playedFrames_ + static_cast<uint64_t>(frames), song->lengthFrames_);
      if (song->ended()) fluid_player_stop(song->player_);
    }
  }

  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::set<MidiSong*> songs_;
};

std::unique_ptr<MidiSong> MidiSong::Load(const std::string& path, uint32_t lengthMs) {
  Synthesizer* synth = Synthesizer::Get();
  if (!synth) return nullptr;
  std::optional<std::vector<uint8_t>> bytes = ReadStandardMidiFile(path);
  if (!bytes) return nullptr;
  std::unique_ptr<MidiSong> song(new MidiSong());
  song->song_ = std::move(*bytes);
  song->lengthFrames_ = static_cast<uint64_t>(lengthMs) * kOutputRate / 1000;
  bool ok = Mixer::Get().Locked([&] { return song->Restart(); });
  if (!ok) return nullptr;
  Mixer::Get().Locked([&] { synth->Add(song.get()); });
  return song;
}

MidiSong::~MidiSong() {
  Mixer::Get().Locked([&] {
    if (Synthesizer* synth = Synthesizer::Get()) {
      synth->Remove(this);
      if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        fluid_synth_all_sounds_off(synth->synth(), -1);
      }
    }
  });
}

// A fresh player at the start of the song: FluidSynth players cannot be restarted once done.
bool MidiSong::Restart() {
  Synthesizer* synth = Synthesizer::Get();
  if (player_) {
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    fluid_synth_all_sounds_off(synth->synth(), -1);
  }
  player_ = new_fluid_player(synth->synth());
  started_ = false;
  playedFrames_ = 0;
  return player_ && fluid_player_add_mem(player_, song_.data(), song_.size()) == FLUID_OK;
}

void MidiSong::Play() {
  Mixer::Get().Locked([&] {
    if (!player_) return;
    // Played to the end: playing again without a seek starts over.
    if (started_ && (ended() || fluid_player_get_status(player_) == FLUID_PLAYER_DONE)) Restart();
    fluid_player_play(player_);
    started_ = true;
  });
}

void MidiSong::Stop() {
  Mixer::Get().Locked([&] {
    if (!player_ || !playing()) return;
    // Keep the position: a later play goes on from here.
    int tick = fluid_player_get_current_tick(player_);
    uint64_t kept = playedFrames_;
    Restart();
    fluid_player_seek(player_, tick);
    playedFrames_ = kept;
    started_ = true;
  });
}

void MidiSong::Rewind() {
  Mixer::Get().Locked([&] { Restart(); });
}

// Both read what the audio thread counts, so they take the mixer's lock (it is recursive: Render
// asks playing() with the lock held).
bool MidiSong::playing() const {
  // The player keeps ticking through silence after the last event, so the end is the tempo map's.
  return Mixer::Get().Locked([&] {
    return player_ && started_ && !ended() && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
  });
}

uint32_t MidiSong::positionMs() const {
  return Mixer::Get().Locked([&] { return static_cast<uint32_t>(playedFrames_ * 1000 / kOutputRate); });
}

}  // namespace mmsystem::detail
