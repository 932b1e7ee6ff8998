// The setup window: its layout, menus, opening sequence and the show-wide switches.
#include "setup_window.h"

#include "hourglass.h"
#include "playlist_view.h"
#include "setup_window_parts.h"
#include "show_settings.h"
#include "slide_table_model.h"
#include "texts.h"
#include "volume_slider.h"

#include <app/center_window.h>
#include <app/paths.h>
#include <app/product.h>
#include <app/volumes.h>
#include <forms/msgbox.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <filesystem>

namespace saver::setup {
namespace {

// Makes a push button whose accessible name comes from its caption through forms::CaptionText, so
// the two cannot drift apart. Auto-default is off because in a dialog it would let a button answer
// Enter, a key the playlist uses to activate a column.
QPushButton* Button(const char* caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setAccessibleName(forms::CaptionText(caption));
  button->setAutoDefault(false);
  return button;
}

// The button shows only an icon, so the name has to reach the user as tooltip and accessible name.
QToolButton* ToolButton(QStyle::StandardPixmap picture, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(parent->style()->standardIcon(picture));
  button->setAccessibleName(name);
  button->setToolTip(name);
  // Sized from the font, so the icons grow with the text: a font height of 16 gives a side of 32
  // and an icon of 24 by 24.
  int side = parent->fontMetrics().height() * 2;
  button->setIconSize(QSize(side * 3 / 4, side * 3 / 4));
  button->setAutoRaise(true);
  return button;
}

}  // namespace

// Keeps references to the program state and the dialogs, so both must outlive the window. Nothing
// from the show is put into the controls here; Open() does that. ConnectControls() comes after
// BuildLayout() because it dereferences the controls made there.
SetupWindow::SetupWindow(ProgramState& program, SetupDialogs& dialogs, QWidget* parent)
    : QWidget(parent), program_(program), dialogs_(dialogs), c_(std::make_unique<Controls>()) {
  setWindowTitle(kProductTitle);
  setAccessibleName(kProductTitle);
  // Made before BuildLayout(), which hands the model to the playlist view.
  model_ = new SlideTableModel(program_.show, this);
  BuildLayout();
  BuildMenus();
  ConnectControls();
}

// Stops a sound still playing when the window goes away without OK or Cancel. After either of
// those this is a second call, so StopListening() must cope with having nothing to stop. The
// destructor stands in this source because the unique_ptr to Controls needs the complete type to
// delete it.
SetupWindow::~SetupWindow() { StopListening(); }

// Creates the widgets from top to bottom and stores those needed later in members or in c_. Sizes
// are derived from font metrics rather than fixed pixels. The order matters in two places: the
// view must exist before the in-place editors are put on its viewport, and the help line before
// the Attach calls.
void SetupWindow::BuildLayout() {
  auto* outer = new QVBoxLayout(this);

  // Tool buttons and the show's name.
  auto* top = new QHBoxLayout;
  c_->open = ToolButton(QStyle::SP_DialogOpenButton, "Open", this);
  c_->save = ToolButton(QStyle::SP_DialogSaveButton, "Save", this);
  c_->help = ToolButton(QStyle::SP_MessageBoxQuestion, "Help", this);
  auto* nameCaption = new QLabel(text::kShowName, this);
  showName_ = new QLabel(this);
  showName_->setAccessibleName("Show name");
  top->addWidget(c_->open);
  top->addWidget(c_->save);
  top->addWidget(c_->help);
  top->addSpacing(fontMetrics().averageCharWidth() * 2);
  top->addWidget(nameCaption);
  // The stretch gives the name all the width the buttons and the caption leave over.
  top->addWidget(showName_, 1);
  outer->addLayout(top);

  // The playlist and the thumbnail.
  auto* middle = new QHBoxLayout;
  view_ = new PlaylistView(this);
  view_->setModel(model_);
  view_->setAccessibleName("Playlist");
  QHeaderView* header = view_->horizontalHeader();
  const int ch = fontMetrics().averageCharWidth();
  // Column widths in average characters, in column order; there must be one for each of the
  // ColumnCount columns, as the loop below indexes by column. Two characters are added as margin:
  // with ch = 7 the first column gets 16 * 7 + 2 * 7 = 126 pixels.
  const int widths[] = {16, 10, 16, 14, 7, 5};
  for (int column = 0; column < ColumnCount; ++column) view_->setColumnWidth(column, widths[column] * ch + 2 * ch);
  header->setStretchLastSection(true);
  // Wide enough for all six columns, the row numbers of a long show and the scroll bar.
  view_->verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance("00000") + ch);
  // Uses the column widths set above, so this sum has to come after them.
  int total = view_->verticalHeader()->minimumWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * view_->frameWidth();
  for (int column = 0; column < ColumnCount; ++column) total += view_->columnWidth(column);
  view_->setMinimumWidth(total);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A click on a column title would otherwise select the whole column, while the window works with
  // one current row and column.
  header->setSectionsClickable(false);
  view_->setMinimumHeight(view_->verticalHeader()->defaultSectionSize() * 10);
  middle->addWidget(view_, 1);
  thumbnail_ = new QLabel(this);
  thumbnail_->setAccessibleName("Thumbnail");
  thumbnail_->setFrameShape(QFrame::StyledPanel);
  thumbnail_->setAlignment(Qt::AlignCenter);
  // A fixed 4:3 frame, so that no picture can push the layout about: with ch = 8 it is 176 by 132
  // pixels.
  thumbnail_->setFixedSize(ch * 22, ch * 22 * 3 / 4);
  auto* thumbColumn = new QVBoxLayout;
  thumbColumn->addWidget(thumbnail_);
  thumbColumn->addStretch(1);
  middle->addLayout(thumbColumn);
  outer->addLayout(middle, 1);

