#pragma once
// The extraction io layer that every KORVEX decoder runs on.
//
// One ExtractionIo lives for the whole library (it also carries LastPumpTick and the progress
// window that the message pump keeps using between extractions). For each entry the driver calls
// BeginEntry, runs one decoder (CopyStored, Inflate, Explode or Unshrink), reads the trailing CRC
// of a streamed entry when it must, and takes FinalCrc(). What the host sees is fixed:
//  - compressed input is read from the archive in blocks of 16384 bytes; before each block the
//    queue is pumped, the progress step runs, and the queue is pumped three more times (before
//    the first block of an entry that the driver has just pumped for, only the progress step:
//    nothing has run since that pump, and a test of many small entries would pump six times each);
//  - output leaves through a 32768-byte window: every flush writes the block to the output, tells
//    the block report (Total = uncompressed size, Written = bytes the write accepted) and adds the
//    block to the running CRC-32;
//  - the progress step sends WM_COMMAND (wParam = Id, lParam = pointer to a 16-bit percentage of
//    compressed input consumed) to Wnd whenever the percentage changes, and cancels when the
//    receiver stores 0xFFFF there; with Wnd 0 and Id not 0 the key Id held down cancels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

inline constexpr std::size_t kInputBlockSize = 16384;
inline constexpr std::size_t kWindowSize = 32768;
// The size a local header gives when it defers the sizes to a data descriptor.
inline constexpr uint32_t kDeferredSize = 0x7FFFFFFF;
// The optional signature in front of a data descriptor: "PK" 07 08.
inline constexpr uint32_t kDataDescriptorSignature = 0x08074B50;

// What a decoder (and CopyStored) returns; UNZIPFILE passes the value on.
enum DecodeResult : int16_t {
  kDecodeOk = 0,
  kDecodeBadDynamicHeader = 1,  // too many codes, or a length repeat past the end of the lengths
  kDecodeWriteFailed = -2,
  kDecodeInputEnded = -3,
  kDecodeBadData = -4,
  kDecodeCancelled = -5,
  kDecodeSizeDeferred = -6,  // shrunk entry whose compressed size is in a data descriptor
};

// Where compressed bytes come from: the archive, positioned at the entry's data.
class ArchiveInput {
 public:
  virtual ~ArchiveInput() = default;
  // Reads up to `size` bytes; returns how many were read (fewer only at the end), or -1 on error.
  virtual long Read(uint8_t* data, std::size_t size) = 0;
  // For input that is in memory for as long as the entry is decoded: the next `size` bytes in
  // place, which then count as read, when that many and 8 more are there to read. Otherwise
  // nullptr, and nothing counts as read.
  virtual const uint8_t* Borrow(std::size_t size) { return nullptr; }
};

// Where decoded bytes go: the output file.
class EntryOutput {
 public:
  virtual ~EntryOutput() = default;
  // Writes `size` bytes; returns how many were accepted, or -1 on error.
  virtual long Write(const uint8_t* data, std::size_t size) = 0;
};

// An open POSIX file descriptor (not owned); reads and writes retry on EINTR and short counts.
class FileInput final : public ArchiveInput {
 public:
  explicit FileInput(int fd) : fd_(fd) {}
  long Read(uint8_t* data, std::size_t size) override;

 private:
  int fd_;
};

class FileOutput final : public EntryOutput {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  long Write(const uint8_t* data, std::size_t size) override;

 private:
  int fd_;
};

