// Explode (method 6): the sliding dictionary and Shannon-Fano trees of PKWARE's implode format.
//
// Flag bit 1 picks the 8192-byte dictionary (7 raw low distance bits instead of 6), flag bit 2 a
// literal tree (lengths from 3 instead of 2, coded literals instead of raw bytes). The trees come
// first, byte by byte; the codes are sent complemented, so every lookup inverts the bits. Like
// inflate there is a fast loop for symbols far from both buffer edges and a careful loop that
// asks the reader for bits exactly as a plain decoder would.
#include <algorithm>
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

constexpr unsigned kLiteralBits = 10;
constexpr unsigned kLengthBits = 8;
constexpr unsigned kDistBits = 8;
// What a plain decoder would ask for before each lookup.
constexpr unsigned kNeedLiteral = 9;
constexpr unsigned kNeedLength = 7;
constexpr uint32_t kLargeEntryThreshold = 200000;  // above it the distance lookup takes 8 bits

constexpr std::size_t kLiteralCapacity = (1u << kLiteralBits) + 256 * (1u << (16 - kLiteralBits));
constexpr std::size_t kSmallCapacity = (1u << kLengthBits) + 64 * (1u << (16 - kLengthBits));

constexpr unsigned kMaxMatch = 66 + 255;
// A fast-loop step writes at most the longest match; it must end before the window's edge,
// where the careful loop flushes.
constexpr std::size_t kFastOutputRoom = kMaxMatch + 1;
// A fast-loop symbol takes at most 1 + 7 + 16 + 16 + 8 bits.
constexpr std::size_t kFastInputMargin = 16;

struct Tables {
  uint32_t literal[kLiteralCapacity];
  uint32_t length[kSmallCapacity];
  uint32_t dist[kSmallCapacity];
};

class Exploder {
 public:
  explicit Exploder(ExtractionIo& io)
      : io_(io),
        block_(io.BlockStart()),
        literalTree_((io.flags_ & kFlagLiteralTree) != 0),
        lowDistBits_((io.flags_ & kFlagLargeDictionary) != 0 ? 7 : 6),
        needDist_(io.compressedSize_ > kLargeEntryThreshold ? 8 : 7),
        remaining_(io.uncompressedSize_) {}

  int16_t Run() {
    io_.ResetReader();
    tables_.reset(new Tables);  // filled by BuildTable, so left uninitialised
    if (literalTree_ && !ReadTree(Tree::kLiteral, 256, tables_->literal, kLiteralBits, kLiteralCapacity))
      return kDecodeBadData;
    if (!ReadTree(Tree::kLength, 64, tables_->length, kLengthBits, kSmallCapacity)) return kDecodeBadData;
    if (!ReadTree(Tree::kDistance, 64, tables_->dist, kDistBits, kSmallCapacity)) return kDecodeBadData;

    int16_t result = Decode();
    if (result != kDecodeOk) return result;
    if (io_.cancel_) return kDecodeCancelled;
    if (!io_.FlushPartialBlock(outPos_)) return kDecodeWriteFailed;
    return io_.endOfInput_ ? kDecodeInputEnded : kDecodeOk;
  }

 private:
  enum class Tree { kLiteral, kLength, kDistance };

  // Reads a tree as runs of bytes (high nibble + 1 codes of length low nibble + 1) and builds its
  // table; the code must be complete.
  bool ReadTree(Tree tree, unsigned size, uint32_t* table, unsigned bits, std::size_t capacity) {
    uint8_t lengths[256];
    unsigned runs = io_.ReadByte() + 1u;
    unsigned filled = 0;
    for (unsigned r = 0; r < runs; ++r) {
      uint8_t b = io_.ReadByte();
      unsigned length = (b & 0x0F) + 1u;
      unsigned count = (b >> 4) + 1u;
      if (filled + count > size) return false;
      for (unsigned k = 0; k < count; ++k) lengths[filled++] = static_cast<uint8_t>(length);
    }
    if (filled != size) return false;

    uint32_t entries[256];
    unsigned lengthBase = literalTree_ ? 3 : 2;
    for (unsigned s = 0; s < size; ++s) {
      switch (tree) {
        case Tree::kLiteral: entries[s] = MakeEntry(s, kOpLiteral, 0); break;
        case Tree::kLength: entries[s] = MakeEntry(lengthBase + s, s == 63 ? 8 : 0, 0); break;
        case Tree::kDistance: entries[s] = MakeEntry(s, 0, 0); break;
      }
    }
    return BuildTable(lengths, size, 16, bits, entries, table, capacity) == Shape::kComplete;
  }

  bool PutByte(uint8_t b) {
    block_[outPos_++] = b;
    if (outPos_ < kWindowSize) return true;
    outPos_ = 0;
    return io_.FlushFullBlock();
  }

