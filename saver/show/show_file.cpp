// Reading, repairing and writing the data file.
#include <show/show_file.h>

#include <app/paths.h>
#include <app/product.h>
#include <app/report_error.h>
#include <app/state.h>
#include <forms/error_numbers.h>
#include <forms/msgbox.h>
#include <forms/numbers.h>
#include <forms/trap.h>

#include <kernel/atomic_file.h>
#include <show/show_reader.h>

#include <strings.h>

#include <array>
#include <functional>
#include <vector>

namespace saver {
namespace {

using forms::RuntimeError;
namespace err = forms::err;

// The number ReadShow answers for a file that is no show, whose message is that of a damaged
// file the program will replace.
constexpr int kNotAShow = err::InvalidFileFormat;

int16_t headerNumber(const std::string& text) {
  // Flags written by hand as "True" and "False" mean what they say.
  if (strcasecmp(text.c_str(), "True") == 0) return -1;
  if (strcasecmp(text.c_str(), "False") == 0) return 0;
  return forms::TruncToInteger(forms::Val(text));
}

// A header line of a number or a flag: empty, "True" / "False", or text that starts with a number.
bool isNumberLine(const std::string& text) {
  return text.empty() || strcasecmp(text.c_str(), "True") == 0 || strcasecmp(text.c_str(), "False") == 0 ||
         forms::IsNumeric(text) || forms::Val(text) != 0;
}

// A file that is plainly something else: nothing at all, a NUL in the header (a picture or
// another binary file), or header lines of numbers where not one holds a number or a flag (a
// text that is no show). A single line that is no number only reads as 0.
bool isAShow(const ShowReader& file, const std::array<std::string, kHeaderLines>& lines) {
  if (file.NothingRead()) return false;
  for (const std::string& line : lines)
    if (line.find('\0') != std::string::npos) return false;
  bool anyNumber = false, anyText = false;
  for (std::size_t i = 3; i < 9; ++i) {
    anyNumber = anyNumber || (!lines[i].empty() && isNumberLine(lines[i]));
    anyText = anyText || !lines[i].empty();
  }
  return anyNumber || !anyText;
}

void readHeader(ShowReader& file, Show& show) {
  for (std::size_t i = 0; i < kHeaderLines; ++i) show.HeaderCopy[i] = file.ReadLine();
  if (!isAShow(file, show.HeaderCopy)) throw RuntimeError(kNotAShow);
  ShowHeader& h = show.header;
  h.Description = show.HeaderCopy[0];
  h.MidiFolder = show.HeaderCopy[1];
  h.MidiFile = show.HeaderCopy[2];
  int16_t* numbers[] = {&h.SlideDelay, &h.UseOverlay, &h.PlayWaves, &h.PlayMidi, &h.MidiRepeat, &h.UseTransitions};
  for (std::size_t i = 0; i < std::size(numbers); ++i) *numbers[i] = headerNumber(show.HeaderCopy[3 + i]);
}

void repairRow(Slide& slide) {
  if (!IsPositionCode(slide[field::Position])) slide[field::Position] = "Ctr";
  double angle = forms::Val(slide[field::OverlayAngle]);
  if (angle < 0 || angle > 360) slide[field::OverlayAngle] = "0";
}

// The rows of a show as they are read. A record read to its last field is final at once; a
// record cut short by a damaged file, and the empty rows that make up a table of two, are given
// only when the reading ends.
class RowFeed {
public:
  RowFeed(const ShowLimits& limits, const std::function<void(Slide&)>& take) : limits_(limits), take_(take) {}

  // Reads records until the end.
  void readRecords(ShowReader& file) {
    while (!file.AtEnd()) {
      if (started_ >= limits_.slides) throw RuntimeError(err::InputPastEndOfFile);
      ++started_;
      current_ = Slide{};
      for (std::size_t f = 0; f < kSlideFields; ++f) current_[f] = file.ReadLine();
      give(current_);
      ++complete_;
    }
    if (started_ == 0) give(current_ = Slide{});
  }

  // After a damaged file: with k complete records, rows 0..k-1 stay when k is above 1, rows
  // 0..1 otherwise (a record cut short among them).
  void endDamaged() {
    if (complete_ > 1) return;
    std::size_t given = complete_;
    if (started_ > complete_) {
      give(current_);
      ++given;
    }
    for (; given < 2; ++given) give(current_ = Slide{});
  }

private:
  void give(Slide& slide) {
    repairRow(slide);
    take_(slide);
  }

