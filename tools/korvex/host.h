#pragma once
// What the command-line hosts of the ZIP library share: the meaning of its result codes, the
// progress line on a terminal, cancelling with Escape or Ctrl+C through the library's own cancel
// key, and the overwrite question.
#include <cstdint>
#include <string>

#include "archive_info.h"
#include "korvex.h"

namespace korvex_host {

// The marker every self-extracting stub of ours carries (see korvex-sfx-stub), in two pieces.
inline constexpr char kStubMarkerHead[] = "KORVEX-SFX-STUB";
inline constexpr char kStubMarkerTail[] = ":self-extracting stub, format 1";

enum class Call { Extract, MakeSelf, ExtractFromSelf, Directory };

// "the CRC of the extracted data differs from the stored one", ...
std::string Meaning(int32_t code, Call call);

// The library refuses archive names without a dot and, at offset 0, names containing ".exe"
// (rules of the systems it came from); hosts pass the same file under a name it accepts: a "."
// component added, or, for ".exe" anywhere but at the end, an open descriptor's name.
std::string LibraryPath(const std::string& path);

// Report function for FILEUNZIP and friends: a progress line on standard error when it is a
// terminal (entry name, percentage, bytes), nothing otherwise. Remembers the current entry.
void ReportProgress(const char* name, ZipEntryRec* rec, int32_t total, int32_t written);
// The entry the last extraction started on ("" before any).
const std::string& CurrentEntryName();
// Ends a progress line that is still open.
void EndProgressLine();

// One line per entry written, on standard output ("  inflating: path", " extracting: path"; a
// symbolic link entry says that it was written as a regular file holding its target). An entry's
// line is printed once the next entry starts or FinishEntryLines(true) is called, since only then
// is it known to have succeeded. `info` must outlive the extraction.
void StartEntryLines(const ArchiveInfo* info);
void FinishEntryLines(bool lastSucceeded);
// Reports the entries whose names the library refuses to use (a NUL inside); returns how many.
int ReportRefusedNames(const std::string& program, const std::string& archive, const ArchiveInfo& info);

// Makes Escape (read from a terminal on standard input) and Ctrl+C press the library's cancel
// key (VK_ESCAPE), until RestoreInput. Safe to call when standard input is no terminal.
void InstallCancelKeys();
void RestoreInput();
bool Interrupted();

enum class Overwrite { Ask, Always, Never };
// The last answer a question function gave (reset before each entry).
inline constexpr uint8_t kAnswerNone = 0xFF;
inline constexpr uint8_t kAnswerSkip = 1;
void ResetLastAnswer();
uint8_t LastAnswer();
// The question function for a policy: nullptr for Always (the library then overwrites); for
// Ask without a terminal, existing files are kept (and told about on standard error).
ZipQuestionFunc QuestionFor(Overwrite policy);

}  // namespace korvex_host
