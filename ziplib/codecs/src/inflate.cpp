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
#include <atomic>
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
using detail::Store64;

// Table widths of our lookup tables, and the widths a plain decoder would ask the reader for.
constexpr unsigned kLitlenBits = 11;
constexpr unsigned kDistBits = 8;
constexpr unsigned kCodeLengthBits = 7;
constexpr unsigned kNeedLitlenDynamic = 9;
constexpr unsigned kNeedDistDynamic = 6;
constexpr unsigned kNeedLitlenFixed = 7;
constexpr unsigned kNeedDistFixed = 5;

constexpr std::size_t kLitlenCapacity = (1u << kLitlenBits) + 288 * (1u << (15 - kLitlenBits));
constexpr std::size_t kDistCapacity = (1u << kDistBits) + 32 * (1u << (15 - kDistBits));
constexpr std::size_t kCodeLengthCapacity = 1u << kCodeLengthBits;

// A fast-loop step writes at most three literals or the longest match, and its copies write at
// most 272 bytes. In the window a step may start on the block's last byte: what it writes past
// the block lands in the slack after it, and moves down when the block is flushed.
constexpr std::size_t kFastOutputRoom = 1;
static_assert(ExtractionIo::kWindowSlack >= 272 - 1);
// A caller's buffer without slack after it: room for the longest match and the copy's overrun.
constexpr std::size_t kFastOutputRoomInPlace = 272;
static_assert(kInflateIntoSlack >= kFastOutputRoomInPlace);
// A fast-loop step takes at most 15 + 5 + 15 + 13 bits from the register and ends with one
// refill, which reads the 8 bytes at the input position: they must be in the block.
constexpr std::size_t kFastInputMargin = 8;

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

// Our table entries. One shift by the low byte drops a code together with the extra bits that
// follow it, and the extra bits are then read out of the bits as they were before that shift:
//   bits 0-7    bits to drop: the code's and its extra bits' (a link: the primary width;
//               a pattern that is no code: its table's width)
//   bits 8-11   the code's bits in its table (a link: the second-level table's width)
//   bit 13      end of block                 bit 14  link to a second-level table
//   bit 15      exceptional: end of block, link, or a pattern that is no code
//   bits 16-30  the literal, the length or distance base, or the second-level table's offset
//   bit 31      literal
constexpr uint32_t kEndFlag = 1u << 13;
constexpr uint32_t kLinkFlag = 1u << 14;
constexpr uint32_t kExceptional = 1u << 15;
constexpr uint32_t kLiteralFlag = 1u << 31;

struct InflateFormat {
  static constexpr uint32_t Code(uint32_t symbolEntry, unsigned length) { return symbolEntry + (length << 8) + length; }
  static constexpr uint32_t Link(unsigned offset, unsigned subBits, unsigned primaryBits) {
    return (uint32_t{offset} << 16) | kExceptional | kLinkFlag | (subBits << 8) | primaryBits;
  }
  static constexpr uint32_t Invalid(unsigned bits) { return kExceptional | (bits << 8) | bits; }
};

constexpr unsigned DropCount(uint32_t e) { return e & 0xFF; }
constexpr unsigned CodeBits(uint32_t e) { return (e >> 8) & 0xF; }
constexpr unsigned ExtraBits(uint32_t e) { return DropCount(e) - CodeBits(e); }
constexpr unsigned Value(uint32_t e) { return (e >> 16) & 0x7FFF; }
// The base of a length or distance entry: these have no flags.
constexpr unsigned Base(uint32_t e) { return e >> 16; }
// The extra bits of length or distance entry `e`, from the bits as they stood before `e` was
// dropped. Without flags the code bits are the whole second byte, and a 64-bit shift only looks
// at the low six bits of its count: no mask is needed.
template <bool kBmi2 = false>
[[gnu::always_inline]] inline unsigned ExtraValue(uint64_t before, uint32_t e) {
  unsigned codeBits = (e >> 8) & 63;
#if defined(__x86_64__)
  if constexpr (kBmi2) {
    uint64_t low;
    asm("bzhi %2, %1, %0" : "=r"(low) : "r"(before), "r"(uint64_t{e}));  // bzhi reads the low byte only
    return static_cast<unsigned>(low >> codeBits);
  }
#endif
  return static_cast<unsigned>((before & Mask(DropCount(e))) >> codeBits);
}

