/*
 * Runs the show check on small data files written to a temporary folder and compares its text
 * report, JSON report, error text and status with what the file holds. Most tests call RunCheck in
 * this process through the fixture's check(), which captures both output streams. One test also
 * reads each file with ReadShow, so the check and the player are held to the same slide count. The
 * last one starts the program itself.
 */
#include "temp_program.h"

#include <app/check_command.h>
#include <app/state.h>
#include <show/show_file.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "run_program.h"

#include <sys/stat.h>

#include <sstream>

using namespace saver;

namespace {

// Writes a show of an 11-line header and four rows, together with the picture and the tune that
// are meant to be found. Tests change `state` freely, since each has its own fixture object.
class Check : public saver::test::TempProgram {
protected:
  void SetUp() override {
    TempProgram::SetUp();
    // The tests only need these two files to exist, so a few leading bytes are enough.
    writeFile("here.bmp", "BM");
    writeFile("song.mid", "MThd");
    // Two slides: one whose picture is there (its Windows folder falls back to the program
    // folder), one whose picture and sound are missing; then the spare row.
    std::string show = "Caf\xE9 show\r\nC:\\MUSIC\\\r\nsong.mid\r\n2000\r\n-1\r\n-1\r\n-1\r\n0\r\n-1\r\n\r\n\r\n";
    // The braces leave every field empty, so a field not set below tests how the check treats an
    // empty line.
    Slide one{}, two{}, textOnly{}, spare{};
    textOnly[field::OverlayText] = "no picture";
    one[field::ImagePath] = "C:\\PICS\\";
    one[field::ImageFile] = "here.bmp";
    one[field::EffectNumber] = "13";
    one[field::OverlayText] = "Hello \"world\"";
    one[field::LoadTime] = "0.5";
    two[field::ImagePath] = "/photos/";
    two[field::ImageFile] = "gone.gif";
    two[field::WavePath] = "/sounds/";
    two[field::WaveFile] = "ding.wav";
    two[field::Field23] = "x";
    // The order here fixes the row numbers the tests use: 0 is the found picture, 1 the missing
    // one, 2 the text alone and 3 the spare row. Each field becomes one line.
    for (const Slide* s : {&one, &two, &textOnly, &spare})
      for (const std::string& value : *s) show += value + "\r\n";
    writeFile("show.lvd", show);
    original = show;
  }

  // Empties both streams first, so a test can run several checks and each sees only its own
  // output. `state` is not reset between them.
  int check(std::vector<std::string> arguments) {
    out.str({});
    err.str({});
    return RunCheck(state, arguments, out, err);
  }

