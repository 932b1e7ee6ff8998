#pragma once
// The playlist's commands as plain functions on a show and its current row. They change the
// slide table only; the window asks its questions before calling them and refreshes after.
// A current row of -1 means the playlist has no slide.
#include <show/show.h>

#include <array>
#include <string>

namespace saver::setup {

// The two fields of a picture (ImagePath, ImageFile) or of a sound (WavePath, WaveFile).
enum class FilePair { Picture, Sound };
using FileFields = std::array<std::string, 2>;

bool IsValidRow(const Show& show, int row);
bool IsEmpty(const Slide& slide);

// A new empty slide below `current`; returns the new slide's row (the new current row).
int AddSlide(Show& show, int current);
// Takes the slide out of the table (the spare row stays last) and returns it.
Slide RemoveSlide(Show& show, int row);
void PasteSlide(Show& show, int row, const Slide& slide);
// One empty slide and the spare row.
void ClearPlaylist(Show& show);

FileFields CopyFiles(const Show& show, int row, FilePair pair);
void PasteFiles(Show& show, int row, FilePair pair, const FileFields& files);
void ClearFiles(Show& show, int row, FilePair pair);
// The two fields go to `to` and are emptied in `from`; false (nothing moves) when `to` is no
// slide or is `from`.
bool MoveFiles(Show& show, int from, int to, FilePair pair);
// The name the file pair shows (ImageFile or WaveFile).
const std::string& FileName(const Show& show, int row, FilePair pair);

// The next placement of the position column's double click; anything unknown gives "Ctr".
std::string NextPosition(const std::string& position);
// Every slide after `row` takes the placement of `row`.
void DupePositionToEnd(Show& show, int row);

}  // namespace saver::setup
