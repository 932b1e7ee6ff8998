#pragma once
// The multimedia layer: output device counts, the program's own wave and midi stream volumes,
// sndPlaySound for wave files and the MCI command-string interface with the `waveaudio` and
// `sequencer` devices. Output is one SDL2 audio stream mixing the wave voice and FluidSynth.
#include <cstdint>
#include <cstddef>
#include <functional>
#include <string>

namespace mmsystem {

using MMRESULT = uint32_t;  // 0 = success
using MCIERROR = uint32_t;  // 0 = success, otherwise an MCI error number (263 = unknown device name)

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;

constexpr uint16_t SND_SYNC = 0x0000;
constexpr uint16_t SND_ASYNC = 0x0001;
constexpr uint16_t SND_NODEFAULT = 0x0002;

constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;

uint16_t waveOutGetNumDevs();
uint16_t midiOutGetNumDevs();

// A volume holds the left level in its low 16 bits and the right level in its high 16 bits.
MMRESULT waveOutGetVolume(uint16_t device, uint32_t* volume);
MMRESULT waveOutSetVolume(uint16_t device, uint32_t volume);
MMRESULT midiOutGetVolume(uint16_t device, uint32_t* volume);
MMRESULT midiOutSetVolume(uint16_t device, uint32_t volume);

// Plays a wave file (or, with a name that is no file, the default sound unless SND_NODEFAULT).
// A null name stops the wave that is playing. Returns true when a sound started.
bool sndPlaySound(const char* name, uint16_t flags);

// Sends one MCI command string. `reply` (may be null) receives the textual result, NUL-terminated
// and cut to `replyLength` characters. File names in a command are given in double quotes.
MCIERROR mciSendString(const char* command, char* reply, uint16_t replyLength, uint16_t callbackWindow);

// Fills `buffer` with the text of an MCI error number; false for an unknown number.
bool mciGetErrorString(MCIERROR error, char* buffer, uint16_t length);

// Tests and the log see every command string as it is sent (null removes the observer).
using CommandObserver = std::function<void(const std::string& command)>;
void SetCommandObserver(CommandObserver observer);

// Quotes a file name for a command string, so that blanks or words in it cannot change the command
// (a double quote inside the name is doubled; the parser reads it back as one).
std::string QuoteCommandArgument(const std::string& text);

}  // namespace mmsystem