  // The exact bytes of show.lvd, kept to prove that a check leaves the file alone.
  std::string original;
  std::ostringstream out, err;
};

TEST_F(Check, TextReportShowsWhatThePlayerWillFind) {
  // Missing pictures and sounds are reported but do not make the check fail; the status stays 0.
  ASSERT_EQ(check({path("show.lvd")}), 0);
  std::string text = out.str();
  // Each piece is searched for by itself, so neither their order nor the text between them is
  // tested. The row with only overlay text still counts, which makes 3 slides of 4 rows.
  for (const std::string& expected : std::initializer_list<std::string>{
           "Slide delay: 2000 ms", "Slide 0\n", "here.bmp (found)", "effect    13 Slide 4 Corner", "Hello \"world\"",
        "load 0.5 s  effect (not measured)  overlay (not measured)", "grain 2", "gone.gif (MISSING; looked for /photos/gone.gif, then " + path("gone.gif") + ")",
        "UseTransitions on  UseOverlay on", "MidiRepeat off", "/sounds/ding.wav (MISSING)", "song.mid (found)",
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
  // The file holds the single byte E9 for the accented letter; the JSON must carry it as the
  // proper Unicode character.
  EXPECT_EQ(header["Description"].toString(), QString::fromUtf8("Caf\u00e9 show"));
  EXPECT_EQ(header["SlideDelay"].toInt(), 2000);
  // Comparing with a QJsonValue tests the type as well: toBool() would also give false for a
  // missing key or for a text.
  EXPECT_EQ(header["MidiRepeat"], QJsonValue(false));
  EXPECT_EQ(header["UseOverlay"], QJsonValue(true));
  // `count` leaves the spare row out, while `rows` has it, hence 3 and 4.
  EXPECT_EQ(root["count"].toInt(), 3);
  QJsonArray rows = root["rows"].toArray();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].toObject().size(), 26);
  EXPECT_EQ(rows[0].toObject()["OverlayText"].toString(), QString("Hello \"world\""));
  EXPECT_EQ(rows[1].toObject()["Field23"].toString(), QString("x"));
  EXPECT_EQ(rows[1].toObject()["Field17"].toString(), QString());
  EXPECT_EQ(rows[3].toObject()["ImageFile"].toString(), QString());
  // One type per field: numbers as the player takes them, switches as booleans, a time not yet
  // measured as null.
  const QJsonObject first = rows[0].toObject(), second = rows[1].toObject();
  // The file holds the text "13"; the report must give a number, and a JSON string would fail
  // here.
  EXPECT_EQ(first["EffectNumber"], QJsonValue(13));
  EXPECT_EQ(first["EffectGrain"], QJsonValue(2));  // repaired from empty
  EXPECT_EQ(first["OverlayColor"], QJsonValue(0));
  EXPECT_EQ(first["ClearFirst"], QJsonValue(false));
  EXPECT_EQ(first["OverlayShadow"], QJsonValue(false));
  EXPECT_EQ(first["LoadTime"], QJsonValue(0.5));
  EXPECT_EQ(first["TimeOffset"], QJsonValue(0));
  // An empty LoadTime means not measured and must not turn into 0, unlike the equally empty
  // TimeOffset above.
  EXPECT_TRUE(second["LoadTime"].isNull());
  EXPECT_EQ(second["Position"], QJsonValue("Ctr"));
  // Runs over all four rows, so even the spare one must give numbers for these fields, which the
  // file leaves empty.
  for (const QJsonValue& row : rows)
    for (const char* key : {"EffectDelay", "OverlayFontSize", "OverlayMode", "OverlayAngle", "OverlayDelay"})
      EXPECT_TRUE(row.toObject()[key].isDouble()) << key;
  QJsonObject missing = root["missing"].toObject();
  EXPECT_EQ(missing["pictures"].toInt(), 1);
  EXPECT_EQ(missing["sounds"].toInt(), 1);
  EXPECT_EQ(missing["soundPaths"].toArray()[0].toString(), QString("/sounds/ding.wav"));
  // A missing picture is listed under the last place tried, the program folder, and not under the
  // /photos/ its row names.
  EXPECT_EQ(missing["picturePaths"].toArray()[0].toString(), QString::fromStdString(path("gone.gif")));
}

TEST_F(Check, CurrentDataFileWhenNoneIsNamedAndErrorsOnStandardError) {
  // With no file among the arguments, the check takes the one named in the settings. The calls
  // below name their own file, which goes before this setting.
  state.settings.DataFileName = "show.lvd";
  EXPECT_EQ(check({}), 0);
  EXPECT_NE(out.str().find("3 slides"), std::string::npos);

  EXPECT_EQ(check({path("missing.lvd")}), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "Cannot find data file.  Please open or create a new data file.\n");
  // Errors of the check go to standard error and must not open a message box.
  EXPECT_TRUE(boxes.shown.empty());

  // Damaged: what could be read is reported, and the check fails.
  EXPECT_EQ(check({"/proc/self/mem"}), 1);
  // Opening this file works, but reading from its start fails because nothing is mapped at address
  // 0. That gives a read error after a successful open.
  EXPECT_NE(err.str().find("has been corrupted"), std::string::npos);
  EXPECT_NE(out.str().find("Show: /proc/self/mem"), std::string::npos);

  // The length is given because the text holds zero bytes; without it the string would end after
  // three characters.
  writeFile("picture.lvd", std::string("BM\x36\0\0\0\0\0", 8));
  EXPECT_EQ(check({path("picture.lvd")}), 1);
  // A file that is no show gives no report at all, unlike the damaged one above.
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find(path("picture.lvd") + " is not a slide show"), std::string::npos) << err.str();

  // Wrong usage has its own status, 2, apart from the 1 for a file that cannot be used.
  EXPECT_EQ(check({"--bogus"}), 2);
  EXPECT_NE(err.str().find("usage"), std::string::npos);
}

// The player walks rows 0..N (its last row is the slide count) and shows every one that names
// a picture; the check must count the same slides, with or without the spare last row.
std::size_t rowsThePlayerShows(const Show& show) {
  std::size_t shown = 0;
  // The bound is inclusive, since SlideCount() is the last row's index. Each comparison adds 0 or
  // 1, so rows "a.bmp", "b.bmp" and a spare one give 2.
  for (int row = 0; row <= show.SlideCount(); ++row) shown += !show.slides[std::size_t(row)][field::ImageFile].empty();
  return shown;
}

