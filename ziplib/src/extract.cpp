// UNZIPFILE: one entry of an archive into one output file, with the overwrite question, the
// guard against nested extractions, folder creation, the CRC check and the file date.
#include "extract.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

#include <user/user.h>

#include "bytes.h"
#include "central.h"
#include "codecs/decoders.h"
#include "codecs/io.h"
#include "file.h"
#include "state.h"

namespace korvex {
namespace {

constexpr uint32_t kStaleBusyMs = 30000;

// One per thread: threads that extract beside each other (each under its own library state)
// never share a window; a single-threaded host sees one, as before.
ExtractionIo& Io() {
  thread_local ExtractionIo io;
  return io;
}

constexpr uint32_t kPlaceholder32 = 0xFFFFFFFF;

struct LocalHeader {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t dateTime = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;    // as the io layer counts: kDeferredSize when deferred
  uint32_t uncompressedSize = 0;  // the Total of the reports: kDeferredSize when deferred
  uint64_t sizeLimit = UINT64_MAX;  // what the entry may inflate to, where an archive says so
  std::optional<int64_t> mtime;
  int64_t dataPos = 0;
};

uint32_t Clamp32(uint64_t value, uint32_t cap) { return static_cast<uint32_t>(std::min<uint64_t>(value, cap)); }

template <typename Archive>
bool ReadLocalHeader(const Archive& archive, int64_t headerOffset, LocalHeader& h) {
  uint8_t raw[kLocalHeaderSize];
  if (headerOffset < 0 || archive.ReadAt(headerOffset, raw, sizeof raw) != kLocalHeaderSize) return false;
  if (!IsLocalHeader(raw)) return false;
  uint16_t nameLength = Get16(raw + 26), extraLength = Get16(raw + 28);
  std::vector<uint8_t> extra(extraLength);
  int64_t extraPos = headerOffset + kLocalHeaderSize + nameLength;
  if (extraLength > 0 && archive.ReadAt(extraPos, extra.data(), extraLength) != extraLength) extra.clear();
  h.flags = Get16(raw + 6);
  h.method = Get16(raw + 8);
  h.dateTime = Get32(raw + 10);
  h.mtime = ExtraModificationTime(extra.data(), extra.size());
  h.dataPos = extraPos + extraLength;
  if ((h.flags & kFlagDataDescriptor) != 0) {
    h.crc = 0;
    h.compressedSize = kDeferredSize;
    h.uncompressedSize = kDeferredSize;
    return true;
  }
  uint64_t compressed = Get32(raw + 18), size = Get32(raw + 22);
  Zip64Values need{size == kPlaceholder32, compressed == kPlaceholder32, false};
  ApplyZip64Extra(extra.data(), extra.size(), need, &size, &compressed, nullptr);
  h.crc = Get32(raw + 14);
  h.compressedSize = Clamp32(compressed, kPlaceholder32);
  h.uncompressedSize = Clamp32(size, kPlaceholder32);
  h.sizeLimit = size;
  return true;
}

// Where the local header defers what it should say, the directory says it: the compressed size
// (so that stored and shrunk entries know where their data ends, as other readers do) and the
// size the data may inflate to. A host that calls UNZIPFILE itself is taken at its record when
// SETZIPREC gave the entry of this header.
void TakeDirectorySizes(LocalHeader& h, const CentralEntry* central, int64_t headerOffset) {
  if ((h.flags & kFlagDataDescriptor) == 0) return;
  if (central != nullptr) {
    h.compressedSize = Clamp32(central->compressedSize, kDeferredSize - 1);
    h.sizeLimit = central->size;
    return;
  }
  const ZipEntryRec& rec = State().currentEntry;
  if (rec.FileName[0] != '\0' && static_cast<uint32_t>(rec.HeaderOffset) == headerOffset &&
      static_cast<uint32_t>(rec.Size) != kPlaceholder32) {
    h.sizeLimit = static_cast<uint32_t>(rec.Size);
  }
}

bool MethodSupported(uint16_t method) {
  return method < 16 && ((KORVEX_SUPPORTED_METHODS >> method) & 1) != 0;
}

void StartNotifications() {
  LibraryState& s = State();
  if (s.reportProc) s.reportProc(0, 0);
  if (s.reportFunc) s.reportFunc("", &s.currentEntry, 0, 0);
}

void EndNotifications(const std::string& outName) {
  LibraryState& s = State();
  if (s.reportProc) s.reportProc(-1, -1);
  if (s.reportFunc) s.reportFunc(outName.c_str(), &s.currentEntry, -1, -1);
  ClearCurrentEntry();
}

void ReportBlock(void*, int32_t total, int32_t written) {
  LibraryState& s = State();
  if (s.reportProc) s.reportProc(total, written);
  if (s.reportFunc) s.reportFunc("", &s.currentEntry, total, written);
}

enum class Answer { Overwrite, Skip, Abort };

Answer AskOverwrite(const OutputPath& out) {
  LibraryState& s = State();
  if (out.IsFolderEntry() || s.questionFunc == nullptr || s.overwriteAll || !out.Exists()) {
    return Answer::Overwrite;
  }
  switch (s.questionFunc(out.Text().c_str(), &s.currentEntry)) {
    case 1: return Answer::Skip;
    case 2: s.overwriteAll = true; return Answer::Overwrite;
    case 3: return Answer::Abort;
    default: return Answer::Overwrite;
  }
}

// Takes the busy flag, or refuses. The caller has just pumped, which stamped the pump tick; the
// flag is taken over only when that pump itself ran for more than 30 seconds (a host stuck that
// long in its handlers is taken to have abandoned the extraction that set the flag).
bool EnterExtraction() {
  LibraryState& s = State();
  bool expected = false;
  if (s.busy.compare_exchange_strong(expected, true)) return true;
  uint32_t last = LastPumpTick();
  if (last == 0) return false;
  uint32_t now = user::GetTickCount();
  uint32_t diff = now >= last ? now - last : last - now;
  if (diff <= kStaleBusyMs) return false;
  s.busy = true;
  return true;
}

// The extraction state one UNZIPFILE call decodes with. Normally the library's shared one; a
// call that took over the busy flag while the extraction that set it is still running further
// up the stack (one of its handlers called us) works on a private one, so that the interrupted
// extraction resumes with its own files, window and progress target instead of freed ones.
class IoLease {
 public:
  IoLease() {
    if (!sharedInUse_) {
      sharedInUse_ = true;
      shared_ = true;
      io_ = &Io();
    } else {
      own_ = std::make_unique<ExtractionIo>();
      io_ = own_.get();
    }
  }
  IoLease(const IoLease&) = delete;
  IoLease& operator=(const IoLease&) = delete;
  ~IoLease() {
    if (shared_) sharedInUse_ = false;
  }
  ExtractionIo& Get() const { return *io_; }

