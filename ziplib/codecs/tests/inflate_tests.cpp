// Inflate against zlib's deflate at every level and strategy, and hand-made streams for the
// corners of the format and each result code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "bit_writer.h"
#include "decode_run.h"
#include "zlib_streams.h"

namespace korvex::test {
namespace {

DecodeRun InflateBytes(const std::vector<uint8_t>& stream) { return RunDecoder(Inflate, stream); }

void ExpectFlushBlocks(const DecodeRun& run, std::size_t total) {
  // Every flush but the last is a full window; the last carries the rest (possibly 0 bytes).
  ASSERT_EQ(run.flushes.size(), total / kWindowSize + 1);
  for (std::size_t i = 0; i + 1 < run.flushes.size(); ++i) EXPECT_EQ(run.flushes[i], 32768);
  EXPECT_EQ(run.flushes.back(), static_cast<int32_t>(total % kWindowSize));
}

struct Sample {
  const char* name;
  std::vector<uint8_t> data;
};

TEST(Inflate, DecodesWhatZlibMakesAtEveryLevelAndStrategy) {
  const Sample samples[] = {{"text", SampleText(300000)},
                            {"random", RandomBytes(70000)},
                            {"mixed", MixedData(300000)},
                            {"tiny", {'a'}},
                            {"empty", {}}};
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  for (const auto& sample : samples) {
    for (int level = 0; level <= 9; ++level) {
      for (int strategy : strategies) {
        for (int memLevel : {1, 9}) {
          SCOPED_TRACE(testing::Message() << sample.name << " level " << level << " strategy "
                                          << strategy << " memLevel " << memLevel);
          DecodeRun run = InflateBytes(ZlibDeflate(sample.data, level, strategy, memLevel));
          ASSERT_EQ(run.result, kDecodeOk);
          ASSERT_EQ(run.output, sample.data);
          EXPECT_EQ(run.crc, ZlibCrc(sample.data));
          ExpectFlushBlocks(run, sample.data.size());
        }
      }
    }
  }
}

// The fast loop built for every processor decodes as the one picked for this processor does.
TEST(Inflate, ThePlainFastLoopDecodesTheSame) {
  struct PlainLoop {
    PlainLoop() { UsePlainInflateLoop(true); }
    ~PlainLoop() { UsePlainInflateLoop(false); }
  } plain;
  const Sample samples[] = {{"text", SampleText(300000)}, {"random", RandomBytes(70000)}, {"mixed", MixedData(300000)}};
  for (const auto& sample : samples) {
    for (int level : {1, 6, 9}) {
      for (int strategy : {Z_DEFAULT_STRATEGY, Z_RLE, Z_FIXED}) {
        SCOPED_TRACE(testing::Message() << sample.name << " level " << level << " strategy " << strategy);
        DecodeRun run = InflateBytes(ZlibDeflate(sample.data, level, strategy));
        ASSERT_EQ(run.result, kDecodeOk);
        ASSERT_EQ(run.output, sample.data);
      }
    }
  }
}

// ---- hand-made streams ---------------------------------------------------------------------

void FixedSymbol(BitWriter& w, unsigned s) {
  if (s < 144) w.Code(0x30 + s, 8);
  else if (s < 256) w.Code(0x190 + s - 144, 9);
  else if (s < 280) w.Code(s - 256, 7);
  else w.Code(0xC0 + s - 280, 8);
}

void FixedMatch(BitWriter& w, unsigned length, unsigned distance) {
  static const unsigned lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const unsigned distBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                        33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  unsigned l = 28;
  while (lengthBase[l] > length) --l;
  FixedSymbol(w, 257 + l);
  unsigned lengthExtra = l < 8 || l == 28 ? 0 : (l - 4) / 4;
  w.Bits(length - lengthBase[l], lengthExtra);
  unsigned d = 29;
  while (distBase[d] > distance) --d;
  w.Code(d, 5);
  w.Bits(distance - distBase[d], d < 4 ? 0 : (d - 2) / 2);
}

std::vector<uint8_t> StoredBlockBytes(const std::vector<uint8_t>& data, bool final) {
  BitWriter w;
  w.Bits(final, 1).Bits(0, 2).AlignToByte();
  w.Bits(static_cast<uint32_t>(data.size()), 16).Bits(~static_cast<uint32_t>(data.size()) & 0xFFFF, 16);
  std::vector<uint8_t> out = w.Finish();
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(Inflate, FixedBlockWithOnlyEndOfBlockGivesEmptyOutput) {
  BitWriter w;
  w.Bits(1, 1).Bits(1, 2);
  FixedSymbol(w, 256);
  DecodeRun run = InflateBytes(w.Finish());
  EXPECT_EQ(run.result, kDecodeOk);
  EXPECT_TRUE(run.output.empty());
  EXPECT_EQ(run.flushes, std::vector<int32_t>{0});
}

TEST(Inflate, DistanceBeforeTheFirstByteReadsZeros) {
  BitWriter w;
  w.Bits(1, 1).Bits(1, 2);
  FixedSymbol(w, 'A');
  FixedMatch(w, 5, 4);
  FixedSymbol(w, 256);
  DecodeRun run = InflateBytes(w.Finish());
  EXPECT_EQ(run.result, kDecodeOk);
  EXPECT_EQ(run.output, (std::vector<uint8_t>{'A', 0, 0, 0, 'A', 0}));
}

TEST(Inflate, StoredBlocksAndMatchesCrossTheWindowEdge) {
  // A 40000-byte stored block, then a fixed block copying from 32768 back, twice over the edge.
  std::vector<uint8_t> data = RandomBytes(40000, 7);
  std::vector<uint8_t> stream = StoredBlockBytes(data, false);
  BitWriter w;
  w.Bits(1, 1).Bits(1, 2);
  for (int i = 0; i < 100; ++i) FixedMatch(w, 258, 32768);
  FixedSymbol(w, 256);
  std::vector<uint8_t> tail = w.Finish();
  stream.insert(stream.end(), tail.begin(), tail.end());

  std::vector<uint8_t> expected = data;
  for (int i = 0; i < 100 * 258; ++i) expected.push_back(expected[expected.size() - 32768]);
  DecodeRun run = InflateBytes(stream);
  ASSERT_EQ(run.result, kDecodeOk);
  EXPECT_EQ(run.output, expected);
  ExpectFlushBlocks(run, expected.size());
}

// A match that runs over the window's edge: the full block is flushed before whatever follows
// the match is looked at, whether that ends the stream, is no code, or the flush itself fails.
TEST(Inflate, WhatFollowsAMatchOverTheWindowEdgeComesAfterTheFlush) {
  struct Case {
    const char* what;
    bool badDistance;          // a length with distance code 30 after the match
    std::size_t outputLimit;   // what the output takes
    int16_t result;
    std::vector<int32_t> flushes;
  };
  const Case cases[] = {
      {"end of block", false, SIZE_MAX, kDecodeOk, {32768, 32766 + 258 - 32768}},
      {"no code", true, SIZE_MAX, kDecodeBadData, {32768}},
      {"refused flush", false, 1000, kDecodeWriteFailed, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitWriter w;
    w.Bits(1, 1).Bits(1, 2);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 32766; ++i) {  // nine-bit codes: the match is far from an input block's edge
      FixedSymbol(w, 144 + i % 23);
      expected.push_back(static_cast<uint8_t>(144 + i % 23));
    }
    FixedMatch(w, 258, 23);
    for (int i = 0; i < 258; ++i) expected.push_back(expected[expected.size() - 23]);
    if (c.badDistance) {
      FixedSymbol(w, 257);
      w.Code(30, 5);
    }
    FixedSymbol(w, 256);
    for (int i = 0; i < 16; ++i) w.Bits(0, 8);  // the next header, as an archive would have
    DecodeOptions options;
    options.outputLimit = c.outputLimit;
    DecodeRun run = RunDecoder(Inflate, w.Finish(), options);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.flushes, c.flushes);
    if (c.result != kDecodeWriteFailed) {
      EXPECT_TRUE(std::equal(run.output.begin(), run.output.end(), expected.begin())) << run.output.size();
    }
  }
}

TEST(Inflate, OutputThatFillsTheWindowExactlyIsKept) {
  // Literal + longest match pairs, after a run of literals that shifts where the pairs fall, so
  // that some pair ends exactly on the window's edge.
  for (unsigned lead = 1; lead < 260; ++lead) {
    SCOPED_TRACE(lead);
    BitWriter w;
    w.Bits(1, 1).Bits(1, 2);
    for (unsigned i = 0; i < lead; ++i) FixedSymbol(w, 'x');
    for (int i = 0; i < 400; ++i) {
      FixedSymbol(w, 'x');
      FixedMatch(w, 258, 1);
    }
    FixedSymbol(w, 256);
    DecodeRun run = InflateBytes(w.Finish());
    ASSERT_EQ(run.result, kDecodeOk);
    ASSERT_EQ(run.output, std::vector<uint8_t>(lead + 400 * 259, 'x'));
  }
}

// A dynamic block header: all 288 literal/length and 32 distance codes, sent as plain lengths
// with a three-symbol code-length code (5 -> "0", 8 -> "10", 9 -> "11"). `litlen` and `dist`
// give the lengths (each 5, 8 or 9).
void DynamicHeader(BitWriter& w, const std::vector<unsigned>& litlen, const std::vector<unsigned>& dist) {
  w.Bits(1, 1).Bits(2, 2).Bits(static_cast<uint32_t>(litlen.size() - 257), 5)
      .Bits(static_cast<uint32_t>(dist.size() - 1), 5).Bits(19 - 4, 4);
  static const unsigned order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  for (unsigned symbol : order) w.Bits(symbol == 5 ? 1 : (symbol == 8 || symbol == 9) ? 2 : 0, 3);
  auto put = [&](unsigned len) {
    if (len == 5) w.Code(0, 1);
    else w.Code(len == 8 ? 2 : 3, 2);
  };
  for (unsigned len : litlen) put(len);
  for (unsigned len : dist) put(len);
}

TEST(Inflate, DynamicBlockWithAllCodesDeclared) {
  std::vector<unsigned> litlen(288, 8), dist(32, 5);
  for (unsigned s = 224; s < 288; ++s) litlen[s] = 9;  // 224 of 8 bits, 64 of 9: complete
  std::vector<uint32_t> litCodes = CanonicalCodes(litlen), distCodes = CanonicalCodes(dist);

  auto stream = [&](unsigned lengthSymbol, unsigned distSymbol) {
    BitWriter w;
    DynamicHeader(w, litlen, dist);
    w.Code(litCodes['x'], litlen['x']);
    w.Code(litCodes[lengthSymbol], litlen[lengthSymbol]);  // 257: length 3, no extra bits
    w.Code(distCodes[distSymbol], 5);                     // 0: distance 1
    w.Code(litCodes[256], litlen[256]);
    return w.Finish();
  };
  DecodeRun run = InflateBytes(stream(257, 0));
  EXPECT_EQ(run.result, kDecodeOk);
  EXPECT_EQ(run.output, (std::vector<uint8_t>{'x', 'x', 'x', 'x'}));
  // Symbols 286/287 and distances 30/31 have codes here but mean nothing.
  EXPECT_EQ(InflateBytes(stream(286, 0)).result, kDecodeBadData);
  EXPECT_EQ(InflateBytes(stream(257, 31)).result, kDecodeBadData);

  std::vector<unsigned> incomplete(288, 9);
  BitWriter w;
  DynamicHeader(w, incomplete, dist);
  EXPECT_EQ(InflateBytes(w.Finish()).result, kDecodeBadData);
}

// Code-length repeats may run from the literal/length lengths on into the distance lengths: each
// table gets the lengths on its side of the boundary.
TEST(Inflate, ARepeatAcrossTheDistanceLengthsIsSplitBetweenTheTables) {
  BitWriter w;
  w.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(1, 5).Bits(16 - 4, 4);  // 257 + 2 lengths, 16 code lengths
  // Code-length code: 2 -> "0", 16 -> "10", 18 -> "11".
  static const unsigned order[16] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2};
  for (unsigned symbol : order) w.Bits(symbol == 2 ? 1 : (symbol == 16 || symbol == 18) ? 2 : 0, 3);
  w.Code(3, 2).Bits(65 - 11, 7);   // 0..64 unused
  w.Code(0, 1);                    // 'A': 2 bits
  w.Code(3, 2).Bits(138 - 11, 7);  // 66..203 unused
  w.Code(3, 2).Bits(50 - 11, 7);   // 204..253 unused
  w.Code(0, 1);                    // 254: 2 bits
  w.Code(2, 2).Bits(0, 2);         // 255, 256 and distance 0: 2 bits each
  w.Code(0, 1);                    // distance 1: 2 bits
  // Literal/length codes 'A' 00, 254 01, 255 10, 256 11 (complete); distances 00, 01.
  w.Code(0, 2).Code(2, 2).Code(1, 2).Code(3, 2);
  DecodeRun run = InflateBytes(w.Finish());
  EXPECT_EQ(run.result, kDecodeOk);
  EXPECT_EQ(run.output, (std::vector<uint8_t>{'A', 255, 254}));
}

TEST(Inflate, BadStreamsGiveTheirResultCodes) {
  std::vector<uint8_t> good = ZlibDeflate(SampleText(100000), 6);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);