// Memory stand-ins, for tools, benchmarks, tests and fuzzing.
class MemoryInput final : public ArchiveInput {
 public:
  MemoryInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  long Read(uint8_t* data, std::size_t size) override;
  const uint8_t* Borrow(std::size_t size) override;

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

class MemoryOutput final : public EntryOutput {
 public:
  // `limit` caps what is kept; a write past it is refused (-1), as a full disk would.
  explicit MemoryOutput(std::size_t limit = SIZE_MAX) : limit_(limit) {}
  long Write(const uint8_t* data, std::size_t size) override;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t limit_;
};

// Told after every flush: Total is the entry's uncompressed size (kDeferredSize when deferred),
// Written the number of bytes the write accepted. The driver turns this into the report
// procedure and report function calls.
using BlockReportFn = void (*)(void* context, int32_t total, int32_t written);

struct EntrySetup {
  ArchiveInput* input = nullptr;
  EntryOutput* output = nullptr;
  uint32_t compressedSize = 0;    // kDeferredSize when deferred
  uint32_t uncompressedSize = 0;  // kDeferredSize when deferred
  uint16_t flags = 0;             // general-purpose flags of the local header
  uint64_t sizeLimit = UINT64_MAX;  // output past this many bytes fails (SizeExceeded)
  uint16_t wnd = 0;               // progress window, or 0
  uint16_t id = 0;                // WM_COMMAND id for wnd, or with wnd 0 the cancel key
  BlockReportFn report = nullptr;
  void* reportContext = nullptr;
};

class ExtractionIo {
 public:
  ExtractionIo();
  ~ExtractionIo();
  ExtractionIo(const ExtractionIo&) = delete;
  ExtractionIo& operator=(const ExtractionIo&) = delete;

  // ---- used by the driver ------------------------------------------------------------------

  // Starts an entry: zero-fills the window's history, resets the reader, bytes read, the cancel and
  // end-of-input flags, the last percentage (0) and the running CRC (0xFFFFFFFF), and stores Wnd
  // and Id. Pumps nothing: the driver pumps itself where its steps say so.
  void BeginEntry(const EntrySetup& setup);
  // Empties the message queue (dialog messages for Wnd go to IsDialogMessage); records
  // LastPumpTick first.
  void PumpMessages();
  uint32_t LastPumpTick() const { return lastPumpTick_; }
  // The queue was emptied and no input block has been read since.
  bool PumpedSinceRead() const { return pumpedSinceRead_; }
  // The copy of a stored entry (method 0): 0, -2, -3 or -5.
  int16_t CopyStored();
  // After a decode that succeeded on an entry with deferred sizes: drops bits to the next byte
  // boundary and reads the 32-bit CRC that follows the data. When those four bytes are the data
  // descriptor signature and not `computedCrc`, the CRC is the four bytes after them.
  uint32_t ReadDescriptorCrc(uint32_t computedCrc);
  // The running CRC with all bits inverted.
  uint32_t FinalCrc() const { return ~crc_; }
  // After a successful check: the last percentage becomes 100 and, with Wnd not 0, the last
  // WM_COMMAND goes out (its answer is not examined).
  void SendFinalProgress();
  uint32_t BytesRead() const { return static_cast<uint32_t>(bytesRead_); }
  uint16_t LastPercentage() const { return lastPercentage_; }
  bool Cancelled() const { return cancel_; }
  // A flush would have taken the output past EntrySetup::sizeLimit; that block was not written.
  bool SizeExceeded() const { return sizeExceeded_; }
  // Frees the window between extractions (BeginEntry allocates it again).
  void ReleaseWindow();

  // ---- used by the decoders ----------------------------------------------------------------

