// The MCI command-string interpreter: open devices by alias, with the `waveaudio` and `sequencer`
// device types, and the commands play, stop, pause, resume, seek, status, set and close.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include "mci_errors.h"
#include "mci_parser.h"
#include "midi_file.h"
#include "mixer.h"
#include "mmsystem/mmsystem.h"
#include "synthesizer.h"
#include "wave_data.h"

namespace mmsystem {
namespace {

using namespace detail;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes from 0x80 up are where char is signed.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The size test comes first, since the subtraction would wrap for a text shorter than the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// One open device. Times are in milliseconds, the only time format supported.
class Device {
public:
  // Devices are destroyed through pointers to this base; the virtual destructor lets WaveDevice
  // detach its voice.
  virtual ~Device() = default;
  // The flags say whether a number was given, because 0 is itself a valid position.
  virtual void Play(uint32_t fromMs, bool from, uint32_t toMs, bool to) = 0;
  virtual void Stop() = 0;
  virtual void SeekMs(uint32_t ms) = 0;
  virtual bool playing() const = 0;
  virtual uint32_t positionMs() const = 0;
  virtual uint32_t lengthMs() const = 0;
  virtual bool paused() const { return false; }
  // Device-specific status items; false when the item does not apply.
  virtual bool Status(const std::string& item, std::string& reply) const = 0;
  std::string type;
};

class WaveDevice : public Device {
public:
  // The voice is filled in before Attach makes it known to the mixer. From then on its state is
  // read and changed under the mixer's lock.
  explicit WaveDevice(std::unique_ptr<WaveData> wave) : wave_(std::move(wave)) {
    voice_ = std::make_shared<Voice>();
    voice_->pcm = wave_->pcm;
    voice_->end = wave_->frames();
    Mixer::Get().Attach(voice_);
  }
  ~WaveDevice() override { Mixer::Get().Detach(voice_); }

