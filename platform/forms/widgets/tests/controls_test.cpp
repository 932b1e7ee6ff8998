// The standard controls of the forms, under Qt's offscreen platform.
#include <forms/widgets/application.h>
#include <forms/widgets/check_box.h>
#include <forms/widgets/file_lists.h>
#include <forms/widgets/help_line.h>
#include <forms/widgets/modal_form.h>
#include <forms/widgets/popup.h>
#include <forms/widgets/step_bar.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

// Fontconfig keeps its configuration until the process ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Each test starts by making sure the application object exists, since Qt widgets can't be built
// without one. The call runs once per test in the same process, so it must bear being repeated.
// The controls are locals of each test and pass no state to the next.
class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override { forms::EnsureApplication(); }
};

TEST_F(ControlsTest, HelpLineFollowsFocusAndDescribesTheControl) {
  QWidget form;
  // The layout makes both edits children of the form, so they are deleted with it and not by hand.
  auto* layout = new QVBoxLayout(&form);
  auto* first = new QLineEdit;
  auto* second = new QLineEdit;
  layout->addWidget(first);
  layout->addWidget(second);
  form.move(400, 400);  // away from the pointer, so that only the focus moves the line
  forms::HelpLine line(&form, "  - more");
  line.Attach(first, "First field.");
  line.Attach(second, "Second field.");
  form.show();
  form.activateWindow();
  // Focus events go only to the active window, so the activation has to be handled before the
  // first setFocus.
  QApplication::processEvents();
  first->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(line.text(), "First field.  - more");
  second->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(line.text(), "Second field.  - more");
  EXPECT_EQ(second->accessibleDescription(), "Second field.");
  // A message appears without the "  - more" suffix that help texts get, and empty help leaves the
  // line empty instead of showing a lone suffix.
  line.ShowMessage("As it stands.");
  EXPECT_EQ(line.text(), "As it stands.");
  line.ShowHelp({});
  EXPECT_EQ(line.text(), "");
}

TEST_F(ControlsTest, PopupRecorderListsEntriesAndChoosesOnlyWhatIsEnabled) {
  QMenu menu;
  menu.setObjectName("mnuTest");
  QMenu* view = menu.addMenu("&View");
  int thumbnails = 0;
  QObject::connect(view->addAction("Thumbnail"), &QAction::triggered, [&] { ++thumbnails; });
  menu.addSeparator();
  QAction* paste = menu.addAction("Paste");
  paste->setEnabled(false);

  forms::PopupRecorder recorder;
  // Choices are paths of captions without the ampersand, used up one per PopupMenu call. The first
  // triggers Thumbnail; the second names the disabled Paste, so that call returns null.
  recorder.choices = {"View/Thumbnail", "Paste"};
  EXPECT_NE(forms::PopupMenu(menu), nullptr);
  EXPECT_EQ(forms::PopupMenu(menu), nullptr);
  EXPECT_EQ(thumbnails, 1);
  ASSERT_EQ(recorder.shown.size(), 2u);
  EXPECT_EQ(recorder.shown[0].title, "mnuTest");
  // A submenu is listed before its own entries and a separator as "-"; the enabled list leaves out
  // both the separator and Paste.
  EXPECT_EQ(recorder.shown[0].entries, (QStringList{"View", "View/Thumbnail", "-", "Paste"}));
  EXPECT_EQ(recorder.shown[0].enabled, (QStringList{"View", "View/Thumbnail"}));
  EXPECT_EQ(forms::FindMenuEntry(menu, "View/Nothing"), nullptr);
}

