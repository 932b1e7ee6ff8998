// The load errors' thrower and the size limits every decoder checks before allocating.
#include "decoder.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <sys/mman.h>

namespace picture {

namespace {
constexpr std::uint64_t kDefaultMaxPixels = std::uint64_t(1) << 27;  // 512 MiB of 32-bit pixels
std::atomic<std::uint64_t> maxPixels{kDefaultMaxPixels};
// About two seconds of drawing at worst; the real metafiles we know spend under a thousandth.
constexpr std::uint64_t kDefaultWorkBudget = std::uint64_t(1) << 31;
std::atomic<std::uint64_t> workBudget{kDefaultWorkBudget};
}  // namespace

void Fail(int number, const std::string& detail) { throw forms::RuntimeError(number, detail); }

std::uint64_t MaxPixels() { return maxPixels.load(std::memory_order_relaxed); }

void SetMaxPixels(std::uint64_t pixels) {
  maxPixels.store(pixels == 0 ? kDefaultMaxPixels : pixels, std::memory_order_relaxed);
}

std::uint64_t MetafileWorkBudget() { return workBudget.load(std::memory_order_relaxed); }

void SetMetafileWorkBudget(std::uint64_t units) {
  workBudget.store(units == 0 ? kDefaultWorkBudget : units, std::memory_order_relaxed);
}

void CheckDimensions(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0)
    Fail(error::kBadHeader, "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                                " is impossible");
  if (width > kMaxSide || height > kMaxSide ||
      std::uint64_t(width) * std::uint64_t(height) > MaxPixels())
    Fail(error::kNoMemory, "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                               " is too large to hold");
}

void CheckByteCount(std::uint64_t bytes) {
  if (bytes > 4 * MaxPixels() || bytes > std::numeric_limits<std::size_t>::max() / 2)
    Fail(error::kNoMemory, std::to_string(bytes) + " bytes are too many to hold");
}

namespace {

// A photograph's surface is tens of megabytes, and faulting it in 4 KiB pages costs as much as
// a good part of its decoding: ask for huge pages before the first touch. Only advice; where
// the kernel has none to give, nothing changes.
void PreferHugePages(std::vector<uint32_t>& pixels) {
  constexpr std::uintptr_t kHuge = 2 << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(pixels.data());
  const std::uintptr_t end = begin + pixels.capacity() * sizeof(uint32_t);
  const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1), last = end & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

Image MakeImage(std::int64_t width, std::int64_t height, int bitsPerPixel, uint32_t fill) {
  CheckDimensions(width, height);
  Image image;
  image.width = int(width);
  image.height = int(height);
  image.bitsPerPixel = bitsPerPixel;
  const std::size_t count = std::size_t(width) * std::size_t(height);
  image.pixels.reserve(count);
  if (count * sizeof(uint32_t) >= (std::size_t(4) << 20)) PreferHugePages(image.pixels);
  image.pixels.assign(count, fill);
  return image;
}

Image MakeImageIn(std::vector<uint32_t>&& storage, std::int64_t width, std::int64_t height, int bitsPerPixel) {
  CheckDimensions(width, height);
  const std::size_t count = std::size_t(width) * std::size_t(height);
  if (storage.capacity() < count) return MakeImage(width, height, bitsPerPixel);
  Image image;
  image.width = int(width);
  image.height = int(height);
  image.bitsPerPixel = bitsPerPixel;
  image.pixels = std::move(storage);
  image.pixels.resize(count);  // within the capacity: only a grown tail is written
  return image;
}

}  // namespace picture