  std::vector<uint8_t> mismatch = StoredBlockBytes({1, 2, 3}, true);
  mismatch[3] ^= 1;
  // A stored block whose bytes stop long before its length: past the end of the input the
  // reader hands its last block out again, which is no part of the block.
  std::vector<uint8_t> storedCutShort = StoredBlockBytes(std::vector<uint8_t>(60000, 'x'), true);
  storedCutShort.resize(20000);

  BitWriter type3;
  type3.Bits(1, 1).Bits(3, 2);

  auto header = [](const std::vector<std::pair<unsigned, unsigned>>& symbols) {
    // Code-length code: symbols 0, 8 and 16/17/18 with lengths 2, 2, 2, 3, 3 (complete).
    BitWriter w;
    w.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(19 - 4, 4);
    std::vector<unsigned> lengths(19, 0);
    lengths[0] = 2; lengths[8] = 2; lengths[16] = 2; lengths[17] = 3; lengths[18] = 3;
    static const unsigned order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (unsigned s : order) w.Bits(lengths[s], 3);
    std::vector<uint32_t> codes = CanonicalCodes(lengths);
    for (auto [symbol, extra] : symbols) {
      w.Code(codes[symbol], lengths[symbol]);
      if (symbol == 16) w.Bits(extra, 2);
      if (symbol == 17) w.Bits(extra, 3);
      if (symbol == 18) w.Bits(extra, 7);
    }
    return w.Finish();
  };
  // 257 + 1 = 258 lengths in all.
  auto pastEnd16 = header({{8, 0}, {18, 127}, {18, 106}, {16, 3}});   // 1 + 138 + 117 + 6 > 258
  auto pastEnd17 = header({{18, 127}, {18, 106}, {17, 7}});          // 138 + 117 + 10 > 258
  auto pastEnd18 = header({{18, 127}, {18, 127}});                   // 276 > 258
  // A 16 first repeats length 0: 3 zeros, then 255 lengths of 8 bits, which leave the
  // literal/length code incomplete (-4) rather than failing the repeat.
  std::vector<std::pair<unsigned, unsigned>> leadingRepeat = {{16, 0}};
  for (int i = 0; i < 255; ++i) leadingRepeat.push_back({8, 0});
  auto repeatAtStart = header(leadingRepeat);

