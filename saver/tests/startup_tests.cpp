#include "temp_program.h"

#include <app/center_window.h>
#include <app/password.h>
#include <app/player_entry.h>
#include <app/setup_entry.h>
#include <app/single_instance.h>
#include <app/startup.h>
#include <host/run_show.h>
#include <host/show_switches.h>
#include <user/user.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>

using namespace saver;

namespace {
// The windows of this program need an application object; the shared test main makes none.
class QtApplication : public ::testing::Environment {
public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

private:
  int argc_ = 1;
  char name_[16] = "startup_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] ::testing::Environment* const qtApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);
}  // namespace

// The two modes, as this test program sees them: they note what start-up had prepared.
namespace {
struct ModeCall {
  bool player = false;
  bool setup = false;
  std::string dataFile;
  int slideCount = -1;
  int cursorId = 0;
};
ModeCall lastCall;
bool setupAnswer = false;
int playerExitCode = 0;

void noteCall(bool player) {
  ModeCall call;
  call.player = player;
  call.setup = !player;
  call.dataFile = Program().dataFile();
  call.slideCount = Program().show.SlideCount();
  call.cursorId = user::StockCursorId(user::GetCursor());
  lastCall = call;
}
}  // namespace

namespace saver {
int RunPlayer() {
  noteCall(true);
  return playerExitCode;
}
bool RunSetup() {
  noteCall(false);
  return setupAnswer;
}
ShowSwitches lastSwitches;
int RunShow(ProgramState&, const ShowSwitches& switches) {
  lastSwitches = switches;
  return RunPlayer();
}
}  // namespace saver

namespace {

class Startup : public saver::test::TempProgram {
protected:
  void SetUp() override {
    TempProgram::SetUp();
    Program() = ProgramState{};
    lastCall = {};
    setupAnswer = false;
    playerExitCode = 0;
    options.executable = path("lumivpro");
    options.instanceName = path("instance.socket");
  }
  int run(std::vector<std::string> arguments) { return RunProgram(Program(), arguments, options); }

  StartupOptions options;
};

TEST_F(Startup, SetupWithNoFilesReportsTheMissingShowAndWritesNothingWithoutOk) {
  EXPECT_EQ(run({}), 0);
  EXPECT_TRUE(lastCall.setup);
  EXPECT_EQ(lastCall.dataFile, state.programFolder + "Slidedat.lvd");
  EXPECT_EQ(lastCall.cursorId, user::IDC_ARROW);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Cannot find data file.  Please open or create a new data file.");
  EXPECT_FALSE(std::filesystem::exists(path("lumivpro.ini")));
  EXPECT_EQ(Program().helpFile, state.programFolder + "lumivpro.hlp");
}

TEST_F(Startup, SetupClosedWithOkWritesSettingsAndShow) {
  setupAnswer = true;
  EXPECT_EQ(run({"/c"}), 0);
  EXPECT_TRUE(lastCall.setup);
  EXPECT_NE(readFile("lumivpro.ini").find("[Lumivane Pro]"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(path("Slidedat.lvd")));
}

TEST_F(Startup, ShowRunsThePlayerOnTheCommandLineFileAndKeepsTheSettingsAlone) {
  writeFile("lumivpro.ini", "[Lumivane Pro]\r\nDataFileName=Other.lvd\r\n");
  std::filesystem::create_directory(path("shows"));
  writeFile("shows/TRIP.LVD", "Trip\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n" + std::string(26 * 2, '\r'));
  playerExitCode = 3;
  EXPECT_EQ(run({"/S", path("shows/TRIP.LVD")}), 3);
  EXPECT_TRUE(lastCall.player);
  EXPECT_EQ(lastCall.dataFile, path("shows/TRIP.LVD"));
  EXPECT_EQ(lastCall.slideCount, 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(readFile("lumivpro.ini"), "[Lumivane Pro]\r\nDataFileName=Other.lvd\r\n");
}

TEST_F(Startup, SecondCopyBringsTheFirstForwardAndEndsBeforeReadingAnything) {
  SingleInstance first(QString::fromStdString(options.instanceName));
  int broughtForward = 0;
  first.SetBringToFront([&] { ++broughtForward; });
  ASSERT_FALSE(first.AnotherCopyIsRunning());

  writeFile("lumivpro.ini", "[Lumivane Pro]\r\nPwdEnabled=-1\r\n");
  EXPECT_EQ(run({"/s"}), 0);
  EXPECT_FALSE(lastCall.player);
  EXPECT_EQ(Program().programFolder, "");  // nothing was read
  EXPECT_EQ(Program().settings.PwdEnabled, 0);

  QElapsedTimer timer;
  timer.start();
  while (broughtForward == 0 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(broughtForward, 1);
}

// A host runs one copy per monitor: the hosted show neither asks a running copy nor listens.
TEST_F(Startup, HostedShowsRunBesideARunningCopy) {
  SingleInstance first(QString::fromStdString(options.instanceName));
  int broughtForward = 0;
  first.SetBringToFront([&] { ++broughtForward; });
  ASSERT_FALSE(first.AnotherCopyIsRunning());

  EXPECT_EQ(run({"--window-id", "0x1e00007"}), 0);
  EXPECT_TRUE(lastCall.player);
  EXPECT_EQ(lastSwitches.windowId, 0x1e00007ul);
  lastCall = {};
  EXPECT_EQ(run({"-root"}), 0);
  EXPECT_TRUE(lastCall.player);
  EXPECT_TRUE(lastSwitches.hosted);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(broughtForward, 0);
}

TEST_F(Startup, AStaleSocketFromACrashedCopyDoesNotStopTheProgram) {
  writeFile("instance.socket", "");
  EXPECT_EQ(run({"/s"}), 0);
  EXPECT_TRUE(lastCall.player);
}

TEST(CenterWindow, PlacesTheWindowInTheMiddleOfTheScreen) {
  QWidget window;
  window.resize(200, 100);
  CenterWindow(window);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  QRect frame = window.frameGeometry();
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

}  // namespace

