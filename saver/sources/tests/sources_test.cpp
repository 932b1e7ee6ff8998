// Where slides come from: the data file in a chosen order, and folder shows over a folder tree
// made here with ImageMagick (nested folders, hidden entries, a text file named .jpg, a damaged
// picture).
#include <app/state.h>
#include <show/show.h>
#include <sources/data_file_order.h>
#include <sources/folder_show.h>
#include <sources/packed_rows.h>
#include <sources/shuffle_rounds.h>
#include <sources/zip_store.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

using namespace saver;
namespace fs = std::filesystem;

namespace {

// FolderShow starts its look-ahead with a QTimer, which needs an application object to exist.
// GoogleTest calls SetUp before the first test and TearDown after the last.
class QtCore : public ::testing::Environment {
public:
  void SetUp() override { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

private:
  // QCoreApplication keeps references to argc and argv, so they are members that outlive app_
  // rather than locals of SetUp.
  int argc_ = 1;
  char name_[16] = "sources_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};
// A global's initialiser registers it before the tests run. GoogleTest takes ownership and deletes
// it.
[[maybe_unused]] ::testing::Environment* const qtCore = ::testing::AddGlobalTestEnvironment(new QtCore);

// The -1 stands in for the current row, which DataFileOrder::NextRow ignores.
std::vector<int> Rows(SlideFeed& feed, int count) {
  std::vector<int> rows;
  for (int i = 0; i < count; ++i) rows.push_back(feed.NextRow(-1));
  return rows;
}

// Covers the spare row's place in the plain order, a start slide, a show without slides, and
// shuffled rounds that a seed repeats.
TEST(DataFileOrder, StartSlideAndShuffledRounds) {
  DataFileOrder plain(3, 0, std::nullopt);
  EXPECT_EQ(Rows(plain, 9), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0}));  // 3 is the spare row
  DataFileOrder fromTwo(3, 2, std::nullopt);
  // The start moves only the first round: it begins at 2, runs to the spare row 3 and wraps to 0.
  EXPECT_EQ(Rows(fromTwo, 4), (std::vector<int>{2, 3, 0, 1}));
  // With no slides the shuffled round is empty, so the start of 5 is never applied and each call
  // gives row 0, which is the spare row of an empty show.
  DataFileOrder empty(0, 5, 7u);
  EXPECT_EQ(Rows(empty, 2), (std::vector<int>{0, 0}));

  DataFileOrder shuffled(5, 0, 7u), again(5, 0, 7u);
  std::vector<int> rows = Rows(shuffled, 15);
  EXPECT_EQ(rows, Rows(again, 15));
  std::vector<int> firstRound(rows.begin(), rows.begin() + 5), laterRounds(rows.begin() + 5, rows.end());
  EXPECT_EQ(std::set<int>(firstRound.begin(), firstRound.end()), (std::set<int>{0, 1, 2, 3, 4}));
  for (int round = 1; round < 3; ++round) {
    std::set<int> seen(rows.begin() + 5 * round, rows.begin() + 5 * round + 5);
    EXPECT_EQ(seen.size(), 5u) << "round " << round;
  }
  // Holds for this seed; a shuffle may in principle give the same order twice running, so another
  // seed would need checking.
  EXPECT_NE(firstRound, std::vector<int>(rows.begin() + 5, rows.begin() + 10));  // a new order
  // Restart builds the generator anew from the stored seed, so the first round comes back rather
  // than a fourth.
  shuffled.Restart();
  EXPECT_EQ(Rows(shuffled, 5), firstRound);
}

// Any change to the generator, to the way a draw is scaled or to the direction of the swaps alters
// this order and fails here.
TEST(ShuffleRounds, OneSeedOneOrderEverywhere) {
  // Fixed here so that a per-monitor command line means the same pictures on every machine.
  EXPECT_EQ(ShuffleRounds(6, 7).NextRound(), (std::vector<std::size_t>{4, 2, 5, 3, 1, 0}));
}

FolderShowOptions Options(std::optional<uint32_t> seed, std::optional<int> effect, int startAt) {
  FolderShowOptions options;
  options.shuffleSeed = seed;
  options.effect = effect;
  options.startAt = startAt;
  return options;
}

// Builds a fresh tree for each test: four pictures on three levels, two hidden ones, and two files
// with picture names that do not decode.
class FolderShowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    // The process id keeps test processes that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("folder-show-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // The empty name makes the root itself.
    for (const char* folder : {"", "b-nested", "b-nested/deeper", ".hidden-folder"}) fs::create_directories(root_ / folder);
    Picture("a.png", "red");
    Picture("c.jpg", "blue");
    Picture("b-nested/d.gif", "green");
    Picture("b-nested/deeper/e.bmp", "yellow");
    Picture(".hidden.png", "white");
    Picture(".hidden-folder/f.png", "white");
    Write("notes.jpg", "this is text, not a picture\n");
    Write("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "\0\0\0\rIHDR garbage after the header");
  }
  void TearDown() override { fs::remove_all(root_); }

