// Choosing the decoder: content first, extension second; and the entry point's own errors.
#include "picture_test_support.h"

#include "byte_reader.h"
#include "decoder.h"
#include "registry.h"

#include <gdi/gdi.h>
#include <gdi/surface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace picture::test {
namespace {

// The bytes of `sample` are decoded under the name `renamedTo`, and must still come out as `type`.
struct Routing {
  const char* sample;
  const char* renamedTo;
  const char* type;
};

// Real files under another extension: whatever they are named, their content decides.
const Routing kRoutings[] = {
    {"jpg/hopper.jpg", "photo.tif", "JPEG"},
    {"png/pil123p.png", "picture.gif", "PNG"},
    {"gif/hopper.gif", "picture.bmp", "GIF"},
    {"tif/hopper_lzw.tif", "scan.PCX", "TIFF"},
    {"wmf/ant.wmf", "clip.jpg", "WMF"},
    {"gem/EVENTS.GEM", "events.img", "GEM metafile"},
    {"jpg/hopper.jpg", "no-extension", "JPEG"},
};

TEST(Registry, ContentDecidesOverTheExtension) {
  for (const Routing& r : kRoutings) {
    // One absent sample is passed over without giving up the remaining rows.
    if (!std::filesystem::exists(Sample(r.sample))) continue;
    EXPECT_EQ(DecodeNamed(ReadBytes(Sample(r.sample)), r.renamedTo).info.type, r.type) << r.renamedTo;
  }
}

TEST(Registry, ExtensionsAreMatchedWithoutRegardToCase) {
  const auto file = Sample("jpg/hopper.jpg");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << samples::Missing("jpg/hopper.jpg");
  const auto bytes = ReadBytes(file);
  ASSERT_FALSE(bytes.empty());
  // ChooseFormat takes the extension with or without its dot; capitals and mixed case must both
  // lead to JPEG for these bytes.
  EXPECT_EQ(ChooseFormat(bytes, ".JPG")->name, "JPEG");
  EXPECT_EQ(ChooseFormat(bytes, "Jpeg")->name, "JPEG");
}

TEST(Registry, UnknownContentUnderAnUnknownExtensionIsNotSupported) {
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
  EXPECT_EQ(DecodeErrorOf(text, "notes.txt"), 20013);
  // Empty input with a name that has no extension offers neither content nor name to go by, and
  // gets the same error.
  EXPECT_EQ(DecodeErrorOf({}, "empty"), 20013);
}

// Under a known extension, the extension's decoder gets bytes nobody recognises and calls the
// header bad (or the file short).
TEST(Registry, UnknownContentUnderAKnownExtensionGoesToThatDecoder) {
  const std::vector<std::uint8_t> text(64, 'x');
  EXPECT_EQ(DecodeErrorOf(text, "photo.jpg"), 20010);
  EXPECT_EQ(DecodeErrorOf(text, "scan.tif"), 20010);
  EXPECT_EQ(DecodeErrorOf(text, "picture.png"), 20010);
  EXPECT_EQ(DecodeErrorOf(text, "picture.gif"), 20010);
  EXPECT_EQ(DecodeErrorOf(text, "clip.wmf"), 20010);
  EXPECT_EQ(DecodeErrorOf(text, "chart.gem"), 20010);
  // With no bytes at all the same extension gives 20003, the number for input that ends too early,
  // instead of 20010 for a bad header.
  EXPECT_EQ(DecodeErrorOf({}, "photo.jpg"), 20003);
}

TEST(Registry, EveryFormatsSniffToleratesShortInput) {
  // The array opens with JPEG's start bytes, so the shorter prefixes include a signature cut off
  // in the middle. The sniff results are ignored: the test only asks that none of the nine
  // lengths, 0 to 8, makes a sniff throw or crash.
  const std::vector<std::uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xFF, 'I', 'I', '*', 0};
  for (const FormatEntry& format : AllFormats())
    for (std::size_t n = 0; n <= bytes.size(); ++n) format.sniff(Bytes(bytes.data(), n));
}

