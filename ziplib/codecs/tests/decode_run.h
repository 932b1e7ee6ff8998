#pragma once
// Runs one decoder over a compressed buffer in memory and keeps what the io layer did: the
// output, the result, the finished CRC and the Written value of every flush.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "codecs/decoders.h"
#include "codecs/io.h"

namespace korvex::test {

using Decoder = int16_t (*)(ExtractionIo&);  // nullptr: the stored copy

struct DecodeRun {
  int16_t result = 0;
  std::vector<uint8_t> output;
  uint32_t crc = 0;
  std::vector<int32_t> flushes;  // Written of each flush, in order
  uint32_t descriptorCrc = 0;     // with readDescriptorCrc, what ReadDescriptorCrc gave
};

// "PK" 03 04, as the next local header would start.
inline std::vector<uint8_t> NextHeaderBytes() { return std::vector<uint8_t>{0x50, 0x4B, 0x03, 0x04}; }

struct DecodeOptions {
  uint32_t compressedSize = UINT32_MAX;  // UINT32_MAX: the buffer's size
  uint32_t uncompressedSize = 0;
  uint16_t flags = 0;
  uint16_t wnd = 0;
  uint16_t id = 0;
  std::size_t outputLimit = SIZE_MAX;
  // Bytes that follow the entry's data in the archive (the next header, a descriptor); the
  // reader may look a little past the data, as it does in a real archive.
  std::vector<uint8_t> following = NextHeaderBytes();
  bool readDescriptorCrc = false;
};

inline void RecordFlush(void* context, int32_t, int32_t written) {
  static_cast<DecodeRun*>(context)->flushes.push_back(written);
}

inline DecodeRun RunDecoder(Decoder decoder, const std::vector<uint8_t>& compressed,
                            const DecodeOptions& options = {}) {
  DecodeRun run;
  std::vector<uint8_t> archive(compressed.size() + options.following.size());
  std::copy(compressed.begin(), compressed.end(), archive.begin());
  std::copy(options.following.begin(), options.following.end(), archive.begin() + static_cast<std::ptrdiff_t>(compressed.size()));
  MemoryInput input(archive.data(), archive.size());
  MemoryOutput output(options.outputLimit);
  ExtractionIo io;
  EntrySetup setup;
  setup.input = &input;
  setup.output = &output;
  setup.compressedSize = options.compressedSize == UINT32_MAX ? static_cast<uint32_t>(compressed.size())
                                                              : options.compressedSize;
  setup.uncompressedSize = options.uncompressedSize;
  setup.flags = options.flags;
  setup.wnd = options.wnd;
  setup.id = options.id;
  setup.report = RecordFlush;
  setup.reportContext = &run;
  io.BeginEntry(setup);
  run.result = decoder ? decoder(io) : io.CopyStored();
  if (options.readDescriptorCrc && run.result == kDecodeOk) run.descriptorCrc = io.ReadDescriptorCrc(io.FinalCrc());
  run.output = output.Bytes();
  run.crc = io.FinalCrc();
  return run;
}

}  // namespace korvex::test