 private:
  static inline thread_local bool sharedInUse_ = false;
  bool shared_ = false;
  std::unique_ptr<ExtractionIo> own_;
  ExtractionIo* io_ = nullptr;
};

// Holds the busy flag until Leave() or the end of the scope. The shared window stays allocated
// for the next entry (a host extracting many small entries would otherwise pay for a fresh,
// zeroed 64 KB window each time).
class BusyScope {
 public:
  explicit BusyScope(ExtractionIo& io) : io_(io) {}
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { Leave(); }
  void Leave() {
    if (!held_) return;
    held_ = false;
    State().busy = false;
  }

 private:
  ExtractionIo& io_;
  bool held_ = true;
};

int16_t Decode(ExtractionIo& io, uint16_t method) {
  switch (method) {
    case 0: return io.CopyStored();
    case 1: return Unshrink(io);
    case 6: return Explode(io);
    case 8: return Inflate(io);
    default: return KORVEX_E_METHOD;
  }
}

// Creates the output file, making its folders when they are missing; a folder entry only makes
// its folders. Returns 0, 1 for a finished folder entry, or -2.
int CreateOutput(const OutputPath& out, OutputFile& file) {
  int err = out.IsFolderEntry() ? ENOENT : file.Create(out, false);
  if (err == 0) return 0;
  if (err != ENOENT) return KORVEX_E_CREATE;
  out.CreateFolders();
  if (out.IsFolderEntry()) return 1;
  return file.Create(out, true) == 0 ? 0 : KORVEX_E_CREATE;
}

// A test decodes a deflated entry of a size the archive gives, up to this, whole into one buffer
// (kept for the next entry) instead of through the window: no history to move, one CRC pass. A
// bigger entry goes through the window, so its progress is still reported block by block.
constexpr uint64_t kWholeEntryLimit = uint64_t{16} << 20;

class WholeEntryBuffer {
 public:
  uint8_t* Room(std::size_t size) {
    if (size > capacity_ || !bytes_) {
      bytes_.reset(new uint8_t[std::max<std::size_t>(size, 1)]);  // written before it is read
      capacity_ = size;
    }
    return bytes_.get();
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  std::size_t capacity_ = 0;
};

bool DecodesWhole(const LocalHeader& h, const OutputFile* file) {
  return file == nullptr && h.method == 8 && h.sizeLimit <= kWholeEntryLimit;
}

// Output past the buffer, which has the size the archive gives, is damage, as the window's size
// limit makes it.
int16_t InflateWhole(ExtractionIo& io, uint64_t size) {
  thread_local WholeEntryBuffer buffer;
  std::size_t produced = 0;
  uint8_t* room = buffer.Room(static_cast<std::size_t>(size) + kInflateIntoSlack);
  int16_t result = InflateInto(io, room, static_cast<std::size_t>(size), &produced, kInflateIntoSlack);
  return result == kDecodeWriteFailed ? static_cast<int16_t>(KORVEX_E_BAD_DATA) : result;
}

// Decodes into the created output, checks the CRC, and dates the file or removes it again.
// Takes the decoded bytes and forgets them: what a test of an entry writes to.
class DiscardOutput final : public EntryOutput {
 public:
  long Write(const uint8_t*, std::size_t size) override { return static_cast<long>(size); }
};

// Decodes into the created output (or, without one, into nothing: a test), checks the CRC, and
// dates and commits the file or removes it again.
int16_t DecodeInto(ExtractionIo& io, ArchiveInput& input, const LocalHeader& h, OutputFile* file, uint16_t wnd,
                   uint16_t id, const CentralEntry* central) {
  FileOutput fileOutput(file != nullptr ? file->Fd() : -1);
  DiscardOutput discard;
  EntryOutput& output = file != nullptr ? static_cast<EntryOutput&>(fileOutput) : discard;
  EntrySetup setup;
  setup.input = &input;
  setup.output = &output;
  setup.compressedSize = h.compressedSize;
  setup.uncompressedSize = h.uncompressedSize;
  setup.sizeLimit = h.sizeLimit;
  setup.flags = h.flags;
  setup.wnd = wnd;
  setup.id = id;
  setup.report = ReportBlock;
  io.BeginEntry(setup);
  // A test has only read the local header since the pump that started it; an extraction has
  // called the host's report function.
  if (file != nullptr || !io.PumpedSinceRead()) io.PumpMessages();
  int16_t result = DecodesWhole(h, file) ? InflateWhole(io, h.sizeLimit) : Decode(io, h.method);
  // Data past the size the archive gives is refused as damage (it is what a zip bomb does).
  if (io.SizeExceeded()) result = KORVEX_E_BAD_DATA;
  uint32_t expected = h.crc;
  if (result == 0 && (h.flags & kFlagDataDescriptor) != 0) {
    uint32_t described = io.ReadDescriptorCrc(io.FinalCrc());
    expected = central != nullptr ? central->crc : described;
  }
  if (result == 0 && io.FinalCrc() != expected) result = KORVEX_E_CRC;
  if (result != 0) {
    if (file != nullptr) file->Remove();
    return result;
  }
  io.SendFinalProgress();
  if (file == nullptr) return 0;
  std::optional<int64_t> mtime = h.mtime ? h.mtime : central != nullptr ? central->mtime : std::nullopt;
  if (mtime) file->SetUnixTime(*mtime);
  else file->SetDosDateTime(h.dateTime);
  return file->Commit() ? 0 : KORVEX_E_CREATE;
}

}  // namespace

uint32_t LastPumpTick() { return Io().LastPumpTick(); }

int16_t UnzipEntry(const std::string& zipName, const OutputPath& out, int64_t headerOffset,
                   uint16_t wnd, uint16_t id, const CentralEntry* central) {
  switch (AskOverwrite(out)) {
    case Answer::Skip: return 0;
    case Answer::Abort: return KORVEX_E_ABORTED;
    case Answer::Overwrite: break;
  }
  StartNotifications();
  Io().PumpMessages();
  if (!EnterExtraction()) return KORVEX_E_BUSY;
  IoLease io;
  BusyScope busy(io.Get());

  File archive = File::OpenRead(zipName);
  if (!archive.IsOpen() || IsFolder(zipName)) return KORVEX_E_READ;
  LocalHeader h;
  if (!ReadLocalHeader(archive, headerOffset, h)) return KORVEX_E_BAD_DATA;
  TakeDirectorySizes(h, central, headerOffset);
  if (!MethodSupported(h.method)) return KORVEX_E_METHOD;
  if (h.flags & kFlagEncrypted) return KORVEX_E_ENCRYPTED;
  if (!archive.Seek(h.dataPos)) return KORVEX_E_READ;

  OutputFile file;
  int created = CreateOutput(out, file);
  if (created == 1) return 0;
  if (created != 0) return static_cast<int16_t>(created);

  LibraryState& s = State();
  if (s.reportFunc) s.reportFunc(out.Text().c_str(), &s.currentEntry, -2, -2);
  FileInput input(archive.Fd());
  int16_t result = DecodeInto(io.Get(), input, h, &file, wnd, id, central);
  archive.Close();
  busy.Leave();
  EndNotifications(out.Text());
  return result;
}

namespace {

// The mapped archive from the entry's data on, handed out in blocks as the io layer asks for
// them, but only up to a little past the end of that data in one go: a test of many small entries
// then copies only their own bytes, not a whole input block each.
class MappedEntryInput final : public ArchiveInput {
 public:
  MappedEntryInput(const MappedFile& archive, int64_t position, int64_t softEnd)
      : archive_(archive), position_(position), softEnd_(softEnd) {}
  long Read(uint8_t* data, std::size_t size) override {
    if (position_ < softEnd_) size = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(size), softEnd_ - position_));
    int64_t n = archive_.ReadAt(position_, data, size);
    if (n > 0) position_ += n;
    return static_cast<long>(n);
  }
  // Whole blocks before the soft end are decoded in the mapping; the block that reaches it is read.
  const uint8_t* Borrow(std::size_t size) override {
    if (position_ < 0 || (position_ < softEnd_ && softEnd_ - position_ < static_cast<int64_t>(size))) return nullptr;
    if (archive_.Size() < static_cast<std::size_t>(position_) + size + 8) return nullptr;
    const uint8_t* block = archive_.Data() + position_;
    position_ += static_cast<int64_t>(size);
    return block;
  }

