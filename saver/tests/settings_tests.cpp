/*
 * Checks that the settings file is read, repaired and written back as the program needs, and that
 * the password kept in it holds up. Tests put an ini file in a temporary program folder, run
 * ReadSettings on the fixture's state, then look at the fields or at the text WriteSettings leaves
 * on disk. One state often serves several reads in a row, so a read must replace what the last one
 * left. A second ProgramState pointed at the same folder plays the next start of the program and
 * can know only what the file holds.
 */
#include "temp_program.h"

#include <app/command_line.h>
#include <app/password.h>
#include <app/settings.h>

#include <sys/stat.h>

#include <random>

using namespace saver;

namespace {

class SettingsFile : public saver::test::TempProgram {
protected:
  // The section line goes in front here, so callers pass only key lines, each with its own CR LF.
  void writeSettings(const std::string& body) { writeFile("lumivpro.ini", "[Lumivane Pro]\r\n" + body); }
};

TEST_F(SettingsFile, NoSettingsFileGivesEveryDefault) {
  // A value set beforehand shows that reading overwrites a field with its default and does not
  // merely fill empty ones.
  state.settings.DataFilePath = "stale";
  ReadSettings(state);
  const auto& s = state.settings;
  EXPECT_EQ(s.DataFilePath, state.programFolder);
  EXPECT_EQ(s.DataFileName, "Slidedat.lvd");
  // The two last paths come back with a blank appended, even when they are the default; the other
  // folders do not.
  EXPECT_EQ(s.LastPath1, state.programFolder + " ");
  EXPECT_EQ(s.LastPath2, state.programFolder + " ");
  EXPECT_EQ(s.IEditPath, state.programFolder);
  EXPECT_EQ(s.SEditName, "");
  EXPECT_FALSE(PasswordIsSet(s));
  // With nothing stored the empty text matches. A damaged value must not behave like this.
  EXPECT_TRUE(PasswordMatches(s, ""));
  EXPECT_EQ(s.PwdEnabled, 0);
  EXPECT_EQ(s.PwdMessage1, kDefaultPwdMessage1);
  EXPECT_EQ(s.PwdMessage2, kDefaultPwdMessage2);
  EXPECT_EQ(s.WaveVol, 0);
  EXPECT_EQ(s.MidiVol, 0);
  EXPECT_EQ(s.ClearDesk, 0);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SettingsFile, HandWrittenFileFromTheOldPlatform) {
  writeSettings(
      "DataFilePath=/shows/\r\nDataFileName=Holiday.lvd\r\nLastPath1=/pics\r\nIEditName=gimp\r\n"
      "PwdEnabled=True\r\nShowThumbs=-1\r\nSelSpec=3.6\r\nWaveVol=&H8000&\r\nMidiVol=40000\r\n"
      "ClearDesk=yes\r\nPwdMessage1=Go away.\r\n");
  ReadSettings(state);
  const auto& s = state.settings;
  EXPECT_EQ(s.DataFilePath, "/shows/");
  EXPECT_EQ(s.DataFileName, "Holiday.lvd");
  EXPECT_EQ(s.LastPath1, "/pics ");
  EXPECT_EQ(s.IEditName, "gimp");
  EXPECT_EQ(s.PwdEnabled, -1);
  EXPECT_EQ(s.ShowThumbs, -1);
  // 3.6 is rounded to the nearest whole number, not cut to 3.
  EXPECT_EQ(s.SelSpec, 4);
  // Hexadecimal between &H and &: 8 * 4096 = 32768, kept positive and not wrapped to -32768 as a
  // signed 16-bit number would be.
  EXPECT_EQ(s.WaveVol, 32768);
  EXPECT_EQ(s.MidiVol, 40000);
  EXPECT_EQ(s.ClearDesk, 0);  // no number reads as 0
  EXPECT_EQ(s.PwdMessage1, "Go away.");
}

TEST_F(SettingsFile, FlagsReadInEveryFormTheyWereWritten) {
  // Both spellings of True give -1, and an empty value gives 0.
  const std::pair<const char*, int> cases[] = {{"-1", -1}, {"0", 0}, {"True", -1}, {"False", 0}, {"true", -1}, {"", 0}};
  for (auto [text, expected] : cases) {
    writeSettings(std::string("PwdEnabled=") + text + "\r\n");
    ReadSettings(state);
    EXPECT_EQ(state.settings.PwdEnabled, expected) << text;
  }
}

TEST_F(SettingsFile, WrittenInOrderAndReadBack) {
  // Fills every field with its default first, so that the lines not set below have known values
  // when written.
  ReadSettings(state);
  state.settings.DataFileName = "Other.lvd";
  state.settings.PwdEnabled = -1;
  state.settings.WaveVol = 65535;
  state.settings.PwdMessage2 = "Nope.";
  WriteSettings(state);
  std::string text = readFile("lumivpro.ini");
  const char* order[] = {"DataFilePath=", "DataFileName=Other.lvd", "LastPath1=", "LastPath2=", "IEditPath=",
                         "SEditPath=", "IEditName=", "SEditName=", "PlayLength=", "PwdEnabled=-1",
                         "PwdMessage1=", "PwdMessage2=Nope.", "ShowThumbs=0", "SelSpec=0", "WaveVol=65535",
                         "MidiVol=0", "ClearDesk=0"};
  // Each search starts at the previous hit, so a key that stands before its predecessor counts as
  // missing.
  std::size_t at = 0;
  for (const char* key : order) {
    std::size_t found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
    at = found;
  }
  // Only the folder is carried over, so whatever matches below must have come from the file.
  ProgramState again;
  again.programFolder = state.programFolder;
  ReadSettings(again);
  EXPECT_EQ(again.settings.DataFileName, "Other.lvd");
  EXPECT_EQ(again.settings.LastPath1, state.settings.LastPath1);  // the appended blank does not pile up
  EXPECT_EQ(again.settings.WaveVol, 65535);
  EXPECT_EQ(again.settings.PwdEnabled, -1);
}

TEST_F(SettingsFile, CommandLineDataFileIsNeitherReadNorWritten) {
  writeSettings("DataFilePath=/old/\r\nDataFileName=Old.lvd\r\n");
  state.commandLine = "/s /shows/HOLIDAY.LVD";
  // Has to come before ReadSettings, which must already know that the command line named a data
  // file.
  ParseCommandLine(state);
  ReadSettings(state);
  EXPECT_EQ(state.settings.DataFilePath, "/shows/");
  EXPECT_EQ(state.settings.DataFileName, "HOLIDAY.LVD");
  WriteSettings(state);
  // The state now holds the show from the command line, yet the file must keep the user's own
  // choice.
  std::string text = readFile("lumivpro.ini");
  EXPECT_NE(text.find("DataFilePath=/old/"), std::string::npos);
  EXPECT_NE(text.find("DataFileName=Old.lvd"), std::string::npos);
}

TEST_F(SettingsFile, HostileFileNeverCrashesAndIsKeptByTheRewrite) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(11);
  std::string garbage(200000, '\0');
  for (char& c : garbage) c = char(random());
  // The last line is 10 MB long and has no line end; the rewrite has to add its section after it.
  garbage += "\n" + std::string(10 * 1024 * 1024, 'y');
  writeFile("lumivpro.ini", garbage);
  ReadSettings(state);
  EXPECT_EQ(state.settings.DataFileName, "Slidedat.lvd");
  EXPECT_FALSE(PasswordIsSet(state.settings));
  WriteSettings(state);
  std::string after = readFile("lumivpro.ini");
  EXPECT_TRUE(after.starts_with(garbage));  // every byte the user had is still there
  EXPECT_NE(after.find("[Lumivane Pro]"), std::string::npos);
}