  int16_t Decode() {
    while (remaining_ > 0 && !io_.cancel_ && !io_.endOfInput_) {
      if (io_.inEnd_ - io_.inPos_ >= kFastInputMargin && outPos_ + kFastOutputRoom <= kWindowSize) {
        FastSymbols();
        continue;
      }
      int16_t result = CarefulSymbol();
      if (result != kDecodeOk) return result;
    }
    return kDecodeOk;
  }

  int16_t CarefulSymbol() {
    if (io_.TakeBits(1)) {
      uint8_t literal;
      if (literalTree_) {
        uint32_t e = SlowLookup(io_, tables_->literal, kLiteralBits, kNeedLiteral, true);
        io_.DropBits(EntryBits(e));
        literal = static_cast<uint8_t>(EntryValue(e));
      } else {
        literal = static_cast<uint8_t>(io_.TakeBits(8));
      }
      --remaining_;
      return PutByte(literal) ? kDecodeOk : kDecodeWriteFailed;
    }
    unsigned distance = io_.TakeBits(lowDistBits_);
    uint32_t e = SlowLookup(io_, tables_->dist, kDistBits, needDist_, true);
    io_.DropBits(EntryBits(e));
    distance += (EntryValue(e) << lowDistBits_) + 1;
    e = SlowLookup(io_, tables_->length, kLengthBits, kNeedLength, true);
    io_.DropBits(EntryBits(e));
    unsigned length = EntryValue(e) + io_.TakeBits(EntryOp(e));
    remaining_ = remaining_ > length ? remaining_ - length : 0;
    for (unsigned i = 0; i < length; ++i) {
      block_[outPos_] = block_[static_cast<std::ptrdiff_t>(outPos_) - distance];
      if (++outPos_ == kWindowSize) {
        outPos_ = 0;
        if (!io_.FlushFullBlock()) return kDecodeWriteFailed;
      }
    }
    return kDecodeOk;
  }

  static uint32_t Lookup(const uint32_t* table, unsigned primaryBits, uint64_t& bits, unsigned& count) {
    uint64_t inverted = ~bits;
    uint32_t e = table[inverted & Mask(primaryBits)];
    if (IsLink(e)) {
      bits >>= primaryBits;
      count -= primaryBits;
      e = table[EntryValue(e) + ((inverted >> primaryBits) & Mask(EntryOp(e) - kOpLink))];
    }
    bits >>= EntryBits(e);
    count -= EntryBits(e);
    return e;
  }

  void FastSymbols() {
    const uint8_t* in = io_.inBuffer_ + io_.inPos_;
    const uint8_t* const inLimit = io_.inBuffer_ + io_.inEnd_ - kFastInputMargin;
    uint8_t* out = block_ + outPos_;
    uint8_t* const outLimit = block_ + kWindowSize - kFastOutputRoom;
    uint64_t bits = io_.bitBuffer_;
    unsigned count = io_.bitCount_;
    const Tables& t = *tables_;
    uint64_t remaining = remaining_;

    while (remaining > 0 && in <= inLimit && out <= outLimit) {
      bits |= Load64(in) << count;
      in += (63 - count) >> 3;
      count |= 56;
      bool literal = bits & 1;
      bits >>= 1;
      count -= 1;
      if (literal) {
        if (literalTree_) {
          *out++ = static_cast<uint8_t>(EntryValue(Lookup(t.literal, kLiteralBits, bits, count)));
        } else {
          *out++ = static_cast<uint8_t>(bits);
          bits >>= 8;
          count -= 8;
        }
        --remaining;
        continue;
      }
      unsigned distance = static_cast<unsigned>(bits & Mask(lowDistBits_));
      bits >>= lowDistBits_;
      count -= lowDistBits_;
      distance += (EntryValue(Lookup(t.dist, kDistBits, bits, count)) << lowDistBits_) + 1;
      uint32_t e = Lookup(t.length, kLengthBits, bits, count);
      unsigned extra = EntryOp(e);
      unsigned length = EntryValue(e) + static_cast<unsigned>(bits & Mask(extra));
      bits >>= extra;
      count -= extra;
      remaining = remaining > length ? remaining - length : 0;
      const uint8_t* src = out - distance;
      uint8_t* end = out + length;
      if (distance >= 8) {
        do {
          Store64(out, Load64(src));
          out += 8;
          src += 8;
        } while (out < end);
        out = end;
      } else {
        while (out < end) *out++ = *src++;
      }
    }

    io_.TakeBackReader(in, bits, count);
    outPos_ = static_cast<std::size_t>(out - block_);
    remaining_ = remaining;
  }

  ExtractionIo& io_;
  uint8_t* block_;
  bool literalTree_;
  unsigned lowDistBits_;
  unsigned needDist_;
  uint64_t remaining_;
  std::size_t outPos_ = 0;
  std::unique_ptr<Tables> tables_;
};

}  // namespace

int16_t Explode(ExtractionIo& io) { return Exploder(io).Run(); }

}  // namespace korvex