 private:
  const MappedFile& archive_;
  int64_t position_;
  int64_t softEnd_;
};

}  // namespace

int16_t TestEntry(const MappedFile& archive, int64_t headerOffset, uint16_t wnd, uint16_t id,
                  const CentralEntry* central) {
  StartNotifications();
  Io().PumpMessages();
  if (!EnterExtraction()) return KORVEX_E_BUSY;
  IoLease io;
  BusyScope busy(io.Get());
  LocalHeader h;
  if (!ReadLocalHeader(archive, headerOffset, h)) return KORVEX_E_BAD_DATA;
  TakeDirectorySizes(h, central, headerOffset);
  if (!MethodSupported(h.method)) return KORVEX_E_METHOD;
  if (h.flags & kFlagEncrypted) return KORVEX_E_ENCRYPTED;
  // The descriptor (up to 24 bytes) and the bit reader's look-ahead fit in the slack.
  int64_t softEnd = h.compressedSize < kDeferredSize ? h.dataPos + h.compressedSize + 32 : INT64_MAX;
  MappedEntryInput input(archive, h.dataPos, softEnd);
  int16_t result = DecodeInto(io.Get(), input, h, nullptr, wnd, id, central);
  busy.Leave();
  EndNotifications("");
  return result;
}

}  // namespace korvex
