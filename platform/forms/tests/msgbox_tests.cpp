/*
 * Drives MsgBox with recorders installed as the handler, and with none, when the output is
 * captured from standard error. The handler and the application title are shared by the whole
 * process, so each recorder is local to its test and puts the former handler back when it ends.
 * The standard error test needs that, and also that no window function has been lent.
 */
#include <forms/msgbox.h>
#include <forms/msgbox_recorder.h>

#include <gtest/gtest.h>

using namespace forms;

namespace {

TEST(MsgBox, RecorderSeesEveryBoxAndAnswersIt) {
  SetAppTitle("Lumivane Pro");
  MsgBoxRecorder boxes;
  // Queues one answer, for the first box; the later two fall back to their default buttons, OK and
  // No.
  boxes.answers = {IDNO};
  EXPECT_EQ(MsgBox("Are you sure you want to quit?", MB_YESNO | MB_ICONQUESTION, "Quit"), IDNO);
  EXPECT_EQ(MsgBox("Saved.", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_EQ(MsgBox("Go on?", MB_YESNO | MB_DEFBUTTON2), IDNO);
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].title, "Quit");
  EXPECT_EQ(boxes.shown[0].icon(), MsgIcon::Question);
  EXPECT_EQ(boxes.shown[0].answers(), (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(boxes.shown[1].title, "Lumivane Pro");
  EXPECT_EQ(boxes.shown[1].icon(), MsgIcon::Exclamation);
  EXPECT_EQ(boxes.shown[2].icon(), MsgIcon::None);
}

TEST(MsgBox, WithoutAWindowTheDefaultButtonAnswersAndTheBoxGoesToStandardError) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(MsgBox("Retry the copy?", MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONSTOP, "Copy"), IDCANCEL);
  std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("Copy: Retry the copy?"), std::string::npos);
  EXPECT_NE(written.find("Retry/Cancel"), std::string::npos);

  testing::internal::CaptureStderr();
  MsgBox("first line\r\rlast line");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("first line\n\nlast line"), std::string::npos);
}

TEST(MsgBox, RecordersNestAndRestoreTheHandler) {
  MsgBoxRecorder outer;
  {
    // Holds outer's handler as its previous one, so it must end first for outer to receive boxes
    // again.
    MsgBoxRecorder inner;
    MsgBox("inner");
    EXPECT_EQ(inner.shown.size(), 1u);
  }
  MsgBox("outer");
  EXPECT_EQ(outer.shown.size(), 1u);
  EXPECT_EQ(outer.shown[0].text, "outer");
}

}  // namespace