  void Play(uint32_t fromMs, bool from, uint32_t toMs, bool to) override {
    Mixer::Get().Locked([&] {
      // Without a start the voice goes on from where it stands, which is what resume relies on;
      // one that has finished starts again from the beginning.
      if (from) voice_->position = std::min(FramesOf(fromMs), wave_->frames());
      else if (voice_->finished()) voice_->position = 0;
      // The end is set anew on every call, so a limit from an earlier play does not last.
      voice_->end = to ? std::min(FramesOf(toMs), wave_->frames()) : wave_->frames();
      // An empty range, with start and end equal, never counts as playing, so a play with wait
      // returns at once.
      voice_->playing = voice_->position < voice_->end;
    });
  }
  void Stop() override { Mixer::Get().Locked([&] { voice_->playing = false; }); }
  void SeekMs(uint32_t ms) override {
    Mixer::Get().Locked([&] {
      voice_->playing = false;
      voice_->position = std::min(FramesOf(ms), wave_->frames());
    });
  }
  bool playing() const override { return Mixer::Get().Locked([&] { return voice_->playing; }); }
  uint32_t positionMs() const override {
    return Mixer::Get().Locked([&] { return MsOf(voice_->position); });
  }
  uint32_t lengthMs() const override { return MsOf(wave_->frames()); }
  bool Status(const std::string& item, std::string& reply) const override {
    if (item == "bitspersample") reply = std::to_string(wave_->bitsPerSample);
    else if (item == "samplespersec") reply = std::to_string(wave_->samplesPerSec);
    else if (item == "channels") reply = std::to_string(wave_->channels);
    else return false;
    return true;
  }

private:
  // Widening before the multiplication matters: at 44100 frames per second, for example, a 32-bit
  // product would wrap after about 97 seconds.
  static size_t FramesOf(uint32_t ms) { return static_cast<size_t>(ms) * kOutputRate / 1000; }
  // Both conversions round down, so a time may read back slightly smaller: at 44100 frames per
  // second, 1 ms is 44 frames, which reads back as 0.
  static uint32_t MsOf(size_t frames) { return static_cast<uint32_t>(frames * 1000 / kOutputRate); }
  std::unique_ptr<WaveData> wave_;
  std::shared_ptr<Voice> voice_;
};

class SequencerDevice : public Device {
public:
  SequencerDevice(std::unique_ptr<MidiSong> song, MidiTiming timing) : song_(std::move(song)), timing_(timing) {}
  void Play(uint32_t fromMs, bool from, uint32_t, bool) override {
    // A start of 0 rewinds first; resume passes no start, so the song is not rewound.
    if (from && fromMs == 0) song_->Rewind();
    song_->Play();
  }
  void Stop() override { song_->Stop(); }
  void SeekMs(uint32_t ms) override {
    // Seeking is to the start or to the end, which is all the program asks of a song.
    if (ms == 0) song_->Rewind();
    else song_->Stop();
  }
  bool playing() const override { return song_->playing(); }
  // Capped so that a reported position never exceeds the reported length.
  uint32_t positionMs() const override { return std::min(song_->positionMs(), timing_.lengthMs); }
  uint32_t lengthMs() const override { return timing_.lengthMs; }
  bool Status(const std::string& item, std::string& reply) const override {
    if (item != "tempo") return false;
    reply = std::to_string(timing_.tempoBpm);
    return true;
  }

private:
  std::unique_ptr<MidiSong> song_;
  MidiTiming timing_;
};

// OpenDevice and Execute both lower the case before they use a key, so an alias matches in any
// case.
std::map<std::string, std::unique_ptr<Device>>& Devices() {
  static std::map<std::string, std::unique_ptr<Device>> devices;  // by lower-case alias
  return devices;
}

CommandObserver& Observer() {
  static CommandObserver observer;
  return observer;
}

// Without a reply buffer the command still succeeds. A cut text is an error: "playing" has 7
// characters and needs a length of 8, while a length of 7 stores "playin" and returns
// kMciParamOverflow.
MCIERROR Reply(const std::string& text, char* reply, uint16_t length) {
  if (!reply || length == 0) return 0;
  size_t n = std::min<size_t>(text.size(), length - 1u);
  std::memcpy(reply, text.data(), n);
  reply[n] = '\0';
  return text.size() >= length ? MCIERROR{kMciParamOverflow} : MCIERROR{0};
}

// Nine digits at most, so the largest value, 999999999, fits in 32 bits and std::stoul cannot
// throw. The test for an empty word is needed because std::all_of is true for an empty range.
bool ParseNumber(const std::string& word, uint32_t& value) {
  if (word.empty() || word.size() > 9 || !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return false;
  value = static_cast<uint32_t>(std::stoul(word));
  return true;
}

std::string DeviceTypeFor(const std::string& element) {
  std::string name = Lower(element);
  if (EndsWith(name, ".wav")) return "waveaudio";
  if (EndsWith(name, ".mid") || EndsWith(name, ".midi") || EndsWith(name, ".rmi")) return "sequencer";
  return {};
}

// The device enters the map only as the last step, so an open that fails at any point registers
// nothing.
MCIERROR OpenDevice(const MciCommand& command) {
  std::string type, alias;
  for (size_t i = 0; i < command.rest.size(); ++i) {
    const std::string& word = command.rest[i];
    // A quoted word is never taken as a keyword, though it may be the value after type or alias.
    bool keyword = !command.quoted[i];
    if (keyword && (word == "type" || word == "alias")) {
      if (i + 1 >= command.rest.size()) return kMciMissingParameter;
      (word == "type" ? type : alias) = command.rest[++i];
    } else if (keyword && (word == "shareable" || word == "wait" || word == "notify")) {
      continue;
    } else {
      return kMciUnrecognizedKeyword;
    }
  }
  type = Lower(type.empty() ? DeviceTypeFor(command.device) : type);
  if (type.empty()) return kMciExtensionNotFound;
  if (type != "waveaudio" && type != "sequencer") return kMciInvalidDeviceName;
  // Without an alias the file name itself becomes the key, and later commands must use it.
  std::string key = Lower(alias.empty() ? command.device : alias);
  if (Devices().count(key)) return alias.empty() ? kMciDeviceOpen : kMciDuplicateAlias;
  if (!Mixer::Get().Open()) return kMciDeviceNotInstalled;

  // Opened only to tell a missing file from a damaged one, since the failures of the loaders below
  // are all reported as kMciInvalidFile.
  SDL_RWops* probe = SDL_RWFromFile(command.device.c_str(), "rb");
  if (!probe) return kMciFileNotFound;
  SDL_RWclose(probe);

  std::unique_ptr<Device> device;
  if (type == "waveaudio") {
    auto wave = LoadWave(command.device);
    if (!wave) return kMciInvalidFile;
    device = std::make_unique<WaveDevice>(std::move(wave));
  } else {
    if (SoundFontPath().empty()) return kMciDeviceNotInstalled;
    // The timing is read first because loading the song needs its length.
    auto timing = ReadMidiTimingFile(command.device);
    if (!timing) return kMciInvalidFile;
    auto song = MidiSong::Load(command.device, timing->lengthMs);
    if (!song) return kMciInvalidFile;
    device = std::make_unique<SequencerDevice>(std::move(song), *timing);
  }
  device->type = type;
  Devices()[key] = std::move(device);
  return 0;
}

// Every word is checked before playback starts, so a bad command makes no sound. With wait, the
// call blocks and polls every 10 ms until the device stops playing.
MCIERROR PlayDevice(Device& device, const MciCommand& command) {
  uint32_t from = 0, to = 0;
  bool hasFrom = false, hasTo = false, wait = false;
  for (size_t i = 0; i < command.rest.size(); ++i) {
    const std::string& word = command.rest[i];
    if (word == "from" || word == "to") {
      if (i + 1 >= command.rest.size()) return kMciMissingParameter;
      if (!ParseNumber(command.rest[++i], word == "from" ? from : to)) return kMciBadInteger;
      (word == "from" ? hasFrom : hasTo) = true;
    } else if (word == "wait") {
      wait = true;
    } else if (word != "notify") {
      return kMciUnrecognizedKeyword;
    }
  }
  // A position equal to the length is still in range.
  if ((hasFrom && from > device.lengthMs()) || (hasTo && to > device.lengthMs())) return kMciOutOfRange;
  device.Play(from, hasFrom, to, hasTo);
  while (wait && device.playing()) SDL_Delay(10);
  return 0;
}

MCIERROR SeekDevice(Device& device, const MciCommand& command) {
  if (command.rest.size() == 1 && (command.rest[0] == "to" )) return kMciMissingParameter;
  if (command.rest.size() == 2 && command.rest[0] == "to") {
    uint32_t ms = 0;
    if (command.rest[1] == "start") ms = 0;
    else if (command.rest[1] == "end") ms = device.lengthMs();
    else if (!ParseNumber(command.rest[1], ms)) return kMciBadInteger;
    // Only a typed number can fail here; "start" and "end" are within range by construction.
    if (ms > device.lengthMs()) return kMciOutOfRange;
    device.SeekMs(ms);
    return 0;
  }
  return command.rest.empty() ? kMciMissingParameter : kMciUnrecognizedKeyword;
}

// The words are joined with single blanks, so that "time format" compares as one item. Items
// common to all devices come first, and the rest go to the device's own Status.
MCIERROR StatusDevice(const Device& device, const MciCommand& command, char* reply, uint16_t length) {
  std::string item;
  for (const std::string& word : command.rest) item += item.empty() ? word : " " + word;
  std::string text;
  if (item == "mode") text = device.playing() ? "playing" : device.paused() ? "paused" : "stopped";
  else if (item == "position") text = std::to_string(device.positionMs());
  else if (item == "length") text = std::to_string(device.lengthMs());
  else if (item == "ready") text = "true";
  else if (item == "time format") text = "milliseconds";
  else if (item == "device type") text = device.type;
  else if (item.empty()) return kMciMissingParameter;
  else if (!device.Status(item, text)) return kMciUnsupportedFunction;
  return Reply(text, reply, length);
}

MCIERROR SetDevice(const MciCommand& command) {
  std::string item;
  for (const std::string& word : command.rest) item += item.empty() ? word : " " + word;
  // Milliseconds are already in effect, so accepting them changes nothing and needs no device.
  if (item == "timeformat milliseconds" || item == "time format milliseconds" || item == "timeformat ms" ||
      item == "time format ms")
    return 0;
  // rfind with position 0 tests only the beginning, so any other time format gets its own error.
  if (item.rfind("timeformat", 0) == 0 || item.rfind("time format", 0) == 0) return kMciBadTimeFormat;
  return item.empty() ? kMciMissingParameter : kMciUnrecognizedKeyword;
}

MCIERROR Execute(const std::string& commandText, char* reply, uint16_t length) {
  MCIERROR error = 0;
  auto parsed = detail::ParseCommand(commandText, error);
  if (!parsed) return error;
  const MciCommand& command = *parsed;
  // Open comes before the lookup because its device is not in the map yet, and "close all" because
  // it names no single device.
  if (command.verb == "open") return OpenDevice(command);

  std::string key = Lower(command.device);
  if (command.verb == "close" && key == "all") {
    Devices().clear();
    return 0;
  }
  auto found = Devices().find(key);
  if (found == Devices().end()) return kMciInvalidDeviceName;
  Device& device = *found->second;
  if (command.verb == "close") {
    // Erasing destroys the device, so the reference above must not be used after this.
    Devices().erase(found);
    return 0;
  }
  if (command.verb == "play") return PlayDevice(device, command);
  // A stopped wave keeps its position, so pause can share Stop, and resume is a Play without
  // limits.
  if (command.verb == "stop" || command.verb == "pause") {
    device.Stop();
    return 0;
  }
  if (command.verb == "resume") {
    device.Play(0, false, 0, false);
    return 0;
  }
  if (command.verb == "seek") return SeekDevice(device, command);
  if (command.verb == "status") return StatusDevice(device, command, reply, length);
  if (command.verb == "set") return SetDevice(command);
  return kMciUnrecognizedCommand;
}

}  // namespace

MCIERROR mciSendString(const char* command, char* reply, uint16_t replyLength, uint16_t) {
  // Cleared first, so that a failed command or one without a result leaves an empty string.
  if (reply && replyLength) reply[0] = '\0';
  if (!command) return kMciMissingCommandString;
  // The observer runs before the command is parsed, so it also sees commands that then fail.
  if (Observer()) Observer()(command);
  return Execute(command, reply, replyLength);
}

// For an unknown number the buffer is left empty. A text that is too long is cut without an error,
// unlike in Reply.
bool mciGetErrorString(MCIERROR error, char* buffer, uint16_t length) {
  const char* text = McIErrorText(error);
  if (!buffer || length == 0) return false;
  buffer[0] = '\0';
  if (!text) return false;
  size_t n = std::min<size_t>(std::strlen(text), length - 1u);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return true;
}

void SetCommandObserver(CommandObserver observer) { Observer() = std::move(observer); }

std::string QuoteCommandArgument(const std::string& text) {
  std::string quoted = "\"";
  // A name such as a"b becomes "a""b", so its quote cannot end the argument early.
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace mmsystem
