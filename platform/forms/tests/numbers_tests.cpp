/*
 * Fixes the number rules by example. One table checks Val and IsNumeric side by side, and the
 * other tests cover a locale with a decimal comma, ties and clamping, and reading written numbers
 * back. The locale belongs to the whole process, so the test that changes it restores it at its
 * end.
 */
#include <forms/numbers.h>

#include <gtest/gtest.h>

#include <clocale>

using namespace forms;

namespace {

// One text with both expected results. The value may be nonzero although numeric is false, as for
// "1 2", where Val stops at the blank and gives 1.
struct ValCase {
  const char* text;
  double value;
  bool numeric;
};

TEST(Numbers, ValAndIsNumeric) {
  const ValCase cases[] = {
      {"", 0, false},           {"12", 12, true},          {"  -7", -7, true},      {"+3", 3, true},
      {"12abc", 12, false},     {"abc", 0, false},         {"1.5", 1.5, true},      {".5", 0.5, true},
      {"5.", 5, true},          {"-", 0, false},           {".", 0, false},         {"1e3", 1000, true},
      {"2.5D-1", 0.25, true},   {"1e", 1, false},          {"1e+", 1, false},       {" 42 ", 42, true},
      {"\t8", 8, true},         {"&H0&", 0, true},         {"&HFF&", 255, true},    {"&hff", 255, true},
      {"&HFFFF", -1, true},     {"&HFFFF&", 65535, true},  {"&H8000", -32768, true}, {"&HFFFFFF", 16777215, true},
      {"&HFFFFFFFF&", -1, true}, {"&O17", 15, true},       {"&H", 0, false},        {"&Hxyz", 0, false},
      {"&", 0, false},          {"True", 0, false},        {"1 2", 1, false},       {"1e999", 1.7976931348623157e308, true},
  };
  for (const ValCase& c : cases) {
    // The text is added to the message because all cases fail on the same line.
    EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(IsNumeric(c.text), c.numeric) << '"' << c.text << '"';
  }
}

TEST(Numbers, ReadingDoesNotDependOnTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, since a later setlocale call may overwrite the returned string.
  std::string saved = previous ? previous : "C";
  // A failed setlocale changes nothing, so skipping here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  EXPECT_DOUBLE_EQ(Val("1.5"), 1.5);
  EXPECT_EQ(NumberText(0.25), "0.25");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Numbers, RoundingTiesToEvenAndClampsTruncationTowardZero) {
  EXPECT_EQ(RoundToInteger(2.5), 2);
  EXPECT_EQ(RoundToInteger(3.5), 4);
  EXPECT_EQ(RoundToInteger(-2.5), -2);
  EXPECT_EQ(RoundToInteger(2.6), 3);
  EXPECT_EQ(RoundToInteger(1e9), 32767);
  EXPECT_EQ(RoundToInteger(-1e9), -32768);
  EXPECT_EQ(RoundToLong(1e12), 2147483647);
  EXPECT_EQ(TruncToInteger(-2.9), -2);
  EXPECT_EQ(TruncToInteger(99999), 32767);
  EXPECT_EQ(TruncToLong(3.99), 3);
}

TEST(Numbers, NumberTextReadsBackAsTheSameValue) {
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-1), "-1");
  EXPECT_EQ(NumberText(1000), "1000");
  EXPECT_EQ(NumberText(0.125), "0.125");
  // The tolerance is relative because NumberText keeps seven significant digits: 1.0 / 3 is
  // written as 0.3333333, about 3.3e-8 off, with about 3.3e-7 allowed.
  for (double v : {0.1, 1.0 / 3, 12.345678, 86399.99})
    EXPECT_NEAR(Val(NumberText(v)), v, v * 1e-6) << NumberText(v);
}

}  // namespace
