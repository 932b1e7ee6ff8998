#pragma once
// The data file: eleven header lines, then 26 lines per slide row, lines ended by CR LF.
#include <show/show.h>
#include <show/show_reader.h>

#include <functional>
#include <string>

namespace saver {

struct ProgramState;

// Replaces the header copy and the slide table with the current data file (the header values
// keep theirs when the file cannot be read). Every error is trapped: a cut-short file keeps
// what could be read, any other error goes to ReportError, and after any error the current
// data file becomes "Slidedat.lvd" in the program folder. Returns the error number it trapped
// (0 when the file was read whole). Only a regular file is read (75 otherwise), and one past
// the limits counts as damaged (62), keeping the records read before the ceiling. A file that
// is no show at all (empty, binary, or a text whose header holds no numbers) gives 321 and an
// empty show, with the message of a required file that is corrupted.
int ReadShow(ProgramState& state, const ShowLimits& limits = {});
// ReadShow for a show that is only played: the slide copy that the setup window's check for
// changes compares against is left as the one empty row, where it would double the memory that
// a long show's table takes.
int ReadShowToPlay(ProgramState& state, const ShowLimits& limits = {});
// Reads the current data file as ReadShow does (the same messages, the same repaired rows, the
// same data file afterwards) without holding the slide table: each row goes to `take`, in
// order, once nothing later in the file can change it, and state.show keeps the header with an
// empty table. The rows given count only when it returns 0 or 62; after any other error the
// show is the one empty row ReadShow leaves.
int ReadShowRows(ProgramState& state, const std::function<void(Slide&)>& take, const ShowLimits& limits = {});
// Repairs out-of-range fields of every slide.
void ValidateShow(ProgramState& state);
// The same for one row.
void ValidateRow(Slide& slide);
// Writes the header and every row to the current data file (program folder + "SLIDEDAT.LVD"
// when that names no file). It writes a temporary file beside it and renames it over the old
// one only when complete, so a failed write keeps the previous show; the failure is reported
// (error 75). Returns true when the file was written.
bool WriteShow(ProgramState& state);
// The file WriteShow writes.
std::string ShowFilePath(const ProgramState& state);

}  // namespace saver