  // The playlist buttons.
  auto* buttons = new QHBoxLayout;
  c_->add = Button(text::kButtonAdd, this);
  c_->copy = Button(text::kButtonCopy, this);
  c_->paste = Button(text::kButtonPaste, this);
  c_->remove = Button(text::kButtonRemove, this);
  c_->clear = Button(text::kButtonClear, this);
  for (QPushButton* button : {c_->add, c_->copy, c_->paste, c_->remove, c_->clear}) buttons->addWidget(button);
  buttons->addStretch(1);
  outer->addLayout(buttons);

  // The show-wide settings.
  auto* settings = new QGroupBox(this);
  settings->setAccessibleName("Show settings");
  auto* grid = new QGridLayout(settings);
  c_->useTransitions = new forms::CheckBox(text::kUseTransitions, settings);
  c_->useOverlay = new forms::CheckBox(text::kUseOverlay, settings);
  c_->clearDesk = new forms::CheckBox(text::kClearDesk, settings);
  c_->playWaves = new forms::CheckBox(text::kPlayWaves, settings);
  c_->playMidi = new forms::CheckBox(text::kPlayMidi, settings);
  c_->password = new forms::CheckBox(text::kPassword, settings);
  c_->midiFile = Button(text::kMidiFile, settings);
  c_->setPassword = Button(text::kSetPassword, settings);
  waveSlider_ = new VolumeSlider("Wave volume", settings);
  midiSlider_ = new VolumeSlider("Midi volume", settings);
  // Grid plan: columns 0 and 1 hold the switches, column 2 the button that belongs to the switch
  // on its left, column 3 the sliders and column 4 their figures. The delay bar and the
  // description span several of these columns in rows 3 and 4.
  grid->addWidget(c_->useTransitions, 0, 0);
  grid->addWidget(c_->useOverlay, 1, 0);
  grid->addWidget(c_->clearDesk, 2, 0);
  grid->addWidget(c_->playWaves, 0, 1);
  grid->addWidget(c_->playMidi, 1, 1);
  grid->addWidget(c_->midiFile, 1, 2);
  grid->addWidget(c_->password, 2, 1);
  grid->addWidget(c_->setPassword, 2, 2);
  grid->addWidget(waveSlider_, 0, 3);
  grid->addWidget(waveSlider_->label(), 0, 4);
  grid->addWidget(midiSlider_, 1, 3);
  grid->addWidget(midiSlider_->label(), 1, 4);
  // Room for three digits and some margin, so the sliders beside the labels keep their width while
  // the figures change.
  for (QLabel* label : {waveSlider_->label(), midiSlider_->label()})
    label->setMinimumWidth(fontMetrics().horizontalAdvance("100") + ch * 2);

