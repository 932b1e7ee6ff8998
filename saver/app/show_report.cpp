/*
 * Writes a show as a text or JSON report while its rows arrive one at a time. Row holds back the
 * latest row and walks the one before it; Finish walks the last one unless it is a spare row, then
 * writes the totals. Walking a row resolves its picture and sound, adds what is missing to two
 * compact lists and, for text, prints the slide. JSON rows are written as they come, with the
 * count and the lists after them. The caller passes the rows in order and ends with one Finish.
 */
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

// The error code keeps a path that cannot be examined from throwing; it then counts as no file. A
// folder is no file either.
bool isFile(const std::string& path) {
  std::error_code ec;
  return !NamesNoFile(path) && std::filesystem::is_regular_file(path, ec);
}

const char* foundText(bool found) { return found ? "found" : "MISSING"; }

std::string effectText(const std::string& number) {
  if (number.empty()) return "(none)";
  // The text is rounded to an integer before the lookup, so the report shows the number looked up
  // and not the field as written.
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
  // Two places read as "/a/x.gif, then /b/x.gif", in the order they were tried.
  for (const std::string& place : files.pictureLooked) looked += (looked.empty() ? "" : ", then ") + place;
  return files.picture + " (MISSING; looked for " + looked + ")";
}

const char* onOff(int16_t flag) { return flag ? "on" : "off"; }

void writeTextHeader(const std::string& path, const std::string& midi, bool midiFound, const ShowHeader& h,
                     std::ostream& out) {
  out << "Show: " << path << "\n"
      << "Description: " << h.Description << "\n"
      << "Slide delay: " << h.SlideDelay << " ms\n"
      << "UseTransitions " << onOff(h.UseTransitions) << "  UseOverlay " << onOff(h.UseOverlay) << "  PlayWaves "
      << onOff(h.PlayWaves) << "  PlayMidi " << onOff(h.PlayMidi) << "  MidiRepeat " << onOff(h.MidiRepeat) << "\n";
  if (midi.empty())
    out << "Midi: (none)\n";
  else
    out << "Midi: " << midi << " (" << foundText(midiFound) << ")\n";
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

// Decides the JSON type of each field. A field without a case here, such as the position or a
// path, is given as a string, so a new numeric field needs its own case.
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

// JSON has no way to write infinity or NaN, so they become null.
std::string jsonNumber(double value) { return std::isfinite(value) ? forms::NumberText(value) : "null"; }

std::string jsonValue(std::size_t f, const std::string& value) {
  switch (jsonKind(f)) {
    case JsonKind::Number: return jsonNumber(forms::Val(value));
    case JsonKind::Switch: return value == "True" ? "true" : "false";
    // Null keeps a time that was not measured apart from a measured 0.
    case JsonKind::Measured: return value.empty() ? "null" : jsonNumber(forms::Val(value));
    case JsonKind::Text: break;
  }
  return JsonString(value);
}

const char* jsonFlag(int16_t flag) { return flag ? "true" : "false"; }

// Length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& text, std::size_t i) {
  // Bytes are taken as unsigned because a plain char may be negative, which would upset the shifts
  // and comparisons below.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The top bits of the lead byte give the length: 0xE2 >> 4 is 14, so three bytes. A stray
  // continuation byte such as 0x80 fits no pattern and gives 0.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // The leads 0xC0 and 0xC1 would spell characters below 0x80, which have a one-byte form.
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

// The choice is made for the whole text: a single invalid byte sends every byte through the ANSI
// table, even those that form valid UTF-8 sequences.
std::string asUtf8(const std::string& text) {
  if (isUtf8(text)) return text;
  std::string out;
  for (unsigned char c : text) {
    const char32_t mapped = kernel::AnsiToUnicode(c);
    // A byte that maps to 0 becomes U+FFFD, the replacement character, so it still leaves a mark
    // in the output.
    kernel::AppendUtf8(out, mapped ? mapped : char32_t(0xFFFD));
  }
  return out;
}


}  // namespace