TEST(Registry, OffersTheProgramsTypeListAndTodaysFormats) {
  const std::vector<std::string> extensions = SupportedExtensions();
  for (const char* ext : {"jpg", "tif", "gif", "png", "webp", "heic", "wmf", "gem"})
    EXPECT_NE(std::find(extensions.begin(), extensions.end(), ext), extensions.end()) << ext;
}

TEST(EntryPoint, FilesThatCannotBeOpenedAre20001) {
  ScratchFolder folder;
  EXPECT_EQ(ErrorOf([&] { DecodeFile(folder.path() / "missing.jpg"); }), 20001);
  // This path exists but holds no readable bytes; it must give the same number as a missing file.
  EXPECT_EQ(ErrorOf([&] { DecodeFile(folder.path()); }), 20001);  // a folder
}

TEST(EntryPoint, LoadPictureHandsThePixelsToABitmapOfThePicturesSize) {
  const auto file = Sample("gif/hopper.gif");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << samples::Missing("gif/hopper.gif");
  // Counted before the load, so that the comparison at the end shows whether the load left handles
  // behind besides the bitmap it returned.
  const int handles = gdi::LiveHandleCount();
  PictureInfo info;
  const gdi::HBITMAP bitmap = LoadPicture(file, &info);
  // Fatal, like the check on the view below, because the rest of the test reads through both.
  ASSERT_NE(bitmap, 0);
  gdi::PixelView view;
  ASSERT_TRUE(gdi::GetBitmapPixels(bitmap, &view));
  EXPECT_EQ(view.width, 128);
  EXPECT_EQ(view.height, 128);
  EXPECT_EQ(info.type, "GIF");
  const Image expected = DecodeFile(file).image;
  // The rows are compared one at a time through each side's own row(), so the two buffers need not
  // be laid out alike.
  for (int y = 0; y < 128; ++y)
    ASSERT_TRUE(std::equal(expected.row(y), expected.row(y) + 128, view.row(y))) << "row " << y;
  // LoadPicture hands ownership to the caller; deleting the bitmap must bring the count back to
  // where it began.
  EXPECT_TRUE(gdi::DeleteObject(bitmap));
  EXPECT_EQ(gdi::LiveHandleCount(), handles);
}

TEST(EntryPoint, AFailedLoadLeavesNoBitmapBehind) {
  ScratchFolder folder;
  const int handles = gdi::LiveHandleCount();
  // Forty zero bytes reach the metafile decoder through the extension alone and are refused as a
  // bad header.
  const auto file = folder.Write("bad.wmf", std::vector<std::uint8_t>(40, 0));
  EXPECT_EQ(ErrorOf([&] { LoadPicture(file); }), 20010);
  EXPECT_EQ(gdi::LiveHandleCount(), handles);
}