  auto* delayCaption = new QLabel(text::kDelayTime, settings);
  delayBar_ = new forms::StepBar(kDelayMin, kDelayMax, kDelaySmallStep, kDelayLargeStep, settings);
  delayBar_->setAccessibleName(text::kDelayTime);
  // A label cannot take the focus itself; as its buddy the bar receives it when the caption's
  // shortcut letter, if it has one, is pressed.
  delayCaption->setBuddy(delayBar_);
  delayValue_ = new QLabel(settings);
  delayValue_->setAccessibleName("Delay in seconds");
  // Measured on a five-character sample, so the grid does not shift as the delay text gets longer
  // or shorter.
  delayValue_->setMinimumWidth(fontMetrics().horizontalAdvance("30.05") + ch * 2);
  grid->addWidget(delayCaption, 3, 0);
  grid->addWidget(delayBar_, 3, 1, 1, 3);
  grid->addWidget(delayValue_, 3, 4);

  auto* descriptionCaption = new QLabel(text::kDescription, settings);
  c_->description = new QLineEdit(settings);
  c_->description->setAccessibleName("Description");
  descriptionCaption->setBuddy(c_->description);
  grid->addWidget(descriptionCaption, 4, 0);
  grid->addWidget(c_->description, 4, 1, 1, 4);
  // Extra width goes to the slider column alone; the switches and buttons keep their size.
  grid->setColumnStretch(3, 1);
  outer->addWidget(settings);

  // Preview, About, OK, Cancel.
  auto* bottom = new QHBoxLayout;
  c_->preview = Button(text::kPreviewButton, this);
  c_->about = Button(text::kAboutButton, this);
  c_->ok = Button(text::kOkButton, this);
  c_->cancel = Button(text::kCancelButton, this);
  bottom->addWidget(c_->preview);
  bottom->addWidget(c_->about);
  bottom->addStretch(1);
  bottom->addWidget(c_->ok);
  bottom->addWidget(c_->cancel);
  outer->addLayout(bottom);

  helpLine_ = new forms::HelpLine(this, text::kHelpSuffix);
  // Room for the longest help text (three lines), so that the window never changes its layout.
  helpLine_->setFixedHeight(helpLine_->fontMetrics().lineSpacing() * 3 + 2 * helpLine_->frameWidth() + 6);
  outer->addWidget(helpLine_);

  // The in-place editors live on the view's viewport, hidden until used.
  messageEditor_ = new QLineEdit(view_->viewport());
  messageEditor_->setAccessibleName(text::kMessageEditor);
  messageEditor_->setPlaceholderText(text::kMessageEditor);
  messageEditor_->hide();
  offsetEditor_ = new QLineEdit(view_->viewport());
  offsetEditor_->setAccessibleName("Time offset");
  offsetEditor_->setPlaceholderText(text::kOffsetEditor);
  offsetEditor_->hide();

