// The exported C interface: argument checks and the hand-over to the library's units.
#include <cstring>
#include <string>

#include "directory.h"
#include "extract.h"
#include "korvex.h"
#include "output.h"
#include "selfextract.h"
#include "state.h"

using namespace korvex;

namespace {

constexpr uint16_t kVersion = 300;

// Hosts may pass null for any string; building a std::string from null is undefined, so it becomes
// an empty one.
std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// Passing null to a setter still clears the stored callback; the -1 then only tells that none is
// installed.
int16_t Installed(bool present) { return present ? 0 : -1; }

}  // namespace

extern "C" {

uint16_t GETUNZIPDLLVERSION(void) { return kVersion; }

int16_t GETFIRSTINZIP(const char* ZipName, int32_t Offset, int32_t EndPos, ZipEntryRec* Rec) {
  if (Rec == nullptr) return KORVEX_E_READ;
  return FirstInZip(Text(ZipName), Offset, EndPos, *Rec);
}

// A null record ends the host's loop as if the directory were exhausted, whereas GETFIRSTINZIP
// answers null with a read error.
int16_t GETNEXTINZIP(ZipEntryRec* Rec) {
  if (Rec == nullptr) return KORVEX_E_NO_MORE;
  return NextInZip(*Rec);
}

int16_t CLOSEZIPFILE(ZipEntryRec* Rec) {
  if (Rec != nullptr) CloseZip(*Rec);
  return 0;
}

uint8_t ISZIP(const char* ZipName, int32_t Offset) { return IsZip(Text(ZipName), Offset) ? 1 : 0; }

// A bit mask indexed by method number: method 8 is supported when (mask >> 8) & 1 is 1.
int32_t GETSUPPORTEDMETHODS(void) { return KORVEX_SUPPORTED_METHODS; }

int16_t UNZIPFILE(const char* ZipName, const char* OutName, int32_t HeaderOffset, uint16_t Wnd, uint16_t Id) {
  // Offsets are 32-bit unsigned in the archive: one past 2 GB arrives here as a negative int32.
  return UnzipEntry(Text(ZipName), OutputPath::FromHostPath(Text(OutName)), static_cast<uint32_t>(HeaderOffset),
                    Wnd, Id);
}

int16_t SETZIPREPORT(ZipReportProc Proc) {
  State().reportProc = Proc;
  return Installed(Proc != nullptr);
}

int16_t SET_ZIPREPORT(ZipReportProc Proc) { return SETZIPREPORT(Proc); }

// Independent of SETZIPREPORT: with both installed, each block is reported to the procedure first
// and then to this function.
int16_t SETZIPREPORTFUNC(ZipReportFunc Func) {
  State().reportFunc = Func;
  return Installed(Func != nullptr);
}

// Copies the record, so the host may reuse its own afterwards. The copy goes to the report and
// question callbacks, and may give the size limit when a local header defers its sizes. An
// extraction that gets as far as decoding clears it at the end, so set it again before each
// UNZIPFILE. Null keeps the previous record.
int16_t SETZIPREC(const ZipEntryRec* Rec) {
  if (Rec != nullptr) std::memcpy(&State().currentEntry, Rec, sizeof(ZipEntryRec));
  return 0;
}

// With no question function installed, UNZIPFILE overwrites existing files without asking.
int16_t SETZIPQUESTIONFUNC(ZipQuestionFunc Func) {
  State().questionFunc = Func;
  return Installed(Func != nullptr);
}

int32_t GETZIPARCHIVESIZE(const char* ZipName) { return ArchiveSize(Text(ZipName)); }

// The trailer is optional: for a null pointer a local one takes the result, and the host gets just
// the yes or no.
uint8_t ISZIPSELFEXTRACTFILE(const char* FileName, SelfExtractTrailer* Trailer) {
  SelfExtractTrailer local{};
  bool found = IsSelfExtract(Text(FileName), Trailer != nullptr ? *Trailer : local);
  return found ? 1 : 0;
}

// UserData is handed on as it is, null included, unlike the strings.
int32_t MAKEZIPSELFEXTRACTARCHIVE(const char* StubName, const char* ZipName, const char* OutName,
                                  const uint8_t* UserData) {
  return MakeSelfExtract(Text(StubName), Text(ZipName), Text(OutName), UserData);
}

int32_t EXTRACTZIPFILEFROMSELF(const char* SelfName, const char* ZipName) {
  return ExtractZipFromSelf(Text(SelfName), Text(ZipName));
}

int32_t FILEUNZIP(int32_t Offset, int32_t EndPos, const char* Mask, const char* ZipName,
                  const char* TargetDir, ZipReportFunc Report, ZipQuestionFunc Question) {
  return FileUnzip(Offset, EndPos, Text(Mask), Text(ZipName), Text(TargetDir), Report, Question);
}

int32_t UNZIP(const char* Mask, const char* ZipName, const char* TargetDir, ZipReportFunc Report,
              ZipQuestionFunc Question) {
  return FILEUNZIP(0, 0, Mask, ZipName, TargetDir, Report, Question);
}

int32_t UNZIPSELF(const char* SelfName, const char* TargetDir, ZipReportFunc Report, ZipQuestionFunc Question) {
  return UnzipSelf(Text(SelfName), Text(TargetDir), Report, Question);
}

int32_t GETZIPINFO(const char* ZipName, int32_t Offset, int32_t EndPos, ZipReportFunc Callback) {
  return ZipInfo(Text(ZipName), Offset, EndPos, Callback);
}

// Returns the earlier setting so that a host can change it for one call and put it back.
uint8_t SETRECURSEDIRS(uint8_t Recurse) {
  uint8_t previous = State().recurseDirs;
  State().recurseDirs = Recurse;
  return previous;
}

int16_t WEP(int16_t) { return 1; }

}  // extern "C"
