// Inflate (method 8): the deflate format of RFC 1951 decoded through the io layer.
//
// Each block is decoded by two loops over the same tables. The fast loop runs while the input
// block holds enough bytes for a whole symbol and the window has room for the longest match; it
// keeps 56 or more bits in a local register and copies matches a word at a time. Near either edge
// the careful loop takes over: it asks the reader for bits as a plain two-level decoder would, so
// refills (with their pump and progress step) and flushes happen at the same points.
//
// InflateInto decodes into the caller's buffer instead of the window: matches reach back into
// that buffer, nothing is flushed until the end, and the CRC runs once over the whole output.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "bit_access.h"
#include "codecs/decoders.h"
#include "huffman.h"

namespace korvex {
namespace {

using namespace huffman;
using detail::Load64;
using detail::Mask;
using detail::SlowLookup;
using detail::Store64;

// Table widths of our lookup tables, and the widths a plain decoder would ask the reader for.
constexpr unsigned kLitlenBits = 10;
constexpr unsigned kDistBits = 8;
constexpr unsigned kCodeLengthBits = 7;
constexpr unsigned kNeedLitlenDynamic = 9;
constexpr unsigned kNeedDistDynamic = 6;
constexpr unsigned kNeedLitlenFixed = 7;
constexpr unsigned kNeedDistFixed = 5;

constexpr std::size_t kLitlenCapacity = (1u << kLitlenBits) + 288 * (1u << (15 - kLitlenBits));
constexpr std::size_t kDistCapacity = (1u << kDistBits) + 32 * (1u << (15 - kDistBits));
constexpr std::size_t kCodeLengthCapacity = 1u << kCodeLengthBits;

constexpr unsigned kMaxMatch = 258;
// A fast-loop step writes at most a literal and the longest match; it must end before the
// window's edge, where the careful loop flushes.
constexpr std::size_t kFastOutputRoom = 1 + kMaxMatch + 1;
// A caller's buffer has no slack after it: room for the word-wide copy's overrun as well.
constexpr std::size_t kFastOutputRoomInPlace = kFastOutputRoom + 16;
// A fast-loop symbol takes at most 15 + 5 + 15 + 13 bits; one refill reads 8 bytes.
constexpr std::size_t kFastInputMargin = 16;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                    33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which code-length code lengths are sent.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct SymbolEntries {
  std::array<uint32_t, 288> litlen{};
  std::array<uint32_t, 32> dist{};
  std::array<uint32_t, 19> codeLength{};
  SymbolEntries() {
    for (unsigned s = 0; s < 256; ++s) litlen[s] = MakeEntry(s, kOpLiteral, 0);
    litlen[256] = MakeEntry(0, kOpEndOfBlock, 0);
    for (unsigned s = 257; s < 286; ++s) litlen[s] = MakeEntry(kLengthBase[s - 257], kLengthExtra[s - 257], 0);
    litlen[286] = litlen[287] = MakeEntry(0, kOpInvalid, 0);
    for (unsigned s = 0; s < 30; ++s) dist[s] = MakeEntry(kDistBase[s], kDistExtra[s], 0);
    dist[30] = dist[31] = MakeEntry(0, kOpInvalid, 0);
    for (unsigned s = 0; s < 19; ++s) codeLength[s] = MakeEntry(s, 0, 0);
  }
};
const SymbolEntries kSymbols;

struct Tables {
  uint32_t litlen[kLitlenCapacity];
  uint32_t dist[kDistCapacity];
  uint32_t codeLength[kCodeLengthCapacity];
};

// The tables of a fixed block, built once.
struct FixedTables {
  uint32_t litlen[1u << kLitlenBits];
  uint32_t dist[1u << kDistBits];
  FixedTables() {
    uint8_t lengths[288];
    for (unsigned s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    BuildTable(lengths, 288, 15, kLitlenBits, kSymbols.litlen.data(), litlen, std::size(litlen));
    uint8_t distLengths[30];
    std::fill(std::begin(distLengths), std::end(distLengths), 5);
    BuildTable(distLengths, 30, 15, kDistBits, kSymbols.dist.data(), dist, std::size(dist));
  }
};

struct BlockCodes {
  const uint32_t* litlen;
  const uint32_t* dist;
  unsigned needLitlen;
  unsigned needDist;
};

class Inflater {
 public:
  // Through the window.
  explicit Inflater(ExtractionIo& io)
      : io_(io), block_(io.BlockStart()), history_(io.Window()), limit_(kWindowSize),
        fastRoom_(kFastOutputRoom) {}
  // Into `out` of `size` bytes.
  Inflater(ExtractionIo& io, uint8_t* out, std::size_t size)
      : io_(io), block_(out), history_(out), limit_(size), fastRoom_(kFastOutputRoomInPlace), inPlace_(true) {}