  // Help texts: the help line and every control's accessible description.
  helpLine_->Attach(this, {});
  helpLine_->Attach(settings, {});
  helpLine_->Attach(c_->add, text::kHelpAdd);
  helpLine_->Attach(c_->copy, text::kHelpCopy);
  helpLine_->Attach(c_->paste, text::kHelpPaste);
  helpLine_->Attach(c_->remove, text::kHelpRemove);
  helpLine_->Attach(c_->clear, text::kHelpClear);
  helpLine_->Attach(c_->useTransitions, text::kHelpUseTransitions);
  helpLine_->Attach(c_->useOverlay, text::kHelpUseOverlay);
  helpLine_->Attach(c_->clearDesk, text::kHelpClearDesk);
  helpLine_->Attach(c_->playWaves, text::kHelpPlayWaves);
  helpLine_->Attach(c_->playMidi, text::kHelpPlayMidi);
  helpLine_->Attach(c_->midiFile, text::kHelpMidiFile);
  helpLine_->Attach(c_->password, text::kHelpPassword);
  helpLine_->Attach(c_->setPassword, text::kHelpSetPassword);
  // Must follow the Attach call for this button, so that this shorter text is the description that
  // stays.
  c_->setPassword->setAccessibleDescription("Set password options.");
  helpLine_->Attach(delayBar_, text::kHelpDelay);
  helpLine_->Attach(waveSlider_, text::kHelpWaveVolume);
  helpLine_->Attach(midiSlider_, text::kHelpMidiVolume);
  helpLine_->Attach(c_->open, text::kHelpOpen);
  helpLine_->Attach(c_->save, text::kHelpSave);
  helpLine_->Attach(c_->help, text::kHelpHelp);
  helpLine_->Attach(c_->preview, text::kHelpPreview);
  helpLine_->Attach(c_->about, text::kHelpAbout);
  helpLine_->Attach(c_->ok, text::kHelpOk);
  helpLine_->Attach(c_->cancel, text::kHelpCancel);
  helpLine_->Attach(c_->description, text::kHelpDescription);
  helpLine_->Attach(offsetEditor_, text::kOffsetHelp);
  helpLine_->Attach(messageEditor_, text::kMessageEditor);
  // Starts with the text of column 0, matching the initial lastColumn_; onCurrentChanged replaces
  // it as the user moves through the columns.
  view_->setAccessibleDescription(text::kColumnHelp[0]);
}

