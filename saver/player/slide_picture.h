#pragma once
// How the player gets a slide's picture. The decoding runs on a worker thread while the window
// thread lets events run, so the user can end the show in the middle of a slow picture; the
// show's end drops the picture, and the worker finishes on its own.
#include <gdi/types.h>
#include <picture/picture.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace saver {

// The one place where the player asks the picture layer for a slide's pixels. `screen` is given
// when the picture will be scaled to the screen (Fit, Str): a large photograph may then decode
// at a reduced size that still covers it.
picture::DecodedPicture DecodeSlidePicture(const std::filesystem::path& file,
                                           std::optional<picture::TargetSize> screen = std::nullopt);
// How many times DecodeSlidePicture has run in this process (a slide's picture should decode
// once, however many parts of the show look at it).
long SlideDecodeCount();

// A bitmap that takes over the decoded pixels (the caller owns it). Throws 20002 when no handle
// is left.
gdi::HBITMAP BitmapOfPicture(picture::DecodedPicture decoded, const std::filesystem::path& file);

// The size to decode for: the screen for the placements that scale the picture to it, none
// for those that show it pixel for pixel.
std::optional<picture::TargetSize> DecodeTargetFor(const std::string& position, int screenWidth,
                                                   int screenHeight);

// What the player decodes `file` for on a W x H screen: DecodeTargetFor, narrowed for a JPEG
// placed with Fit to the rectangle the picture will fill (in either orientation, as the file
// may turn itself), so that it decodes at the smallest scale that still covers that.
std::optional<picture::TargetSize> SlideDecodeTarget(const std::filesystem::path& file, const std::string& position,
                                                     int screenWidth, int screenHeight);

// Decodes `file` while letting events run, and returns a bitmap of it (the caller owns it), or
// 0 when `abandon` answered true first. Throws the picture layer's RuntimeError. Metafiles are
// drawn through platform/gdi, which belongs to the window thread: they decode there, at once.
gdi::HBITMAP DecodeWhileEventsRun(const std::filesystem::path& file, std::optional<picture::TargetSize> screen,
                                  const std::function<bool()>& abandon);

// Whether the file may be one that the picture layer draws through platform/gdi (a Windows or
// GEM metafile by its name or its first bytes). Errs on the side of yes.
bool MayDrawThroughGdi(const std::filesystem::path& file);

}  // namespace saver
