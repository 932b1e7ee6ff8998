// Explode on hand-made implode streams: both dictionary sizes, with and without a literal tree,
// matches reaching before the first byte, and damaged tree descriptions.
#include <gtest/gtest.h>

#include "bit_writer.h"
#include "decode_run.h"

namespace korvex::test {
namespace {

// A tree description: runs of up to 16 codes of one length, one byte each.
std::vector<uint8_t> TreeBytes(const std::vector<unsigned>& lengths) {
  // Packs each run into one byte, the count less one in the high four bits and the code length
  // less one in the low four, so lengths must be 1 to 16. Sixty-four sixes become four bytes of
  // 0xF5.
  std::vector<uint8_t> runs;
  for (std::size_t i = 0; i < lengths.size();) {
    std::size_t n = 1;
    while (n < 16 && i + n < lengths.size() && lengths[i + n] == lengths[i]) ++n;
    runs.push_back(static_cast<uint8_t>(((n - 1) << 4) | (lengths[i] - 1)));
    i += n;
  }
  // The leading byte holds the number of runs less one: 3 for the four runs above.
  runs.insert(runs.begin(), static_cast<uint8_t>(runs.size() - 1));
  return runs;
}

// Writes implode streams: the trees, then literals and matches with the codes complemented.
class ImplodeWriter {
 public:
  // The low distance bits are sent raw and the rest picks one of 64 distance symbols, so 7 bits
  // reach 64 * 128 = 8192 and 6 bits reach 4096.
  ImplodeWriter(bool literalTree, bool largeDictionary)
      : literalTree_(literalTree), lowBits_(largeDictionary ? 7 : 6),
        literalLengths_(256, 8), lengthLengths_(64, 6), distLengths_(64, 6) {
    // Uneven but complete codes, so that code lengths differ within each tree.
    for (unsigned s = 0; s < 32; ++s) lengthLengths_[s] = s < 16 ? 5 : 6;  // 16/32 + 16/64...
    for (unsigned s = 32; s < 64; ++s) lengthLengths_[s] = 7;               // ... + 32/128 = 1
  }

  // The order is fixed: literal tree if there is one, then lengths, then distances. Nothing in the
  // bytes names a tree, so the flags given to the decoder must agree with literalTree_.
  std::vector<uint8_t> Trees() const {
    std::vector<uint8_t> out;
    auto add = [&](const std::vector<unsigned>& l) {
      auto t = TreeBytes(l);
      out.insert(out.end(), t.begin(), t.end());
    };
    if (literalTree_) add(literalLengths_);
    add(lengthLengths_);
    add(distLengths_);
    return out;
  }

  void Literal(uint8_t b) {
    bits_.Bits(1, 1);
    if (literalTree_) Code(literalLengths_, b);
    else bits_.Bits(b, 8);
  }

  // Distances are stored less one and lengths less the minimum, 3 with a literal tree and 2
  // without. Distance 300 with 7 low bits stores 299 as low bits 43 and symbol 2. A smaller length
  // or a distance of 0 would wrap around.
  void Match(unsigned length, unsigned distance) {
    bits_.Bits(0, 1);
    unsigned d = distance - 1;
    bits_.Bits(d & ((1u << lowBits_) - 1), lowBits_);
    Code(distLengths_, d >> lowBits_);
    unsigned code = length - (literalTree_ ? 3 : 2);
    // Symbol 63 is an escape followed by a byte, even when that byte is 0. With a literal tree,
    // length 66 sends 63 and 0, and 321 sends 63 and 255, the longest possible.
    if (code >= 63) {
      Code(lengthLengths_, 63);
      bits_.Bits(code - 63, 8);
    } else {
      Code(lengthLengths_, code);
    }
  }

  // The trees are whole bytes, so the coded bits start on a byte boundary.
  std::vector<uint8_t> Finish() {
    std::vector<uint8_t> out = Trees();
    std::vector<uint8_t> data = bits_.Finish();
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }

 private:
  // The mask drops the high ones that the complement sets. Literal 'x' has code 0x78 and goes out
  // as 0x87.
  void Code(const std::vector<unsigned>& lengths, unsigned symbol) {
    uint32_t code = CanonicalCodes(lengths)[symbol];
    bits_.Code(~code & ((1u << lengths[symbol]) - 1), lengths[symbol]);
  }

