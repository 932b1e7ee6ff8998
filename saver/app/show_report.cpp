#include "show_report.h"

#include <app/paths.h>
#include <app/state.h>
#include <kernel/charset.h>
#include <forms/dir.h>
#include <forms/numbers.h>
#include <show/show.h>

#include <strings.h>

#include <cmath>
#include <filesystem>
#include <ostream>

namespace saver {
namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return !NamesNoFile(path) && std::filesystem::is_regular_file(path, ec);
}

const char* foundText(bool found) { return found ? "found" : "MISSING"; }

std::string effectText(const std::string& number) {
  if (number.empty()) return "(none)";
  int value = forms::RoundToInteger(forms::Val(number));
  std::string name = EffectName(value);
  return std::to_string(value) + " " + (name.empty() ? "(no such effect)" : name);
}

// The value the player takes from a field: its numeric value (text that is no number is 0).
std::string valueText(const std::string& field) { return forms::NumberText(forms::Val(field)); }

// A measured time: empty until the player has shown the slide.
std::string secondsText(const std::string& field) {
  return field.empty() ? "(not measured)" : valueText(field) + " s";
}

std::string pictureText(const SlideFiles& files) {
  if (files.picture.empty()) return "(none)";
  if (files.pictureFound) return files.picture + " (found)";
  std::string looked;
  for (const std::string& place : files.pictureLooked) looked += (looked.empty() ? "" : ", then ") + place;
  return files.picture + " (MISSING; looked for " + looked + ")";
}

const char* onOff(int16_t flag) { return flag ? "on" : "off"; }

void writeHeader(const ShowReport& report, const ShowHeader& h, std::ostream& out) {
  out << "Show: " << report.path << "\n"
      << "Description: " << h.Description << "\n"
      << "Slide delay: " << h.SlideDelay << " ms\n"
      << "UseTransitions " << onOff(h.UseTransitions) << "  UseOverlay " << onOff(h.UseOverlay) << "  PlayWaves "
      << onOff(h.PlayWaves) << "  PlayMidi " << onOff(h.PlayMidi) << "  MidiRepeat " << onOff(h.MidiRepeat) << "\n";
  if (report.midi.empty())
    out << "Midi: (none)\n";
  else
    out << "Midi: " << report.midi << " (" << foundText(report.midiFound) << ")\n";
}

void writeSlide(std::size_t row, const SlideFiles& files, const Slide& s, std::ostream& out) {
  out << "Slide " << row << "\n"
      << "  picture   " << pictureText(files) << "\n"
      << "  position  " << s[field::Position] << "\n"
      << "  effect    " << effectText(s[field::EffectNumber]) << "  delay " << valueText(s[field::EffectDelay])
      << "  grain " << valueText(s[field::EffectGrain]) << "\n"
      << "  switches  ClearFirst " << s[field::ClearFirst] << "  ImageAreaOnly " << s[field::ImageAreaOnly] << "\n";
  if (s[field::OverlayText].empty())
    out << "  text      (none)\n";
  else
    out << "  text      \"" << s[field::OverlayText] << "\"  font " << s[field::OverlayFont] << " "
        << valueText(s[field::OverlayFontSize]) << "  colour " << s[field::OverlayColor] << "  mode "
        << valueText(s[field::OverlayMode]) << "  angle " << valueText(s[field::OverlayAngle]) << "  delay "
        << valueText(s[field::OverlayDelay]) << "  shadow " << (s[field::OverlayShadow] == "True" ? "True" : "False")
        << "\n";
  if (files.sound.empty())
    out << "  sound     (none)\n";
  else
    out << "  sound     " << files.sound << " (" << foundText(files.soundFound) << ")\n";
  out << "  offset    " << valueText(s[field::TimeOffset]) << " s\n"
      << "  times     load " << secondsText(s[field::LoadTime]) << "  effect " << secondsText(s[field::EffectTime])
      << "  overlay " << secondsText(s[field::OverlayTime]) << "\n";
}

// How a field is given in JSON: the value the player takes from it.
enum class JsonKind { Text, Number, Switch, Measured };

JsonKind jsonKind(std::size_t f) {
  switch (f) {
    case field::EffectNumber: case field::EffectDelay: case field::EffectGrain: case field::OverlayColor:
    case field::OverlayFontSize: case field::OverlayMode: case field::OverlayAngle: case field::OverlayDelay:
    case field::TimeOffset:
      return JsonKind::Number;
    case field::ClearFirst: case field::ImageAreaOnly: case field::OverlayShadow: return JsonKind::Switch;
    case field::LoadTime: case field::EffectTime: case field::OverlayTime: return JsonKind::Measured;
  }
  return JsonKind::Text;
}

std::string jsonNumber(double value) { return std::isfinite(value) ? forms::NumberText(value) : "null"; }

std::string jsonValue(std::size_t f, const std::string& value) {
  switch (jsonKind(f)) {
    case JsonKind::Number: return jsonNumber(forms::Val(value));
    case JsonKind::Switch: return value == "True" ? "true" : "false";
    case JsonKind::Measured: return value.empty() ? "null" : jsonNumber(forms::Val(value));
    case JsonKind::Text: break;
  }
  return JsonString(value);
}

