#pragma once
// Writers for the picture, sound and music files of the demo. Each returns false when the file
// could not be written.
#include <string>
#include <vector>

#include "raster.h"

namespace demo {

bool WriteBmp24(const std::string& path, const Raster& picture);
bool WriteBmpRle8(const std::string& path, const Raster& picture);
bool WritePcx256(const std::string& path, const Raster& picture);
bool WriteTgaRle(const std::string& path, const Raster& picture);
bool WriteSunRaster(const std::string& path, const Raster& picture);
bool WriteGif(const std::string& path, const Raster& picture);
bool WriteJpeg(const std::string& path, const Raster& picture, int quality);

// A mono 16-bit PCM tone of `frequency` Hz with a soft start and end.
bool WriteToneWave(const std::string& path, double frequency, double seconds);
// A short format-0 standard MIDI file: a melody over held chords.
bool WriteDemoTune(const std::string& path);

}  // namespace demo