constexpr uint32_t SymbolEntry(unsigned value, unsigned extraBits) { return (uint32_t{value} << 16) | extraBits; }

struct SymbolEntries {
  std::array<uint32_t, 288> litlen{};
  std::array<uint32_t, 32> dist{};
  std::array<uint32_t, 19> codeLength{};
  SymbolEntries() {
    for (unsigned s = 0; s < 256; ++s) litlen[s] = kLiteralFlag | SymbolEntry(s, 0);
    litlen[256] = kExceptional | kEndFlag;
    for (unsigned s = 257; s < 286; ++s) litlen[s] = SymbolEntry(kLengthBase[s - 257], kLengthExtra[s - 257]);
    litlen[286] = litlen[287] = kExceptional;
    for (unsigned s = 0; s < 30; ++s) dist[s] = SymbolEntry(kDistBase[s], kDistExtra[s]);
    dist[30] = dist[31] = kExceptional;
    for (unsigned s = 0; s < 19; ++s) codeLength[s] = SymbolEntry(s, 0);
  }
};
const SymbolEntries kSymbols;

Shape Build(const uint8_t* lengths, unsigned count, unsigned maxLength, unsigned primaryBits,
            const uint32_t* symbolEntry, uint32_t* table, std::size_t capacity,
            const unsigned* lengthCounts = nullptr) {
  return BuildTable<InflateFormat>(lengths, count, maxLength, primaryBits, symbolEntry, table, capacity, lengthCounts);
}

// Looks a code up with only as many bits as it takes: first `need` bits (the width a plain
// two-level decoder would ask for), then more while the entry found is longer than what is held.
// Bits above the held ones are zero, so an entry no longer than the held bits is the right one.
// Returns the final entry; for a second-level entry the primary bits have already been dropped.
uint32_t CarefulLookup(ExtractionIo& io, const uint32_t* table, unsigned primaryBits, unsigned need) {
  io.NeedBits(need);
  for (;;) {
    uint64_t bits = io.bitBuffer_;
    uint32_t e = table[bits & Mask(primaryBits)];
    unsigned wanted;
    if (e & kLinkFlag) {
      uint32_t sub = table[Value(e) + ((bits >> primaryBits) & Mask(CodeBits(e)))];
      wanted = primaryBits + CodeBits(sub);
      if (wanted <= io.bitCount_) {
        io.DropBits(primaryBits);
        return sub;
      }
    } else {
      wanted = CodeBits(e);
      if (wanted <= io.bitCount_) return e;
    }
    io.NeedBits(wanted);
  }
}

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
    Build(lengths, 288, 15, kLitlenBits, kSymbols.litlen.data(), litlen, std::size(litlen));
    uint8_t distLengths[30];
    std::fill(std::begin(distLengths), std::end(distLengths), 5);
    Build(distLengths, 30, 15, kDistBits, kSymbols.dist.data(), dist, std::size(dist));
  }
};

struct BlockCodes {
  const uint32_t* litlen;
  const uint32_t* dist;
  unsigned needLitlen;
  unsigned needDist;
};

// A match that starts before the first byte of the output reads zeros there, as the zeroed
// history of the window does.
void CopyMatchFromBeforeStart(uint8_t* out, const uint8_t* start, unsigned distance, unsigned length) {
  std::size_t zeros = std::min<std::size_t>(length, distance - static_cast<std::size_t>(out - start));
  std::memset(out, 0, zeros);
  // After the zeros the match reads from the first byte on (out + i - distance is start + i - zeros),
  // byte by byte, since it may run into what it writes.
  for (std::size_t i = zeros; i < length; ++i) out[i] = start[i - zeros];
}