  BitWriter incompleteCodeLengths;
  incompleteCodeLengths.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4).Bits(1, 3);

  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    int16_t result;
  } cases[] = {
      {"truncated", truncated, kDecodeInputEnded},
      {"stored block cut short", storedCutShort, kDecodeInputEnded},
      {"stored length mismatch", mismatch, kDecodeBadData},
      {"block type 3", type3.Finish(), kDecodeBadData},
      {"repeat 16 past the end", pastEnd16, kDecodeBadDynamicHeader},
      {"repeat 17 past the end", pastEnd17, kDecodeBadDynamicHeader},
      {"repeat 18 past the end", pastEnd18, kDecodeBadData},
      {"repeat 16 first", repeatAtStart, kDecodeBadData},
      {"incomplete code-length code", incompleteCodeLengths.Finish(), kDecodeBadData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InflateBytes(c.stream).result, c.result);
    if (c.result == kDecodeInputEnded) continue;
    // Bytes after the damage change nothing, also where they let a header be read a whole
    // register at a time.
    std::vector<uint8_t> padded = c.stream;
    padded.insert(padded.end(), 16, 0);
    EXPECT_EQ(InflateBytes(padded).result, c.result) << "padded";
  }
  // Nothing at all to read: the input ends before the first block header.
  DecodeOptions atEndOfFile;
  atEndOfFile.following = {};
  EXPECT_EQ(RunDecoder(Inflate, {}, atEndOfFile).result, kDecodeInputEnded);
}

