// bench-setup-picker: the picture picker on a folder of 2,000 JPEGs of 12 megapixels (one file
// of 4000 x 3000 written here, and 1,999 hard links to it, so the folder costs one file's disk).
//
//   1. Opening the picker on the folder until its file list holds all 2,000 names, against
//      decoding one of the photos at full size (the picture layer's DecodeFile).
//   2. A click on a file until its thumbnail is drawn, against the same full-size decode.
//   3. Twenty clicks on different files, 30 ms apart (each newer click cancels the older
//      decode): from the last click until its thumbnail is drawn, against one full-size decode.
//   4. The longest gap between two turns of the window thread's event loop during 2 and 3 (the
//      opening itself is one step of the window thread: its time is 1), in milliseconds,
//      against the 50 ms a window may take before it feels stuck, and against the longest gap of
//      an idle event loop over one second on this machine (what the scheduler alone costs).
//
// Before measuring, one other dialog is shown and closed, as the setup window is on the screen
// before any picker opens (the style and the fonts are loaded by then).
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <app/state.h>
#include <setup/file_lists.h>
#include <forms/widgets/application.h>
#include <setup/image_picker_dialog.h>
#include <setup/password_dialogs.h>
#include <picture/picture.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The longest wait between two turns of the event loop, seen by a timer that asks for every turn.
class GapWatch {
public:
  GapWatch() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
      last_ = now;
    });
  }
  void Start() {
    last_ = Clock::now();
    timer_.start();
  }
  double LongestMs() const { return longest_; }

private:
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
};

void RunUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

QImage Photo() {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 4000, 3000);
  gradient.setColorAt(0, QColor(30, 80, 160));
  gradient.setColorAt(1, QColor(230, 180, 40));
  painter.fillRect(image.rect(), gradient);
  // Some detail, so the file is photo-sized rather than a flat gradient.
  std::srand(7);
  for (int i = 0; i < 4000; ++i)
    painter.fillRect(std::rand() % 4000, std::rand() % 3000, 40, 30, QColor(std::rand() % 256, std::rand() % 256, std::rand() % 256));
  return image;
}

void Click(saver::setup::ImagePickerDialog& picker, int index) {
  QListWidget& files = picker.Browser().FileList();
  QListWidgetItem* item = files.item(index);
  files.setCurrentItem(item);
  emit files.itemClicked(item);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  forms::InstallHostHooks();
  QTemporaryDir folder;
  const QString first = folder.filePath("photo0000.jpg");
  if (!Photo().save(first, "JPEG", 90)) {
    std::fprintf(stderr, "bench-setup-picker: could not write %s\n", qPrintable(first));
    return 1;
  }
  for (int i = 1; i < 2000; ++i)
    std::filesystem::create_hard_link(first.toStdString(), folder.filePath(QString("photo%1.jpg").arg(i, 4, 10, QChar('0'))).toStdString());
  std::printf("folder: 2000 JPEGs of 4000x3000, %lld bytes each\n", static_cast<long long>(QFileInfo(first).size()));

  // Anchor: one full-size decode.
  auto start = Clock::now();
  picture::DecodedPicture full = picture::DecodeFile(first.toStdString());
  const double anchor = Seconds(start);
  std::printf("anchor: full-size decode of one photo %.3f s (%dx%d)\n", anchor, full.image.width, full.image.height);

  saver::ProgramState state;
  {
    saver::setup::PasswordMessageDialog warmUp(nullptr, state.settings);
    warmUp.show();
    RunUntil([] { return false; }, 200);
  }
  state.settings.LastPath1 = folder.path().toStdString();
  state.settings.ShowThumbs = -1;
  int row = 0;
  GapWatch idle;
  idle.Start();
  RunUntil([] { return false; }, 1000);
  GapWatch gaps;

  start = Clock::now();
  saver::setup::ImagePickerDialog picker(nullptr, state, row);
  picker.show();
  QApplication::processEvents();
  const double listed = Seconds(start);
  const int count = picker.Browser().FileList().count();
  std::printf("1. list usable (%d names): %.3f s = %.3f x one full-size decode\n", count, listed, listed / anchor);
  gaps.Start();

  start = Clock::now();
  Click(picker, 0);
  RunUntil([&] { return !picker.ThumbnailPending(); });
  const double thumbnail = Seconds(start);
  std::printf("2. click to thumbnail drawn: %.3f s = %.3f x one full-size decode (%s)\n", thumbnail, thumbnail / anchor,
              picker.Thumbnail().pixmap().isNull() ? "NOT drawn" : "drawn");

  for (int i = 1; i <= 20; ++i) {
    start = Clock::now();
    Click(picker, i * 97);
    if (i == 20) break;
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 30) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  RunUntil([&] { return !picker.ThumbnailPending(); });
  const double last = Seconds(start);
  std::printf("3. after twenty clicks 30 ms apart, last click to its thumbnail: %.3f s = %.3f x one full-size decode\n",
              last, last / anchor);
  std::printf("4. longest event-loop gap: %.1f ms = %.2f x the 50 ms limit = %.2f x an idle loop's longest gap (%.1f ms)\n",
              gaps.LongestMs(), gaps.LongestMs() / 50, gaps.LongestMs() / std::max(0.1, idle.LongestMs()), idle.LongestMs());
  return 0;
}
