#include "synthesizer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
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

// The process's one synthesiser. It is made on a thread of its own, started by the first
// sequencer open: reading even the preset tables of a GM SoundFont takes longer than a slide may
// wait. Songs opened meanwhile wait in a list and are given their players when it is ready (a
// play asked for before then starts the song at that moment). All of it is under the mixer's lock.
class Synthesizer {
public:
  fluid_synth_t* synth() const { return synth_; }
  void Add(MidiSong* song) { songs_.insert(song); }
  void Remove(MidiSong* song) { songs_.erase(song); }

  // Called with the mixer's lock held. Gives `song` its player now when the synthesiser is ready,
  // else keeps it for when it is; false when no synthesiser can be made.
  static bool AttachOrWait(MidiSong* song) {
    State& state = Shared();  // made before the thread, so that it outlives it at exit
    Loading();
    if (!state.done) {
      state.waiting.insert(song);
      return true;
    }
    return state.synth && state.synth->Attach(song);
  }
  // Called with the mixer's lock held: the song goes before it was given a player.
  static void Forget(MidiSong* song) { Shared().waiting.erase(song); }
  // Called with the mixer's lock held: the synthesiser, or null while it loads or when it failed.
  static Synthesizer* Loaded() { return Shared().synth; }
  static bool Failed() { return Shared().done && !Shared().synth; }

private:
  struct State {
    bool done = false;
    Synthesizer* synth = nullptr;
    std::set<MidiSong*> waiting;
  };
  static State& Shared() {
    static State state;
    return state;
  }
  // The loading thread; its future's end at exit waits for a load still under way.
  static void Loading() {
    static std::future<void> loading = std::async(std::launch::async, &LoadAndAttach);
  }

  static void LoadAndAttach() {
    Synthesizer* synth = Create();
    Mixer::Get().Locked([&] {
      State& state = Shared();
      state.done = true;
      state.synth = synth;
      for (MidiSong* song : state.waiting)
        if (synth) synth->Attach(song);
      state.waiting.clear();
    });
  }

  bool Attach(MidiSong* song) {
    if (!song->Restart()) return false;
    Add(song);
    if (song->playRequested_) {
      fluid_player_play(song->player_);
      song->started_ = true;
    }
    return true;
  }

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
  if (SoundFontPath().empty()) return nullptr;
  std::optional<std::vector<uint8_t>> bytes = ReadStandardMidiFile(path);
  if (!bytes) return nullptr;
  std::unique_ptr<MidiSong> song(new MidiSong());
  song->song_ = std::move(*bytes);
  song->lengthFrames_ = static_cast<uint64_t>(lengthMs) * kOutputRate / 1000;
  if (!Mixer::Get().Locked([&] { return Synthesizer::AttachOrWait(song.get()); })) return nullptr;
  return song;
}

MidiSong::~MidiSong() {
  Mixer::Get().Locked([&] {
    Synthesizer::Forget(this);
    Synthesizer* synth = Synthesizer::Loaded();
    if (!synth) return;
    synth->Remove(this);
    if (player_) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
      fluid_synth_all_sounds_off(synth->synth(), -1);
    }
  });
}

// A fresh player at the start of the song: FluidSynth players cannot be restarted once done.
bool MidiSong::Restart() {
  Synthesizer* synth = Synthesizer::Loaded();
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
    if (!player_) {
      playRequested_ = true;  // starts when the synthesiser is ready
      return;
    }
    // Played to the end: playing again without a seek starts over.
    if (started_ && (ended() || fluid_player_get_status(player_) == FLUID_PLAYER_DONE)) Restart();
    fluid_player_play(player_);
    started_ = true;
  });
}

void MidiSong::Stop() {
  Mixer::Get().Locked([&] {
    playRequested_ = false;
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
  Mixer::Get().Locked([&] {
    if (player_) Restart();
  });
}

// Both read what the audio thread counts, so they take the mixer's lock (it is recursive: Render
// asks playing() with the lock held).
bool MidiSong::playing() const {
  // The player keeps ticking through silence after the last event, so the end is the tempo map's.
  return Mixer::Get().Locked([&] {
    if (!player_) return playRequested_ && !Synthesizer::Failed();
    return started_ && !ended() && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
  });
}

uint32_t MidiSong::positionMs() const {
  return Mixer::Get().Locked([&] { return static_cast<uint32_t>(playedFrames_ * 1000 / kOutputRate); });
}

}  // namespace mmsystem::detail
