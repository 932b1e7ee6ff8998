#pragma once
// Runs a decoder over fuzz input the way an extraction does. The compressed bytes sit at the very
// end of a buffer of exactly their size, so the sanitizers catch any read past them.
#include <cstdint>
#include <vector>

#include "codecs/decoders.h"
#include "codecs/io.h"

namespace korvex::fuzz {

// Counts what it is given and keeps at most `keep` bytes of it.
class CappedOutput final : public EntryOutput {
 public:
  explicit CappedOutput(std::size_t keep) : keep_(keep) {}
  long Write(const uint8_t* data, std::size_t size) override {
    for (std::size_t i = 0; i < size && bytes.size() < keep_; ++i) bytes.push_back(data[i]);
    total += size;
    return static_cast<long>(size);
  }
  std::vector<uint8_t> bytes;
  std::size_t total = 0;

 private:
  std::size_t keep_;
};

struct FuzzRun {
  int16_t result;
  uint32_t crc;
};

inline FuzzRun DecodeFuzzInput(int16_t (*decoder)(ExtractionIo&), const uint8_t* data, std::size_t size,
                               uint32_t compressedSize, uint32_t uncompressedSize, uint16_t flags,
                               CappedOutput& output) {
  std::vector<uint8_t> exact(data, data + size);
  MemoryInput input(exact.data(), exact.size());
  ExtractionIo io;
  EntrySetup setup;
  setup.input = &input;
  setup.output = &output;
  setup.compressedSize = compressedSize;
  setup.uncompressedSize = uncompressedSize;
  setup.flags = flags;
  io.BeginEntry(setup);
  int16_t result = decoder(io);
  if (result == kDecodeOk && (flags & kFlagDataDescriptor)) io.ReadDescriptorCrc(io.FinalCrc());
  return {result, io.FinalCrc()};
}

// Legacy entries take a 4-byte prefix: flags (bit 0 literal tree, bit 1 8K dictionary, bit 2
// sizes deferred), then the uncompressed size in 3 bytes, capped at 1 MiB.
struct LegacyHeader {
  uint16_t flags;
  uint32_t uncompressedSize;
};

inline bool ReadLegacyHeader(const uint8_t*& data, std::size_t& size, LegacyHeader& header) {
  if (size < 4) return false;
  header.flags = static_cast<uint16_t>(((data[0] & 1) ? kFlagLiteralTree : 0) | ((data[0] & 2) ? kFlagLargeDictionary : 0) |
                                       ((data[0] & 4) ? kFlagDataDescriptor : 0));
  header.uncompressedSize = (data[1] | (data[2] << 8) | (data[3] << 16)) & 0xFFFFF;
  data += 4;
  size -= 4;
  return true;
}

}  // namespace korvex::fuzz