const char* jsonFlag(int16_t flag) { return flag ? "true" : "false"; }

// Length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  if (length == 2 && lead < 0xC2) return 0;  // overlong
  return length;
}

bool isUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = utf8Length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string asUtf8(const std::string& text) {
  if (isUtf8(text)) return text;
  std::string out;
  for (unsigned char c : text) {
    const char32_t mapped = kernel::AnsiToUnicode(c);
    kernel::AppendUtf8(out, mapped ? mapped : char32_t(0xFFFD));
  }
  return out;
}

void writeJsonList(const std::vector<std::string>& items, std::ostream& out) {
  out << "[";
  for (std::size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << JsonString(items[i]);
  out << "]";
}

}  // namespace

std::vector<std::string> PlacesLookedAt(const std::string& folder, const std::string& name,
                                        const std::string& programFolder) {
  std::vector<std::string> places{BuildPath(folder, name)};
  std::string fallback = BuildPath(programFolder, name);
  if (fallback != places.front()) places.push_back(fallback);
  return places;
}

std::string ResolveSlideFile(const std::string& folder, const std::string& name, const std::string& programFolder) {
  std::string path = BuildPath(folder, name);
  if (!sameIgnoringCase(forms::Dir(path), name)) path = BuildPath(programFolder, name);
  return path;
}

ShowReport MakeShowReport(const ProgramState& state, const std::string& path) {
  ShowReport report;
  report.path = path;
  const ShowHeader& h = state.show.header;
  if (!h.MidiFile.empty()) {
    report.midi = ResolveSlideFile(h.MidiFolder, h.MidiFile, state.programFolder);
    report.midiFound = isFile(report.midi);
  }
  const auto& rows = state.show.slides;
  for (std::size_t row = 0; row < ShowRowCount(state.show); ++row) {
    const Slide& s = rows[row];
    SlideFiles files;
    // A slide that names no picture at all is skipped by the player: nothing is missing.
    files.picture = ResolveSlideFile(s[field::ImagePath], s[field::ImageFile], state.programFolder);
    if (NamesNoFile(files.picture)) files.picture.clear();
    files.pictureFound = isFile(files.picture);
    if (!files.pictureFound && !files.picture.empty()) {
      report.missingPictures.push_back(files.picture);
      files.pictureLooked = PlacesLookedAt(s[field::ImagePath], s[field::ImageFile], state.programFolder);
    }
    if (!s[field::WaveFile].empty()) {
      files.sound = BuildPath(s[field::WavePath], s[field::WaveFile]);
      files.soundFound = isFile(files.sound);
      if (!files.soundFound) report.missingSounds.push_back(files.sound);
    }
    report.slides.push_back(std::move(files));
  }
  return report;
}

void WriteTextReport(const ShowReport& report, const Show& show, std::ostream& out) {
  writeHeader(report, show.header, out);
  for (std::size_t row = 0; row < report.slides.size(); ++row) writeSlide(row, report.slides[row], show.slides[row], out);
  out << report.slides.size() << " slides, " << report.missingPictures.size() << " missing pictures, "
      << report.missingSounds.size() << " missing sounds\n";
}

void WriteJsonReport(const ShowReport& report, const Show& show, std::ostream& out) {
  const ShowHeader& h = show.header;
  out << "{\"file\": " << JsonString(report.path) << ",\n \"header\": {"
      << "\"Description\": " << JsonString(h.Description) << ", \"MidiFolder\": " << JsonString(h.MidiFolder)
      << ", \"MidiFile\": " << JsonString(h.MidiFile) << ", \"SlideDelay\": " << h.SlideDelay
      << ", \"UseOverlay\": " << jsonFlag(h.UseOverlay) << ", \"PlayWaves\": " << jsonFlag(h.PlayWaves)
      << ", \"PlayMidi\": " << jsonFlag(h.PlayMidi) << ", \"MidiRepeat\": " << jsonFlag(h.MidiRepeat)
      << ", \"UseTransitions\": " << jsonFlag(h.UseTransitions) << "},\n \"rows\": [";
  for (std::size_t row = 0; row < show.slides.size(); ++row) {
    out << (row ? ",\n  {" : "\n  {");
    for (std::size_t f = 0; f < kSlideFields; ++f)
      out << (f ? ", " : "") << "\"" << FieldName(f) << "\": " << jsonValue(f, show.slides[row][f]);
    out << "}";
  }
  out << "],\n \"count\": " << report.slides.size() << ",\n \"missing\": {\"pictures\": " << report.missingPictures.size()
      << ", \"sounds\": " << report.missingSounds.size() << ", \"picturePaths\": ";
  writeJsonList(report.missingPictures, out);
  out << ", \"soundPaths\": ";
  writeJsonList(report.missingSounds, out);
  out << "}}\n";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : asUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace saver
