// The whole entry point after the file is read: the registry's choice by content and
// extension, then whichever decoder it picks. The first byte chooses the name's extension.
#include "fuzz_format.h"
#include "registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kNames[] = {"a.bmp", "a.pcx", "a.rle", "a.pic", "a.img", "a.jpg",
                                       "a.tif", "a.gif", "a.wmf", "a.gem", "a.art", "a.x"};
  if (size == 0) return 0;
  picture::SetMaxPixels(std::uint64_t(1) << 22);
  const std::size_t which = data[0] % (sizeof kNames / sizeof kNames[0]);
  try {
    picture::fuzz::CheckConsistent(picture::DecodeBytes(picture::Bytes(data + 1, size - 1), kNames[which]).image);
  } catch (const forms::RuntimeError& e) {
    if (e.number() < 20001 || e.number() > 20015) std::abort();
  }
  return 0;
}