  std::size_t Produced() const { return outPos_; }

  int16_t Run() {
    io_.ResetReader();
    bool final = false;
    do {
      // A stream that runs past the end of its input keeps getting the old block back; stop
      // before another block header rather than decoding stale bytes for ever.
      if (io_.cancel_) return kDecodeCancelled;
      if (io_.endOfInput_) return kDecodeInputEnded;
      final = io_.TakeBits(1) != 0;
      uint32_t type = io_.TakeBits(2);
      if (io_.endOfInput_) return kDecodeInputEnded;
      int16_t result = DecodeBlock(type);
      if (result != kDecodeOk) return result;
    } while (!final);
    bool written = inPlace_ ? io_.AccountInPlace(block_, outPos_) : io_.FlushPartialBlock(outPos_);
    return written ? kDecodeOk : kDecodeWriteFailed;
  }

 private:
  int16_t DecodeBlock(uint32_t type) {
    switch (type) {
      case 0:
        return StoredBlock();
      case 1:
        return Symbols(FixedCodes());
      case 2: {
        if (!tables_) tables_.reset(new Tables);  // filled by BuildTable, so left uninitialised
        int16_t result = DynamicHeader();
        if (result != kDecodeOk) return result;
        return Symbols({tables_->litlen, tables_->dist, kNeedLitlenDynamic, kNeedDistDynamic});
      }
      default:
        return kDecodeBadData;
    }
  }

  static BlockCodes FixedCodes() {
    static const FixedTables fixed;
    return {fixed.litlen, fixed.dist, kNeedLitlenFixed, kNeedDistFixed};
  }

  // A caller's buffer refuses bytes past its end; the window flushes as soon as it is full.
  bool Full() const { return inPlace_ && outPos_ == limit_; }
  bool FlushIfFull() {
    if (inPlace_ || outPos_ < limit_) return true;
    outPos_ = 0;
    return io_.FlushFullBlock();
  }

  bool PutByte(uint8_t b) {
    if (Full()) return false;
    block_[outPos_++] = b;
    return FlushIfFull();
  }

  int16_t StoredBlock() {
    io_.DropToByteBoundary();
    uint32_t length = io_.TakeBits(16);
    uint32_t complement = io_.TakeBits(16);
    if (length != (~complement & 0xFFFF)) return kDecodeBadData;
    while (length > 0 && io_.bitCount_ >= 8) {
      --length;
      if (!PutByte(static_cast<uint8_t>(io_.TakeBits(8)))) return kDecodeWriteFailed;
    }
    while (length > 0) {
      if (io_.inPos_ >= io_.inEnd_) io_.Refill();
      if (Full()) return kDecodeWriteFailed;
      std::size_t n = std::min<std::size_t>({std::size_t{length}, io_.inEnd_ - io_.inPos_, limit_ - outPos_});
      std::memcpy(block_ + outPos_, io_.inBuffer_ + io_.inPos_, n);
      io_.inPos_ += n;
      outPos_ += n;
      length -= static_cast<uint32_t>(n);
      if (!FlushIfFull()) return kDecodeWriteFailed;
    }
    return kDecodeOk;
  }

  int16_t DynamicHeader() {
    unsigned litlenCount = io_.TakeBits(5) + 257;
    unsigned distCount = io_.TakeBits(5) + 1;
    unsigned codeLengthCount = io_.TakeBits(4) + 4;
    if (litlenCount > 288 || distCount > 32) return kDecodeBadDynamicHeader;

    uint8_t codeLengthLengths[19] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i)
      codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(io_.TakeBits(3));
    if (BuildTable(codeLengthLengths, 19, 7, kCodeLengthBits, kSymbols.codeLength.data(),
                   tables_->codeLength, kCodeLengthCapacity) != Shape::kComplete)
      return kDecodeBadData;

    uint8_t lengths[288 + 32];
    unsigned total = litlenCount + distCount;
    unsigned previous = 0;
    for (unsigned i = 0; i < total;) {
      uint32_t e = SlowLookup(io_, tables_->codeLength, kCodeLengthBits, kCodeLengthBits, false);
      if (EntryOp(e) == kOpInvalid) return kDecodeBadData;
      io_.DropBits(EntryBits(e));
      unsigned symbol = EntryValue(e);
      if (symbol < 16) {
        lengths[i++] = static_cast<uint8_t>(symbol);
        previous = symbol;
        continue;
      }
      unsigned repeat;
      unsigned value = 0;
      if (symbol == 16) {
        repeat = 3 + io_.TakeBits(2);
        value = previous;
        if (i + repeat > total) return kDecodeBadDynamicHeader;
      } else if (symbol == 17) {
        repeat = 3 + io_.TakeBits(3);
        if (i + repeat > total) return kDecodeBadDynamicHeader;
      } else {
        repeat = 11 + io_.TakeBits(7);
        if (i + repeat > total) return kDecodeBadData;
      }
      std::fill(lengths + i, lengths + i + repeat, static_cast<uint8_t>(value));
      i += repeat;
      previous = value;
    }

