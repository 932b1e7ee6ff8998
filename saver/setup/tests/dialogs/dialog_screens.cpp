// Opens every setup dialog and preview on a show and saves a picture of each, for a person to
// look at: dialog_screens OUTPUT_FOLDER SHOW.lvd
#include <app/state.h>
#include <forms/widgets/application.h>
#include <forms/widgets/picture_box.h>
#include <image_picker_dialog.h>
#include <mmsystem/mmsystem.h>
#include <overlay_text_dialog.h>
#include <password_dialogs.h>
#include <preview_window.h>
#include <show/show_file.h>
#include <sound_dialog.h>
#include <thumbnail_loader.h>
#include <transition_dialog.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <file_lists.h>

namespace setup = saver::setup;

namespace {

// Renders each setup dialog, then the previews, into PNG files in one output folder. Save shows,
// grabs and hides a dialog directly, while a preview is caught by a timer that ArmPreviewShot
// starts. That timer has to be armed before the preview call, because the shot is taken from the
// events handled while the preview is open, and the key it sends is what ends the preview. Both
// paths build their file names from g_folder, so main sets it before the first picture.
QString g_folder;

// Keeps handling events for the whole time instead of sleeping, so that paints, timers and
// finished thumbnails reach the window. Each round spends at most about 20 ms, so the wait
// overruns its limit only a little.
void Settle(int milliseconds = 400) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget& window, const char* name) {
  window.show();
  window.raise();
  Settle();
  const QString path = g_folder + "/" + name + ".png";
  std::printf("%s %s\n", window.grab().save(path) ? "wrote" : "could not write", qPrintable(path));
  window.hide();
}

// Saves the preview's screen once it is drawn, then closes it with a key.
void ArmPreviewShot(const char* name) {
  // Polls every 50 ms: a round that finds no drawn preview arms the next one under the same name.
  // The lambda keeps only the pointer, so name must outlive the timer, as the string literals
  // passed by main do.
  QTimer::singleShot(50, [name] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // A preview that is open but not yet marked as drawn is passed over, otherwise the picture
      // could be saved before its content is there.
      if (window->objectName() != setup::kPreviewObjectName || !window->property(setup::kPreviewDrawnProperty).toBool())
        continue;
      const QString path = g_folder + "/" + name + ".png";
      // The picture comes from the box's own surface, not from a grab of the window; a window
      // without a box is reported as not written.
      auto* box = window->findChild<forms::PictureBox*>();
      const bool saved = box && box->Surface().save(path);
      std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
      QApplication::sendEvent(box ? static_cast<QWidget*>(box) : window, &press);
      return;
    }
    ArmPreviewShot(name);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dialog_screens OUTPUT_FOLDER SHOW.lvd\n");
    return 2;
  }
  QApplication app(argc, argv);
  forms::InstallHostHooks();
  g_folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(g_folder);

  saver::ProgramState state;
  const QFileInfo show(QString::fromLocal8Bit(argv[2]));
  state.programFolder = show.absolutePath().toStdString() + "/";
  state.settings.DataFilePath = state.programFolder;
  state.settings.DataFileName = show.fileName().toStdString();
  state.settings.LastPath1 = state.settings.LastPath2 = state.programFolder;
  state.settings.ShowThumbs = -1;
  saver::ReadShow(state);
  state.sound.wavePresent = mmsystem::waveOutGetNumDevs() > 0;
  state.sound.midiPresent = mmsystem::midiOutGetNumDevs() > 0;
  // Takes the second slide where there is one, so that the transition has a previous picture: 5
  // slides give min(1, 4) = 1, one slide gives 0, and an empty show gives max(0, -1) = 0 instead
  // of a negative index.
  const int row = std::min(1, std::max(0, state.show.SlideCount() - 1));

  int current = row;
  { setup::TransitionDialog dialog(nullptr, state, current); Save(dialog, "transition-dialog"); }
  { setup::OverlayTextDialog dialog(nullptr, state, current); Save(dialog, "flying-text-dialog"); }
  { setup::SoundDialog dialog(nullptr, state, current, setup::SoundMode::Sound); Save(dialog, "sound-dialog"); }
  { setup::SoundDialog dialog(nullptr, state, current, setup::SoundMode::Midi); Save(dialog, "midi-dialog"); }
  {
    setup::ImagePickerDialog dialog(nullptr, state, current);
    dialog.show();
    QListWidget& files = dialog.Browser().FileList();
    // Raises the list's click signal for the current item, so the picker reacts as to a mouse
    // click. An empty list has no current item and is skipped.
    if (QListWidgetItem* item = files.currentItem())
      QMetaObject::invokeMethod(&files, [&files, item] { emit files.itemClicked(item); });
    Settle(100);
    QElapsedTimer clock;
    clock.start();
    while (dialog.ThumbnailPending() && clock.elapsed() < 5000) Settle(20);
    Save(dialog, "picture-picker");
  }
  { setup::SetPasswordDialog dialog(nullptr, state.settings); Save(dialog, "set-password"); }
  { setup::PasswordMessageDialog dialog(nullptr, state.settings); Save(dialog, "password-message"); }

  const saver::Slide& slide = state.show.slides[std::size_t(row)];
  const setup::PreviewImage current_picture = setup::SlidePicture(state, slide);
  ArmPreviewShot("preview-picture");
  setup::ShowPicturePreview(nullptr, state, current_picture.path);
  ArmPreviewShot("preview-transition");
  std::optional<setup::PreviewImage> previous;
  // Row 0 has nothing before it, so previous stays empty and the index row - 1 is not formed.
  if (row > 0) previous = setup::SlidePicture(state, state.show.slides[std::size_t(row - 1)]);
  setup::ShowTransitionPreview(nullptr, state, previous, current_picture, {5, 1, 8, false, false});
  ArmPreviewShot("preview-transition-first");
  setup::ShowTransitionPreview(nullptr, state, std::nullopt, current_picture, {0, 1, 4, false, false});
  ArmPreviewShot("preview-flying-text");
  setup::ShowOverlayPreview(nullptr, state, current_picture,
                            {"Lumivane Pro", "Arial", "65535", "28", "1", "0", "0", "True", ""});
  return 0;
}
