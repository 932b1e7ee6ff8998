// The exit password prompt with a stored password that cannot be used.
#include <app/password.h>
#include <app/settings.h>
#include <password_prompt.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <memory>

#include "qt_application.h"

using namespace saver;

namespace {

void whenPromptOpens(std::function<void(PasswordPrompt&)> answer) {
  QTimer::singleShot(100, [answer] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* prompt = dynamic_cast<PasswordPrompt*>(w); prompt && prompt->isVisible()) return answer(*prompt);
    ADD_FAILURE() << "no password prompt is open";
  });
}

void pressReturn(PasswordPrompt& p) {
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&p.Entry(), &enter);
}

TEST(DamagedPassword, NothingTypedEndsTheShowAndThePromptSaysWhy) {
  Settings settings;
  settings.PwdEnabled = -1;
  StoredPassword stored = ReadStoredPassword("12");  // a digit form without one whole character
  settings.PasswordHash = stored.value;
  settings.PasswordDamaged = stored.damaged;

  int tries = 0;
  whenPromptOpens([&](PasswordPrompt& p) {
    EXPECT_EQ(p.Message().text(), PasswordPrompt::kDamagedMessage);
    for (const char* typed : {"", "12", "\x0c"}) {
      p.Entry().setText(typed);
      pressReturn(p);
      EXPECT_TRUE(p.isVisible()) << typed;
      p.OkButton().click();
      EXPECT_TRUE(p.isVisible()) << typed;
      EXPECT_EQ(p.Message().text(), PasswordPrompt::kDamagedMessage);
      ++tries;
    }
    p.CancelButton().click();
  });
  EXPECT_FALSE(AskPassword(settings));
  EXPECT_EQ(tries, 3);

  // Without any stored value the empty entry still ends the show, as it always has.
  whenPromptOpens([](PasswordPrompt& p) {
    EXPECT_EQ(p.Message().text().toStdString(), kDefaultPwdMessage1);
    pressReturn(p);
  });
  EXPECT_TRUE(AskPassword(Settings{}));
}

}  // namespace
