/*
 * Checks byte to code point at the edges of the special range, and UTF-8 output in each of its
 * four lengths.
 */
#include <kernel/charset.h>

#include <gtest/gtest.h>

TEST(Charset, WindowsBytesBecomeTheirCharactersInUtf8) {
  struct Case { uint8_t byte; char32_t unicode; const char* utf8; } cases[] = {
      {'A', U'A', "A"},       {0x80, 0x20AC, "\xE2\x82\xAC"}, {0x9F, 0x0178, "\xC5\xB8"},
      {0xE9, 0xE9, "\xC3\xA9"}, {0xA0, 0xA0, "\xC2\xA0"},    {0x81, 0, nullptr},
      {0x8D, 0, nullptr},      {0x8F, 0, nullptr},          {0x90, 0, nullptr}, {0x9D, 0, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(kernel::AnsiToUnicode(c.byte), c.unicode) << int(c.byte);
    // The unassigned bytes have no UTF-8 form to compare.
    if (!c.utf8) continue;
    std::string out;
    kernel::AppendUtf8(out, c.unicode);
    EXPECT_EQ(out, c.utf8) << int(c.byte);
  }
  // No single byte maps this high, so the four-byte form is tested directly.
  std::string beyondPlane;
  kernel::AppendUtf8(beyondPlane, 0x1F600);
  EXPECT_EQ(beyondPlane, "\xF0\x9F\x98\x80");
}
