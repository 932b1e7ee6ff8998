// Unshrink (method 1): PKWARE's dynamic LZW with 9- to 13-bit codes, the control code 256
// (sub-code 1 widens the codes, 2 frees every string code that no other code extends) and string
// codes reused through a chain of free codes in increasing order.
//
// Output leaves in blocks of 767 bytes, each a flush of its own (report and CRC), as it always has.
#include <algorithm>
#include <cstring>
#include <memory>

#include "codecs/decoders.h"

namespace korvex {
namespace {

constexpr unsigned kFirstStringCode = 257;
constexpr unsigned kLastCode = 8192;
constexpr unsigned kTableFull = 8193;
constexpr unsigned kMaxCodeSize = 13;
constexpr std::size_t kStagingSize = 767;

// A code's node: its prefix code in the low 16 bits (as int16: negative = the code is free and
// holds minus the next free code), its last character above. The literals and 256 hold -1, so a
// walk down the prefixes stops at them with the same test that catches a free code.
constexpr uint32_t MakeNode(int prefix, uint8_t last) { return static_cast<uint16_t>(prefix) | (uint32_t{last} << 16); }
constexpr int NodePrefix(uint32_t node) { return static_cast<int16_t>(node & 0xFFFF); }
constexpr uint8_t NodeChar(uint32_t node) { return static_cast<uint8_t>(node >> 16); }

class Unshrinker {
 public:
  explicit Unshrinker(ExtractionIo& io) : io_(io) {}

  int16_t Run() {
    if (io_.compressedSize_ == kDeferredSize) return kDecodeSizeDeferred;
    io_.ResetReader();
    // An empty entry holds no first code at all; there is nothing to decode.
    if (io_.compressedSize_ == 0) return Flush() ? kDecodeOk : kDecodeWriteFailed;
    for (unsigned c = 0; c < kFirstStringCode; ++c) node_[c] = MakeNode(-1, 0);
    for (unsigned c = kFirstStringCode; c <= kLastCode; ++c) node_[c] = MakeNode(-static_cast<int>(c + 1), 0);
    std::fill(std::begin(length_), std::end(length_), uint16_t{0});  // 0: never had a string

    unsigned first = io_.TakeBits(9);
    previous_ = first & 0xFF;
    firstChar_ = static_cast<uint8_t>(first);
    if (!Put(&firstChar_, 1)) return kDecodeWriteFailed;
    int64_t budget = int64_t{io_.compressedSize_} * 8 - 9;

    while (!io_.cancel_ && budget >= static_cast<int64_t>(codeSize_)) {
      unsigned code = TakeCode();
      budget -= codeSize_;
      if (code == 256) {
        unsigned sub = TakeCode();
        budget -= codeSize_;
        if (sub == 1) {
          if (++codeSize_ > kMaxCodeSize) return kDecodeBadData;
        } else if (sub == 2) {
          PartialClear();
        } else {
          return kDecodeBadData;
        }
        continue;
      }
      int16_t result = OutputString(code);
      if (result != kDecodeOk) return result;
      if (nextFree_ != kTableFull) {
        unsigned fresh = nextFree_;
        nextFree_ = static_cast<unsigned>(-NodePrefix(node_[fresh]));
        node_[fresh] = MakeNode(static_cast<int>(previous_), firstChar_);
        length_[fresh] = static_cast<uint16_t>(std::min(StringLength(previous_) + 1, 0xFFFFu));
      }
      previous_ = code;
    }
    if (io_.cancel_) return kDecodeCancelled;
    return Flush() ? kDecodeOk : kDecodeWriteFailed;
  }

 private:
  // Reads one code. Whole bytes may be moved into the bit register early while the input block
  // has them; the reader still refills only when a code needs bits the block does not hold.
  unsigned TakeCode() {
    if (io_.bitCount_ < codeSize_ && io_.inEnd_ - io_.inPos_ >= 8) {
      uint64_t word;
      std::memcpy(&word, io_.inBuffer_ + io_.inPos_, 8);
      io_.bitBuffer_ |= word << io_.bitCount_;
      io_.inPos_ += (63 - io_.bitCount_) >> 3;
      io_.bitCount_ |= 56;
      io_.bitBuffer_ &= ~uint64_t{0} >> (64 - io_.bitCount_);
    }
    return io_.TakeBits(codeSize_);
  }

  bool IsFree(unsigned code) const { return code >= kFirstStringCode && NodePrefix(node_[code]) < 0; }
  // The length the string had when the code was made (a later reuse of a code on its chain can
  // change it; WriteBackwards notices).
  unsigned StringLength(unsigned code) const { return code < 256 ? 1 : length_[code]; }