  // The bit reader. NeedBits(n), n <= 32, appends whole input bytes above the held bits until at
  // least n are held; the next bit is bit 0 of bitBuffer_, and bits above bitCount_ are always 0.
  // A decoder may move whole bytes from the input block into bitBuffer_ early (its fast loops
  // do); a refill still happens only when a read needs a byte the block does not hold.
  uint8_t ReadByte() {
    if (inPos_ >= inEnd_) Refill();
    return inBuffer_[inPos_++];
  }
  void NeedBits(unsigned n) {
    while (bitCount_ < n) {
      bitBuffer_ |= uint64_t{ReadByte()} << bitCount_;
      bitCount_ += 8;
    }
  }
  void DropBits(unsigned n) {
    bitBuffer_ >>= n;
    bitCount_ -= n;
  }
  uint32_t PeekBits(unsigned n) const { return static_cast<uint32_t>(bitBuffer_ & ((uint64_t{1} << n) - 1)); }
  uint32_t TakeBits(unsigned n) {
    NeedBits(n);
    uint32_t v = PeekBits(n);
    DropBits(n);
    return v;
  }
  void DropToByteBoundary() { DropBits(bitCount_ & 7); }
  // Stores back a fast loop's reader (its input position, bit register and count): the whole
  // bytes the register read ahead are given back, so the reader is where a byte-wise reader would
  // be. Bytes it held from before the last refill are not in this block; they stay in the register.
  void TakeBackReader(const uint8_t* in, uint64_t bits, unsigned count) {
    const std::size_t back = std::min<std::size_t>(count >> 3, static_cast<std::size_t>(in - inBuffer_));
    count -= static_cast<unsigned>(8 * back);
    inPos_ = static_cast<std::size_t>(in - back - inBuffer_);
    bitBuffer_ = bits & ((uint64_t{1} << count) - 1);
    bitCount_ = count;
  }
  // Called when the input position passes the last valid byte.
  void Refill();
  void ProgressStep();
  // Writes `n` bytes starting at `data` as one block: output, block report, CRC.
  bool Flush(const uint8_t* data, std::size_t n);

  // The history window, laid out flat: kWindowSize bytes of history (zeros at the start of an
  // entry) followed by the kWindowSize-byte block being filled, plus slack for word-wide copies.
  // A decoder writes at BlockStart() + outPos; FlushFullBlock writes the full block and moves it
  // down to become the history, so a match reads window bytes up to 32768 back without wrapping.
  static constexpr std::size_t kWindowSlack = 320;
  uint8_t* Window() { return window_.get(); }
  uint8_t* BlockStart() { return window_.get() + kWindowSize; }
  bool FlushFullBlock();
  bool FlushPartialBlock(std::size_t n) { return Flush(BlockStart(), n); }
  // For a decoder that wrote the whole entry into the caller's memory: the size limit, one block
  // report and the CRC over those bytes, as a flush of them would do; nothing is written.
  bool AccountInPlace(const uint8_t* data, std::size_t n);

  // Decoder-visible state; the fast loops cache these in locals and store them back.
  // The input block: our own (kInputBlockSize bytes plus 8 of zero padding), or the input's own
  // bytes where it lends them (with 8 more readable after the block).
  const uint8_t* inBuffer_;
  std::size_t inPos_ = 0;
  std::size_t inEnd_ = 0;  // one past the last valid byte; 0 forces a refill
  uint64_t bitBuffer_ = 0;
  unsigned bitCount_ = 0;
  bool cancel_ = false;
  bool endOfInput_ = false;
  uint32_t compressedSize_ = 0;
  uint32_t uncompressedSize_ = 0;
  uint16_t flags_ = 0;

  // Resets the reader (position 0, a refill due, no bits held); every decoder calls it first.
  void ResetReader() {
    inBuffer_ = inStorage_.get();
    inPos_ = 0;
    inEnd_ = 0;
    bitBuffer_ = 0;
    bitCount_ = 0;
  }

 private:
  std::unique_ptr<uint8_t[]> inStorage_;
  std::unique_ptr<uint8_t[]> window_;
  ArchiveInput* input_ = nullptr;
  EntryOutput* output_ = nullptr;
  BlockReportFn report_ = nullptr;
  void* reportContext_ = nullptr;
  uint64_t bytesRead_ = 0;
  uint64_t bytesWritten_ = 0;
  uint64_t sizeLimit_ = UINT64_MAX;
  bool sizeExceeded_ = false;
  bool historyDirty_ = false;
  uint32_t crc_ = 0xFFFFFFFF;
  uint16_t lastPercentage_ = 0;
  uint16_t wnd_ = 0;
  uint16_t id_ = 0;
  uint32_t lastPumpTick_ = 0;
  // The queue was emptied and no input has been read since: the next refill need not pump again.
  bool pumpedSinceRead_ = false;
};

}  // namespace korvex
