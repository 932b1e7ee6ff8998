/*
 * Edits the slide table of a show by row number. Most row-based commands check IsValidRow first
 * and quietly do nothing, or return something empty, for a bad row. A FilePair selects which two
 * fields of a slide are touched, and moving or clearing files is built from the same copy and
 * paste steps.
 */
#include "playlist_commands.h"

#include <algorithm>

namespace saver::setup {
namespace {

std::size_t PathField(FilePair pair) { return pair == FilePair::Picture ? field::ImagePath : field::WavePath; }
std::size_t NameField(FilePair pair) { return pair == FilePair::Picture ? field::ImageFile : field::WaveFile; }

}  // namespace

bool IsValidRow(const Show& show, int row) { return row >= 0 && row < show.SlideCount(); }

bool IsEmpty(const Slide& slide) {
  return std::all_of(slide.begin(), slide.end(), [](const std::string& text) { return text.empty(); });
}

int AddSlide(Show& show, int current) {
  // With three slides, -1 inserts at row 0, row 1 inserts at 2, and an oversized 9 is clamped to 2
  // and inserts at 3.
  int at = std::clamp(current, -1, show.SlideCount() - 1) + 1;
  show.slides.insert(show.slides.begin() + at, Slide{});
  return at;
}

Slide RemoveSlide(Show& show, int row) {
  if (!IsValidRow(show, row)) return {};
  Slide removed = std::move(show.slides[std::size_t(row)]);
  show.slides.erase(show.slides.begin() + row);
  return removed;
}

void PasteSlide(Show& show, int row, const Slide& slide) {
  if (IsValidRow(show, row)) show.slides[std::size_t(row)] = slide;
}

void ClearPlaylist(Show& show) { show.slides.assign(2, Slide{}); }

FileFields CopyFiles(const Show& show, int row, FilePair pair) {
  if (!IsValidRow(show, row)) return {};
  const Slide& slide = show.slides[std::size_t(row)];
  // Path first, name second: PasteFiles reads the array in this order.
  return {slide[PathField(pair)], slide[NameField(pair)]};
}

void PasteFiles(Show& show, int row, FilePair pair, const FileFields& files) {
  if (!IsValidRow(show, row)) return;
  Slide& slide = show.slides[std::size_t(row)];
  slide[PathField(pair)] = files[0];
  slide[NameField(pair)] = files[1];
}

void ClearFiles(Show& show, int row, FilePair pair) { PasteFiles(show, row, pair, {}); }

bool MoveFiles(Show& show, int from, int to, FilePair pair) {
  // Equal rows must stop here, because the clearing step below would wipe the fields just pasted.
  if (!IsValidRow(show, from) || !IsValidRow(show, to) || from == to) return false;
  PasteFiles(show, to, pair, CopyFiles(show, from, pair));
  ClearFiles(show, from, pair);
  return true;
}

const std::string& FileName(const Show& show, int row, FilePair pair) {
  // Static, so the returned reference outlives the call; otherwise it points into the slide table.
  static const std::string none;
  return IsValidRow(show, row) ? show.slides[std::size_t(row)][NameField(pair)] : none;
}

std::string NextPosition(const std::string& position) {
  static constexpr std::array<const char*, 8> order = {"Ctr", "TL", "BL", "TR", "BR", "Tile", "Str", "Fit"};
  // The modulo closes the circle: "Fit" at index 7 leads to index 0, "Ctr".
  for (std::size_t i = 0; i < order.size(); ++i)
    if (position == order[i]) return order[(i + 1) % order.size()];
  return "Ctr";
}

void DupePositionToEnd(Show& show, int row) {
  if (!IsValidRow(show, row)) return;
  const std::string position = show.slides[std::size_t(row)][field::Position];
  for (int later = row + 1; later < show.SlideCount(); ++later) show.slides[std::size_t(later)][field::Position] = position;
}

}  // namespace saver::setup
