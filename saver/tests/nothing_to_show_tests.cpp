// The player on a show that has nothing to put on the screen: a file that is no show, a show
// with no slides, a show of texts alone. It says so instead of showing the loading text for ever.
#include "temp_program.h"

#include <forms/widgets/application.h>
#include <show/show_file.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <memory>

#include "player_flags.h"
#include "player_window.h"

#include "qt_application.h"

using namespace saver;

namespace {

std::string record(const std::string& picture, const std::string& text) {
  Slide s{};
  s[field::ImageFile] = picture;
  s[field::OverlayText] = text;
  std::string out;
  for (const std::string& value : s) out += value + "\r\n";
  return out;
}

class NothingToShow : public saver::test::TempProgram {};

TEST_F(NothingToShow, ThePlayerSaysSoInsteadOfLoadingForEver) {
  const std::string head = "Show\r\n\r\n\r\n1000\r\n0\r\n-1\r\n0\r\n0\r\n0\r\n\r\n\r\n";
  struct Case {
    const char* what;
    std::string contents;
    bool nothing;
  };
  const Case cases[] = {
      {"a binary file", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
      {"an empty file", "", true},
      {"a show with no slides", head, true},
      {"a show of texts alone", head + record("", "Hello") + record("", ""), true},
      {"a show whose picture is missing", head + record("gone.bmp", "") + record("", ""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("show.lvd", c.contents);
    ProgramState played = state;
    played.settings.DataFileName = "show.lvd";
    ReadShow(played);
    ValidateShow(played);
    Flags() = PlayerFlags{};
    PlayerWindow window(played);
    window.Load();
    window.show();
    window.activateWindow();
    QElapsedTimer clock;
    clock.start();
    while (!window.ShowStarted() && clock.elapsed() < 3000) forms::DoEvents();
    ASSERT_TRUE(window.ShowStarted());
    window.ShowTimer().SetEnabled(false);
    const QString label = window.LoadingLabel().text();
    EXPECT_EQ(label.startsWith("This slide show has no pictures to show."), c.nothing) << label.toStdString();
    EXPECT_EQ(window.LoadingLabel().isVisible(), true);
    window.close();
  }
  // The file that is no show was answered with the program's message of a damaged file.
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown[0].text.find("corrupted"), std::string::npos) << boxes.shown[0].text;
}

}  // namespace
