// The picture picker: slides made from one or many pictures, the type list, the thumbnail
// decoded off the window thread (a newer click wins, a damaged file gives its message).
#include <file_lists.h>
#include <image_picker_dialog.h>
#include <thumbnail_loader.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>

#include <fstream>

#include "dialog_test_util.h"
#include "qtest_main.h"

using namespace dialogs_test;
using saver::setup::ImagePickerDialog;
namespace field = saver::field;
namespace setup = saver::setup;
namespace text = saver::setup::text;

// Tests the picture picker from the show data up to the window. InsertPictures is checked alone on
// fully filled slides, then the dialog is run on a temporary folder with three BMPs, a large JPEG,
// a damaged JPEG and a text file. Those files are written once in initTestCase, and the counts and
// names in the tests depend on exactly that set. The thumbnail loader works in the background, so
// tests that use it wait until nothing is pending before they look at the result.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// The file format follows from the extension in path. A failed QVERIFY leaves only this helper,
// though the test is still marked as failed.
void WritePicture(const QString& path, QSize size, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QVERIFY(image.save(path));
}

// Four slides whose fields are all filled, so that emptied fields show.
saver::Show FullShow(int n) {
  saver::Show show;
  // One row more than n: the last stays empty as the spare row, which SlideCount() leaves out.
  show.slides.assign(std::size_t(n) + 1, saver::Slide{});
  for (int r = 0; r < n; ++r)
    for (std::size_t f = 0; f < saver::kSlideFields; ++f) show.slides[std::size_t(r)][f] = "s" + std::to_string(r);
  return show;
}

}  // namespace

class ImagePickerTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  QString Path(const char* name) const { return folder_.filePath(name); }
  std::string Folder() const { return folder_.path().toStdString(); }

  saver::ProgramState PickerState(int slides) {
    auto state = StateWithSlides(slides);
    // The trailing space is deliberate: the picker has to open the folder from such a padded path,
    // and multipleSelectionInListOrder expects it back without the space.
    state.settings.LastPath1 = Folder() + " ";
    state.programFolder = Folder() + "/";
    return state;
  }