    if (BuildTable(lengths, litlenCount, 15, kLitlenBits, kSymbols.litlen.data(), tables_->litlen,
                   kLitlenCapacity) != Shape::kComplete)
      return kDecodeBadData;
    Shape dist = BuildTable(lengths + litlenCount, distCount, 15, kDistBits, kSymbols.dist.data(),
                            tables_->dist, kDistCapacity);
    if (dist == Shape::kOversubscribed || dist == Shape::kTooLarge) return kDecodeBadData;
    return kDecodeOk;
  }

  int16_t Symbols(const BlockCodes& codes) {
    for (;;) {
      if (io_.cancel_ || io_.endOfInput_) return io_.cancel_ ? kDecodeCancelled : kDecodeInputEnded;
      if (io_.inEnd_ - io_.inPos_ >= kFastInputMargin && limit_ - outPos_ >= fastRoom_) {
        int16_t result = FastSymbols(codes);
        if (result != kKeepGoing) return result;
        continue;
      }
      int16_t result = CarefulSymbol(codes);
      if (result != kKeepGoing) return result;
    }
  }

  static constexpr int16_t kKeepGoing = 2;

  // One symbol through the reader, flushing wherever the window fills.
  int16_t CarefulSymbol(const BlockCodes& codes) {
    uint32_t e = SlowLookup(io_, codes.litlen, kLitlenBits, codes.needLitlen, false);
    unsigned op = EntryOp(e);
    if (op == kOpInvalid) return kDecodeBadData;
    io_.DropBits(EntryBits(e));
    if (op == kOpLiteral) {
      if (!PutByte(static_cast<uint8_t>(EntryValue(e)))) return kDecodeWriteFailed;
      return kKeepGoing;
    }
    if (op == kOpEndOfBlock) return kDecodeOk;
    unsigned length = EntryValue(e) + io_.TakeBits(op);
    e = SlowLookup(io_, codes.dist, kDistBits, codes.needDist, false);
    op = EntryOp(e);
    if (op == kOpInvalid) return kDecodeBadData;
    io_.DropBits(EntryBits(e));
    unsigned distance = EntryValue(e) + io_.TakeBits(op);
    // Indices below 0 reach into the history half of the window; before the history, zeros.
    for (unsigned i = 0; i < length; ++i) {
      if (Full()) return kDecodeWriteFailed;
      std::size_t reach = static_cast<std::size_t>(block_ - history_) + outPos_;
      block_[outPos_] = distance <= reach ? block_[static_cast<std::ptrdiff_t>(outPos_) - distance] : 0;
      ++outPos_;
      if (!FlushIfFull()) return kDecodeWriteFailed;
    }
    return kKeepGoing;
  }

  // A match that starts before the first byte of the output reads zeros there, as the zeroed
  // history of the window does.
  static void CopyMatchFromBeforeStart(uint8_t* out, const uint8_t* start, unsigned distance, unsigned length) {
    std::size_t zeros = std::min<std::size_t>(length, distance - static_cast<std::size_t>(out - start));
    std::memset(out, 0, zeros);
    for (std::size_t i = zeros; i < length; ++i) out[i] = out[i - distance];
  }

  // Copies a match; may write up to 15 bytes past its end (into the block or the slack after it).
  static void CopyMatch(uint8_t* out, unsigned distance, unsigned length) {
    const uint8_t* src = out - distance;
    uint8_t* end = out + length;
    if (distance >= 16) {
      do {
        Store64(out, Load64(src));
        Store64(out + 8, Load64(src + 8));
        out += 16;
        src += 16;
      } while (out < end);
    } else if (distance >= 8) {
      do {
        Store64(out, Load64(src));
        out += 8;
        src += 8;
      } while (out < end);
    } else if (distance == 1) {
      uint64_t v = 0x0101010101010101ull * *src;
      do {
        Store64(out, v);
        Store64(out + 8, v);
        out += 16;
      } while (out < end);
    } else {
      // Each word's first `distance` bytes are right; the rest is rewritten by the next step.
      do {
        Store64(out, Load64(out - distance));
        out += distance;
      } while (out < end);
    }
  }