TEST_F(ControlsTest, MountTableKeepsRealFileSystemsAndUnescapesBlanks) {
  // The type alone does not decide: /boot/efi is vfat like the stick, yet only the stick is kept.
  // The table writes a blank as \040, octal for character 32.
  QString table =
      "proc /proc proc rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sda2 /boot/efi vfat rw 0 0\n"
      "/dev/sdb1 /media/My\\040Stick vfat rw 0 0\n"
      "server:/x /srv/share nfs4 rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n";
  EXPECT_EQ(forms::MountPointsFrom(table), (QStringList{"/", "/media/My Stick", "/srv/share"}));
  QStringList drives{"/home/ann", "/", "/media/My Stick"};
  EXPECT_EQ(forms::DriveOf("/home/ann/shows", drives), "/home/ann");
  // "/home/anna" starts with the letters of "/home/ann" but is not inside it, so a match must end
  // at a whole path component.
  EXPECT_EQ(forms::DriveOf("/home/anna", drives), "/");
  EXPECT_EQ(forms::DriveOf("/media/My Stick", drives), "/media/My Stick");
}

TEST_F(ControlsTest, StepBarStepsAndReportsOnlyUserChanges) {
  forms::StepBar bar(100, 30000, 50, 500);
  std::vector<int> changes;
  bar.onChange = [&](int value) { changes.push_back(value); };
  // The handler is already set, so a report from a quiet change would show up in the list. 40000
  // is held to 30000; later 1000 + 50 gives 1050, and 1050 - 500 gives 550.
  bar.SetValueQuietly(40000);
  EXPECT_EQ(bar.value(), 30000);
  bar.SetValueQuietly(1000);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar.triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(changes, (std::vector<int>{1050, 550}));
}

TEST_F(ControlsTest, CheckBoxCarriesTheProgramsFlags) {
  forms::CheckBox box("Play &Wave Files");
  EXPECT_EQ(box.accessibleName(), "Play Wave Files");
  int clicks = 0;
  box.onClick = [&](bool) { ++clicks; };
  // The flag reads back as -1, not 1, and a click takes it to 0. One click counted in the end
  // shows that setting it quietly called no handler.
  box.SetFlagQuietly(-1);
  EXPECT_EQ(box.Flag(), -1);
  box.click();
  EXPECT_EQ(box.Flag(), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(forms::CaptionText("Save && &Close"), "Save & Close");
}

TEST_F(ControlsTest, FileListShowsThePatternIgnoringCaseAndSelectsByName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"a.lvd", "B.LVD", "c.txt"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A folder whose name fits the pattern must still stay out of the list of files.
  QDir(dir.path()).mkdir("sub.lvd");
  forms::FileList list;
  list.SetPattern("*.lvd");
  list.SetFolder(dir.path());
  // The name is chosen before the list is known to be loaded, so the choice has to last until the
  // entries are there.
  list.SelectName("b.lvd");
  QElapsedTimer clock;
  clock.start();
  while (!list.Loaded() && clock.elapsed() < 5000) QApplication::processEvents();
  // The wait gives up after five seconds, so a list that never loads fails here instead of hanging
  // the run.
  ASSERT_TRUE(list.Loaded());
  EXPECT_EQ(list.Names(), (QStringList{"a.lvd", "B.LVD"}));
  EXPECT_EQ(list.CurrentName(), "B.LVD");
}

TEST_F(ControlsTest, ModalFormCentresOnTheScreenAndStaysOnIt) {
  forms::ModalForm form;
  form.resize(200, 100);
  form.CenterOnScreen(-250, -150);
  QRect area = form.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(form.frameGeometry().topLeft()));
  // Offsets are in twips, and a negative one moves the form left of the centre. The frame's width
  // is used because x() is the position of the frame, not of the client area.
  int expectedX = area.x() + (area.width() - form.frameGeometry().width()) / 2 - forms::TwipsToPixelsX(form, 250);
  EXPECT_EQ(form.x(), expectedX);
  // 100000 twips is about 69 inches (1440 to the inch), far past the right edge, so the position
  // must be held back.
  form.CenterOnScreen(100000, 0);
  EXPECT_LE(form.frameGeometry().right(), area.right());
}

}  // namespace
