#pragma once
// What every decoder of the picture layer shares: the load error numbers,
// the size limits checked before anything is allocated, and the table entry through which a
// format is found (by its content first, by its extension second; see registry.h).
//
// A decoder gets the whole file as bytes (and its path, for side files such as a .PAL beside a
// .CUT) and returns an Image (<picture/picture.h>: 32-bit pixels, top row first), or throws
// forms::RuntimeError with one of the numbers below. It must never read outside the bytes it was
// given: use ByteReader (byte_reader.h). Check sizes with CheckDimensions / CheckByteCount (or
// make the image with MakeImage) before allocating anything a header asks for.
#include <forms/runtime_error.h>
#include <picture/picture.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace picture {

// Load errors, as the program's message table words them.
//  20001 the file cannot be opened
//  20002 not enough memory: also a header claiming sides or byte counts beyond what can be held
//  20003 reading failed: a read error, the data ends before the header or pixels it promises,
//        or the body is damaged past decoding (a header that was fine, data that is not)
//  20007, 20008, 20009 damaged GIF data (screen/image descriptor, the LZW data, the extensions)
//  20010 bad file header: wrong magic, or fields the format does not allow
//  20011 a metafile with no drawable content
//  20013 a file type we cannot decode at all (nothing recognises its content or extension), or
//        whose decoder module cannot be loaded (format_module.h)
//  20015 a TIFF compression method that is not supported
// 20004-20006 (further memory conditions) are folded into 20002. 20012 (a palette cannot be
// created) and 20014 (the JPEG decoder library is missing) cannot arise here: surfaces are
// 32-bit, so no palette is ever realised, and libjpeg is linked in, not loaded at run time.
namespace error {
inline constexpr int kCannotOpen = 20001;
inline constexpr int kNoMemory = 20002;
inline constexpr int kReadFailed = 20003;
inline constexpr int kGifScreen = 20007;
inline constexpr int kGifData = 20008;
inline constexpr int kGifExtension = 20009;
inline constexpr int kBadHeader = 20010;
inline constexpr int kNoDrawing = 20011;
inline constexpr int kUnsupportedType = 20013;
inline constexpr int kTiffCompression = 20015;
}  // namespace error

// Throws forms::RuntimeError(number) with a message naming the format and what was wrong.
[[noreturn]] void Fail(int number, const std::string& detail);

// Limits. A side must be 1..kMaxSide (surfaces take 16-bit signed coordinates); the pixel count
// must not pass MaxPixels() (a process-wide value that fuzz targets lower so a lying header
// cannot make them allocate gigabytes).
inline constexpr int kMaxSide = 32767;
std::uint64_t MaxPixels();
void SetMaxPixels(std::uint64_t pixels);  // 0 restores the default (128 Mi pixels, 512 MiB)

// The work a metafile's drawing may cost, in the units of metafile_canvas.h (pixels written,
// about). Process-wide like MaxPixels(), and lowered by fuzz targets for the same reason.
std::uint64_t MetafileWorkBudget();
void SetMetafileWorkBudget(std::uint64_t units);  // 0 restores the default (2^31: ~2 s)

// Checks a header's sides before anything is allocated: a side of zero or less is 20010, a side
// past kMaxSide or a pixel count past MaxPixels() is 20002. Call it with the header's raw values
// (64-bit, so no product or sign overflows on the way).
void CheckDimensions(std::int64_t width, std::int64_t height);
// Checks a byte count derived from a header (a row stride times rows, a palette, a buffer for
// compressed data) against what can be held: 20002 when it passes 4 * MaxPixels() or the
// address space.
void CheckByteCount(std::uint64_t bytes);
// CheckDimensions, then an Image of that size filled with `fill`.
Image MakeImage(std::int64_t width, std::int64_t height, int bitsPerPixel, uint32_t fill = 0);
// CheckDimensions, then an Image of that size over `storage`'s memory when it holds enough (else
// over new memory, as MakeImage). What the storage held stays: for a decoder that writes every
// pixel, so that a picture shown after another needs neither new pages nor a clearing pass.
Image MakeImageIn(std::vector<uint32_t>&& storage, std::int64_t width, std::int64_t height, int bitsPerPixel);

// How sure a sniff is that the bytes are its format.
enum class Sniff {
  No,         // not this format
  Plausible,  // no magic to test, but the header's fields are consistent (TGA, MacPaint, ...)
  Certain,    // a magic number or signature matched
};

using Bytes = std::span<const std::uint8_t>;
using SniffFn = Sniff (*)(Bytes data);
using DecodeFn = Image (*)(Bytes data, const std::filesystem::path& path);
// The picture's own size (as it is to be seen), for a decoder that may decode it smaller.
struct StoredSize {
  int width = 0;
  int height = 0;
};
// `storage` (may be null or empty) is memory that the pixels may take over (see MakeImageIn).
using DecodeForFn = Image (*)(Bytes data, TargetSize target, StoredSize* stored, std::vector<uint32_t>* storage);
// What a header says, read without decoding: the size as the picture is to be seen (turned by
// its orientation tag) and the depth it stored, as decoding would report them.
struct HeaderInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};
using InfoFn = HeaderInfo (*)(Bytes data);

// One format. name is what `--info` prints ("BMP", "Utah RLE", "JPEG"); extensions are lower
// case without the dot. sniff sees the whole file (it usually looks only at the first bytes) and
// must tolerate any length, including 0. decodeFor, where a format has one, decodes for a
// target size (see DecodeFile in <picture/picture.h>).
//
// The registry picks a decoder thus: the first format (of those listing the file's extension,
// then all) whose sniff is Certain; else the first format listing the extension whose sniff is
// Plausible; else the first format listing the extension (its decoder then reports the bad
// header); a file whose extension no format lists and that nothing is Certain of is 20013.
// Two formats may list one extension (.rle: Windows RLE and Utah RLE; .pic: PC Paint and
// Dr. Halo): their sniffs tell them apart.
struct FormatEntry {
  std::string_view name;
  std::span<const std::string_view> extensions;
  SniffFn sniff = nullptr;
  DecodeFn decode = nullptr;
  DecodeForFn decodeFor = nullptr;  // decodes no larger than a target needs (JPEG); may be null
  bool drawsThroughGdi = false;     // a metafile: platform/gdi's tables make it window-thread work
  InfoFn info = nullptr;            // reads the header only; where null, the file is decoded
};

// The classic raster formats (src/classic/formats.cpp), in the order they are tried.
std::span<const FormatEntry> ClassicFormats();

}  // namespace picture
