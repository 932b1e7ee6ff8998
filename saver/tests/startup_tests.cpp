/*
 * Runs the program's start-up inside the test process, on a temporary program folder, and checks
 * what it had prepared when it handed over to a mode. RunPlayer, RunSetup and RunShow are defined
 * here: they copy parts of the global program state into lastCall and return an answer the test
 * has chosen. A test therefore writes its files and sets that answer, calls run, and then looks at
 * the exit code, lastCall, the recorded message boxes and the folder. The state and the records
 * are globals, so they have to be reset between runs whose results must not mix.
 */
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

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <atomic>
#include <chrono>
#include <thread>

#include "qt_application.h"

using namespace saver;

// The two modes, as this test program sees them: they note what start-up had prepared.
namespace {
// Both flags false means that start-up ended without reaching a mode. The slide count starts at -1
// so that "never called" differs from a show with 0 slides.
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

// Copies the values out of Program() at the moment of the call, because tests replace Program()
// between runs. The cursor is noted as its stock id, which shows which cursor was set when the
// mode began.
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
// True stands for a setup window closed with OK, after which start-up is expected to write the
// settings and the show.
bool RunSetup() {
  noteCall(false);
  return setupAnswer;
}
// SetUp does not clear this, so it tells something only after a run that reached RunShow.
ShowSwitches lastSwitches;
// Goes on through RunPlayer, so a show started with switches also sets lastCall.player and returns
// playerExitCode. The state argument can be ignored because noteCall reads the global Program(),
// which is what run passes in.
int RunShow(ProgramState&, const ShowSwitches& switches) {
  lastSwitches = switches;
  return RunPlayer();
}
}  // namespace saver