// Each hash costs a deliberate fraction of a second, so the password cases share few of them.
TEST_F(SettingsFile, DigitFormPasswordIsRewrittenHashedAsSoonAsItIsRead) {
  // "abc" as character codes, with two stray digits at the end that make no character.
  writeSettings("PlayLength=09709809912\r\nPwdEnabled=-1\r\n");
  ::chmod(path("lumivpro.ini").c_str(), 0644);
  ReadSettings(state, false);  // a command that writes nothing leaves it for later
  EXPECT_NE(readFile("lumivpro.ini").find("09709809912"), std::string::npos);

  // The default call converts the value at once: 097, 098 and 099 become a, b and c, and the
  // leftover 12 is dropped without marking the password damaged.
  ReadSettings(state);
  ASSERT_TRUE(PasswordIsSet(state.settings));
  EXPECT_FALSE(PasswordIsDamaged(state.settings));
  EXPECT_TRUE(PasswordMatches(state.settings, "abc"));
  EXPECT_FALSE(PasswordMatches(state.settings, "ABC"));
  std::string text = readFile("lumivpro.ini");
  EXPECT_EQ(text.find("097098099"), std::string::npos);
  EXPECT_NE(text.find("PlayLength=" + state.settings.PasswordHash), std::string::npos);
  // The file was made 0644 above; the rewrite must leave it readable by its owner alone.
  EXPECT_EQ(std::filesystem::status(path("lumivpro.ini")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0600));

  ProgramState again;
  again.programFolder = state.programFolder;
  ReadSettings(again);
  // Equal hashes show that the second read took the stored hash as it was; hashing again would
  // have drawn a new salt.
  EXPECT_EQ(again.settings.PasswordHash, state.settings.PasswordHash);
  EXPECT_TRUE(PasswordMatches(again.settings, "abc"));
}