  const ShowLimits& limits_;
  const std::function<void(Slide&)>& take_;
  Slide current_;
  std::size_t started_ = 0, complete_ = 0;
};

void reportCorrupted(const std::string& path) {
  forms::MsgBox(std::string("The ") + kProductTitle + " data file (" + path +
                    ") has been corrupted.  If there's any data, I'll load as much of it as I can.",
                forms::MB_OK, kProductTitle);
}

void replaceOutOfRange(std::string& value, double low, double high, const char* replacement) {
  double number = forms::Val(value);
  if (number < low || number > high) value = replacement;
}

void replaceUnlessTrueOrFalse(std::string& value) {
  if (value != "True" && value != "False") value = "False";
}

// A carriage return inside a value would end the line early and shift every later field;
// line feeds are dropped on reading anyway.
void appendLine(std::string& out, const std::string& value) {
  for (char c : value) {
    if (c == '\n') continue;
    out += c == '\r' ? ' ' : c;
  }
  out += "\r\n";
}

std::string fileContents(const Show& show) {
  std::string out;
  const ShowHeader& h = show.header;
  appendLine(out, h.Description);
  appendLine(out, h.MidiFolder);
  appendLine(out, h.MidiFile);
  for (int16_t n : {h.SlideDelay, h.UseOverlay, h.PlayWaves, h.PlayMidi, h.MidiRepeat, h.UseTransitions})
    appendLine(out, std::to_string(n));
  appendLine(out, "");
  appendLine(out, "");
  for (const Slide& slide : show.slides)
    for (const std::string& value : slide) appendLine(out, value);
  return out;
}

}  // namespace

int ReadShowRows(ProgramState& state, const std::function<void(Slide&)>& take, const ShowLimits& limits) {
  Show& show = state.show;
  show.slides.assign(1, Slide{});
  show.SlideCopy.assign(1, Slide{});
  show.HeaderCopy.fill({});

  std::string path = state.dataFile();
  RowFeed feed(limits, take);
  forms::Trap trap;
  trap([&] {
    ShowReader file(path, limits);
    readHeader(file, show);
    feed.readRecords(file);
  });

  int error = trap.lastError();
  if (error == err::InputPastEndOfFile) {
    reportCorrupted(path);
    feed.endDamaged();
  } else if (error == kNotAShow) {
    ReportError(err::FileAlreadyOpen);  // "One of ... required files has been corrupted. ... a new file ..."
    show.HeaderCopy.fill({});
  } else if (error != 0) {
    ReportError(error);
  }
  if (error != 0) {
    state.settings.DataFilePath = state.programFolder;
    state.settings.DataFileName = kDefaultDataFileName;
  }
  return error;
}

namespace {

int readShowTable(ProgramState& state, const ShowLimits& limits) {
  std::vector<Slide> rows;
  int error = ReadShowRows(state, [&rows](Slide& row) { rows.push_back(std::move(row)); }, limits);
  Show& show = state.show;
  if (error == 0 || error == err::InputPastEndOfFile) {
    show.slides = std::move(rows);
  } else {
    repairRow(show.slides.front());
  }
  return error;
}

}  // namespace

int ReadShow(ProgramState& state, const ShowLimits& limits) {
  const int error = readShowTable(state, limits);
  state.show.SlideCopy = state.show.slides;
  return error;
}

int ReadShowToPlay(ProgramState& state, const ShowLimits& limits) { return readShowTable(state, limits); }

void ValidateRow(Slide& s) {
  replaceOutOfRange(s[field::EffectNumber], 0, 68, "0");
  replaceOutOfRange(s[field::EffectDelay], 0, 32767, "0");
  replaceOutOfRange(s[field::EffectGrain], 1, 30, "2");
  replaceUnlessTrueOrFalse(s[field::ClearFirst]);
  replaceUnlessTrueOrFalse(s[field::ImageAreaOnly]);
  if (!forms::IsNumeric(s[field::OverlayColor])) s[field::OverlayColor] = "&H0&";
  replaceOutOfRange(s[field::OverlayFontSize], 6, 128, "14");
  replaceOutOfRange(s[field::OverlayMode], 0, 38, "0");
  replaceOutOfRange(s[field::OverlayAngle], 0, 359, "0");
  replaceOutOfRange(s[field::OverlayDelay], 0, 32767, "0");
}

void ValidateShow(ProgramState& state) {
  for (Slide& s : state.show.slides) ValidateRow(s);
}

std::string ShowFilePath(const ProgramState& state) {
  std::string path = state.dataFile();
  return NamesNoFile(path) ? state.programFolder + kFallbackDataFileName : path;
}

bool WriteShow(ProgramState& state) {
  bool written = false;
  forms::Trap trap({}, ReportError);
  trap([&] {
    if (!kernel::ReplaceFileAtomically(ShowFilePath(state), fileContents(state.show)))
      throw RuntimeError(err::PathFileAccessError);
    written = true;
  });
  return written;
}

}  // namespace saver