  // ImageMagick picks the format from the name's extension. The helper returns void because
  // ASSERT_EQ can only be used in such functions.
  void Picture(const std::string& name, const std::string& colour) {
    std::string command = "convert -size 16x12 xc:" + colour + " '" + (root_ / name).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name, std::ios::binary) << text; }

  // The pictures the show plays, as names relative to the root.
  std::vector<std::string> Play(FolderShow& feed, Show& show, int count) {
    std::vector<std::string> played;
    for (int i = 0; i < count; ++i) {
      int row = feed.NextRow(-1);
      // Each row has to be read before the next call: the show has two picture rows, so the third
      // slide overwrites the first.
      const Slide& slide = show.slides[row];
      played.push_back(fs::relative(fs::path(slide[field::ImagePath]) / slide[field::ImageFile], root_).string());
    }
    return played;
  }

  fs::path root_;
};

// The root's files come before its subfolders, so c.jpg precedes b-nested although it sorts after
// it. broken.png and notes.jpg are listed but fail the decode check, and the fifth slide starts
// the second pass.
TEST_F(FolderShowTest, PlaysThePicturesOfTheTreeInNameOrderAndPassesOverTheRest) {
  Show show;
  // A delay of 0 makes the show put in its default, checked below as 5000.
  show.header.SlideDelay = 0;
  FolderShow feed(show, std::make_unique<FolderStore>(root_, true), {});
  EXPECT_EQ(Play(feed, show, 5), (std::vector<std::string>{"a.png", "c.jpg", "b-nested/d.gif", "b-nested/deeper/e.bmp",
                                                          "a.png"}));
  EXPECT_EQ(show.header.SlideDelay, 5000);
  EXPECT_EQ(show.header.UseTransitions, -1);
  const Slide& slide = show.slides[feed.NextRow(-1)];
  EXPECT_EQ(slide[field::Position], "Fit");
  int effect = std::atoi(slide[field::EffectNumber].c_str());
  EXPECT_GE(effect, 1);
  EXPECT_LE(effect, 53);

  // The new show rewrites the rows of the same Show, so the first feed is not asked again after
  // this.
  FolderShow flat(show, std::make_unique<FolderStore>(root_, false), Options(std::nullopt, 12, 1));
  std::vector<std::string> played = Play(flat, show, 3);
  // The start of 1 skips a.png, and broken.png is passed over on the way to c.jpg. Then notes.jpg
  // fails, the pass ends and a.png follows.
  EXPECT_EQ(played, (std::vector<std::string>{"c.jpg", "a.png", "c.jpg"}));
  EXPECT_EQ(show.slides[flat.NextRow(-1)][field::EffectNumber], "12");
}

// A round has six names, of which four decode, so each group of four slides is one whole round
// even though the failures fall at different places in it.
TEST_F(FolderShowTest, ShuffleGivesEveryPictureOncePerRoundAndOneOrderPerSeed) {
  Show first, second;
  FolderShow a(first, std::make_unique<FolderStore>(root_, true), Options(7u, std::nullopt, 0));
  FolderShow b(second, std::make_unique<FolderStore>(root_, true), Options(7u, std::nullopt, 0));
  std::vector<std::string> played = Play(a, first, 12);
  EXPECT_EQ(played, Play(b, second, 12));
  const std::set<std::string> all{"a.png", "c.jpg", "b-nested/d.gif", "b-nested/deeper/e.bmp"};
  for (int round = 0; round < 3; ++round) {
    std::set<std::string> seen(played.begin() + 4 * round, played.begin() + 4 * round + 4);
    EXPECT_EQ(seen, all) << "round " << round;
  }
}