// ---- against zlib's inflate ------------------------------------------------------------------

// zlib's own decoding of a raw deflate stream.
std::vector<uint8_t> ZlibInflate(const std::vector<uint8_t>& stream, std::size_t expected) {
  z_stream z{};
  inflateInit2(&z, -15);
  std::vector<uint8_t> out(expected + 1);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  EXPECT_EQ(rc, Z_STREAM_END);
  return out;
}

// Matches of every copy class (the overlapping short distances, 8 and 16 bytes apart, far ones
// up to the whole window) and lengths around the copy widths, behind 40000 random literals so
// that the far ones reach across the window's wrap; then literals that end the stream at each
// offset of the last input bytes, where the careful loop takes over.
TEST(Inflate, MatchesOfEveryDistanceAndLengthAgreeWithZlib) {
  std::vector<unsigned> distances;
  for (unsigned d = 1; d <= 40; ++d) distances.push_back(d);
  for (unsigned p = 64; p <= 32768; p *= 2)
    for (unsigned d : {p - 1, p, p + 1})
      if (d <= 32768) distances.push_back(d);
  const unsigned lengths[] = {3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 257, 258};
  std::vector<uint8_t> prefix = RandomBytes(40000, 7);
  for (unsigned tail = 0; tail < 24; tail += 5) {
    SCOPED_TRACE(testing::Message() << "tail " << tail);
    BitWriter w;
    w.Bits(1, 1).Bits(1, 2);
    std::size_t produced = 0;
    for (uint8_t b : prefix) FixedSymbol(w, b), ++produced;
    for (unsigned d : distances)
      for (unsigned length : lengths) FixedMatch(w, length, d), produced += length;
    for (unsigned i = 0; i < tail; ++i) FixedSymbol(w, 'a' + i), ++produced;
    FixedSymbol(w, 256);
    std::vector<uint8_t> stream = w.Finish();
    std::vector<uint8_t> expected = ZlibInflate(stream, produced);
    ASSERT_EQ(expected.size(), produced);
    DecodeRun run = InflateBytes(stream);
    ASSERT_EQ(run.result, kDecodeOk);
    ASSERT_EQ(run.output, expected);
    ExpectFlushBlocks(run, produced);
  }
}

