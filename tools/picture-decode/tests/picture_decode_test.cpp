// The command line: a PPM of the decoded pixels, the --info lines, and the load error's number
// as the last line of standard error.
#include "build_libraries.h"
#include "sample_files.h"

#include <picture/picture.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Runs the tool with our own fixed arguments (no shell quoting of outside text is needed: the
// paths are the test's own), optionally another copy of it or with variables set before it.
ToolRun RunTool(const std::string& arguments, const std::filesystem::path& scratch,
                const std::string& program = PICTURE_DECODE, const std::string& environment = "") {
  const auto errFile = scratch / "stderr.txt";
  const std::string command = environment + " '" + program + "' " + arguments + " 2>'" + errFile.string() + "'";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
  run.status = WEXITSTATUS(pclose(pipe));
  std::ifstream err(errFile);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return run;
}

class PictureDecode : public testing::Test {
protected:
  void SetUp() override {
    scratch_ = std::filesystem::temp_directory_path() / ("picture-decode-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(scratch_);
  }
  void TearDown() override { std::filesystem::remove_all(scratch_); }
  std::filesystem::path scratch_;
};

TEST_F(PictureDecode, WritesTheDecodedPixelsAsABinaryPpm) {
  const auto input = picture::samples::Find("gif/hopper.gif");
  if (!std::filesystem::exists(input)) GTEST_SKIP() << picture::samples::Missing("gif/hopper.gif");
  const auto output = scratch_ / "out.ppm";
  const ToolRun run = RunTool("'" + input.string() + "' '" + output.string() + "'", scratch_);
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream ppm(output, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  ppm >> magic >> width >> height >> maxValue;
  ppm.get();
  EXPECT_EQ(magic, "P6");
  ASSERT_EQ(width, 128);
  ASSERT_EQ(height, 128);
  EXPECT_EQ(maxValue, 255);
  const picture::Image expected = picture::DecodeFile(input).image;
  std::vector<unsigned char> rgb(128 * 128 * 3);
  ppm.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
  ASSERT_EQ(ppm.gcount(), std::streamsize(rgb.size()));
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    const uint32_t p = expected.pixels[i];
    ASSERT_EQ((rgb[i * 3] << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2], int(p)) << "pixel " << i;
  }
}

TEST_F(PictureDecode, InfoPrintsTypeSizeAndDepth) {
  const auto input = picture::samples::Find("jpg/hopper_gray.jpg");
  if (!std::filesystem::exists(input)) GTEST_SKIP() << picture::samples::Missing("jpg/hopper_gray.jpg");
  const ToolRun run = RunTool("--info '" + input.string() + "'", scratch_);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "type: JPEG\nsize: 128x128\ndepth: 8 bits\n");
}

// --info reads the header only: a JPEG cut off inside its scan still tells its size, where
// decoding it fails.
TEST_F(PictureDecode, InfoReadsTheHeaderOnly) {
  const auto input = picture::samples::Find("jpg/hopper.jpg");
  if (!std::filesystem::exists(input)) GTEST_SKIP() << picture::samples::Missing("jpg/hopper.jpg");
  std::ifstream in(input, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto cut = scratch_ / "cut.jpg";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  const ToolRun info = RunTool("--info '" + cut.string() + "'", scratch_);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out, "type: JPEG\nsize: 128x128\ndepth: 24 bits\n");
  const ToolRun decode = RunTool("'" + cut.string() + "' '" + (scratch_ / "o.ppm").string() + "'", scratch_);
  EXPECT_TRUE(decode.err.ends_with("\n20003\n")) << decode.err;
}

TEST_F(PictureDecode, AFailureEndsWithTheErrorNumberAndStatusOne) {
  const ToolRun missing = RunTool("'" + (scratch_ / "missing.bmp").string() + "' '" + (scratch_ / "o.ppm").string() + "'", scratch_);
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.ends_with("\n20001\n")) << missing.err;
  std::ofstream(scratch_ / "text.xyz") << "not a picture";
  const ToolRun unknown = RunTool("--info '" + (scratch_ / "text.xyz").string() + "'", scratch_);
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(unknown.err.ends_with("\n20013\n")) << unknown.err;
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "o.ppm"));
}

// The decoders of TIFF, WebP and HEIF are modules the tool loads only for a file of theirs: the
// loader's trace (LD_DEBUG=files) of a JPEG run names none of them nor their libraries, and that
// of a TIFF run the TIFF module alone.
TEST_F(PictureDecode, AJpegLoadsNoDecoderModuleAndATiffOnlyItsOwn) {
  const auto jpeg = picture::samples::Find("jpg/hopper.jpg"), tiff = picture::samples::Find("tif/hopper_lzw.tif");
  for (const auto& sample : {jpeg, tiff})
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << picture::samples::Missing(sample.filename().string());
  const struct {
    std::filesystem::path input;
    std::vector<std::string> loaded, notLoaded;
  } cases[] = {
      {jpeg, {}, {"liblumi_picture_", "libtiff", "libwebp", "libheif", "libde265", "libx265", "libdav1d"}},
      {tiff, {"liblumi_picture_tiff.so", "libtiff"}, {"liblumi_picture_webp", "liblumi_picture_heif", "libheif"}},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool("'" + c.input.string() + "' '" + (scratch_ / "o.ppm").string() + "'", scratch_,
                                PICTURE_DECODE, "LD_DEBUG=files");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& name : c.loaded) EXPECT_NE(run.err.find(name), std::string::npos) << c.input << ": " << name;
    for (const std::string& name : c.notLoaded) EXPECT_EQ(run.err.find(name), std::string::npos) << c.input << ": " << name;
  }
}

