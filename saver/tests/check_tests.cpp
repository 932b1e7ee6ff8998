#include "temp_program.h"

#include <app/check_command.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "run_program.h"

#include <sys/stat.h>

#include <sstream>

using namespace saver;

namespace {

class Check : public saver::test::TempProgram {
protected:
  void SetUp() override {
    TempProgram::SetUp();
    writeFile("here.bmp", "BM");
    writeFile("song.mid", "MThd");
    // Two slides: one whose picture is there (its Windows folder falls back to the program
    // folder), one whose picture and sound are missing; then the spare row.
    std::string show = "Caf\xE9 show\r\nC:\\MUSIC\\\r\nsong.mid\r\n2000\r\n-1\r\n-1\r\n-1\r\n0\r\n-1\r\n\r\n\r\n";
    Slide one{}, two{}, textOnly{}, spare{};
    textOnly[field::OverlayText] = "no picture";
    one[field::ImagePath] = "C:\\PICS\\";
    one[field::ImageFile] = "here.bmp";
    one[field::EffectNumber] = "13";
    one[field::OverlayText] = "Hello \"world\"";
    one[field::LoadTime] = "0.5";
    two[field::ImagePath] = state.programFolder;
    two[field::ImageFile] = "gone.gif";
    two[field::WavePath] = "/sounds/";
    two[field::WaveFile] = "ding.wav";
    two[field::Field23] = "x";
    for (const Slide* s : {&one, &two, &textOnly, &spare})
      for (const std::string& value : *s) show += value + "\r\n";
    writeFile("show.lvd", show);
    original = show;
  }

  int check(std::vector<std::string> arguments) {
    out.str({});
    err.str({});
    return RunCheck(state, arguments, out, err);
  }

  std::string original;
  std::ostringstream out, err;
};

TEST_F(Check, TextReportShowsWhatThePlayerWillFind) {
  ASSERT_EQ(check({path("show.lvd")}), 0);
  std::string text = out.str();
  for (const char* expected :
       {"Slide delay: 2000 ms", "Slide 0\n", "here.bmp (found)", "effect    13 Slide 4 Corner", "Hello \"world\"",
        "load 0.5", "gone.gif (MISSING)", "/sounds/ding.wav (MISSING)", "song.mid (found)",
        "Slide 2\n  picture   (none)\n", "3 slides, 1 missing pictures, 1 missing sounds\n"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(text.find("Slide 3"), std::string::npos);  // the spare row is no slide
  EXPECT_EQ(readFile("show.lvd"), original);           // the check writes nothing
  EXPECT_FALSE(std::filesystem::exists(path("lumivpro.ini")));
}

TEST_F(Check, JsonReportHasEveryRowAndField) {
  ASSERT_EQ(check({"--json", path("show.lvd")}), 0);
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
  QJsonObject root = doc.object();
  QJsonObject header = root["header"].toObject();
  EXPECT_EQ(header["Description"].toString(), QString::fromUtf8("Caf\u00e9 show"));
  EXPECT_EQ(header["SlideDelay"].toInt(), 2000);
  EXPECT_EQ(header["MidiRepeat"].toInt(), 0);
  EXPECT_EQ(root["count"].toInt(), 3);
  QJsonArray rows = root["rows"].toArray();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].toObject().size(), 26);
  EXPECT_EQ(rows[0].toObject()["OverlayText"].toString(), QString("Hello \"world\""));
  EXPECT_EQ(rows[1].toObject()["Field23"].toString(), QString("x"));
  EXPECT_EQ(rows[1].toObject()["Field17"].toString(), QString());
  EXPECT_EQ(rows[3].toObject()["ImageFile"].toString(), QString());
  QJsonObject missing = root["missing"].toObject();
  EXPECT_EQ(missing["pictures"].toInt(), 1);
  EXPECT_EQ(missing["sounds"].toInt(), 1);
  EXPECT_EQ(missing["soundPaths"].toArray()[0].toString(), QString("/sounds/ding.wav"));
  EXPECT_EQ(missing["picturePaths"].toArray()[0].toString(), QString::fromStdString(path("gone.gif")));
}

TEST_F(Check, CurrentDataFileWhenNoneIsNamedAndErrorsOnStandardError) {
  state.settings.DataFileName = "show.lvd";
  EXPECT_EQ(check({}), 0);
  EXPECT_NE(out.str().find("3 slides"), std::string::npos);

  EXPECT_EQ(check({path("missing.lvd")}), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "Cannot find data file.  Please open or create a new data file.\n");
  EXPECT_TRUE(boxes.shown.empty());

  EXPECT_EQ(check({"--bogus"}), 2);
  EXPECT_NE(err.str().find("usage"), std::string::npos);
}

TEST_F(Check, ProgramRefusesAFifoOrADeviceAtOnce) {
  ASSERT_EQ(::mkfifo(path("fifo.lvd").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", path("zero.lvd"));
  for (const char* name : {"fifo.lvd", "zero.lvd"}) {
    SCOPED_TRACE(name);
    saver::test::ProgramRun run = saver::test::RunLumivpro({"--check", path(name)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot file data file."), std::string::npos) << run.err;
  }
}

}  // namespace