// Real files (the shared test pictures) and text, deflated by zlib at
// several levels, cut to sizes around the window and the input block, decode as zlib decodes them.
TEST(Inflate, RealFilesAgreeWithZlib) {
  std::vector<Sample> samples = {{"text", SampleText(200000, 9)}};
  std::filesystem::path pictures = std::filesystem::path(LUMI_TESTDATA_DIR) / "pictures";
  if (std::filesystem::exists(pictures)) {
    for (const auto& p : std::filesystem::recursive_directory_iterator(pictures)) {
      if (!p.is_regular_file() || samples.size() >= 12) continue;
      std::ifstream in(p.path(), std::ios::binary);
      samples.push_back({"picture", std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
  }
  for (const auto& sample : samples) {
    for (std::size_t cut : {std::size_t{32767}, std::size_t{32768}, std::size_t{65537}, sample.data.size()}) {
      std::vector<uint8_t> data(sample.data.begin(), sample.data.begin() + std::min(cut, sample.data.size()));
      for (int level : {1, 6, 9}) {
        SCOPED_TRACE(testing::Message() << sample.name << " " << data.size() << " level " << level);
        std::vector<uint8_t> stream = ZlibDeflate(data, level);
        DecodeRun run = InflateBytes(stream);
        ASSERT_EQ(run.result, kDecodeOk);
        ASSERT_EQ(run.output, ZlibInflate(stream, data.size()));
      }
    }
  }
}

// Decoding straight into a buffer of the declared size, as for a whole entry kept in memory.
struct InPlaceRun {
  int16_t result;
  std::size_t produced;
  std::vector<uint8_t> output;
  uint32_t crc;
  std::vector<int32_t> reports;
};

// `slack` bytes after the buffer may be overwritten (kInflateIntoSlack lets the fast loop run to
// the end).
InPlaceRun InflateInPlace(const std::vector<uint8_t>& stream, std::size_t size, std::size_t slack = 0) {
  std::vector<uint8_t> archive = stream;
  std::vector<uint8_t> next = NextHeaderBytes();
  archive.insert(archive.end(), next.begin(), next.end());
  MemoryInput input(archive.data(), archive.size());
  InPlaceRun run{};
  ExtractionIo io;
  EntrySetup setup;
  setup.input = &input;
  setup.compressedSize = static_cast<uint32_t>(stream.size());
  setup.uncompressedSize = static_cast<uint32_t>(size);
  setup.report = [](void* context, int32_t, int32_t written) {
    static_cast<InPlaceRun*>(context)->reports.push_back(written);
  };
  setup.reportContext = &run;
  io.BeginEntry(setup);
  // Exactly `size` + `slack` bytes on the heap, so the sanitizers see any write past the end.
  std::unique_ptr<uint8_t[]> out(new uint8_t[size + slack + (size + slack == 0)]);
  run.result = InflateInto(io, out.get(), size, &run.produced, slack);
  run.output.assign(out.get(), out.get() + run.produced);
  run.crc = io.FinalCrc();
  return run;
}

TEST(InflateInPlace, AgreesWithTheWindowPathOnZlibStreams) {
  std::vector<Sample> samples = {{"text", SampleText(300000)},
                                 {"random", RandomBytes(70000)},
                                 {"mixed", MixedData(200000)},
                                 {"small", SampleText(700)},
                                 {"short", SampleText(200)},
                                 {"one byte", {42}},
                                 {"empty", {}}};
  for (const auto& sample : samples) {
    for (int level : {0, 1, 6, 9}) {
      for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_RLE}) {
        for (std::size_t slack : {std::size_t{0}, kInflateIntoSlack}) {
          SCOPED_TRACE(testing::Message() << sample.name << " level " << level << " strategy " << strategy
                                          << " slack " << slack);
          std::vector<uint8_t> stream = ZlibDeflate(sample.data, level, strategy);
          InPlaceRun run = InflateInPlace(stream, sample.data.size(), slack);
          ASSERT_EQ(run.result, kDecodeOk);
          ASSERT_EQ(run.produced, sample.data.size());
          ASSERT_EQ(run.output, sample.data);
          EXPECT_EQ(run.crc, ZlibCrc(sample.data));
          EXPECT_EQ(run.reports, std::vector<int32_t>{static_cast<int32_t>(sample.data.size())});
        }
      }
    }
  }
}

// The input is lent by the memory it lies in up to its last block, which is read: streams that
// end just before, at and after a block's edge decode the same both ways.
TEST(InflateInPlace, StreamsEndingAroundAnInputBlockEdgeDecode) {
  for (std::size_t edge : {kInputBlockSize, 2 * kInputBlockSize}) {
    for (int level : {0, 6}) {
      auto archiveSize = [&](std::size_t size) { return ZlibDeflate(SampleText(size), level).size() + 4; };
      // The smallest text whose archive bytes reach 16 bytes before the edge, then on past it.
      std::size_t low = 1, high = 8 * edge;
      while (low < high) {
        std::size_t mid = (low + high) / 2;
        (archiveSize(mid) < edge - 16 ? low = mid + 1 : high = mid);
      }
      int tried = 0;
      for (std::size_t size = low;; size += level == 0 ? 1 : 3) {
        std::vector<uint8_t> data = SampleText(size);
        std::vector<uint8_t> stream = ZlibDeflate(data, level);
        if (stream.size() + 4 > edge + 12) break;
        SCOPED_TRACE(testing::Message() << "level " << level << ", " << stream.size() + 4 << " bytes");
        InPlaceRun run = InflateInPlace(stream, data.size());
        ASSERT_EQ(run.result, kDecodeOk);
        ASSERT_EQ(run.output, data);
        ASSERT_EQ(InflateBytes(stream).output, data);
        ++tried;
      }
      EXPECT_GT(tried, 5);
    }
  }
}

TEST(InflateInPlace, DistanceBeforeTheFirstByteReadsZeros) {
  // Once through the careful loop (a short stream) and once through the fast loop (long input).
  for (int literals : {1, 2000}) {
    BitWriter w;
    w.Bits(1, 1).Bits(1, 2);
    std::vector<uint8_t> expected;
    for (int i = 0; i < literals; ++i) {
      FixedSymbol(w, 'A' + i % 7);
      expected.push_back(static_cast<uint8_t>('A' + i % 7));
    }
    FixedMatch(w, 20, literals + 4);
    for (int i = 0; i < 20; ++i) {
      std::ptrdiff_t from = static_cast<std::ptrdiff_t>(expected.size()) - (literals + 4);
      expected.push_back(from < 0 ? 0 : expected[static_cast<std::size_t>(from)]);
    }
    for (int i = 0; i < 400; ++i) FixedSymbol(w, 'z');
    expected.insert(expected.end(), 400, 'z');
    FixedSymbol(w, 256);
    std::vector<uint8_t> stream = w.Finish();
    for (std::size_t slack : {std::size_t{0}, kInflateIntoSlack}) {  // with slack, all fast
      InPlaceRun run = InflateInPlace(stream, expected.size(), slack);
      ASSERT_EQ(run.result, kDecodeOk);
      EXPECT_EQ(run.output, expected);
      EXPECT_EQ(run.output, InflateBytes(stream).output);
    }
  }
}

// With slack the fast loop may run past the buffer's end into it: that is still an overrun, and
// the bytes that fit are the stream's.
TEST(InflateInPlace, OutputLongerThanTheBufferFailsAndShorterIsCounted) {
  std::vector<uint8_t> data = MixedData(100000);
  for (int level : {0, 6}) {
    for (std::size_t slack : {std::size_t{0}, kInflateIntoSlack}) {
      std::vector<uint8_t> stream = ZlibDeflate(data, level, Z_DEFAULT_STRATEGY);
      for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{300}, data.size() - 1}) {
        InPlaceRun run = InflateInPlace(stream, size, slack);
        EXPECT_EQ(run.result, kDecodeWriteFailed) << level << " " << size << " slack " << slack;
        EXPECT_EQ(run.produced, size) << level << " " << size << " slack " << slack;
        EXPECT_TRUE(std::equal(run.output.begin(), run.output.end(), data.begin())) << level << " " << size;
      }
      InPlaceRun longer = InflateInPlace(stream, data.size() + 5000, slack);
      EXPECT_EQ(longer.result, kDecodeOk);
      EXPECT_EQ(longer.produced, data.size());
      EXPECT_EQ(longer.output, data);
    }
  }
}

}  // namespace
}  // namespace korvex::test