std::vector<std::string> PlacesLookedAt(const std::string& folder, const std::string& name,
                                        const std::string& programFolder) {
  std::vector<std::string> places{BuildPath(folder, name)};
  std::string fallback = BuildPath(programFolder, name);
  // When the slide's folder is the program folder both paths are equal, and the place is listed
  // once.
  if (fallback != places.front()) places.push_back(fallback);
  return places;
}

std::string ResolveSlideFile(const std::string& folder, const std::string& name, const std::string& programFolder) {
  std::string path = BuildPath(folder, name);
  // The second path is returned without a test, so a result does not prove that the file exists;
  // FindSlideFiles and writeHeader check it with isFile.
  if (!sameIgnoringCase(forms::Dir(path), name)) path = BuildPath(programFolder, name);
  return path;
}

SlideFiles FindSlideFiles(const Slide& s, const std::string& programFolder) {
  SlideFiles files;
  // A slide that names no picture at all is skipped by the player: nothing is missing.
  files.picture = ResolveSlideFile(s[field::ImagePath], s[field::ImageFile], programFolder);
  // Clearing the lone separator as well lets later code test for "no picture" with empty() alone.
  if (NamesNoFile(files.picture)) files.picture.clear();
  files.pictureFound = isFile(files.picture);
  if (!files.pictureFound && !files.picture.empty())
    files.pictureLooked = PlacesLookedAt(s[field::ImagePath], s[field::ImageFile], programFolder);
  if (!s[field::WaveFile].empty()) {
    // A sound is looked for in its own folder only, without the fallback to the program folder
    // that pictures have.
    files.sound = BuildPath(s[field::WavePath], s[field::WaveFile]);
    files.soundFound = isFile(files.sound);
  }
  return files;
}

// The missing files in the order the slides name them. Each name is kept as the length of the
// part it shares with the name before it and the rest, so the names of one folder cost little
// more than what tells them apart.
class ShowReportWriter::Missing {
public:
  // After "/a/p1.gif", the name "/a/p2.gif" shares 4 characters, so 4, 5 and "2.gif" are stored. A
  // repeated name is not filtered out: it is stored with a rest of 0 and counted again.
  void add(const std::string& name) {
    std::size_t shared = 0;
    while (shared < name.size() && shared < last_.size() && name[shared] == last_[shared]) ++shared;
    appendNumber(shared);
    appendNumber(name.size() - shared);
    // Here `shared` is the start position, not a length: everything from there to the end of the
    // name is appended.
    bytes_.append(name, shared);
    last_ = name;
    ++count_;
  }
  std::size_t size() const { return count_; }

  void write(std::ostream& out) const {
    out << "[";
    std::string name;
    for (std::size_t at = 0, i = 0; i < count_; ++i) {
      // The two numbers must be read in the order add() stored them; each read moves `at` past its
      // number, and after the second it stands at the rest of the name.
      std::size_t shared = readNumber(at), rest = readNumber(at);
      // `name` still holds the previous entry, so cutting it to the shared length leaves the
      // common start. The entries can therefore be read only from the first onwards.
      name.resize(shared);
      name.append(bytes_, at, rest);
      at += rest;
      out << (i ? ", " : "") << JsonString(name);
    }
    out << "]";
  }

private:
  // Writes seven bits per byte, lowest first, with the high bit set on each byte but the last. 300
  // becomes 0xAC 0x02, which readNumber turns back into 44 + (2 << 7) = 300; lengths below 128
  // take one byte.
  void appendNumber(std::size_t n) {
    for (; n >= 0x80; n >>= 7) bytes_ += char(0x80 | (n & 0x7F));
    bytes_ += char(n);
  }
  std::size_t readNumber(std::size_t& at) const {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
      unsigned char byte = static_cast<unsigned char>(bytes_[at++]);
      n |= std::size_t(byte & 0x7F) << shift;
      if (byte < 0x80) return n;
    }
  }

  std::string bytes_, last_;
  std::size_t count_ = 0;
};