TEST_F(Check, CountsTheSlidesThePlayerShows) {
  const std::string head = "Show\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n";
  // Builds one full record with only the picture name filled in. An empty name therefore gives the
  // spare row.
  auto slide = [](const char* picture) {
    Slide s{};
    s[field::ImageFile] = picture;
    std::string out;
    for (const std::string& v : s) out += v + "\r\n";
    return out;
  };
  const std::string spare = slide("");
  std::string lfOnly = head + slide("a.bmp") + slide("b.bmp");
  std::erase(lfOnly, '\r');
  // The cut record ends after two lines, so its other fields have no line at all. The last case
  // has no record whatever.
  const std::pair<const char*, std::string> shows[] = {
      {"with the spare row", head + slide("a.bmp") + slide("b.bmp") + spare},
      {"without the spare row", head + slide("a.bmp") + slide("b.bmp")},
      {"one slide, no spare row", head + slide("a.bmp")},
      {"the last record cut short", head + slide("a.bmp") + "\r\nb.bmp\r\n"},
      {"LF line ends, no spare row", lfOnly},
      {"only the header", head},
  };
  for (const auto& [what, contents] : shows) {
    SCOPED_TRACE(what);
    writeFile("table.lvd", contents);
    // The player's own reading of the same file, which the check does not keep.
    ProgramState player = state;
    // ReadShow finds its file through the settings, so folder and name are set on the copy and
    // `state` keeps its own.
    player.settings.DataFilePath = path("");
    player.settings.DataFileName = "table.lvd";
    ASSERT_EQ(ReadShow(player), 0);
    ASSERT_EQ(check({"--json", path("table.lvd")}), 0);
    QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    // The expected count comes from the player's reading and not from a written number, so a
    // change to only one of the two readers shows up here.
    EXPECT_EQ(std::size_t(root["count"].toInt()), rowsThePlayerShows(player.show));
    // The same file again as text; the status was already asserted in the JSON run.
    check({path("table.lvd")});
    EXPECT_NE(out.str().find(std::to_string(rowsThePlayerShows(player.show)) + " slides,"), std::string::npos)
        << out.str();
  }
}

// The missing names are kept by the part they share with the one before; each must come back
// whole: shorter after longer, a name of its own, one past 127 bytes, the same one twice.
TEST_F(Check, MissingPicturesAreListedWhole) {
  const std::string head = "Show\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n";
  // 304 characters with the extension, well past the 127 bytes named above.
  const std::string longName = std::string(300, 'n') + ".bmp";
  const std::vector<std::pair<std::string, std::string>> pictures = {
      {"/photos/2026/", "beach.gif"}, {"/photos/2026/", "be.gif"}, {"/other/", longName},
      {"/other/", longName},          {"/photos/", "z.gif"}};
  std::string show = head;
  for (const auto& [folder, name] : pictures) {
    Slide s{};
    s[field::ImagePath] = folder;
    s[field::ImageFile] = name;
    for (const std::string& v : s) show += v + "\r\n";
  }
  writeFile("many.lvd", show);
  ASSERT_EQ(check({"--json", path("many.lvd")}), 0);
  QJsonArray listed = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object()["missing"]
                          .toObject()["picturePaths"].toArray();
  // Five rows must give five paths: the repeated name is listed twice. Asserting the size first
  // keeps the loop within the array.
  ASSERT_EQ(listed.size(), qsizetype(pictures.size()));
  // Paths come in row order and lie in the program folder, the last place tried. So "be.gif" after
  // "beach.gif" shares everything up to "be" with it.
  for (std::size_t i = 0; i < pictures.size(); ++i)
    EXPECT_EQ(listed[qsizetype(i)].toString().toStdString(), path(pictures[i].second)) << i;
}

TEST_F(Check, ProgramRefusesAFifoOrADeviceAtOnce) {
  // Nothing ever writes to this FIFO, so a plain blocking open would hang.
  ASSERT_EQ(::mkfifo(path("fifo.lvd").c_str(), 0600), 0);
  // The link gives an endless device an ordinary .lvd name, so the refusal has to look at what the
  // name leads to.
  std::filesystem::create_symlink("/dev/zero", path("zero.lvd"));
  for (const char* name : {"fifo.lvd", "zero.lvd"}) {
    SCOPED_TRACE(name);
    saver::test::ProgramRun run = saver::test::RunLumivpro({"--check", path(name)});
    EXPECT_EQ(run.status, 1);
    // "Cannot file" is the wording of the message table, so the search text must keep it.
    EXPECT_NE(run.err.find("Cannot file data file."), std::string::npos) << run.err;
  }
}

}  // namespace