// Builds the four popup menus once. Their entries read current_ when they are triggered, not when
// the menu is built, so one menu serves all rows. Actions that are enabled, disabled or renamed
// later are kept in c_.
void SetupWindow::BuildMenus() {
  // Adds an entry and connects it with the window as context, so the connection ends with the
  // window. The action is returned for the callers that need to keep it.
  auto entry = [this](QMenu* menu, const char* caption, std::function<void()> run) {
    QAction* action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, std::move(run));
    return action;
  };

  pictureMenu_ = new QMenu(this);
  pictureMenu_->setObjectName("mnuIPop");
  QMenu* view = pictureMenu_->addMenu(text::kView);
  // The submenu's own entry in its parent menu; disabling this one action shuts off the whole
  // submenu.
  c_->pictureView = view->menuAction();
  entry(view, text::kThumbnail, [this] { ShowThumbnail(); });
  entry(view, text::kPreview, [this] { PreviewPictureOfCurrent(); });
  pictureMenu_->addSeparator();
  QMenu* edit = pictureMenu_->addMenu(text::kEdit);
  c_->pictureEdit = edit->menuAction();
  c_->pictureOpenInEditor = entry(edit, text::kOpenInEditor, [this] {
    // current_ is -1 until a row becomes current, so it is checked before the dialog gets it as a
    // row. Choosing an editor, below, needs no slide and has no such check.
    if (IsValidRow(program_.show, current_)) dialogs_.OpenInEditor(this, program_, current_, EditorKind::Image);
  });
  entry(edit, text::kChooseEditor, [this] {
    dialogs_.ChooseEditor(this, program_, EditorKind::Image);
    // The choice may change the program name that the "open" entry carries in its caption.
    SetEditorCaptions();
  });
  pictureMenu_->addSeparator();
  c_->pictureChange = entry(pictureMenu_, text::kChange, [this] {
    // current_ goes in by reference and the dialog may move it, so code around this call must not
    // rely on a row number read earlier.
    RunDialog([this] { return dialogs_.ChoosePictures(this, program_, current_); });
  });
  c_->pictureMove = entry(pictureMenu_, text::kMove, [this] { StartMove(FilePair::Picture); });
  c_->pictureCopy = entry(pictureMenu_, text::kCopy, [this] { CopyFilesOf(FilePair::Picture); });
  c_->picturePaste = entry(pictureMenu_, text::kPaste, [this] { PasteFilesInto(FilePair::Picture); });
  c_->pictureClear = entry(pictureMenu_, text::kClear, [this] { ClearFilesOf(FilePair::Picture); });

  soundMenu_ = new QMenu(this);
  soundMenu_->setObjectName("mnuSPop");
  c_->soundListen = entry(soundMenu_, text::kListen, [this] { Listen(); });
  soundMenu_->addSeparator();
  QMenu* soundEdit = soundMenu_->addMenu(text::kEdit);
  c_->soundEdit = soundEdit->menuAction();
  c_->soundOpenInEditor = entry(soundEdit, text::kOpenInEditor, [this] {
    if (IsValidRow(program_.show, current_)) dialogs_.OpenInEditor(this, program_, current_, EditorKind::Sound);
  });
  entry(soundEdit, text::kChooseEditor, [this] {
    dialogs_.ChooseEditor(this, program_, EditorKind::Sound);
    SetEditorCaptions();
  });
  soundMenu_->addSeparator();
  c_->soundChange = entry(soundMenu_, text::kChange, [this] {
    RunDialog([this] { return dialogs_.ChooseSound(this, program_, current_, SoundMode::Sound); });
  });
  c_->soundMove = entry(soundMenu_, text::kMove, [this] { StartMove(FilePair::Sound); });
  c_->soundCopy = entry(soundMenu_, text::kCopy, [this] { CopyFilesOf(FilePair::Sound); });
  c_->soundPaste = entry(soundMenu_, text::kPaste, [this] { PasteFilesInto(FilePair::Sound); });
  c_->soundClear = entry(soundMenu_, text::kClear, [this] { ClearFilesOf(FilePair::Sound); });

  positionMenu_ = new QMenu(this);
  positionMenu_->setObjectName("mnuPPos");
  // Codes and captions are parallel tables: entry i of one belongs to entry i of the other, so
  // they must be reordered together. The code is copied into the handler because the loop's
  // variable is gone by the time the entry is used.
  for (int i = 0; i < 8; ++i) {
    std::string code = text::kPositionCodes[i];
    entry(positionMenu_, text::kPositionEntries[i], [this, code] { SetPosition(code); });
  }
  positionMenu_->addSeparator();
  entry(positionMenu_, text::kDupeToEnd, [this] { DupeToEnd(); });

  transitionMenu_ = new QMenu(this);
  transitionMenu_->setObjectName("mnuTPop");
  // Number 0 stands for no effect and sits at the top level, outside the groups.
  entry(transitionMenu_, text::kNoEffect, [this] { SetEffect(0); });
  for (const text::EffectGroup& group : text::kEffectGroups) {
    QMenu* sub = transitionMenu_->addMenu(group.title);
    for (int i = 0; i < group.count; ++i) {
      // The effect's number comes from the table, not from its place in the menu, so entries can
      // be regrouped without changing what they set.
      int number = group.entries[i].number;
      entry(sub, group.entries[i].text, [this, number] { SetEffect(number); });
    }
  }
}