  // Symbols while the input block and the window both have room for a whole one; no refill
  // and no flush can happen in here.
  int16_t FastSymbols(const BlockCodes& codes) {
    const uint8_t* in = io_.inBuffer_ + io_.inPos_;
    const uint8_t* const inLimit = io_.inBuffer_ + io_.inEnd_ - kFastInputMargin;
    uint8_t* out = block_ + outPos_;
    uint8_t* const outLimit = block_ + limit_ - fastRoom_;
    const uint8_t* const history = history_;
    uint64_t bits = io_.bitBuffer_;
    unsigned count = io_.bitCount_;
    const uint32_t* litlen = codes.litlen;
    const uint32_t* dist = codes.dist;
    int16_t result = kKeepGoing;

    // Each step starts with the register refilled and the first table entry already looked up:
    // a match's entry for the next symbol is fetched before its bytes are copied, so the
    // lookup and the copy overlap.
    auto refill = [&] {
      bits |= Load64(in) << count;
      in += (63 - count) >> 3;
      count |= 56;
    };
    // The caller saw room for one step; the first one is taken whatever the refill read.
    refill();
    uint32_t e = litlen[bits & Mask(kLitlenBits)];
    do {
      if (EntryOp(e) == kOpLiteral) {
        bits >>= EntryBits(e);
        count -= EntryBits(e);
        *out++ = static_cast<uint8_t>(EntryValue(e));
        // A second literal fits in the bits left (at least 56 - 15).
        e = litlen[bits & Mask(kLitlenBits)];
        if (EntryOp(e) == kOpLiteral) {
          bits >>= EntryBits(e);
          count -= EntryBits(e);
          *out++ = static_cast<uint8_t>(EntryValue(e));
          refill();
          e = litlen[bits & Mask(kLitlenBits)];
          continue;
        }
        if (count < 48) {  // room for a match symbol comes with the next refill
          refill();
          e = litlen[bits & Mask(kLitlenBits)];
          continue;
        }
      }
      if (IsLink(e)) {
        bits >>= kLitlenBits;
        count -= kLitlenBits;
        e = litlen[EntryValue(e) + (bits & Mask(EntryOp(e) - kOpLink))];
      }
      unsigned op = EntryOp(e);
      bits >>= EntryBits(e);
      count -= EntryBits(e);
      if (op == kOpLiteral) {
        *out++ = static_cast<uint8_t>(EntryValue(e));
        refill();
        e = litlen[bits & Mask(kLitlenBits)];
        continue;
      }
      if (op <= 13) {
        unsigned length = EntryValue(e) + static_cast<unsigned>(bits & Mask(op));
        bits >>= op;
        count -= op;
        e = dist[bits & Mask(kDistBits)];
        if (IsLink(e)) {
          bits >>= kDistBits;
          count -= kDistBits;
          e = dist[EntryValue(e) + (bits & Mask(EntryOp(e) - kOpLink))];
        }
        op = EntryOp(e);
        bits >>= EntryBits(e);
        count -= EntryBits(e);
        if (op == kOpInvalid) {
          result = kDecodeBadData;
          break;
        }
        unsigned distance = EntryValue(e) + static_cast<unsigned>(bits & Mask(op));
        bits >>= op;
        count -= op;
        refill();
        e = litlen[bits & Mask(kLitlenBits)];
        if (distance <= static_cast<std::size_t>(out - history)) [[likely]]
          CopyMatch(out, distance, length);
        else
          CopyMatchFromBeforeStart(out, history, distance, length);
        out += length;
        continue;
      }
      result = op == kOpEndOfBlock ? kDecodeOk : kDecodeBadData;
      break;
    } while (in <= inLimit && out <= outLimit);

    // Give back the whole bytes the register read ahead, so the reader is where a byte-wise
    // reader would be. Bytes it held from before the last refill are not in this block; they
    // stay in the register.
    std::size_t back = std::min<std::size_t>(count >> 3, static_cast<std::size_t>(in - io_.inBuffer_));
    in -= back;
    count -= static_cast<unsigned>(8 * back);
    io_.inPos_ = static_cast<std::size_t>(in - io_.inBuffer_);
    io_.bitBuffer_ = bits & Mask(count);
    io_.bitCount_ = count;
    outPos_ = static_cast<std::size_t>(out - block_);
    return result;
  }

  ExtractionIo& io_;
  uint8_t* block_;
  const uint8_t* history_;  // the first byte a match may read
  std::size_t limit_;       // bytes in the block
  std::size_t fastRoom_;
  bool inPlace_ = false;
  std::size_t outPos_ = 0;
  std::unique_ptr<Tables> tables_;
};

}  // namespace

int16_t Inflate(ExtractionIo& io) { return Inflater(io).Run(); }

int16_t InflateInto(ExtractionIo& io, uint8_t* out, std::size_t size, std::size_t* produced) {
  Inflater inflater(io, out, size);
  int16_t result = inflater.Run();
  *produced = inflater.Produced();
  return result;
}

}  // namespace korvex
