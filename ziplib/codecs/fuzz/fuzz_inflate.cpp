// Inflate on arbitrary bytes; where zlib also decodes the bytes, both outputs must agree. The
// in-place path decodes the same bytes into a buffer of exactly the streamed output's size and
// must give the same bytes and CRC, also through the plain fast loop from input that is read
// rather than lent and with slack after the buffer, and a buffer one byte short must be refused.
#include <zlib.h>

#include <algorithm>
#include <utility>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvex;
  constexpr std::size_t kKeep = 1 << 20;
  fuzz::CappedOutput output(kKeep);
  fuzz::FuzzRun run = fuzz::DecodeFuzzInput(Inflate, data, size, static_cast<uint32_t>(size), kDeferredSize, 0, output);
  if (run.result != kDecodeOk || output.total > kKeep) return 0;

  // Hands the bytes out only by reading them into the io layer's block.
  class ReadInput final : public ArchiveInput {
   public:
    ReadInput(const uint8_t* data, std::size_t size) : memory_(data, size) {}
    long Read(uint8_t* data, std::size_t size) override { return memory_.Read(data, size); }

   private:
    MemoryInput memory_;
  };
  auto inPlace = [&](std::size_t room, std::vector<uint8_t>& out, std::size_t& produced, bool lent = true,
                     std::size_t slack = 0) {
    std::vector<uint8_t> exact(data, data + size);
    MemoryInput memory(exact.data(), exact.size());
    ReadInput read(exact.data(), exact.size());
    ExtractionIo io;
    EntrySetup setup;
    setup.input = lent ? static_cast<ArchiveInput*>(&memory) : &read;
    setup.compressedSize = static_cast<uint32_t>(size);
    setup.uncompressedSize = kDeferredSize;
    io.BeginEntry(setup);
    out.assign(room + slack, 0);
    int16_t result = InflateInto(io, out.data(), room, &produced, slack);
    out.resize(room);
    return std::pair{result, io.FinalCrc()};
  };
  std::vector<uint8_t> whole;
  std::size_t wholeSize = 0;
  auto [wholeResult, wholeCrc] = inPlace(output.total, whole, wholeSize);
  if (wholeResult != kDecodeOk || wholeSize != output.total || wholeCrc != run.crc || whole != output.bytes)
    __builtin_trap();
  if (output.total > 0 && inPlace(output.total - 1, whole, wholeSize).first != kDecodeWriteFailed) __builtin_trap();
  // With slack the fast loop runs up to the end and may overrun into it: the same answers.
  auto [slackResult, slackCrc] = inPlace(output.total, whole, wholeSize, true, kInflateIntoSlack);
  if (slackResult != kDecodeOk || wholeSize != output.total || slackCrc != run.crc || whole != output.bytes)
    __builtin_trap();
  if (output.total > 0 && inPlace(output.total - 1, whole, wholeSize, true, kInflateIntoSlack).first != kDecodeWriteFailed)
    __builtin_trap();
  UsePlainInflateLoop(true);
  auto [plainResult, plainCrc] = inPlace(output.total, whole, wholeSize, false);
  UsePlainInflateLoop(false);
  if (plainResult != kDecodeOk || wholeSize != output.total || plainCrc != run.crc || whole != output.bytes)
    __builtin_trap();

  std::vector<uint8_t> reference(output.total + 1);
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reference.data();
  z.avail_out = static_cast<uInt>(reference.size());
  int rc = inflate(&z, Z_FINISH);
  std::size_t produced = z.total_out;
  inflateEnd(&z);
  if (rc == Z_STREAM_END && (produced != output.bytes.size() ||
                             !std::equal(output.bytes.begin(), output.bytes.end(), reference.begin())))
    __builtin_trap();
  return 0;
}
