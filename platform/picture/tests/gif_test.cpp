// GIF: the first image on its logical screen, colour tables, transparency, and the damage each
// load error stands for. The fixtures are written byte by byte.
#include "picture_test_support.h"

#include <gtest/gtest.h>

namespace picture::test {
namespace {

// LZW data that a decoder must read as the given indices: every index a literal code of
// minCodeSize + 1 bits, with a clear code often enough that the code width never grows.
std::vector<std::uint8_t> LiteralLzw(const std::vector<unsigned>& indices, int minCodeSize = 3) {
  const unsigned clear = 1u << minCodeSize, end = clear + 1, width = unsigned(minCodeSize) + 1;
  std::vector<unsigned> codes = {clear};
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i > 0 && i % (clear - 4) == 0) codes.push_back(clear);
    codes.push_back(indices[i]);
  }
  codes.push_back(end);
  std::vector<std::uint8_t> packed;
  std::uint32_t buffer = 0;
  unsigned bits = 0;
  for (unsigned code : codes) {
    buffer |= code << bits;
    bits += width;
    while (bits >= 8) packed.push_back(std::uint8_t(buffer)), buffer >>= 8, bits -= 8;
  }
  if (bits) packed.push_back(std::uint8_t(buffer));
  std::vector<std::uint8_t> blocks = {std::uint8_t(minCodeSize)};
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
    blocks.push_back(std::uint8_t(n));
    blocks.insert(blocks.end(), packed.begin() + std::ptrdiff_t(at), packed.begin() + std::ptrdiff_t(at + n));
  }
  blocks.push_back(0);
  return blocks;
}

const std::uint32_t kColours[8] = {Rgb(10, 20, 30), Rgb(200, 0, 0), Rgb(0, 200, 0), Rgb(0, 0, 200),
                                   Rgb(255, 255, 0), Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(90, 90, 90)};

void Table(ByteWriter& w) {
  for (std::uint32_t c : kColours) w.u8(c >> 16).u8((c >> 8) & 0xFF).u8(c & 0xFF);
}

struct GifLayout {
  int screenWidth = 10, screenHeight = 8;
  int left = 2, top = 3, width = 6, height = 4;
  bool globalTable = true, localTable = false;
  int transparent = -1;
};

unsigned IndexAt(int x, int y) { return unsigned(x + y * 3) % 8; }

std::vector<std::uint8_t> MakeGif(const GifLayout& s) {
  ByteWriter w;
  for (char c : std::string("GIF89a")) w.u8(c);
  w.u16(unsigned(s.screenWidth)).u16(unsigned(s.screenHeight)).u8(s.globalTable ? 0x82 : 0x00).u8(0).u8(0);
  if (s.globalTable) Table(w);
  if (s.transparent >= 0) w.u8(0x21).u8(0xF9).u8(4).u8(1).u16(0).u8(unsigned(s.transparent)).u8(0);
  w.u8(0x2C).u16(unsigned(s.left)).u16(unsigned(s.top)).u16(unsigned(s.width)).u16(unsigned(s.height));
  w.u8(s.localTable ? 0x82 : 0x00);
  if (s.localTable) Table(w);
  std::vector<unsigned> indices;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) indices.push_back(IndexAt(x, y));
  w.append(LiteralLzw(indices));
  w.u8(0x3B);
  return w.bytes;
}

TEST(Gif, TheImageSitsOnItsScreenWithTransparentPixelsBlack) {
  for (bool local : {false, true}) {
    GifLayout layout;
    layout.globalTable = !local;
    layout.localTable = local;
    layout.transparent = 2;
    const DecodedPicture d = DecodeNamed(MakeGif(layout), "a.gif");
    ASSERT_EQ(d.image.width, 10);
    ASSERT_EQ(d.image.height, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= 2 && x < 8 && y >= 3 && y < 7;
        const unsigned index = inside ? IndexAt(x - 2, y - 3) : 0;
        const std::uint32_t expected = !inside || index == 2 ? 0 : kColours[index];
        ASSERT_EQ(d.image.row(y)[x], expected) << x << "," << y << (local ? " local" : " global");
      }
  }
}

