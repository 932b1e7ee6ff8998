#pragma once
// Small helpers of the dialog suites: controls found by their accessible name, a show of n
// slides, the texts of the message boxes a recorder saw.
#include <app/state.h>
#include <forms/msgbox_recorder.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace dialogs_test {

template <class T>
T* Find(QWidget& parent, const char* accessibleName) {
  for (T* child : parent.findChildren<T*>())
    if (child->accessibleName() == QString::fromUtf8(accessibleName)) return child;
  return nullptr;
}

inline void Click(QWidget& parent, const char* name) {
  auto* button = Find<QAbstractButton>(parent, name);
  QVERIFY2(button, name);
  QTest::mouseClick(button, Qt::LeftButton);
}

// n slides named p0.bmp, p1.bmp, ... and the spare row.
inline saver::ProgramState StateWithSlides(int n) {
  saver::ProgramState state;
  state.show.slides.assign(std::size_t(n) + 1, saver::Slide{});
  for (int i = 0; i < n; ++i) state.show.slides[std::size_t(i)][saver::field::ImageFile] = "p" + std::to_string(i) + ".bmp";
  return state;
}

inline std::vector<std::string> Texts(const forms::MsgBoxRecorder& recorder) {
  std::vector<std::string> texts;
  for (const auto& box : recorder.shown) texts.push_back(box.text);
  return texts;
}

inline void ShowActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace dialogs_test