  // Sends out the string of `code`. A code that is still free is the previous string followed by
  // the previous string's first character.
  int16_t OutputString(unsigned code) {
    bool pending = code > 256 && IsFree(code);
    unsigned head = pending ? previous_ : code;
    unsigned length = StringLength(head) + (pending ? 1 : 0);
    // Most strings fit in the staging block: write them there back to front straight away.
    if (staged_ + length <= kStagingSize && WriteBackwards(head, length - pending, staging_ + staged_)) {
      if (pending) staging_[staged_ + length - 1] = firstChar_;
      firstChar_ = staging_[staged_];
      staged_ += length;
      if (staged_ == kStagingSize && !Flush()) return kDecodeWriteFailed;
      return kDecodeOk;
    }
    return OutputThroughStack(code);
  }

  // Follows the prefixes of `code` for exactly `length` bytes into out[0, length). False when the
  // chain is not that long or passes through a free code.
  bool WriteBackwards(unsigned code, unsigned length, uint8_t* out) const {
    if (length == 0) return false;  // a free previous code that never had a string
    uint8_t* p = out + length;
    while (--p != out) {
      uint32_t node = node_[code];
      if (NodePrefix(node) < 0) return false;
      *p = NodeChar(node);
      code = static_cast<unsigned>(NodePrefix(node));
    }
    if (code > 255) return false;
    *out = static_cast<uint8_t>(code);
    return true;
  }

  // The general way: the string is built on a stack by following prefixes down to a literal.
  int16_t OutputThroughStack(unsigned code) {
    uint8_t* top = stack_ + sizeof(stack_);
    uint8_t* p = top;
    if (code > 256 && IsFree(code)) {
      *--p = firstChar_;
      code = previous_;
    }
    while (code > 256) {
      // A chain through a free code or longer than the table can only come from damaged data.
      uint32_t node = node_[code];
      if (NodePrefix(node) < 0 || p == stack_) return kDecodeBadData;
      *--p = NodeChar(node);
      code = static_cast<unsigned>(NodePrefix(node));
    }
    if (code == 256) return kDecodeBadData;
    *--p = static_cast<uint8_t>(code);
    firstChar_ = *p;
    return Put(p, static_cast<std::size_t>(top - p)) ? kDecodeOk : kDecodeWriteFailed;
  }

  // Frees every string code below the next free one that is no other code's prefix, and puts
  // the freed codes in front of the free chain. Both passes are branch-free: a clear can come
  // every few thousand codes.
  void PartialClear() {
    unsigned end = nextFree_ == kTableFull ? kLastCode + 1 : nextFree_;
    if (end <= kFirstStringCode) return;
    std::memset(isPrefix_, 0, sizeof(isPrefix_));
    for (unsigned c = kFirstStringCode; c < end; ++c) {
      int p = NodePrefix(node_[c]);
      isPrefix_[p > 256 ? p : 0] = 1;  // slot 0 takes the literals and the free codes
    }
    uint32_t head = nextFree_;
    for (unsigned c = end; c-- > kFirstStringCode;) {
      uint32_t node = node_[c];
      uint32_t freeIt = (isPrefix_[c] ^ 1u) | ((node >> 15) & 1u);  // a leaf, or free already
      uint32_t keep = freeIt - 1;                                    // all ones to keep
      node_[c] = (node & keep) | (MakeNode(-static_cast<int>(head), 0) & ~keep);
      head = (head & keep) | (c & ~keep);
    }
    nextFree_ = head;
  }

  bool Put(const uint8_t* data, std::size_t n) {
    while (n > 0) {
      std::size_t take = std::min(n, kStagingSize - staged_);
      std::memcpy(staging_ + staged_, data, take);
      staged_ += take;
      data += take;
      n -= take;
      if (staged_ == kStagingSize && !Flush()) return false;
    }
    return true;
  }

  bool Flush() {
    bool ok = io_.Flush(staging_, staged_);
    staged_ = 0;
    return ok;
  }

  ExtractionIo& io_;
  // Each table is written before it is read (node_ and length_ in Run, isPrefix_ by every
  // clear, the buffers as they fill), so none is initialised here.
  uint32_t node_[kLastCode + 1];
  uint16_t length_[kLastCode + 1];
  uint8_t isPrefix_[kLastCode + 1];
  uint8_t stack_[kLastCode + 1];
  uint8_t staging_[kStagingSize];
  std::size_t staged_ = 0;
  unsigned nextFree_ = kFirstStringCode;
  unsigned codeSize_ = 9;
  unsigned previous_ = 0;
  uint8_t firstChar_ = 0;
};

}  // namespace

int16_t Unshrink(ExtractionIo& io) { return std::unique_ptr<Unshrinker>(new Unshrinker(io))->Run(); }

}  // namespace korvex