TEST_F(SettingsFile, UnusableStoredPasswordFailsClosedAndIsWrittenBackAsItWas) {
  // A damaged hash, digit forms without one whole character or with a code that is none, and
  // text in neither form: nothing matches, the empty text least of all.
  for (const char* value : {"$argon2id$garbage", "$argon2i$v=19$m=1", "12", "000065", "300", "065x", "abc"}) {
    SCOPED_TRACE(value);
    writeSettings(std::string("PlayLength=") + value + "\r\nPwdEnabled=-1\r\n");
    ReadSettings(state);
    EXPECT_TRUE(PasswordIsDamaged(state.settings));
    EXPECT_TRUE(PasswordIsSet(state.settings));
    // The stored text typed back must not open it either. "A" is code 065, which a reader that
    // skipped the bad parts of 000065 or 065x would accept.
    for (const char* typed : {"", value, "A"}) EXPECT_FALSE(PasswordMatches(state.settings, typed)) << typed;
    WriteSettings(state);
    // The CR LF right behind the value shows that nothing was added to it or cut from it.
    EXPECT_NE(readFile("lumivpro.ini").find(std::string("PlayLength=") + value + "\r\n"), std::string::npos);
  }
  // An empty value means no password, which is not damage.
  EXPECT_FALSE(ReadStoredPassword("").damaged);
  // Setting a new password is the way out of the damaged state.
  SetPassword(state.settings, "new");
  EXPECT_FALSE(PasswordIsDamaged(state.settings));
  EXPECT_TRUE(PasswordMatches(state.settings, "new"));
}

TEST_F(SettingsFile, SetPasswordSaltsEveryHashAndEmptyClears) {
  saver::Settings first, second;
  SetPassword(first, "Open Sesame ");
  SetPassword(second, "Open Sesame ");
  // The same text gives two different hashes, so a password can be checked only through
  // PasswordMatches, not by comparing hashes.
  EXPECT_NE(first.PasswordHash, second.PasswordHash);
  EXPECT_EQ(first.PasswordHash.find("Sesame"), std::string::npos);
  EXPECT_TRUE(PasswordMatches(second, "Open Sesame "));
  EXPECT_FALSE(PasswordMatches(first, ""));
  SetPassword(first, "");
  EXPECT_FALSE(PasswordIsSet(first));
}

}  // namespace
