#pragma once
// The General MIDI synthesiser behind the `sequencer` device: one FluidSynth instance with the
// system's GM SoundFont, rendered into the mixer's stream, and one MIDI file player per open
// sequencer device. Players are timed by the rendered samples, so positions follow what is heard.
// The SoundFont is read on a thread of its own: opening and playing a song do not wait for it,
// and the song starts sounding once it is read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _fluid_player_t;

namespace mmsystem::detail {

// The SoundFont the synthesiser uses: LUMIVPRO_SOUNDFONT (or LUMI_SOUNDFONT) when set, else the
// system's General MIDI SoundFont; an empty string when none is installed.
std::string SoundFontPath();

class MidiSong {
public:
  ~MidiSong();
  // `lengthMs` is the song's length by its tempo map; the song counts as ended there.
  static std::unique_ptr<MidiSong> Load(const std::string& path, uint32_t lengthMs);  // null when unplayable

  void Play();   // from the current position
  void Stop();   // pauses at the current position, silencing held notes
  void Rewind();
  bool playing() const;  // false also once the song has played to its end
  uint32_t positionMs() const;

private:
  MidiSong() = default;
  bool Restart();
  bool ended() const { return playedFrames_ >= lengthFrames_; }
  std::vector<uint8_t> song_;  // the Standard MIDI File (out of its RIFF wrapper for .rmi)
  _fluid_player_t* player_ = nullptr;
  bool started_ = false;
  bool playRequested_ = false;  // played before the synthesiser was ready
  uint64_t lengthFrames_ = 0;
  uint64_t playedFrames_ = 0;  // frames rendered while playing, since the last rewind
  friend class Synthesizer;
};

}  // namespace mmsystem::detail
