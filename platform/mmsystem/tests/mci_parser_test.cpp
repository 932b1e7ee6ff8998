#include "mci_parser.h"

#include <gtest/gtest.h>

#include "mci_errors.h"
#include "mmsystem/mmsystem.h"

using namespace mmsystem::detail;

TEST(MciParser, QuotedWordsStayOneWordAndAreNoKeywords) {
  uint32_t error = 0;
  auto command = ParseCommand(R"(OPEN "C:\My Music\a alias x.mid" Type sequencer ALIAS scrMid)", error);
  ASSERT_TRUE(command) << error;
  EXPECT_EQ(command->verb, "open");
  EXPECT_EQ(command->device, R"(C:\My Music\a alias x.mid)");
  EXPECT_EQ(command->rest, (std::vector<std::string>{"type", "sequencer", "alias", "scrmid"}));  // keywords and names compare without case

  command = ParseCommand(R"(open x.wav alias "type")", error);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->rest[1], "type");
  EXPECT_TRUE(command->quoted[1]);
}

TEST(MciParser, MalformedStringsGiveTheirErrors) {
  struct Case { const char* text; uint32_t error; } cases[] = {
      {"", kMciMissingCommandString},
      {"   ", kMciMissingCommandString},
      {"play", kMciMissingDeviceName},
      {R"(open "unclosed.wav type waveaudio)", kMciNoClosingQuote},
      {R"(open "a.wav"x type waveaudio)", kMciExtraCharacters},
  };
  for (const Case& c : cases) {
    uint32_t error = 0;
    EXPECT_FALSE(ParseCommand(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(MciParser, QuotedArgumentsRoundTripWhateverTheyHold) {
  for (std::string name : {std::string("plain.mid"), std::string("/music/with blanks/a.mid"),
                           std::string("/tmp/x.mid alias other type waveaudio"), std::string("say \"hi\".mid"),
                           std::string("\"\"")}) {
    uint32_t error = 0;
    auto command = ParseCommand("open " + mmsystem::QuoteCommandArgument(name) + " type sequencer alias scrMid", error);
    ASSERT_TRUE(command) << name;
    EXPECT_EQ(command->device, name);
    EXPECT_EQ(command->rest.size(), 4u) << name;
  }
}

TEST(MciErrors, TextsForKnownNumbersOnly) {
  char text[128];
  EXPECT_TRUE(mmsystem::mciGetErrorString(263, text, sizeof text));
  EXPECT_STREQ(text, "The specified device is not open or is not recognized by MCI.");
  char small[8];
  EXPECT_TRUE(mmsystem::mciGetErrorString(275, small, sizeof small));
  EXPECT_STREQ(small, "Cannot ");
  EXPECT_FALSE(mmsystem::mciGetErrorString(12345, text, sizeof text));
  EXPECT_STREQ(text, "");
}
