/*
 * Checks how command strings are taken apart and how error numbers become text. ParseCommand
 * yields a verb, a device name and the remaining words, or no command and an error number.
 * QuoteCommandArgument has to be its counterpart, so that a quoted name comes back unchanged.
 * mciGetErrorString fills a buffer of the caller's, cutting the text to fit.
 */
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
  // The device name keeps its capitals, while the verb and the unquoted words after it are
  // lowered.
  EXPECT_EQ(command->device, R"(C:\My Music\a alias x.mid)");
  EXPECT_EQ(command->rest, (std::vector<std::string>{"type", "sequencer", "alias", "scrmid"}));  // keywords and names compare without case

  command = ParseCommand(R"(open x.wav alias "type")", error);
  ASSERT_TRUE(command);
  // `rest` is {"alias", "type"} here, and `quoted` runs parallel to it. The flag lets a quoted
  // "type" serve as a name where the bare word would be a keyword.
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
    // The four words are type, sequencer, alias and the alias name. A file name that broke out of
    // its quotes would add words of its own, as the one holding "alias other type waveaudio"
    // could.
    EXPECT_EQ(command->rest.size(), 4u) << name;
  }
}

TEST(MciErrors, TextsForKnownNumbersOnly) {
  char text[128];
  EXPECT_TRUE(mmsystem::mciGetErrorString(263, text, sizeof text));
  EXPECT_STREQ(text, "The specified device is not open or is not recognized by MCI.");
  char small[8];
  EXPECT_TRUE(mmsystem::mciGetErrorString(275, small, sizeof small));
  // Eight bytes hold seven characters and the terminator, and a cut text still counts as success.
  EXPECT_STREQ(small, "Cannot ");
  EXPECT_FALSE(mmsystem::mciGetErrorString(12345, text, sizeof text));
  // An unknown number must also clear the buffer, which still held the text for 263.
  EXPECT_STREQ(text, "");
}

// The texts a user sees in the setup dialogs and the loading label, word for word as MCI gives them.
TEST(MciErrors, TextsAreTheSystemsOwn) {
  struct Case { uint32_t error; const char* text; } cases[] = {
      {268, "The output string was too large to fit in the return buffer. Increase the size of the buffer."},
      {281, "Cannot determine the device type from the given filename extension."},
      {287, "Cannot find the specified device. Make sure it is installed or that the device name is spelled correctly."},
      {290, "The specified parameter is invalid for this command."},
      {292, "The specified command requires an alias, file, driver, or device name. Please supply one."},
      {293, "The specified value for the time format is invalid. Refer to the MCI documentation for valid formats."},
      {294, "A closing double-quotation mark is missing from the parameter value. Please supply one."},
      {296, "The specified file cannot be played on the specified MCI device. The file may be corrupt, or not in the correct format."},
      {305, "Cannot specify extra characters after a string enclosed in quotation marks."},
      {306, "The specified device is not installed on the system. Use the Drivers option in Control Panel to install the device."},
  };
  for (const Case& c : cases) {
    // Room for 127 characters and the terminator; a longer text would arrive cut and fail the
    // comparison.
    char text[128];
    EXPECT_TRUE(mmsystem::mciGetErrorString(c.error, text, sizeof text)) << c.error;
    EXPECT_STREQ(text, c.text) << c.error;
  }
}