// Ties each control to the public member that does its work, so a button, a key and a test go
// through the same code. Run once, from the constructor: a second run would connect the signals
// twice, and one click would then act twice.
void SetupWindow::ConnectControls() {
  connect(c_->add, &QPushButton::clicked, this, [this] { Add(); });
  connect(c_->copy, &QPushButton::clicked, this, [this] { Copy(); });
  connect(c_->paste, &QPushButton::clicked, this, [this] { Paste(); });
  connect(c_->remove, &QPushButton::clicked, this, [this] { Remove(); });
  connect(c_->clear, &QPushButton::clicked, this, [this] { Clear(); });
  connect(c_->open, &QToolButton::clicked, this, [this] { OpenShow(); });
  connect(c_->save, &QToolButton::clicked, this, [this] { SaveShow(); });
  connect(c_->help, &QToolButton::clicked, this, [this] { ShowHelp(); });
  connect(c_->preview, &QPushButton::clicked, this, [this] { Preview(); });
  connect(c_->about, &QPushButton::clicked, this, [this] { About(); });
  connect(c_->ok, &QPushButton::clicked, this, [this] { Ok(); });
  connect(c_->cancel, &QPushButton::clicked, this, [this] { Cancel(); });
  // F1 from any control of the window.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { ShowHelp(); });

  view_->onActivate = [this](int row, int column) { ActivateColumn(row, column); };
  view_->onMenu = [this](int row, int column, bool byKey) { ShowColumnMenu(row, column, byKey); };
  view_->onDrop = [this](int from, int column, int to) { DropMove(from, column, to); };
  // current_ is updated first, so LeaveColumn() already sees the new row. Going from column 2 to
  // column 4 leaves column 2 and then remembers 4; going to another row within column 2 leaves
  // nothing. The column indexes kColumnHelp directly and must be a valid column.
  view_->onCurrentChanged = [this](int row, int column) {
    current_ = row;
    if (column != lastColumn_) LeaveColumn(lastColumn_);
    lastColumn_ = column;
    helpLine_->ShowHelp(text::kColumnHelp[column]);
    view_->setAccessibleDescription(text::kColumnHelp[column]);
  };
  view_->onCommandKey = [this](char letter) {
    switch (letter) {
      case 'A': Add(); break;
      case 'C': Copy(); break;
      case 'V': Paste(); break;
      case 'X': Remove(); break;
      case 'T': ShowThumbnail(); break;
      case 'P': PreviewPictureOfCurrent(); break;
      default: break;
    }
  };
  view_->installEventFilter(helpLine_);
  helpLine_->Attach(view_, text::kColumnHelp[0]);

  // Wires one switch. The bool that onClick passes is ignored, because the state is stored as the
  // 16-bit flag the box supplies. Storing comes first, so that the model and the enabling are
  // brought up to date with the new value already in place. The box and the store function are
  // captured by value, since this lambda's arguments are gone when a click arrives.
  auto flagSwitch = [this](forms::CheckBox* box, std::function<void(int16_t)> store) {
    box->onClick = [this, box, store = std::move(store)](bool) {
      store(box->Flag());
      model_->SwitchesChanged();
      UpdateEnabling();
    };
  };
  // The handlers below hold on to these references for the life of the window. That works because
  // opening a show and cancelling assign new contents to program_.show and program_.settings and
  // leave the objects where they are.
  ShowHeader& header = program_.show.header;
  Settings& settings = program_.settings;
  flagSwitch(c_->useTransitions, [&header](int16_t flag) { header.UseTransitions = flag; });
  flagSwitch(c_->useOverlay, [&header](int16_t flag) { header.UseOverlay = flag; });
  // This switch and the password switch belong to the settings, not to the show. The check for
  // unsaved changes looks at the show alone, so flipping them does not lead to the question about
  // saving.
  flagSwitch(c_->clearDesk, [&settings](int16_t flag) { settings.ClearDesk = flag; });
  flagSwitch(c_->playWaves, [&header](int16_t flag) { header.PlayWaves = flag; });
  flagSwitch(c_->playMidi, [&header](int16_t flag) { header.PlayMidi = flag; });
  flagSwitch(c_->password, [&settings](int16_t flag) { settings.PwdEnabled = flag; });
  // Leaving the transition or flying text switch brings the time column up to date.
  for (QWidget* box : {static_cast<QWidget*>(c_->useTransitions), static_cast<QWidget*>(c_->useOverlay)}) {
    box->installEventFilter(this);
  }
  // The same dialog call as "Change" in the sound menu, but in Midi mode.
  connect(c_->midiFile, &QPushButton::clicked, this, [this] {
    RunDialog([this] { return dialogs_.ChooseSound(this, program_, current_, SoundMode::Midi); });
  });
  connect(c_->setPassword, &QPushButton::clicked, this, [this] {
    RunDialog([this] { return dialogs_.SetPassword(this, program_); });
  });

  delayBar_->onChange = [this](int value) { SetDelay(value); };
  delayBar_->onLeave = [this] { DelayLeft(); };
  // Lets a typed character change the delay. Returning true means the key has been used; false
  // leaves it to the bar. Keys without a single character of text, such as the arrows, and
  // characters for which DelayAfterKey() has no answer are left to the bar.
  delayBar_->onKey = [this](QKeyEvent& event) {
    QString typed = event.text();
    if (typed.size() != 1) return false;
    std::optional<int> next = DelayAfterKey(delayBar_->value(), typed[0].toLatin1());
    if (!next) return false;
    // The bar is set quietly, so the new delay is stored by the explicit call that follows.
    delayBar_->SetValueQuietly(*next);
    SetDelay(*next);
    return true;
  };

  // A change is heard at once: it is stored and sent to the device with the same level for left
  // and right. Cancel() later sets the starting volumes again.
  waveSlider_->onChange = [this](int volume) {
    program_.settings.WaveVol = volume;
    SetWaveVolume(volume, volume);
  };
  midiSlider_->onChange = [this](int volume) {
    program_.settings.MidiVol = volume;
    SetMidiVolume(volume, volume);
  };
  // textEdited reports only the user's typing, not setText(), so filling the field from a show
  // does not write back into the header.
  connect(c_->description, &QLineEdit::textEdited, this,
          [this](const QString& description) { program_.show.header.Description = description.toStdString(); });

  // These editors share eventFilter() with the two switches above, so the filter has to tell them
  // apart by the watched object.
  for (QLineEdit* editor : {messageEditor_, offsetEditor_}) editor->installEventFilter(this);
}

