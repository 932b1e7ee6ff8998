#include <host/show_switches.h>

#include <gtest/gtest.h>

using namespace saver;

TEST(WindowId, ReadsHexAndDecimalAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<unsigned long> id;
  };
  for (const Case& c : {Case{"0x1e00007", 0x1e00007ul}, Case{"0X2A", 42ul}, Case{"31457287", 31457287ul},
                        Case{"4294967295", 4294967295ul}, Case{"4294967296", std::nullopt},
                        Case{"0x100000000", std::nullopt}, Case{"0", std::nullopt}, Case{"0x", std::nullopt},
                        Case{"-5", std::nullopt}, Case{" 12", std::nullopt}, Case{"12abc", std::nullopt},
                        Case{"", std::nullopt}})
    EXPECT_EQ(ParseWindowId(c.text), c.id) << c.text;
}

TEST(ShowSwitches, WhereTheShowIsDrawn) {
  EXPECT_FALSE(ParseShowSwitches({"/s"}, nullptr).hosted);
  EXPECT_FALSE(ParseShowSwitches({}, nullptr).RequestsShow());

  ShowSwitches root = ParseShowSwitches({"-root"}, nullptr);
  EXPECT_TRUE(root.hosted);
  EXPECT_FALSE(root.windowId);  // the root window itself

  // XScreenSaver: --root with its window in hex; xsecurelock: no arguments, decimal.
  EXPECT_EQ(ParseShowSwitches({"--root"}, "0x400007").windowId, 0x400007ul);
  EXPECT_EQ(ParseShowSwitches({}, "4194311").windowId, 4194311ul);
  // The switch names the window, whatever the environment says.
  EXPECT_EQ(ParseShowSwitches({"--window-id", "99"}, "0x400007").windowId, 99ul);
  // Setup asked for explicitly stays setup.
  EXPECT_FALSE(ParseShowSwitches({"/c"}, "0x400007").hosted);
  EXPECT_FALSE(ParseShowSwitches({"/C", "/check/trip.lvd"}, "0x400007").hosted);
  // A data file under a folder starting with "c" is no "/c".
  EXPECT_TRUE(ParseShowSwitches({"/check/trip.lvd"}, "0x400007").hosted);

  EXPECT_NE(ParseShowSwitches({"--window-id"}, nullptr).error, "");
  EXPECT_NE(ParseShowSwitches({"--window-id", "lots"}, nullptr).error, "");
  EXPECT_NE(ParseShowSwitches({}, "junk").error, "");
}

TEST(ShowSwitches, WhereTheSlidesComeFrom) {
  ShowSwitches s = ParseShowSwitches({"/s", "--folder", "/pics", "--recursive", "--shuffle", "7", "--effect", "53",
                                      "--start-at", "4", "--delay", "12"},
                                     nullptr);
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.folder, "/pics");
  EXPECT_TRUE(s.recursive);
  EXPECT_TRUE(s.shuffle);
  EXPECT_EQ(s.shuffleSeed, 7u);
  EXPECT_EQ(s.effect, 53);
  EXPECT_EQ(s.startAt, 4);
  EXPECT_EQ(s.delaySeconds, 12);
  EXPECT_TRUE(s.RequestsShow());

  // A seed is optional: what follows --shuffle is a seed only when it is a number.
  ShowSwitches unseeded = ParseShowSwitches({"--shuffle", "/shows/trip.lvd"}, nullptr);
  EXPECT_TRUE(unseeded.shuffle);
  EXPECT_FALSE(unseeded.shuffleSeed);

  for (std::vector<std::string> bad : {std::vector<std::string>{"--folder"}, {"--effect", "54"}, {"--effect", "x"},
                                       {"--start-at", "-1"}, {"--start-at"}, {"--delay", "0"}, {"--delay", "33"}})
    EXPECT_NE(ParseShowSwitches(bad, nullptr).error, "") << bad[0];
}