  bool literalTree_;
  unsigned lowBits_;
  std::vector<unsigned> literalLengths_, lengthLengths_, distLengths_;
  BitWriter bits_;
};

uint16_t Flags(bool literalTree, bool largeDictionary) {
  return static_cast<uint16_t>((literalTree ? kFlagLiteralTree : 0) | (largeDictionary ? kFlagLargeDictionary : 0));
}

// The streams carry no end marker, so `size` is what tells the decoder how much to produce.
DecodeRun ExplodeBytes(const std::vector<uint8_t>& stream, uint16_t flags, std::size_t size,
                       uint32_t compressedSize = UINT32_MAX) {
  DecodeOptions options;
  options.flags = flags;
  options.uncompressedSize = static_cast<uint32_t>(size);
  options.compressedSize = compressedSize;
  return RunDecoder(Explode, stream, options);
}

TEST(Explode, AllFourVariantsDecodeLiteralsAndMatches) {
  for (bool literalTree : {false, true}) {
    for (bool large : {false, true}) {
      SCOPED_TRACE(testing::Message() << "literal tree " << literalTree << ", 8K " << large);
      ImplodeWriter w(literalTree, large);
      std::vector<uint8_t> expected;
      // Since 7 is odd, the first 256 steps give every byte value once.
      for (int i = 0; i < 300; ++i) {
        uint8_t b = static_cast<uint8_t>(i * 7 + 3);
        w.Literal(b);
        expected.push_back(b);
      }
      unsigned maxDistance = large ? 8192 : 4096;
      // These cover overlapping copies, the longest length and the first escaped one. The last two
      // distances exceed what has been produced by then, so they copy zeros.
      struct { unsigned length, distance; } matches[] = {{3, 1}, {321, 2}, {66, 300}, {100, 1000}, {200, maxDistance}};
      for (auto m : matches) {
        // Without a literal tree the longest match is 2 + 63 + 255 = 320.
        unsigned length = literalTree ? m.length : std::min(m.length, 320u);
        w.Match(length, m.distance);
        for (unsigned i = 0; i < length; ++i)
          expected.push_back(m.distance > expected.size() ? 0 : expected[expected.size() - m.distance]);
      }
      std::vector<uint8_t> stream = w.Finish();
      DecodeRun run = ExplodeBytes(stream, Flags(literalTree, large), expected.size());
      ASSERT_EQ(run.result, kDecodeOk);
      EXPECT_EQ(run.output, expected);
      // The distance table is wider for entries over 200000 bytes; the output is the same.
      EXPECT_EQ(ExplodeBytes(stream, Flags(literalTree, large), expected.size(), 200000).output, expected);
      EXPECT_EQ(ExplodeBytes(stream, Flags(literalTree, large), expected.size(), 200001).output, expected);
    }
  }
}

TEST(Explode, OutputThatFillsTheWindowExactlyIsKept) {
  // Longest matches after a run of literals that shifts where they fall, so that one ends
  // exactly on the window's edge.
  for (unsigned lead = 1; lead < 330; ++lead) {
    // Leads 1 to 329 cover every remainder modulo 321. For an edge at 32768, lead 26 fits: 26 +
    // 102 * 321 = 32768.
    SCOPED_TRACE(lead);
    ImplodeWriter w(true, true);
    for (unsigned i = 0; i < lead; ++i) w.Literal('x');
    for (int i = 0; i < 300; ++i) w.Match(321, 1);
    std::vector<uint8_t> expected(lead + 300 * 321, 'x');
    DecodeRun run = ExplodeBytes(w.Finish(), Flags(true, true), expected.size());
    ASSERT_EQ(run.result, kDecodeOk);
    ASSERT_EQ(run.output, expected);
  }
}

TEST(Explode, FirstMatchReachingBeforeTheStartGivesZeros) {
  ImplodeWriter w(false, false);
  std::vector<uint8_t> literals = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  for (uint8_t b : literals) w.Literal(b);
  // The copy starts 90 bytes before the output, so it yields 90 zeros and then the ten literals.
  w.Match(100, 100);
  DecodeRun run = ExplodeBytes(w.Finish(), 0, 110);
  ASSERT_EQ(run.result, kDecodeOk);
  std::vector<uint8_t> expected = literals;
  expected.insert(expected.end(), 90, 0);
  expected.insert(expected.end(), literals.begin(), literals.end());
  EXPECT_EQ(run.output, expected);
}

TEST(Explode, BadTreesAndShortInput) {
  std::vector<unsigned> sixes(64, 6);
  std::vector<uint8_t> good = TreeBytes(sixes);
  std::vector<uint8_t> tooMany = good;  // a fifth run: 65 lengths
  tooMany[0] += 1;
  tooMany.push_back(0x05);
  std::vector<uint8_t> tooFew = good;  // three runs: 48 lengths
  tooFew[0] -= 1;
  tooFew.pop_back();
  // Sixty-four codes of 7 bits fill only half the code space.
  std::vector<uint8_t> incomplete = TreeBytes(std::vector<unsigned>(64, 7));
  // The 0xFF filler would decode as ten literals, so a wrongly accepted length tree shows up as
  // success rather than as ended input.
  auto withDistanceTree = [&](std::vector<uint8_t> lengthTree) {
    lengthTree.insert(lengthTree.end(), good.begin(), good.end());
    lengthTree.insert(lengthTree.end(), 16, 0xFF);
    return lengthTree;
  };
  EXPECT_EQ(ExplodeBytes(withDistanceTree(tooMany), 0, 10).result, kDecodeBadData);
  EXPECT_EQ(ExplodeBytes(withDistanceTree(tooFew), 0, 10).result, kDecodeBadData);
  EXPECT_EQ(ExplodeBytes(withDistanceTree(incomplete), 0, 10).result, kDecodeBadData);

  // The data stops long before the size is produced: what was decoded is flushed, then -3.
  ImplodeWriter w(true, true);
  for (int i = 0; i < 40000; ++i) w.Literal(static_cast<uint8_t>(i));
  std::vector<uint8_t> stream = w.Finish();
  // Each literal takes 9 bits, so the half kept still holds nearly 20000 of them.
  stream.resize(stream.size() / 2);
  DecodeOptions options;
  options.flags = Flags(true, true);
  options.uncompressedSize = 1000000;
  options.following = {};
  DecodeRun run = RunDecoder(Explode, stream, options);
  EXPECT_EQ(run.result, kDecodeInputEnded);
  EXPECT_GT(run.output.size(), 10000u);

  // Sizes deferred to a data descriptor leave no budget: decoding runs into what follows.
  ImplodeWriter small(false, true);
  for (uint8_t b : {'a', 'b', 'c'}) small.Literal(b);
  DecodeOptions deferred;
  deferred.flags = Flags(false, true) | kFlagDataDescriptor;
  deferred.compressedSize = kDeferredSize;
  deferred.uncompressedSize = kDeferredSize;
  // The three literals are whole, yet the result is still ended input.
  EXPECT_EQ(RunDecoder(Explode, small.Finish(), deferred).result, kDecodeInputEnded);
}

}  // namespace
}  // namespace korvex::test