// Brings the window from the program's state to a consistent picture in a fixed order: settings
// snapshot, repairs, list, reference copy for the change check, then controls. loading_ is set
// throughout, so a delay bar losing the focus meanwhile does not refresh the list again.
void SetupWindow::Open() {
  Hourglass hourglass;
  loading_ = true;
  // Cancel() restores the settings from this copy, so it must be taken before anything can alter
  // them.
  startSettings_ = program_.settings;
  CenterWindow(*this);
  // A show without a delay gets one second. This is done before RememberSaved(), so it does not
  // count as a change; OpenShow() applies the same default.
  if (program_.show.header.SlideDelay == 0) program_.show.header.SlideDelay = 1000;
  RefreshLists();
  // The repairs of the refresh are not the user's changes: what the window shows now is what
  // the change check compares with.
  RememberSaved(program_.show);
  SetControlsFromShow();
  // These two are set here and not in SetControlsFromShow(), because opening another show replaces
  // the show but leaves these settings alone.
  c_->clearDesk->SetFlagQuietly(program_.settings.ClearDesk);
  c_->password->SetFlagQuietly(program_.settings.PwdEnabled);
  SetVolumes();
  SetEditorCaptions();
  // Comes after the switches are set, since it reads the check boxes and not the stored flags.
  UpdateEnabling();
  loading_ = false;
}

// Used on opening the window and after another show has been read. The quiet setters keep the
// filling of the controls from being taken for the user's clicks.
void SetupWindow::SetControlsFromShow() {
  const ShowHeader& header = program_.show.header;
  c_->useTransitions->SetFlagQuietly(header.UseTransitions);
  c_->useOverlay->SetFlagQuietly(header.UseOverlay);
  c_->playWaves->SetFlagQuietly(header.PlayWaves);
  c_->playMidi->SetFlagQuietly(header.PlayMidi);
  // Bar and label both show what DelayShown() makes of the stored delay; the header keeps its own
  // value until the user changes it.
  int delay = DelayShown(header.SlideDelay);
  delayBar_->SetValueQuietly(delay);
  delayValue_->setText(QString::fromStdString(DelaySeconds(delay)));
  showName_->setText(" " + QString::fromStdString(program_.settings.DataFileName));
  c_->description->setText(QString::fromStdString(header.Description));
  // The quiet setters bypass the click handlers that normally tell the model about the switches,
  // so it is told here.
  model_->SwitchesChanged();
}

