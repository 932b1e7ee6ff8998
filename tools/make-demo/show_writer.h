#pragma once
// Writes a slide show data file: eleven header lines, 26 lines per slide, CR LF line ends, and
// the editor's spare empty record at the end.
#include <string>
#include <vector>

namespace demo {

struct SlideFields {
  std::string imagePath, imageFile, wavePath, waveFile;
  int effectNumber = 0;
  int effectDelay = 0;  // the busy-wait per frame is negligible today; the frames pace themselves
  int effectGrain = 8;
  bool clearFirst = false;
  bool imageAreaOnly = false;
  std::string overlayText, overlayFont = "Arial", overlayColor = "&HFFFFFF&";
  int overlayFontSize = 24;
  int overlayMode = 0;
  int overlayAngle = 0;
  int overlayDelay = 0;
  bool overlayShadow = false;
  std::string position = "Ctr";
  std::string timeOffset;
};

struct ShowFields {
  std::string description, midiFolder, midiFile;
  int slideDelay = 3000;
  bool useOverlay = true, playWaves = true, playMidi = true, midiRepeat = false, useTransitions = true;
  std::vector<SlideFields> slides;
};

bool WriteShowFile(const std::string& path, const ShowFields& show);

}  // namespace demo