[[gnu::always_inline]] inline void Copy16(uint8_t* to, const uint8_t* from) {
  uint8_t v[16];
  std::memcpy(v, from, 16);
  std::memcpy(to, v, 16);
}

// Copies a match; may write up to 31 bytes past its end, and never more than 272 bytes in all
// (into the block or the slack after it).
[[gnu::always_inline]] inline void CopyMatch(uint8_t* out, unsigned distance, unsigned length) {
  const uint8_t* src = out - distance;
  uint8_t* end = out + length;
  if (distance >= 16) [[likely]] {
    // Most matches are short: their first 32 bytes are copied whatever their length.
    Copy16(out, src);
    Copy16(out + 16, src + 16);
    if (length <= 32) [[likely]] return;
    out += 32;
    src += 32;
    do {
      Copy16(out, src);
      out += 16;
      src += 16;
    } while (out < end);
  } else if (distance >= 8) {
    Store64(out, Load64(src));
    Store64(out + 8, Load64(src + 8));
    if (length <= 16) return;
    out += 16;
    src += 16;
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

// What the fast loop works on; it reads and writes these in registers and stores them back.
struct FastState {
  const uint8_t* in;
  const uint8_t* inLimit;
  uint8_t* out;
  uint8_t* outLimit;
  const uint8_t* history;  // the first byte a match may read
  uint64_t bits;
  unsigned count;
  const uint32_t* litlen;
  const uint32_t* dist;
};

constexpr int16_t kKeepGoing = 2;

// Symbols while the input block and the output both have room for a whole step: no refill and
// no flush can happen in here.
//
// Every step starts with at least 56 bits counted in the register and the next literal/length
// entry already looked up, and ends with one refill. A refill loads a whole word above the counted
// bits, so every bit of the register is input: an entry may be looked up before the refill
// that counts its bits. `count` is only right in its low byte (whole entries are subtracted
// from it, which saves masking each one); only its low six bits are ever used.
template <bool kBmi2>
[[gnu::always_inline]] inline int16_t FastLoop(FastState& s) {
  const uint8_t* in = s.in;
  const uint8_t* const inLimit = s.inLimit;
  uint8_t* out = s.out;
  uint8_t* const outLimit = s.outLimit;
  const uint8_t* const history = s.history;
  uint64_t bits = s.bits;
  uint32_t count = s.count;
  const uint32_t* const litlen = s.litlen;
  const uint32_t* const dist = s.dist;
  constexpr uint64_t kLitlenMask = Mask(kLitlenBits);
  constexpr uint64_t kDistMask = Mask(kDistBits);
  int16_t result = kKeepGoing;

  auto refill = [&] {
    bits |= Load64(in) << (count & 63);
    in += 7 - ((count >> 3) & 7);
    count |= 56;
  };
  auto drop = [&](uint32_t e) {
    bits >>= e & 63;
    count -= e;
  };

  // The caller saw room for one step; the first one is taken whatever the refill read.
  refill();
  uint32_t e = litlen[bits & kLitlenMask];
  do {
    uint64_t before = bits;
    drop(e);
    if (e & kLiteralFlag) {
      // Up to two more literals from the first-level table (11 bits each at most) fit in the
      // bits left; then the refill.
      uint8_t literal = static_cast<uint8_t>(e >> 16);
      e = litlen[bits & kLitlenMask];
      *out++ = literal;
      if (e & kLiteralFlag) {
        drop(e);
        literal = static_cast<uint8_t>(e >> 16);
        e = litlen[bits & kLitlenMask];
        *out++ = literal;
        if (e & kLiteralFlag) {
          drop(e);
          literal = static_cast<uint8_t>(e >> 16);
          e = litlen[bits & kLitlenMask];
          *out++ = literal;
        }
      }
      refill();
      continue;
    }
    if (e & kExceptional) [[unlikely]] {
      if (!(e & kLinkFlag)) {
        result = e & kEndFlag ? kDecodeOk : kDecodeBadData;
        break;
      }
      e = litlen[Value(e) + (bits & Mask(CodeBits(e)))];
      before = bits;
      drop(e);
      if (e & kLiteralFlag) {
        *out++ = static_cast<uint8_t>(e >> 16);
        e = litlen[bits & kLitlenMask];
        refill();
        continue;
      }
      if (e & kExceptional) {
        result = e & kEndFlag ? kDecodeOk : kDecodeBadData;
        break;
      }
    }
    unsigned length = Base(e) + ExtraValue<kBmi2>(before, e);
    e = dist[bits & kDistMask];
    before = bits;
    drop(e);
    if (e & kExceptional) [[unlikely]] {
      if (!(e & kLinkFlag)) {
        result = kDecodeBadData;
        break;
      }
      e = dist[Value(e) + (bits & Mask(CodeBits(e)))];
      before = bits;
      drop(e);
      if (e & kExceptional) {
        result = kDecodeBadData;
        break;
      }
    }
    unsigned distance = Base(e) + ExtraValue<kBmi2>(before, e);
    e = litlen[bits & kLitlenMask];
    refill();
    if (distance <= static_cast<std::size_t>(out - history)) [[likely]]
      CopyMatch(out, distance, length);
    else
      CopyMatchFromBeforeStart(out, history, distance, length);
    out += length;
  } while (in <= inLimit && out <= outLimit);

  s.in = in;
  s.out = out;
  s.bits = bits;
  s.count = count & 0xFF;
  return result;
}

int16_t FastLoopPlain(FastState& s) { return FastLoop<false>(s); }

using FastLoopFn = int16_t (*)(FastState&);

#if defined(__x86_64__)
// The same loop where the processor has BMI2: shifts and masks by a register without flags.
[[gnu::target("bmi2")]] int16_t FastLoopBmi2(FastState& s) { return FastLoop<true>(s); }

FastLoopFn BestFastLoop() { return __builtin_cpu_supports("bmi2") ? FastLoopBmi2 : FastLoopPlain; }
#else
FastLoopFn BestFastLoop() { return FastLoopPlain; }
#endif

std::atomic<FastLoopFn> fastLoop{BestFastLoop()};

// The dynamic tables (some 30 KB) of the last inflate on this thread, kept for the next: a test
// of many small entries would otherwise allocate and free them for each.
thread_local std::unique_ptr<Tables> spareTables;

std::unique_ptr<Tables> TakeTables() {
  if (spareTables) return std::move(spareTables);
  return std::unique_ptr<Tables>(new Tables);  // filled by Build, so left uninitialised
}

class Inflater {
 public:
  // Through the window.
  explicit Inflater(ExtractionIo& io)
      : io_(io), block_(io.BlockStart()), history_(io.Window()), limit_(kWindowSize),
        fastRoom_(kFastOutputRoom) {}
  // Into `out` of `size` bytes, and `slack` more that may be overwritten. With enough slack the
  // fast loop runs up to the last byte; a step that runs past `size` is an overrun.
  Inflater(ExtractionIo& io, uint8_t* out, std::size_t size, std::size_t slack)
      : io_(io), block_(out), history_(out), limit_(size),
        fastRoom_(slack >= kInflateIntoSlack ? 0 : kFastOutputRoomInPlace), inPlace_(true) {}

  ~Inflater() {
    if (tables_) spareTables = std::move(tables_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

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
        if (!tables_) tables_ = TakeTables();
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

  // The window's block is full and the fast loop may have written past it: the block is flushed
  // as the careful loop flushes it, at its 32768th byte and before anything more is read, and
  // what came after moves down to start the next block.
  bool FlushFullAndCarryOver() {
    std::size_t over = outPos_ - limit_;
    bool ok = io_.FlushFullBlock();
    std::memmove(block_, block_ + limit_, over);
    outPos_ = over;
    return ok;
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
      // Past the end of the input the reader hands its last block out again; a symbol decoder
      // stops at its next test, but these bytes would be copied out as they stand.
      if (io_.endOfInput_) return kDecodeInputEnded;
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
    if (Build(codeLengthLengths, 19, 7, kCodeLengthBits, kSymbols.codeLength.data(),
                   tables_->codeLength, kCodeLengthCapacity) != Shape::kComplete)
      return kDecodeBadData;

    uint8_t lengths[288 + 32];
    unsigned total = litlenCount + distCount;
    unsigned previous = 0;
    // How many codes of each length, counted as they are read: [0] literal/length, [1] distance.
    unsigned counts[2][16] = {};
    for (unsigned i = 0; i < total;) {
      if (io_.inEnd_ - io_.inPos_ >= kFastInputMargin) {
        int16_t result = FastCodeLengths(lengths, i, total, litlenCount, counts, previous);
        if (result != kKeepGoing) return result;
        continue;
      }
      uint32_t e = CodeLengthSymbol();
      if (e & kExceptional) return kDecodeBadData;
      io_.DropBits(CodeBits(e));
      unsigned symbol = Value(e);
      if (symbol < 16) {
        ++counts[i >= litlenCount][symbol];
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
      // A run may reach from the literal/length lengths into the distance lengths.
      unsigned inLitlen = i < litlenCount ? std::min(repeat, litlenCount - i) : 0;
      counts[0][value] += inLitlen;
      counts[1][value] += repeat - inLitlen;
      i += repeat;
      previous = value;
    }

    if (Build(lengths, litlenCount, 15, kLitlenBits, kSymbols.litlen.data(), tables_->litlen,
                   kLitlenCapacity, counts[0]) != Shape::kComplete)
      return kDecodeBadData;
    Shape dist = Build(lengths + litlenCount, distCount, 15, kDistBits, kSymbols.dist.data(),
                            tables_->dist, kDistCapacity, counts[1]);
    if (dist == Shape::kOversubscribed || dist == Shape::kTooLarge) return kDecodeBadData;
    return kDecodeOk;
  }

  // Code-length codes from a register of our own while the block holds 8 bytes past the position:
  // one refill per code loads the 14 bits a code and its extra bits take at most. Afterwards the
  // reader is put back where a byte-wise reader would be. Decodes at least one code.
  int16_t FastCodeLengths(uint8_t* lengths, unsigned& at, unsigned total, unsigned litlenCount,
                          unsigned (&counts)[2][16], unsigned& previous) {
    const uint8_t* in = io_.inBuffer_ + io_.inPos_;
    const uint8_t* const limit = io_.inBuffer_ + io_.inEnd_ - kFastInputMargin;
    uint64_t bits = io_.bitBuffer_;
    unsigned count = io_.bitCount_;
    const uint32_t* const table = tables_->codeLength;
    unsigned i = at;
    unsigned last = previous;
    int16_t result = kKeepGoing;
    auto take = [&](unsigned n) {
      unsigned v = static_cast<unsigned>(bits & Mask(n));
      bits >>= n;
      count -= n;
      return v;
    };
    while (i < total && in <= limit) {
      bits |= Load64(in) << count;
      in += 7 - ((count >> 3) & 7);
      count |= 56;
      uint32_t e = table[bits & Mask(kCodeLengthBits)];
      if (e & kExceptional) {
        result = kDecodeBadData;
        break;
      }
      take(CodeBits(e));
      unsigned symbol = Value(e);
      if (symbol < 16) {
        ++counts[i >= litlenCount][symbol];
        lengths[i++] = static_cast<uint8_t>(symbol);
        last = symbol;
        continue;
      }
      unsigned repeat;
      unsigned value = 0;
      int16_t overrun = kDecodeBadDynamicHeader;
      if (symbol == 16) {
        repeat = 3 + take(2);
        value = last;
      } else if (symbol == 17) {
        repeat = 3 + take(3);
      } else {
        repeat = 11 + take(7);
        overrun = kDecodeBadData;
      }
      if (i + repeat > total) {
        result = overrun;
        break;
      }
      std::fill(lengths + i, lengths + i + repeat, static_cast<uint8_t>(value));
      unsigned inLitlen = i < litlenCount ? std::min(repeat, litlenCount - i) : 0;
      counts[0][value] += inLitlen;
      counts[1][value] += repeat - inLitlen;
      i += repeat;
      last = value;
    }
    io_.TakeBackReader(in, bits, count);
    at = i;
    previous = last;
    return result;
  }

  // The next code-length code's entry. While the block holds two more bytes, the code (7 bits at
  // most) and its extra bits (7 at most) are taken into the register at once, which no refill can
  // need; near the block's end, bit by bit as a plain decoder reads them.
  uint32_t CodeLengthSymbol() {
    if (io_.inEnd_ - io_.inPos_ < 2) return CarefulLookup(io_, tables_->codeLength, kCodeLengthBits, kCodeLengthBits);
    io_.NeedBits(2 * kCodeLengthBits);
    return tables_->codeLength[io_.bitBuffer_ & Mask(kCodeLengthBits)];
  }

  int16_t Symbols(const BlockCodes& codes) {
    for (;;) {
      if (io_.cancel_ || io_.endOfInput_) return io_.cancel_ ? kDecodeCancelled : kDecodeInputEnded;
      if (io_.inEnd_ - io_.inPos_ >= kFastInputMargin && limit_ - outPos_ >= fastRoom_) {
        int16_t result = FastSymbols(codes);
        if (outPos_ > limit_ && inPlace_) {
          // Into the slack: the stream holds more than the buffer; what fits is kept.
          outPos_ = limit_;
          return kDecodeWriteFailed;
        }
        if (!inPlace_ && outPos_ >= limit_ && !FlushFullAndCarryOver()) return kDecodeWriteFailed;
        if (result != kKeepGoing) return result;
        continue;
      }
      int16_t result = CarefulSymbol(codes);
      if (result != kKeepGoing) return result;
    }
  }

  // One symbol through the reader, flushing wherever the window fills.
  int16_t CarefulSymbol(const BlockCodes& codes) {
    uint32_t e = CarefulLookup(io_, codes.litlen, kLitlenBits, codes.needLitlen);
    if ((e & (kExceptional | kEndFlag)) == kExceptional) return kDecodeBadData;
    io_.DropBits(CodeBits(e));
    if (e & kLiteralFlag) {
      if (!PutByte(static_cast<uint8_t>(Value(e)))) return kDecodeWriteFailed;
      return kKeepGoing;
    }
    if (e & kEndFlag) return kDecodeOk;
    unsigned length = Value(e) + io_.TakeBits(ExtraBits(e));
    e = CarefulLookup(io_, codes.dist, kDistBits, codes.needDist);
    if (e & kExceptional) return kDecodeBadData;
    io_.DropBits(CodeBits(e));
    unsigned distance = Value(e) + io_.TakeBits(ExtraBits(e));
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

  int16_t FastSymbols(const BlockCodes& codes) {
    FastState s{io_.inBuffer_ + io_.inPos_,
                io_.inBuffer_ + io_.inEnd_ - kFastInputMargin,
                block_ + outPos_,
                block_ + limit_ - fastRoom_,
                history_,
                io_.bitBuffer_,
                io_.bitCount_,
                codes.litlen,
                codes.dist};
    int16_t result = fastLoop.load(std::memory_order_relaxed)(s);
    io_.TakeBackReader(s.in, s.bits, s.count);
    outPos_ = static_cast<std::size_t>(s.out - block_);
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

void UsePlainInflateLoop(bool plain) { fastLoop = plain ? FastLoopPlain : BestFastLoop(); }

int16_t InflateInto(ExtractionIo& io, uint8_t* out, std::size_t size, std::size_t* produced, std::size_t slack) {
  Inflater inflater(io, out, size, slack);
  int16_t result = inflater.Run();
  *produced = inflater.Produced();
  return result;
}

}  // namespace korvex