// The limits are checked on the header's raw values, before anything is allocated.
// Thumbnails decode in worker threads: every raster decoder (and the libraries under them) keeps
// its state in the call, so the real sample files decoded at once from several threads come out
// as they do one by one. (Metafiles draw through platform/gdi, whose tables belong to the window
// thread; they are left out.)
TEST(EntryPoint, RasterPicturesDecodeAtOnceFromSeveralThreads) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::exists(samples::Folder()))
    for (const auto& entry : std::filesystem::recursive_directory_iterator(samples::Folder())) {
      // Metafiles are told by the name of the folder directly above them, not by their extension,
      // so metafile samples have to stay in wmf or gem.
      const std::string name = entry.path().filename().string(), folder = entry.path().parent_path().filename().string();
      if (entry.is_regular_file() && !name.ends_with(".ref.png") && name != "README.md" && folder != "wmf" && folder != "gem")
        files.push_back(entry.path());
    }
  if (files.size() < 10) GTEST_SKIP() << samples::Missing("");
  std::vector<int> serial;
  // Samples that fail are kept too: the threads must then get the same error number as the serial
  // run did.
  for (const auto& f : files) serial.push_back(ErrorOf([&] { DecodeFile(f); }));
  std::vector<std::vector<std::uint32_t>> expected;
  // A failing file expects an empty pixel list, which is what `pixels` still holds in a thread
  // after its decode throws.
  for (std::size_t i = 0; i < files.size(); ++i)
    expected.push_back(serial[i] == 0 ? DecodeFile(files[i]).image.pixels : std::vector<std::uint32_t>{});
  // The threads only count; the one check is made after they are joined, when the total is final.
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t k = 0; k < files.size() * 2; ++k) {
        // Steps of 7 from a start shifted by 5 per thread send the threads through the files in
        // different places at one time. With 10 files, thread 0 takes 0, 7, 4, 1 and thread 1
        // takes 5, 2, 9, 6. Unless the number of files is a multiple of 7, a thread visits each
        // file twice.
        const std::size_t i = (k * 7 + std::size_t(t) * 5) % files.size();
        std::vector<std::uint32_t> pixels;
        const int error = ErrorOf([&] { pixels = DecodeFile(files[i]).image.pixels; });
        if (error != serial[i] || pixels != expected[i]) ++mismatches;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(EntryPoint, OnlyMetafilesAreWindowThreadWork) {
  ScratchFolder folder;
  const std::vector<std::uint8_t> wmf = {0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x20, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0};
  const std::vector<std::uint8_t> gem = {0xFF, 0xFF, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(DecodesOnAnyThread(folder.Write("clip.wmf", wmf)));
  EXPECT_FALSE(DecodesOnAnyThread(folder.Write("clip.jpg", wmf))) << "the content decides";
  EXPECT_FALSE(DecodesOnAnyThread(folder.Write("chart.gem", gem)));
  // JPEG's start bytes under a metafile extension: the content decides in this direction as well.
  EXPECT_TRUE(DecodesOnAnyThread(folder.Write("photo.wmf", {0xFF, 0xD8, 0xFF, 0xE0})));
  // A file that is not there counts as work for any thread, even with a metafile extension.
  EXPECT_TRUE(DecodesOnAnyThread(folder.path() / "missing.wmf"));
}

TEST(Limits, SidesAndByteCountsBeyondWhatCanBeHeld) {
  struct Case { std::int64_t width, height; int error; };
  // A side may be 32767 but not 32768. The area has a limit of its own: 8192 x 16384 is 2^27
  // pixels, or 2^29 bytes at four bytes each, and passes, while one more column fails though both
  // sides are allowed. Zero and negative sides are a bad header (20010), not an oversized picture
  // (20002); the last width needs more than 32 bits, so it must arrive whole.
  const Case cases[] = {{1, 1, 0},          {32767, 1, 0},         {32768, 1, 20002},
                        {65535, 65535, 20002}, {0, 10, 20010},      {10, -1, 20010},
                        {8192, 16384, 0},   {8193, 16384, 20002},  {-(std::int64_t(1) << 40), 1, 20010}};
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { CheckDimensions(c.width, c.height); }), c.error) << c.width << "x" << c.height;
  EXPECT_EQ(ErrorOf([] { CheckByteCount(std::uint64_t(1) << 29); }), 0);
  EXPECT_EQ(ErrorOf([] { CheckByteCount(std::uint64_t(1) << 31); }), 20002);
}

TEST(ByteReader, ReadsBothByteOrdersAndRefusesToReadPastTheEnd) {
  const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
  ByteReader r(bytes);
  EXPECT_EQ(r.u16le(), 0x0201);
  EXPECT_EQ(r.u16be(), 0x0304);
  EXPECT_EQ(r.remaining(), 1u);
  // One byte is left and two are asked for.
  EXPECT_EQ(ErrorOf([&] { r.u16le(); }), 20003);
  EXPECT_EQ(r.position(), 4u);  // a failed read moves nothing
  r.seek(0);
  EXPECT_EQ(r.u32be(), 0x01020304u);
  r.seek(0);
  EXPECT_EQ(r.u32le(), 0x04030201u);
  // The data is 5 bytes long, so 6 lies beyond even the end position.
  EXPECT_EQ(ErrorOf([&] { r.seek(6); }), 20003);
  EXPECT_EQ(ErrorOf([&] { r.bytes(2); }), 20003);
  // The position is 4 here. Adding the largest size_t to it would wrap round to 3 and look valid,
  // so the reader has to compare the count with what remains instead of adding first.
  EXPECT_EQ(ErrorOf([&] { r.skip(std::size_t(-1)); }), 20003);
}

}  // namespace
}  // namespace picture::test
