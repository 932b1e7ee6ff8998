// Unshrink on hand-made code streams: the string cases of LZW, partial clears, code-size
// changes, the 767-byte output blocks and the result codes.
#include <gtest/gtest.h>

#include "bit_writer.h"
#include "decode_run.h"

namespace korvex::test {
namespace {

// Codes written at the current code size; Widen() and Clear() send the control sequences.
class ShrinkWriter {
 public:
  ShrinkWriter& Code(unsigned code) {
    bits_.Bits(code, size_);
    return *this;
  }
  ShrinkWriter& Widen() {
    Code(256).Code(1);
    ++size_;
    return *this;
  }
  ShrinkWriter& Clear() { return Code(256).Code(2); }
  std::vector<uint8_t> Finish() { return bits_.Finish(); }

 private:
  BitWriter bits_;
  unsigned size_ = 9;
};

std::string Text(const DecodeRun& run) { return std::string(run.output.begin(), run.output.end()); }

TEST(Unshrink, StringCases) {
  struct Case {
    const char* name;
    std::vector<unsigned> codes;  // 256 followed by 2 is a partial clear
    const char* expected;
  } cases[] = {
      // 257 is used in the very step that defines it: "a" + first character "a".
      {"KwKwK", {'a', 257}, "aaa"},
      // 257 = "ab", 258 = "ba", 259 = "abc"; the clear frees the leaves 258 and 259 only, so
      // 257 stays "ab" and the next new code is 258 = "c" + "a".
      {"partial clear keeps prefixes", {'a', 'b', 257, 'c', 256, 2, 257, 258}, "ababcabca"},
      // A clear before any string code leaves the next free code at 257.
      {"clear at the start", {'a', 256, 2, 'b', 257}, "abab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShrinkWriter w;
    for (unsigned code : c.codes) w.Code(code);
    std::vector<uint8_t> stream = w.Finish();
    DecodeOptions options;
    options.compressedSize = static_cast<uint32_t>((c.codes.size() * 9 + 7) / 8);
    DecodeRun run = RunDecoder(Unshrink, stream, options);
    EXPECT_EQ(run.result, kDecodeOk);
    EXPECT_EQ(Text(run), c.expected);
  }
}

TEST(Unshrink, CodeSizeGrowsToThirteenAndNoFurther) {
  ShrinkWriter w;
  w.Code('x');
  for (int i = 0; i < 4; ++i) w.Widen();
  w.Code('y').Code(257);  // 13-bit codes: 257 = "xy"
  std::vector<uint8_t> stream = w.Finish();
  DecodeRun run = RunDecoder(Unshrink, stream);
  EXPECT_EQ(run.result, kDecodeOk);
  EXPECT_EQ(Text(run).substr(0, 4), "xyxy");

  ShrinkWriter tooWide;
  tooWide.Code('x');
  for (int i = 0; i < 5; ++i) tooWide.Widen();
  EXPECT_EQ(RunDecoder(Unshrink, tooWide.Finish()).result, kDecodeBadData);

  ShrinkWriter unknown;
  unknown.Code('x').Code(256).Code(3).Code('y');
  EXPECT_EQ(RunDecoder(Unshrink, unknown.Finish()).result, kDecodeBadData);
}

TEST(Unshrink, OutputLeavesIn767ByteBlocks) {
  ShrinkWriter w;
  for (int i = 0; i < 2000; ++i) w.Code(static_cast<unsigned>('A' + i % 26));
  DecodeOptions options;
  options.compressedSize = 2000 * 9 / 8;
  DecodeRun run = RunDecoder(Unshrink, w.Finish(), options);
  EXPECT_EQ(run.result, kDecodeOk);
  EXPECT_EQ(run.output.size(), 2000u);
  EXPECT_EQ(run.flushes, (std::vector<int32_t>{767, 767, 466}));
}

TEST(Unshrink, DeferredSizeIsRefusedAndEmptyEntryGivesNothing) {
  DecodeOptions deferred;
  deferred.compressedSize = kDeferredSize;
  EXPECT_EQ(RunDecoder(Unshrink, {1, 2, 3}, deferred).result, kDecodeSizeDeferred);

  DecodeRun empty = RunDecoder(Unshrink, {});
  EXPECT_EQ(empty.result, kDecodeOk);
  EXPECT_TRUE(empty.output.empty());
}

TEST(Unshrink, ChainThatNeverReachesALiteralIsBadData) {
  // The clear frees 257 ("ab") and 258 ("ba") while 257 is the previous code, so the next new
  // code, 257 again, becomes its own prefix; using it must fail rather than loop.
  ShrinkWriter w;
  w.Code('a').Code('b').Code(257).Code(256).Code(2).Code('c').Code(257);
  DecodeOptions options;
  options.compressedSize = (7 * 9 + 7) / 8;
  EXPECT_EQ(RunDecoder(Unshrink, w.Finish(), options).result, kDecodeBadData);
}

}  // namespace
}  // namespace korvex::test