// A pack made by Info-ZIP's zip from the same tree, with an encrypted entry and one whose
// stored bytes were damaged after packing.
TEST_F(FolderShowTest, APackPlaysFromAPrivateFolderThatGoesWithTheShow) {
  if (std::system("zip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "Info-ZIP zip is not installed";
  Picture("secret.png", "purple");
  Picture("bad.png", "orange");
  // Beside the root rather than in it, so that zip does not pack its own output; TearDown does not
  // reach it, hence the removal further down.
  const fs::path pack = root_.string() + ".zip";
  // Three runs on one archive: the tree without the two special files, then secret.png encrypted,
  // then bad.png stored without compression (-0) so that its bytes can be found in the archive as
  // they are.
  std::string command = "cd '" + root_.string() + "' && zip -qr '" + pack.string() +
                        "' . -x secret.png bad.png && zip -q -P secret '" + pack.string() +
                        "' secret.png && zip -q -0 '" + pack.string() + "' bad.png";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  {
    std::ifstream in(pack, std::ios::binary), picture(root_ / "bad.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {}), bad((std::istreambuf_iterator<char>(picture)), {});
    std::size_t at = bytes.find(bad);
    ASSERT_NE(at, std::string::npos);
    // Flips bits of one byte in the middle of the picture. All lengths stay the same, so the entry
    // can still be found, but its contents no longer match the recorded CRC.
    bytes[at + bad.size() / 2] ^= 0x5A;
    std::ofstream(pack, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string error;
  std::unique_ptr<ZipStore> store = ZipStore::Open(pack, &error);
  ASSERT_TRUE(store) << error;
  // Noted now because the store moves into the show below.
  const fs::path folder = store->folder();
  // Only the owner may read, write or enter the folder.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  {
    Show show;
    FolderShow feed(show, std::move(store), {});
    std::set<std::string> played, passedOver;
    for (int i = 0; i < 6; ++i) {  // past the end of the pack: every entry tried once
      const Slide& slide = show.slides[feed.NextRow(-1)];
      fs::path file = fs::path(slide[field::ImagePath]) / slide[field::ImageFile];
      EXPECT_EQ(file.parent_path(), folder);
      played.insert(file.filename().extension().string());
      // NextPicture clears the list at the start of each search, so it is gathered after every
      // slide.
      passedOver.insert(feed.PassedOver().begin(), feed.PassedOver().end());
      // At most the copies of the two rows and one found ahead; more would mean that copies are
      // not being released.
      EXPECT_LE(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    }
    EXPECT_EQ(played, (std::set<std::string>{".png", ".jpg", ".gif", ".bmp"}));
    EXPECT_TRUE(passedOver.count("secret.png: encrypted")) << passedOver.size();
    EXPECT_TRUE(passedOver.count("bad.png: damaged (CRC error)"));
  }
  // The block above has ended the show, and with it the store that owned the folder.
  EXPECT_FALSE(fs::exists(folder));
  fs::remove(pack);

  // The name passes for a pack but the contents do not, so Open has to give null and say why.
  std::ofstream(root_ / "fake.zip") << "not an archive";
  EXPECT_FALSE(ZipStore::Open(root_ / "fake.zip", &error));
  EXPECT_NE(error, "");
}

// A hand-written show naming pictures inside a pack as if it were a folder.
// A pack is the folder it unpacks to: --recursive decides for it as for a folder, and a pack
// whose entries all sit in one folder has that folder as its top.
TEST_F(FolderShowTest, APackHonoursRecursiveLikeTheFolderItUnpacksTo) {
  if (std::system("zip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "Info-ZIP zip is not installed";
  // The first archive has the tree's files at its top. The second is made from the parent folder,
  // so each entry starts with the root folder's name.
  const fs::path bare = root_.string() + "-bare.zip", wrapped = root_.string() + "-wrapped.zip";
  std::string command = "cd '" + root_.string() + "' && zip -qr '" + bare.string() + "' . && cd .. && zip -qr '" +
                        wrapped.string() + "' '" + root_.filename().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Each extension tells the level: .gif and .bmp pictures exist only in the nested folders, so
  // they must be absent without recursion.
  const std::set<std::string> top{".png", ".jpg"}, all{".png", ".jpg", ".gif", ".bmp"};
  struct Case {
    fs::path pack;
    bool recursive;
    std::set<std::string> played;
  } cases[] = {{bare, false, top}, {bare, true, all}, {wrapped, false, top}, {wrapped, true, all}};
  for (const Case& c : cases) {
    std::string error;
    // For a pack the recursive choice goes to Open, where a folder show gives it to FolderStore.
    std::unique_ptr<ZipStore> store = ZipStore::Open(c.pack, &error, c.recursive);
    ASSERT_TRUE(store) << error;
    Show show;
    FolderShow feed(show, std::move(store), {});
    std::set<std::string> played;
    // Eight slides are two passes over the four pictures, or four over the two at the top.
    for (int i = 0; i < 8; ++i) {
      const Slide& slide = show.slides[feed.NextRow(-1)];
      played.insert(fs::path(slide[field::ImageFile]).extension().string());
    }
    EXPECT_EQ(played, c.played) << c.pack.filename() << (c.recursive ? " --recursive" : "");
  }
  fs::remove(bare);
  fs::remove(wrapped);
}

// The capitals in the pack's name check that the extension is matched without regard to case,
// while the path that comes back keeps its spelling.
TEST_F(FolderShowTest, ShowRowsNamingPicturesInsideAPackPlayTheirCopies) {
  if (std::system("zip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "Info-ZIP zip is not installed";
  const fs::path pack = root_ / "Trip.ZIP";
  std::string command = "cd '" + root_.string() + "' && zip -qr Trip.ZIP a.png b-nested";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  fs::create_directory(root_ / "folder.zip");  // a folder named like a pack is a folder

  // Three paths that must not split: one without a pack, one through a real folder named like a
  // pack, and a pack with no entry after it.
  EXPECT_FALSE(SplitPackedPath((root_ / "a.png").string()));
  EXPECT_FALSE(SplitPackedPath((root_ / "folder.zip" / "x.png").string()));
  EXPECT_FALSE(SplitPackedPath(pack.string() + "/"));
  std::optional<PackedPath> split = SplitPackedPath(pack.string() + "/b-nested/d.gif");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->pack, pack);
  EXPECT_EQ(split->entry, "b-nested/d.gif");

  Show show;
  // Three slides and the spare row, to match the DataFileOrder of 3 below. Row 0 is in the pack,
  // row 1 is an ordinary file and row 2 names an entry that the pack lacks.
  show.slides.assign(4, Slide{});
  show.slides[0][field::ImagePath] = pack.string() + "/b-nested/";
  show.slides[0][field::ImageFile] = "d.gif";
  show.slides[1][field::ImagePath] = root_.string() + "/";
  show.slides[1][field::ImageFile] = "a.png";
  show.slides[2][field::ImagePath] = pack.string() + "/";
  show.slides[2][field::ImageFile] = "missing.jpg";
  ASSERT_TRUE(ShowHasPackedPictures(show));

  std::ifstream original(root_ / "b-nested" / "d.gif", std::ios::binary);
  const std::string gif((std::istreambuf_iterator<char>(original)), {});
  fs::path folder;
  {
    PackedRows feed(show, std::make_unique<DataFileOrder>(3, 0, std::nullopt));
    // The later rounds matter most: by then row 0 holds the path of a copy, and it plays again
    // only because NextRow first puts back the written text.
    for (int round = 0; round < 3; ++round) {
      ASSERT_EQ(feed.NextRow(-1), 0);
      fs::path copy = fs::path(show.slides[0][field::ImagePath]) / show.slides[0][field::ImageFile];
      std::ifstream in(copy, std::ios::binary);
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), gif) << copy;
      folder = copy.parent_path();
      // The row must name the extracted copy, not the path through the pack.
      EXPECT_NE(folder, root_ / "Trip.ZIP" / "b-nested");

      ASSERT_EQ(feed.NextRow(-1), 1);
      EXPECT_EQ(show.slides[1][field::ImagePath], root_.string() + "/");
      ASSERT_EQ(feed.NextRow(-1), 2);  // not in the pack: left as written for the player to report
      EXPECT_EQ(show.slides[2][field::ImagePath], pack.string() + "/");
      ASSERT_EQ(feed.NextRow(-1), 3);
      // Row 0 adds a copy each round, so by the third the oldest must have been released to stay
      // within two.
      EXPECT_LE(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
  }
  EXPECT_FALSE(fs::exists(folder));
}

// FolderStore lists readme.txt, as it does not judge files by extension; the decode check is what
// rejects it. The search then ends instead of going round for ever.
TEST_F(FolderShowTest, AFolderWithoutPicturesShowsNothing) {
  fs::path empty = root_ / "b-nested" / "deeper";
  fs::remove(empty / "e.bmp");
  std::ofstream(empty / "readme.txt") << "no pictures here";
  Show show;
  FolderShow feed(show, std::make_unique<FolderStore>(empty, false), {});
  // Also ties the show's fixed spare row to SlideCount, which must agree on where the slides end.
  EXPECT_EQ(feed.NextRow(-1), show.SlideCount());  // the spare row: nothing new on the screen
}

}  // namespace