private slots:
  void initTestCase() {
    WritePicture(Path("a.bmp"), {40, 30}, Qt::red);
    WritePicture(Path("b.bmp"), {40, 30}, Qt::green);
    WritePicture(Path("c.bmp"), {40, 30}, Qt::blue);
    // Eight times the 200 x 150 thumbnail box in both directions, so a scaled copy fills the box
    // exactly.
    WritePicture(Path("big.jpg"), {1600, 1200}, QColor(10, 200, 30));
    // Has the name of a JPEG but no picture in it, so it is listed and then fails to decode.
    std::ofstream(Path("broken.jpg").toStdString()) << "\xFF\xD8\xFF\xE0 not a picture at all";
    // Must not turn up in the file counts that typeList checks.
    std::ofstream(Path("notes.txt").toStdString()) << "x";
  }

  void insertPictures_data() {
    QTest::addColumn<int>("slides");
    QTest::addColumn<int>("row");
    // A vector can be a column here because of the Q_DECLARE_METATYPE near the top of the file.
    QTest::addColumn<std::vector<std::string>>("names");
    QTest::addColumn<int>("slideCount");
    // The first name takes over the slide at row and the others are inserted after it, so the
    // count grows by names - 1: 4 + 3 - 1 = 6, and 4 + 2 - 1 = 5 two rows down.
    QTest::newRow("three on slide 2 of 4") << 4 << 1 << std::vector<std::string>{"x", "y", "z"} << 6;
    QTest::newRow("one replaces the picture only") << 4 << 1 << std::vector<std::string>{"x"} << 4;
    QTest::newRow("two on the last slide") << 4 << 3 << std::vector<std::string>{"x", "y"} << 5;
    // In an empty show, row 0 is the spare row. Filling it makes it a slide, and the test expects
    // a new empty spare row behind it.
    QTest::newRow("one on the spare row of an empty show") << 0 << 0 << std::vector<std::string>{"x"} << 1;
  }
  void insertPictures() {
    QFETCH(int, slides);
    QFETCH(int, row);
    QFETCH(std::vector<std::string>, names);
    QFETCH(int, slideCount);
    saver::Show show = FullShow(slides);
    const saver::Show before = show;
    setup::InsertPictures(show, row, "/pics", names);
    QCOMPARE(show.SlideCount(), slideCount);
    QVERIFY(show.slides.back() == saver::Slide{});
    for (std::size_t i = 0; i < names.size(); ++i) {
      const saver::Slide& slide = show.slides[std::size_t(row) + i];
      QCOMPARE(slide[field::ImagePath], std::string("/pics"));
      QCOMPARE(slide[field::ImageFile], names[i]);
      // One picture keeps the slide's settings; several start them empty.
      QCOMPARE(slide[field::EffectNumber], names.size() == 1 ? before.slides[std::size_t(row)][field::EffectNumber] : "");
    }
    for (int r = 0; r < row; ++r) QVERIFY(show.slides[std::size_t(r)] == before.slides[std::size_t(r)]);
    // Slides after row keep their content and move down by names - 1. With three names at row 1,
    // old slide 2 is found at 4 and old slide 3 at 5.
    for (int r = row + 1; r < slides; ++r)
      QVERIFY(show.slides[std::size_t(r) + names.size() - 1] == before.slides[std::size_t(r)]);
  }

  void typeList() {
    auto list = setup::PictureTypeList();
    QVERIFY(list.size() > 20);
    QCOMPARE(list[0].caption, std::string(text::kAllFormats));
    // The single types follow in the order of this pattern: *.bmp is second and its entry has
    // index 2, *.jpg is tenth and has index 10, *.wmf is twentieth and has index 20. SelSpec
    // stores that index, so a reordered list would change what a saved setting means.
    QVERIFY(QString::fromStdString(list[0].pattern)
                .startsWith("*.art;*.bmp;*.cut;*.dib;*.gem;*.gif;*.hrz;*.iff;*.img;*.jpg;*.lbm;*.mac;*.msp;*.pcx;"
                            "*.pic;*.ras;*.rle;*.tga;*.tif;*.wmf"));
    QCOMPARE(list[2].caption, std::string(".BMP Files"));
    QCOMPARE(list[20].caption, std::string(".WMF Files"));
    QCOMPARE(list[10].pattern, std::string("*.jpg"));

    auto state = PickerState(1);
    state.settings.SelSpec = 2;
    int row = 0;
    ImagePickerDialog dialog(nullptr, state, row);
    QCOMPARE(dialog.Browser().FileList().count(), 3);  // the three BMPs
    // Choosing a type stores it at once and fills the list anew. The count is 2 because the
    // damaged JPEG is listed as well: the filter goes by name, not content.
    Find<QComboBox>(dialog, "File type")->setCurrentIndex(10);
    QCOMPARE(state.settings.SelSpec, int16_t(10));
    QCOMPARE(dialog.Browser().FileList().count(), 2);
  }

  void nothingSelectedStaysOpen() {
    auto state = PickerState(1);
    int row = 0;
    // Set up before the dialog, so the message that OK raises is recorded instead of waiting for a
    // click.
    forms::MsgBoxRecorder recorder;
    ImagePickerDialog dialog(nullptr, state, row);
    ShowActive(dialog);
    dialog.Browser().FileList().clearSelection();
    Click(dialog, "OK");
    QCOMPARE(Texts(recorder), std::vector<std::string>{text::kNothingSelected});
    QVERIFY(dialog.isVisible());
  }

  void multipleSelectionInListOrder() {
    auto state = PickerState(3);
    state.show.slides[1][field::ImageFile] = "b.bmp";
    state.show.slides[1][field::ImagePath] = Folder();
    int row = 1;
    ImagePickerDialog dialog(nullptr, state, row);
    ShowActive(dialog);
    QListWidget& files = dialog.Browser().FileList();
    QCOMPARE(dialog.Browser().SelectedFiles(), std::vector<std::string>{"b.bmp"});  // the slide's own
    // c is selected before a on purpose. The slides must come out as a, b, c, the order of the
    // list and not of the clicks.
    files.findItems("c.bmp", Qt::MatchExactly).front()->setSelected(true);
    files.findItems("a.bmp", Qt::MatchExactly).front()->setSelected(true);
    Click(dialog, "OK");
    // Three pictures on slide 1 of 3 slides give 3 + 3 - 1 = 5, and the old slide 2, p2.bmp, ends
    // up at 4.
    QCOMPARE(state.show.SlideCount(), 5);
    QCOMPARE(state.show.slides[1][field::ImageFile], std::string("a.bmp"));
    QCOMPARE(state.show.slides[2][field::ImageFile], std::string("b.bmp"));
    QCOMPARE(state.show.slides[3][field::ImageFile], std::string("c.bmp"));
    QCOMPARE(state.show.slides[4][field::ImageFile], std::string("p2.bmp"));
    QCOMPARE(state.settings.LastPath1, Folder());
  }

  void cancelKeepsShowRemembersFolder() {
    auto state = PickerState(2);
    state.settings.LastPath1 = "/ ";
    const auto before = state.show.slides;
    int row = 0;
    ImagePickerDialog dialog(nullptr, state, row);
    dialog.Browser().SetFolder(Folder());
    // Gives Cancel something to discard; with nothing selected, an unchanged show would prove
    // little.
    dialog.Browser().FileList().item(0)->setSelected(true);
    Click(dialog, "Cancel");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(state.show.slides == before);
    // The folder is remembered even though the dialog was rejected, unlike the selection.
    QCOMPARE(state.settings.LastPath1, Folder());
  }

  void thumbnails_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("JPEG") << "big.jpg" << true;
    QTest::newRow("BMP") << "a.bmp" << true;
    QTest::newRow("damaged") << "broken.jpg" << false;
  }
  void thumbnails() {
    QFETCH(QString, file);
    QFETCH(bool, drawn);
    auto state = PickerState(1);
    state.settings.ShowThumbs = -1;
    // The list of all formats, since the rows use both BMP and JPEG files.
    state.settings.SelSpec = 0;
    int row = 0;
    forms::MsgBoxRecorder recorder;
    ImagePickerDialog dialog(nullptr, state, row);
    ShowActive(dialog);
    QListWidget& files = dialog.Browser().FileList();
    auto item = files.findItems(file, Qt::MatchExactly).front();
    // An item view takes mouse events on its viewport, and visualItemRect is given in the
    // viewport's coordinates.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, files.visualItemRect(item).center());
    QCOMPARE(Find<QLabel>(dialog, "Selected file")->text(), file);
    // The picture is decoded in the background, so the label and the recorder say nothing final
    // until no thumbnail is pending.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.ThumbnailPending(), 5000);
    const QPixmap pixmap = dialog.Thumbnail().pixmap();
    QCOMPARE(!pixmap.isNull(), drawn);
    if (drawn) {
      QVERIFY(pixmap.width() <= 200 && pixmap.height() <= 150);
      QVERIFY(recorder.shown.empty());
    } else {
      // A damaged file leaves the picture empty and raises one message, not one for each attempt
      // to draw it.
      QCOMPARE(recorder.shown.size(), std::size_t(1));
    }
    QVERIFY(Find<QCheckBox>(dialog, text::kThumbNails)->isChecked());
    // Unticking the box must store 0 and also remove the thumbnail already shown. The stored value
    // for on is -1, as set above.
    Find<QCheckBox>(dialog, text::kThumbNails)->setChecked(false);
    QCOMPARE(state.settings.ShowThumbs, int16_t(0));
    QVERIFY(dialog.Thumbnail().pixmap().isNull());
  }

  void newerRequestWins() {
    setup::ThumbnailLoader loader;
    std::vector<std::string> delivered;
    loader.onReady = [&](const std::string& path, const QImage&, int) { delivered.push_back(path); };
    loader.Request(Path("big.jpg").toStdString(), {200, 150});
    // Asked for while the large JPEG may still be decoding. Only this second path may reach
    // onReady, even if the first one finishes later.
    loader.Request(Path("a.bmp").toStdString(), {200, 150});
    QTRY_VERIFY_WITH_TIMEOUT(!loader.Busy(), 5000);
    // Leaves time for a late result of the first request to arrive, which would then show up as a
    // second entry.
    QTest::qWait(50);
    QCOMPARE(delivered, std::vector<std::string>{Path("a.bmp").toStdString()});
  }

  void jpegDecodesScaledDown() {
    std::atomic<bool> cancelled{false};
    // Starts at -1 so that the 0 below shows that the decoder has set it.
    int error = -1;
    QImage image = setup::DecodeThumbnail(Path("big.jpg").toStdString(), {200, 150}, cancelled, error);
    QCOMPARE(error, 0);
    QCOMPARE(image.size(), QSize(200, 150));
    QColor centre = image.pixelColor(100, 75);
    // JPEG is lossy, so the centre may differ a little from the fill colour (10, 200, 30) written
    // in initTestCase.
    QVERIFY(qAbs(centre.green() - 200) < 8 && qAbs(centre.red() - 10) < 8);
    // With the flag already set the decoder returns no image but error 0, so a cancelled request
    // can be told apart from a damaged file.
    cancelled = true;
    QVERIFY(setup::DecodeThumbnail(Path("big.jpg").toStdString(), {200, 150}, cancelled, error).isNull());
    QCOMPARE(error, 0);
  }

  void manyFilesListAtOnce() {
    QTemporaryDir many;
    // Empty files are enough, because listing goes by name. Padding to four digits gives photo0000
    // to photo1999.
    for (int i = 0; i < 2000; ++i) std::ofstream(many.filePath(QString("photo%1.jpg").arg(i, 4, 10, QChar('0'))).toStdString());
    auto state = PickerState(1);
    state.settings.LastPath1 = many.path().toStdString();
    int row = 0;
    ImagePickerDialog dialog(nullptr, state, row);
    // Read straight after the constructor with no events handled in between, so the list must be
    // complete by then and can't be filled in later steps.
    QCOMPARE(dialog.Browser().FileList().count(), 2000);
  }
};

LUMI_DIALOG_TEST_MAIN(ImagePickerTest)
#include "image_picker_test.moc"