// A copy of the tool with its own liblumi_picture.so and no modules beside it (a broken install):
// a file whose module is missing or is no module fails with 20013 and a message naming the
// module's file, a JPEG still decodes, and the module copied beside the library is the one used.
TEST_F(PictureDecode, AMissingOrBrokenModuleIsALoadErrorNamingIt) {
  const auto tiff = picture::samples::Find("tif/hopper_lzw.tif"), jpeg = picture::samples::Find("jpg/hopper.jpg");
  for (const auto& sample : {jpeg, tiff})
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << picture::samples::Missing(sample.filename().string());
  for (const char* sub : {"bin", "lib"}) std::filesystem::create_directories(scratch_ / sub);
  const std::string tool = (scratch_ / "bin/picture-decode").string();
  std::filesystem::copy_file(PICTURE_DECODE, tool);
  std::filesystem::copy_file(LUMI_BINARY_DIR "/lib/liblumi_picture.so", scratch_ / "lib/liblumi_picture.so");
  lumi::test::LinkBuildLibraries(scratch_ / "lib", {"liblumi_picture.so", "liblumi_picture_tiff.so",
                                                    "liblumi_picture_webp.so", "liblumi_picture_heif.so"});
  const std::filesystem::path lib = std::filesystem::canonical(scratch_ / "lib");
  const auto heic = scratch_ / "photo.heic";
  const char heicStart[] = "\0\0\0\x18" "ftypheic\0\0\0\0mif1heic";
  std::ofstream(heic, std::ios::binary).write(heicStart, sizeof heicStart - 1);
  std::ofstream(lib / "liblumi_picture_webp.so") << "not a library";
  const auto webp = scratch_ / "photo.webp";
  const char webpPixel[] = "RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0";  // 1x1 lossless
  std::ofstream(webp, std::ios::binary).write(webpPixel, sizeof webpPixel - 1);
  const std::string out = " '" + (scratch_ / "o.ppm").string() + "'";

  const struct {
    std::filesystem::path input;
    const char* module;
  } cases[] = {{tiff, "liblumi_picture_tiff.so"}, {heic, "liblumi_picture_heif.so"}, {webp, "liblumi_picture_webp.so"}};
  for (const auto& c : cases) {
    for (const char* mode : {"", "--info "}) {
      const ToolRun run = RunTool(mode + ("'" + c.input.string() + "'") + (*mode ? "" : out), scratch_, tool);
      EXPECT_EQ(run.status, 1) << mode << c.input;
      EXPECT_TRUE(run.err.ends_with("\n20013\n")) << run.err;
      EXPECT_NE(run.err.find((lib / c.module).string()), std::string::npos) << run.err;
    }
  }
  EXPECT_EQ(RunTool("'" + jpeg.string() + "'" + out, scratch_, tool).status, 0);

  std::filesystem::copy_file(LUMI_BINARY_DIR "/lib/liblumi_picture_tiff.so", lib / "liblumi_picture_tiff.so");
  const ToolRun run = RunTool("'" + tiff.string() + "'" + out, scratch_, tool, "LD_DEBUG=files");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("file=" + (lib / "liblumi_picture_tiff.so").string()), std::string::npos) << run.err;
}

// Runs a program without a shell; its exit status, and its peak resident memory in KiB as the
// kernel counted it for that process alone.
struct Measured {
  int status = -1;
  long peakKilobytes = 0;
};
Measured RunMeasured(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Measured m;
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.peakKilobytes = usage.ru_maxrss;
  }
  return m;
}

// A 50-megapixel photograph for a 1920x1080 screen: decoded at a quarter, which still covers the
// screen, the whole tool stays under 150 MB (its pixels alone would take 200 MB at full size).
TEST_F(PictureDecode, AFiftyMegapixelJpegForAScreenStaysUnder150MB) {
  const std::string photo = (scratch_ / "photo.jpg").string(), out = (scratch_ / "out.ppm").string();
  if (RunMeasured({"convert", "-size", "8660x5773", "gradient:navy-orange", "-quality", "90", photo}).status != 0)
    GTEST_SKIP() << "ImageMagick's convert is not there to make the photograph";
  const Measured run = RunMeasured({PICTURE_DECODE, "--target", "1920x1080", photo, out});
  ASSERT_EQ(run.status, 0);
  EXPECT_LT(run.peakKilobytes, 150 * 1000);
  std::ifstream ppm(out, std::ios::binary);
  std::string magic;
  int width = 0, height = 0;
  ppm >> magic >> width >> height;
  EXPECT_EQ(width, 2165);
  EXPECT_EQ(height, 1444);
}

}  // namespace