TEST(Gif, AnImageReachingPastItsScreenWidensThePicture) {
  GifLayout layout;
  layout.screenWidth = 4, layout.screenHeight = 4;
  const DecodedPicture d = DecodeNamed(MakeGif(layout), "a.gif");
  EXPECT_EQ(d.image.width, 8);
  EXPECT_EQ(d.image.height, 7);
}

TEST(Gif, WithoutAnyColourTableTheIndicesAreGreys) {
  GifLayout layout;
  layout.globalTable = false;
  const DecodedPicture d = DecodeNamed(MakeGif(layout), "a.gif");
  EXPECT_EQ(d.image.row(3)[3], IndexAt(1, 0) * 0x010101u);
}

TEST(Gif, DamageGivesTheLoadErrorOfItsKind) {
  const std::vector<std::uint8_t> good = MakeGif({});
  // No image before the trailer.
  std::vector<std::uint8_t> empty(good.begin(), good.begin() + 13 + 24);
  empty.push_back(0x3B);
  EXPECT_EQ(DecodeErrorOf(empty, "a.gif"), 20007);
  // An unknown record between the header and the image.
  std::vector<std::uint8_t> stray = empty;
  stray.back() = 0x99;
  EXPECT_EQ(DecodeErrorOf(stray, "a.gif"), 20007);
  // LZW data whose second code refers to a table entry that does not exist yet.
  ByteWriter defect;
  defect.append(std::vector<std::uint8_t>(good.begin(), good.begin() + 13 + 24));
  defect.u8(0x2C).u16(0).u16(0).u16(4).u16(4).u8(0).u8(2).u8(1).u8(0x3C).u8(0).u8(0x3B);
  EXPECT_EQ(DecodeErrorOf(defect.bytes, "a.gif"), 20008);
  // Damaged LZW data in a file that goes on to its trailer: a minimum code size past 8, an end
  // code before the last pixel, data blocks that end before the end code.
  const std::size_t lzwStart = 13 + 24 + 10;
  std::vector<std::uint8_t> codeSize = good;
  codeSize[lzwStart] = 12;
  EXPECT_EQ(DecodeErrorOf(codeSize, "a.gif"), 20008) << "code size 12";
  const std::vector<std::uint8_t> head(good.begin(), good.begin() + std::ptrdiff_t(lzwStart));
  ByteWriter earlyEnd;
  earlyEnd.append(head).append(LiteralLzw({1, 2, 3, 4, 5})).u8(0x3B);
  EXPECT_EQ(DecodeErrorOf(earlyEnd.bytes, "a.gif"), 20008) << "end code after 5 of 24 pixels";
  std::vector<std::uint8_t> lzw = LiteralLzw(std::vector<unsigned>(24, 1));
  const std::size_t half = lzw[1] / 2;
  lzw[1] = std::uint8_t(half);
  lzw.resize(2 + half);
  lzw.push_back(0);
  ByteWriter shortBlocks;
  shortBlocks.append(head).append(lzw).u8(0x3B);
  EXPECT_EQ(DecodeErrorOf(shortBlocks.bytes, "a.gif"), 20008) << "blocks ending early";
  // Cut inside the image data.
  EXPECT_EQ(DecodeErrorOf({good.begin(), good.end() - 6}, "a.gif"), 20003);
  // Cut inside the screen descriptor.
  EXPECT_EQ(DecodeErrorOf({good.begin(), good.begin() + 9}, "a.gif"), 20003);
  // Cut inside an extension.
  GifLayout transparent;
  transparent.transparent = 1;
  const std::vector<std::uint8_t> withExtension = MakeGif(transparent);
  EXPECT_EQ(DecodeErrorOf({withExtension.begin(), withExtension.begin() + 13 + 24 + 4}, "a.gif"), 20003);
  // Not a GIF signature.
  std::vector<std::uint8_t> signature = good;
  signature[0] = 'X';
  EXPECT_EQ(DecodeErrorOf(signature, "a.gif"), 20010);
}

TEST(Gif, AScreenOrImageBeyondWhatCanBeHeldFailsBeforeDecoding) {
  GifLayout screen;
  screen.screenWidth = screen.screenHeight = 65535;
  EXPECT_EQ(DecodeErrorOf(MakeGif(screen), "a.gif"), 20002);
  GifLayout image;
  image.left = 65000;
  EXPECT_EQ(DecodeErrorOf(MakeGif(image), "a.gif"), 20002);
}

}  // namespace
}  // namespace picture::test