// Places each slider at the saved volume, or at the system's level when the saved one is 0: saved
// 40 gives 40, saved 0 with a system level of 75 gives 75. The left channel stands for both, as
// there is one slider per device. Nothing is stored in the settings here. Without the device the
// slider's value is left as it is.
void SetupWindow::SetVolumes() {
  const SoundDevices& sound = program_.sound;
  auto place = [](VolumeSlider& slider, bool present, int saved, int systemLevel) {
    slider.SetLevelShown(present);
    if (present) slider.SetVolumeQuietly(saved != 0 ? saved : systemLevel);
  };
  place(*waveSlider_, sound.wavePresent, program_.settings.WaveVol, sound.waveLeft);
  place(*midiSlider_, sound.midiPresent, program_.settings.MidiVol, sound.midiLeft);
}

// Names the chosen editor in each "open" entry, but only while its file exists; with no name or no
// such file the entry keeps the general caption. The file is looked up on each call, so an editor
// removed later still shows its name until the next call.
void SetupWindow::SetEditorCaptions() {
  auto caption = [](const std::string& folder, const std::string& name) {
    std::error_code error;
    // The error_code overload returns false for an unreadable or malformed path, where the other
    // one would throw.
    bool exists = !name.empty() && std::filesystem::is_regular_file(BuildPath(folder, name), error);
    return exists ? QString(text::kOpenIn) + QString::fromStdString(name) : QString(text::kOpenInEditor);
  };
  c_->pictureOpenInEditor->setText(caption(program_.settings.IEditPath, program_.settings.IEditName));
  c_->soundOpenInEditor->setText(caption(program_.settings.SEditPath, program_.settings.SEditName));
}

// Enables what the sound devices and switches allow. With a MIDI device present but its switch
// off, the switch can be used and the file button cannot. It has to run again after any change to
// the password or MIDI switch.
void SetupWindow::UpdateEnabling() {
  const SoundDevices& sound = program_.sound;
  c_->playWaves->setEnabled(sound.wavePresent);
  c_->playMidi->setEnabled(sound.midiPresent);
  c_->midiFile->setEnabled(sound.midiPresent && c_->playMidi->isChecked());
  c_->setPassword->setEnabled(c_->password->isChecked());
}

// Stores the delay and shows it, without moving the bar: a caller other than the bar sets that
// itself. The list is not refreshed at every step but when the bar is left, in DelayLeft().
void SetupWindow::SetDelay(int milliseconds) {
  // The header holds 16 bits, so callers must keep the value at 32767 or less; there is no range
  // check here.
  program_.show.header.SlideDelay = int16_t(milliseconds);
  delayValue_->setText(QString::fromStdString(DelaySeconds(milliseconds)));
}

// Refreshes the list once the user has finished with the delay. During Open() it does nothing, as
// the list is filled there anyway.
void SetupWindow::DelayLeft() {
  if (!loading_) RefreshLists();
}

void SetupWindow::Say(const QString& message) { helpLine_->ShowMessage(message); }

// A message box instead of the help line, so the user has to answer it before going on.
void SetupWindow::SayNoSlideSelected() { forms::MsgBox(text::kSelectIndex, forms::MB_OK | forms::MB_ICONEXCLAMATION); }

void SetupWindow::changeEvent(QEvent* event) {
  // Back from a dialog or a preview: the columns take their colours from the switches again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Qt reports both gaining and losing activation with this event; the isActiveWindow() test
    // lets only the gain through. This also undoes the SetEnabled(false) that Preview() makes
    // before the show runs.
    model_->SetEnabled(true);
    UpdateEnabling();
  }
  QWidget::changeEvent(event);
}

void SetupWindow::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }

}  // namespace saver::setup
