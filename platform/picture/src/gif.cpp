// GIF 87a/89a through giflib: the first image of the file on its logical screen, interlaced or
// not, with its local or the global colour table; transparent pixels and the screen outside the
// image are black.
#include "library_formats.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>

namespace picture {

namespace {

constexpr std::string_view kExtensions[] = {"gif"};

Sniff SniffGif(Bytes data) {
  return data.size() >= 6 && (std::memcmp(data.data(), "GIF87a", 6) == 0 ||
                              std::memcmp(data.data(), "GIF89a", 6) == 0)
             ? Sniff::Certain
             : Sniff::No;
}

struct MemoryInput {
  Bytes data;
  std::size_t position = 0;
  bool ranOut = false;  // giflib asked for bytes past the end of the file
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const std::size_t wanted = std::size_t(std::max(length, 0));
  const std::size_t count = std::min<std::size_t>(wanted, input->data.size() - input->position);
  std::memcpy(out, input->data.data() + input->position, count);
  input->position += count;
  if (count < wanted) input->ranOut = true;
  return int(count);
}

const MemoryInput& InputOf(const GifFileType* gif) { return *static_cast<const MemoryInput*>(gif->UserData); }

struct GifFile {
  GifFileType* gif = nullptr;
  ~GifFile() {
    int ignored = 0;
    if (gif) DGifCloseFile(gif, &ignored);
  }
};

// giflib's error for a stage, as a load error: running out of bytes is a failed read wherever it
// happens; anything else is damage of the kind the stage reads. What giflib's codes say does not
// decide it: it says "read failed" or "ended too soon" also for damage inside a file that goes
// on (an LZW minimum code size past 8, an end code before the last pixel, data blocks ending
// early), and "no screen descriptor" for one cut short.
[[noreturn]] void FailAt(const MemoryInput& input, int giflibError, int stageNumber, const char* stage) {
  const char* text = GifErrorString(giflibError);
  Fail(input.ranOut ? error::kReadFailed : stageNumber,
       std::string("GIF: ") + stage + ": " + (text ? text : "unknown error"));
}

struct FrameSettings {
  int transparentIndex = NO_TRANSPARENT_COLOR;
};

void ReadExtension(GifFileType* gif, FrameSettings& settings) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
    FailAt(InputOf(gif), gif->Error, error::kGifExtension, "extension");
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    GraphicsControlBlock gcb{};
    if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
      settings.transparentIndex = gcb.TransparentColor;
  }
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
      FailAt(InputOf(gif), gif->Error, error::kGifExtension, "extension data");
  }
}

// The colours of the table, black past its end; a file with no table at all gets a grey ramp.
std::vector<uint32_t> Palette(const ColorMapObject* map) {
  std::vector<uint32_t> palette(256, 0);
  if (!map) {
    for (int i = 0; i < 256; ++i) palette[i] = uint32_t(i) * 0x010101;
    return palette;
  }
  for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
    const GifColorType& c = map->Colors[i];
    palette[i] = (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
  }
  return palette;
}

// File row i of an interlaced image is shown at this row: passes start at 0, 4, 2, 1 and step
// 8, 8, 4, 2.
int InterlacedRow(int i, int height) {
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (i < rows) return kStart[pass] + i * kStep[pass];
    i -= rows;
  }
  return -1;
}

void ReadImageDescriptor(GifFileType* gif) {
  // The descriptor read, giflib reads the LZW minimum code size: past 8 it says "read failed".
  if (DGifGetImageDesc(gif) == GIF_ERROR)
    FailAt(InputOf(gif), gif->Error, gif->Error == D_GIF_ERR_READ_FAILED ? error::kGifData : error::kGifScreen,
           "image descriptor");
}

// The picture is the screen, widened to hold the image where it reaches past it.
std::int64_t CanvasWidth(const GifFileType* gif) {
  return std::max<std::int64_t>(gif->SWidth, std::int64_t(gif->Image.Left) + gif->Image.Width);
}
std::int64_t CanvasHeight(const GifFileType* gif) {
  return std::max<std::int64_t>(gif->SHeight, std::int64_t(gif->Image.Top) + gif->Image.Height);
}
const ColorMapObject* ColourMap(const GifFileType* gif) {
  return gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
}
int Depth(const GifFileType* gif) { return ColourMap(gif) ? ColourMap(gif)->BitsPerPixel : 8; }

Image ReadFirstImage(GifFileType* gif, const FrameSettings& settings) {
  ReadImageDescriptor(gif);
  const GifImageDesc& desc = gif->Image;
  CheckDimensions(desc.Width, desc.Height);
  const ColorMapObject* map = ColourMap(gif);
  Image image = MakeImage(CanvasWidth(gif), CanvasHeight(gif), Depth(gif));
  const std::vector<uint32_t> palette = Palette(map);

  std::vector<GifPixelType> line(std::size_t(desc.Width));
  for (int i = 0; i < desc.Height; ++i) {
    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
      FailAt(InputOf(gif), gif->Error, error::kGifData, "image data");
    const int y = desc.Top + (desc.Interlace ? InterlacedRow(i, desc.Height) : i);
    uint32_t* out = image.row(y) + desc.Left;
    for (int x = 0; x < desc.Width; ++x)
      out[x] = line[x] == settings.transparentIndex ? 0 : palette[line[x]];
  }
  return image;
}

void Open(GifFile& file, MemoryInput& input) {
  int openError = 0;
  file.gif = DGifOpen(&input, ReadFromMemory, &openError);
  if (!file.gif)
    FailAt(input, openError, openError == D_GIF_ERR_NOT_GIF_FILE ? error::kBadHeader : error::kGifScreen,
           "screen descriptor");
}

// Reads the records up to the first image's, the extensions before it into `settings`.
void FindFirstImage(GifFile& file, MemoryInput& input, FrameSettings& settings) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(file.gif, &record) == GIF_ERROR)
      FailAt(input, file.gif->Error, error::kGifScreen, "record");
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE: return;
      case EXTENSION_RECORD_TYPE: ReadExtension(file.gif, settings); break;
      case TERMINATE_RECORD_TYPE: Fail(error::kGifScreen, "GIF: the file holds no image");
      default: Fail(error::kGifScreen, "GIF: unknown record");
    }
  }
}

Image DecodeGif(Bytes data, const std::filesystem::path&) {
  MemoryInput input{data, 0};
  GifFile file;
  Open(file, input);
  CheckDimensions(std::max(file.gif->SWidth, 1), std::max(file.gif->SHeight, 1));
  FrameSettings settings;
  FindFirstImage(file, input, settings);
  return ReadFirstImage(file.gif, settings);
}

HeaderInfo InfoGif(Bytes data) {
  MemoryInput input{data, 0};
  GifFile file;
  Open(file, input);
  FrameSettings settings;
  FindFirstImage(file, input, settings);
  ReadImageDescriptor(file.gif);
  return {int(CanvasWidth(file.gif)), int(CanvasHeight(file.gif)), Depth(file.gif)};
}

}  // namespace

const FormatEntry kGifFormat{"GIF", kExtensions, SniffGif, DecodeGif, nullptr, false, InfoGif};

}  // namespace picture