namespace {

// Start-up works on the global Program(), not on the state inherited from the base class; the
// tests here use that one only for the folder they expect.
class Startup : public saver::test::TempProgram {
protected:
  // The base class must go first, since path() needs its folder. Placing both the executable and
  // the instance name in that folder keeps a run apart from other tests and from a copy the user
  // has open.
  void SetUp() override {
    TempProgram::SetUp();
    Program() = ProgramState{};
    lastCall = {};
    setupAnswer = false;
    playerExitCode = 0;
    options.executable = path("lumivpro");
    options.instanceName = path("instance.socket");
  }
  // The arguments come without the program's name, and the result is the exit code.
  int run(std::vector<std::string> arguments) { return RunProgram(Program(), arguments, options); }
  // A current show in the program folder, for "/s" without a show named.
  void haveCurrentShow() { writeFile("Slidedat.lvd", "Mine\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n"); }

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

// The setup window's preview plays the show's music through the SoundFont the settings name.
TEST_F(Startup, SetupPlaysMusicThroughTheSettingsSoundFont) {
  writeFile("lumivpro.ini", "[Lumivane Pro]\r\nSoundFont=/fonts/Chosen.sf2\r\n");
  // The variable is cleared first so that a value inherited from the shell cannot decide the
  // result.
  unsetenv("LUMIVPRO_SOUNDFONT");
  EXPECT_EQ(run({"/c"}), 0);
  EXPECT_TRUE(lastCall.setup);
  const char* font = std::getenv("LUMIVPRO_SOUNDFONT");
  EXPECT_STREQ(font ? font : "", "/fonts/Chosen.sf2");
  // The environment belongs to the whole process, so the value would otherwise reach later tests.
  unsetenv("LUMIVPRO_SOUNDFONT");
}

TEST_F(Startup, ShowRunsThePlayerOnTheCommandLineFileAndKeepsTheSettingsAlone) {
  // The settings name a different show, so the checks below can tell that the command line wins
  // and that the settings file stays the same byte for byte.
  writeFile("lumivpro.ini", "[Lumivane Pro]\r\nDataFileName=Other.lvd\r\n");
  std::filesystem::create_directory(path("my shows"));
  writeFile("my shows/TRIP 2.LVD", "Trip\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n" + std::string(26 * 2, '\r'));
  // A code other than the usual 0 proves that the player's result is passed on.
  playerExitCode = 3;
  EXPECT_EQ(run({"/S", path("my shows/TRIP 2.LVD")}), 3);
  EXPECT_TRUE(lastCall.player);
  EXPECT_EQ(lastCall.dataFile, path("my shows/TRIP 2.LVD"));
  EXPECT_EQ(lastCall.slideCount, 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(readFile("lumivpro.ini"), "[Lumivane Pro]\r\nDataFileName=Other.lvd\r\n");
}

TEST_F(Startup, ShowOnAFifoStartsWithAnEmptyShowInsteadOfWaiting) {
  const std::string fifo = path("named.lvd");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Should the open wait for a writer, one comes after a while, so the test fails rather than hangs.
  std::atomic<bool> finished{false}, rescued{false};
  // Waits up to about 5 seconds (100 times 50 ms). A non-blocking open for writing fails at once
  // when nobody is reading the FIFO, so this thread cannot hang itself; if start-up is stuck in
  // its open, the writer releases it and the close then gives it end of file.
  std::thread rescuer([&] {
    for (int i = 0; i < 100 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (finished) return;
    rescued = true;
    int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  EXPECT_EQ(run({"/s", fifo}), 0);
  // Set before the join, so that the thread leaves after at most one more sleep. Only after the
  // join is the value of rescued final.
  finished = true;
  rescuer.join();
  EXPECT_FALSE(rescued);
  EXPECT_TRUE(lastCall.player);
  EXPECT_EQ(lastCall.slideCount, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text.substr(0, 23), "Cannot file data file. ");
}

// With no show named and none current, "/s" plays the demo show found beside the program,
// installed or in a build tree, and leaves the user's settings alone; with no demo it says what
// to do and plays nothing.
TEST_F(Startup, ShowWithNoShowAtAllPlaysTheDemoOrSaysWhatToDo) {
  const std::string demoShow = "Demo\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\nhere/\r\npic.bmp\r\n" +
                               std::string(24 * 2, '\r');
  // Both are relative to the folder above bin, where the executable is placed: first the installed
  // layout, then the build tree.
  const char* layouts[] = {"share/lumivpro/demo/Demo.lvd", "demo/Demo.lvd"};
  std::filesystem::create_directories(path("bin"));
  options.executable = path("bin/lumivpro");
  for (const char* demo : layouts) {
    SCOPED_TRACE(demo);
    // Each round starts from a fresh state and record, so the first layout's success cannot hide a
    // failure of the second.
    Program() = ProgramState{};
    lastCall = {};
    std::filesystem::create_directories(std::filesystem::path(path(demo)).parent_path());
    writeFile(demo, demoShow);
    EXPECT_EQ(run({"/s"}), 0);
    EXPECT_TRUE(lastCall.player);
    EXPECT_EQ(lastCall.dataFile, path(demo));
    EXPECT_EQ(lastCall.slideCount, 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(path("bin/lumivpro.ini")));
    // Leaves the next round only its own demo to find, and leaves none for the run after the loop.
    std::filesystem::remove(path(demo));
  }

  Program() = ProgramState{};
  lastCall = {};
  EXPECT_EQ(run({"/s"}), 1);
  EXPECT_FALSE(lastCall.player);
  // The boxes are not cleared in this test, so a count of 1 also relies on both rounds having
  // shown none.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "Lumivane Pro");
  EXPECT_NE(boxes.shown[0].text.find("There is no slide show to play."), std::string::npos);

  // A current show of the user's own plays rather than the demo.
  writeFile("share/lumivpro/demo/Demo.lvd", demoShow);
  // The program folder is bin here, beside the executable, so the user's show goes there and not
  // into the test's top folder.
  writeFile("bin/Slidedat.lvd", "Mine\r\n\r\n\r\n1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n\r\n");
  Program() = ProgramState{};
  EXPECT_EQ(run({"/s"}), 0);
  EXPECT_EQ(lastCall.dataFile, path("bin/Slidedat.lvd"));
}

TEST_F(Startup, SecondCopyBringsTheFirstForwardAndEndsBeforeReadingAnything) {
  SingleInstance first(QString::fromStdString(options.instanceName));
  int broughtForward = 0;
  first.SetBringToFront([&] { ++broughtForward; });
  ASSERT_FALSE(first.AnotherCopyIsRunning());

  // A non-zero value in the file makes the check for 0 below meaningful: had start-up read the
  // settings, PwdEnabled would have changed.
  writeFile("lumivpro.ini", "[Lumivane Pro]\r\nPwdEnabled=-1\r\n");
  EXPECT_EQ(run({"/s"}), 0);
  EXPECT_FALSE(lastCall.player);
  EXPECT_EQ(Program().programFolder, "");  // nothing was read
  EXPECT_EQ(Program().settings.PwdEnabled, 0);

  // The request arrives through the Qt event loop, which does not run by itself in a test, so
  // events are processed until the callback has run or 5 seconds are over.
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
  // Cleared so that the second hosted run has to set the player flag itself.
  lastCall = {};
  EXPECT_EQ(run({"-root"}), 0);
  EXPECT_TRUE(lastCall.player);
  EXPECT_TRUE(lastSwitches.hosted);
  // Gives a request sent by mistake the chance to arrive before the count is checked.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(broughtForward, 0);
}

// Another user binds the name first, in a folder anyone may write to: the show runs all the same.
TEST_F(Startup, ACopyOfAnotherUserHoldingTheNameDoesNotStopTheShow) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a server as another user";
  std::filesystem::create_directory(path("shared"));
  // World-writable with the sticky bit, so the child can create its socket here after giving up
  // root.
  std::filesystem::permissions(path("shared"), std::filesystem::perms(01777));
  options.instanceName = path("shared/instance.socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and the copy leaves out the last byte, so the path stays terminated.
  std::strncpy(address.sun_path, options.instanceName.c_str(), sizeof address.sun_path - 1);
  // The child reports through this pipe once it is listening; without the wait, start-up could
  // take the name first.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t stranger = ::fork();
  ASSERT_GE(stranger, 0);
  if (stranger == 0) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The group has to change before the user, because a process that has given up root may no
    // longer change its group. The first step that fails skips the rest and is reported as '0'.
    bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
              ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0;
    char c = ok ? '1' : '0';
    (void)!::write(ready[1], &c, 1);
    // Each client is accepted and dropped without an answer. The loop has no end, so the child
    // never returns into the test framework and runs until the parent kills it.
    for (;;) {
      int client = ::accept(fd, nullptr, nullptr);
      if (client >= 0) ::close(client);
    }
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(c, '1');
  haveCurrentShow();
  // Kept in a variable so that the child is killed and reaped before the result is checked.
  int exitCode = run({"/s"});
  ::kill(stranger, SIGKILL);
  ::waitpid(stranger, nullptr, 0);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(lastCall.player);
}

TEST_F(Startup, AStaleSocketFromACrashedCopyDoesNotStopTheProgram) {
  // An ordinary empty file takes the socket's place, so the path exists but nothing can answer on
  // it.
  writeFile("instance.socket", "");
  haveCurrentShow();
  EXPECT_EQ(run({"/s"}), 0);
  EXPECT_TRUE(lastCall.player);
}

TEST(CenterWindow, PlacesTheWindowInTheMiddleOfTheScreen) {
  QWidget window;
  window.resize(200, 100);
  CenterWindow(window);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  QRect frame = window.frameGeometry();
  // One pixel of tolerance, because QRect::center rounds to whole pixels: a width of 200 starting
  // at 0 gives 99, not 99.5.
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

}  // namespace