ShowReportWriter::ShowReportWriter(const ProgramState& state, std::string path, Format format, std::ostream& out)
    : state_(state), path_(std::move(path)), format_(format), out_(out), pictures_(std::make_unique<Missing>()),
      sounds_(std::make_unique<Missing>()) {}

// Defined here because unique_ptr needs the complete Missing type to delete it, and that class is
// defined only in this file.
ShowReportWriter::~ShowReportWriter() = default;

void ShowReportWriter::writeHeader() {
  // Row and Finish both call this, so the header comes out once, even for a show without rows. The
  // show's header must be read into the state before the first of those calls.
  if (headerWritten_) return;
  headerWritten_ = true;
  const ShowHeader& h = state_.show.header;
  std::string midi;
  if (!h.MidiFile.empty()) midi = ResolveSlideFile(h.MidiFolder, h.MidiFile, state_.programFolder);
  const bool midiFound = !midi.empty() && isFile(midi);
  if (format_ == Format::Text) {
    writeTextHeader(path_, midi, midiFound, h, out_);
    return;
  }
  // The "rows" array is left open here; Row fills it and Finish closes it. The Midi folder and
  // file are given as stored, without the resolved path or whether it was found.
  out_ << "{\"file\": " << JsonString(path_) << ",\n \"header\": {"
       << "\"Description\": " << JsonString(h.Description) << ", \"MidiFolder\": " << JsonString(h.MidiFolder)
       << ", \"MidiFile\": " << JsonString(h.MidiFile) << ", \"SlideDelay\": " << h.SlideDelay
       << ", \"UseOverlay\": " << jsonFlag(h.UseOverlay) << ", \"PlayWaves\": " << jsonFlag(h.PlayWaves)
       << ", \"PlayMidi\": " << jsonFlag(h.PlayMidi) << ", \"MidiRepeat\": " << jsonFlag(h.MidiRepeat)
       << ", \"UseTransitions\": " << jsonFlag(h.UseTransitions) << "},\n \"rows\": [";
}

void ShowReportWriter::walk(const Slide& row) {
  SlideFiles files = FindSlideFiles(row, state_.programFolder);
  if (!files.pictureFound && !files.picture.empty()) pictures_->add(files.picture);
  if (!files.sound.empty() && !files.soundFound) sounds_->add(files.sound);
  // For JSON nothing is printed here, as Row has already written the fields; only the missing
  // files and the count are gathered.
  if (format_ == Format::Text) writeSlide(walked_, files, row, out_);
  ++walked_;
}

void ShowReportWriter::Row(const Slide& row) {
  writeHeader();
  // The arrival of another row proves that the held one is not the last, so it is walked without
  // the spare-row test.
  if (held_) walk(*held_);
  if (format_ == Format::Json) {
    // The comma goes before each row except the first, as it is not known here whether another
    // will follow.
    out_ << (rows_ ? ",\n  {" : "\n  {");
    for (std::size_t f = 0; f < kSlideFields; ++f)
      out_ << (f ? ", " : "") << "\"" << FieldName(f) << "\": " << jsonValue(f, row[f]);
    out_ << "}";
  }
  ++rows_;
  held_ = row;
}

void ShowReportWriter::Finish() {
  writeHeader();
  // Only the last row can be left out as spare. In JSON it is already in "rows", so three rows
  // with a spare one at the end give three entries and a "count" of 2.
  if (held_ && !IsSpareRow(*held_)) walk(*held_);
  held_.reset();
  if (format_ == Format::Text) {
    out_ << walked_ << " slides, " << pictures_->size() << " missing pictures, " << sounds_->size()
         << " missing sounds\n";
    return;
  }
  out_ << "],\n \"count\": " << walked_ << ",\n \"missing\": {\"pictures\": " << pictures_->size()
       << ", \"sounds\": " << sounds_->size() << ", \"picturePaths\": ";
  pictures_->write(out_);
  out_ << ", \"soundPaths\": ";
  sounds_->write(out_);
  out_ << "}}\n";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // The text is made UTF-8 first, so bytes from 0x80 up can be copied as they are and the escapes
  // concern only ASCII characters.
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
