// The io layer as the host sees it: block sizes of input and output, progress messages and
// cancelling through platform/user, the message pump, and the CRC after a streamed entry.
#include <gtest/gtest.h>

#include <user/user.h>

#include "codecs/crc32.h"
#include "decode_run.h"
#include "zlib_streams.h"

namespace korvex::test {
namespace {

// The user layer is reached through free functions, so hooks and windows set by one test would
// still be there for the next, and several of them hold references to a test's locals. The reset
// on both sides also covers a test that an ASSERT left before its own clean-up.
class IoLayer : public testing::Test {
 protected:
  void SetUp() override { user::ResetForTests(); }
  void TearDown() override { user::ResetForTests(); }
};

TEST_F(IoLayer, StoredEntryIsCopiedIn32KChunks) {
  std::vector<uint8_t> data = RandomBytes(100000);
  DecodeOptions options;
  options.uncompressedSize = 100000;
  // A null decoder selects the plain copy for stored entries. 100000 bytes make three full chunks,
  // 3 * 32768 = 98304, and a last one of 1696.
  DecodeRun run = RunDecoder(nullptr, data, options);
  EXPECT_EQ(run.result, kDecodeOk);
  EXPECT_EQ(run.output, data);
  EXPECT_EQ(run.crc, ZlibCrc(data));
  EXPECT_EQ(run.flushes, (std::vector<int32_t>{32768, 32768, 32768, 1696}));
}

// Stored data carries no end mark of its own, so without a size the copy can only run until the
// input gives out, and that is reported as an error rather than as a finished entry.
TEST_F(IoLayer, StoredEntryWithDeferredSizeEndsWithTheArchive) {
  DecodeOptions options;
  options.compressedSize = kDeferredSize;
  EXPECT_EQ(RunDecoder(nullptr, RandomBytes(1000), options).result, kDecodeInputEnded);
}

TEST_F(IoLayer, CompressedInputIsReadIn16KBlocks) {
  // Passes reads on to a MemoryInput and notes the size of each request. Borrow is not forwarded,
  // so the blocks have to come through Read, where they can be counted.
  class RecordingInput final : public ArchiveInput {
   public:
    explicit RecordingInput(const std::vector<uint8_t>& data) : memory_(data.data(), data.size()) {}
    long Read(uint8_t* data, std::size_t size) override {
      requests.push_back(size);
      return memory_.Read(data, size);
    }
    std::vector<std::size_t> requests;

   private:
    MemoryInput memory_;
  };
  // Random bytes do not shrink, so the stream stays a little over 60000 bytes: more than three
  // blocks (49152) and less than four (65536).
  std::vector<uint8_t> stream = ZlibDeflate(RandomBytes(60000), 6);
  stream.insert(stream.end(), {'P', 'K', 1, 2});
  RecordingInput input(stream);
  int pumps = 0;
  user::SetPumpHook([&] { ++pumps; });
  MemoryOutput output;
  ExtractionIo io;
  EntrySetup setup;
  setup.input = &input;
  setup.output = &output;
  // The size given leaves out the four bytes of the next header, although they lie in the same
  // input.
  setup.compressedSize = static_cast<uint32_t>(stream.size() - 4);
  io.BeginEntry(setup);
  ASSERT_EQ(Inflate(io), kDecodeOk);
  // The last request also asks for a whole block, though only about 11000 bytes are left.
  EXPECT_EQ(input.requests, std::vector<std::size_t>(4, kInputBlockSize));
  // BytesRead counts what was taken from the input, not what the decoder used, so the four bytes
  // behind the entry are included.
  EXPECT_EQ(io.BytesRead(), stream.size());
  EXPECT_EQ(pumps, 4 * 4);  // the queue is looked at four times before each block
}

// Input in memory is decoded where it lies, but it is counted, pumped for and ended exactly as
// read input is, whatever the last block's size.
// `data` deflated, followed by the next header's first bytes, inflated from memory with the
// pumps counted; `pumpFirst` pumps right after BeginEntry, as the driver does.
struct PumpedInflate {
  int status = 0;
  std::vector<uint8_t> output;
  uint64_t bytesRead = 0;
  std::size_t streamSize = 0;
  int pumps = 0;
};

PumpedInflate InflateFromMemory(const std::vector<uint8_t>& data, bool pumpFirst) {
  std::vector<uint8_t> stream = ZlibDeflate(data, 6);
  stream.insert(stream.end(), {'P', 'K', 1, 2});
  MemoryInput input(stream.data(), stream.size());
  PumpedInflate run;
  user::SetPumpHook([&] { ++run.pumps; });
  MemoryOutput output;
  ExtractionIo io;
  EntrySetup setup;
  setup.input = &input;
  setup.output = &output;
  setup.compressedSize = static_cast<uint32_t>(stream.size() - 4);
  io.BeginEntry(setup);
  if (pumpFirst) io.PumpMessages();
  run.status = Inflate(io);
  // The hook refers to the local `run`, so it has to go before the function returns.
  user::SetPumpHook({});
  run.output = output.Bytes();
  run.bytesRead = io.BytesRead();
  run.streamSize = stream.size();
  return run;
}

TEST_F(IoLayer, InputInMemoryIsLentInWholeBlocksAndCountedAsRead) {
  // The first three sizes sit around the limit for lending: a block is lent only if at least 8
  // more bytes follow it. With 16391 bytes Borrow gives null, with 16392 it succeeds.
  for (std::size_t size : {std::size_t{16384 + 7}, std::size_t{16384 + 8}, std::size_t{16384 + 9}, std::size_t{3 * 16384}}) {
    std::vector<uint8_t> data(size);
    MemoryInput input(data.data(), data.size());
    EXPECT_EQ(input.Borrow(16384) != nullptr, size >= 16384 + 8) << size;
    std::vector<uint8_t> rest(size);
    // A lent block counts as consumed, so Read carries on behind it: 16392 - 16384 leaves 8 bytes.
    // A refused Borrow moves nothing, and all 16391 bytes can still be read.
    EXPECT_EQ(input.Read(rest.data(), rest.size()), static_cast<long>(size >= 16384 + 8 ? size - 16384 : size)) << size;
  }
  // Three blocks can be lent here; the fourth is too short and has to be read. The totals must
  // come out the same as when all four are read.
  const PumpedInflate run = InflateFromMemory(RandomBytes(60000), false);
  ASSERT_EQ(run.status, kDecodeOk);
  EXPECT_EQ(run.bytesRead, run.streamSize);
  EXPECT_EQ(run.pumps, 4 * 4);
}

// The driver pumps right after BeginEntry; that pump stands for the first block's four, and the
// blocks after it are pumped for as before. A small entry is then pumped for once in all.
TEST_F(IoLayer, PumpJustBeforeTheFirstBlockStandsForItsPumps) {
  struct Case {
    std::size_t size;
    int pumps;
  };
  // 60000 random bytes take four blocks, so 1 + 12 = 13 pumps in place of 16; 300 bytes fit in the
  // first block, which the early pump covers.
  for (Case c : {Case{60000, 1 + 3 * 4}, Case{300, 1}}) {
    const std::vector<uint8_t> data = RandomBytes(c.size);
    const PumpedInflate run = InflateFromMemory(data, true);
    ASSERT_EQ(run.status, kDecodeOk) << c.size;
    EXPECT_EQ(run.output, data) << c.size;
    EXPECT_EQ(run.pumps, c.pumps) << c.size;
  }
}

// A window that records progress messages: wParam is the entry's id, and lParam the address of a
// 16-bit word with the percentage, which the window may overwrite to answer. The handler captures
// `this`, so an object must stay where it was built and not be copied or moved.
struct ProgressWindow {
  std::vector<std::pair<user::WPARAM, uint16_t>> messages;
  uint16_t answer = 0;  // stored into the word when not 0
  user::HWND hwnd = user::CreateWindowHandle([this](user::HWND, user::UINT msg, user::WPARAM w, user::LPARAM l) {
    if (msg != user::WM_COMMAND) return user::LRESULT{0};
    auto* word = reinterpret_cast<uint16_t*>(l);
    // The percentage is noted before the answer replaces it in the same word.
    messages.push_back({w, *word});
    if (answer) *word = answer;
    return user::LRESULT{0};
  });
};

TEST_F(IoLayer, ProgressGoesToTheWindowAsThePercentageRises) {
  ProgressWindow window;
  std::vector<uint8_t> data = RandomBytes(100000);  // stored by deflate: 7 input blocks
  DecodeOptions options;
  options.wnd = window.hwnd;
  options.id = 4321;
  std::vector<uint8_t> stream = ZlibDeflate(data, 0);
  DecodeRun run = RunDecoder(Inflate, stream, options);
  ASSERT_EQ(run.result, kDecodeOk);
  // Before each block but the first: the share of the entry read so far (none is 0 % here).
  std::vector<std::pair<user::WPARAM, uint16_t>> expected;
  std::size_t archiveSize = stream.size() + NextHeaderBytes().size();
  // The loop runs to the archive's size because blocks are read past the entry's end, but the
  // share is taken of the entry alone. With about 100000 bytes the messages are 16, 32, 49, 65, 81
  // and 98.
  for (std::size_t read = kInputBlockSize; read < archiveSize; read += kInputBlockSize)
    expected.push_back({4321, static_cast<uint16_t>(read * 100 / stream.size())});
  EXPECT_EQ(window.messages, expected);
}

TEST_F(IoLayer, FinalProgressSendsHundred) {
  ProgressWindow window;
  ExtractionIo io;
  EntrySetup setup;
  setup.wnd = window.hwnd;
  setup.id = 7;
  io.BeginEntry(setup);
  // No input or output is set and nothing has been read: the 100 is sent regardless of the bytes
  // counted.
  io.SendFinalProgress();
  EXPECT_EQ(window.messages, (std::vector<std::pair<user::WPARAM, uint16_t>>{{7, 100}}));
  EXPECT_EQ(io.LastPercentage(), 100);
}

TEST_F(IoLayer, CancelByWindowOrByKey) {
  std::vector<uint8_t> data = MixedData(400000);
  for (uint16_t decoderCase = 0; decoderCase < 2; ++decoderCase) {
    std::vector<uint8_t> compressed = decoderCase == 0 ? ZlibDeflate(data, 6) : data;
    Decoder decoder = decoderCase == 0 ? Inflate : nullptr;
    SCOPED_TRACE(decoderCase == 0 ? "inflate" : "stored");

    ProgressWindow window;
    // 0xFFFF written back into the percentage word is the window's request to cancel. It is obeyed
    // at once, hence the single message expected below.
    window.answer = 0xFFFF;
    DecodeOptions byWindow;
    byWindow.wnd = window.hwnd;
    byWindow.id = 1;
    byWindow.uncompressedSize = static_cast<uint32_t>(data.size());
    EXPECT_EQ(RunDecoder(decoder, compressed, byWindow).result, kDecodeCancelled);
    EXPECT_EQ(window.messages.size(), 1u);

    bool escapeDown = false;
    // As with the Win32 key state calls, the high bit of the result means that the key is down.
    user::SetKeyStateHook([&](int key) -> int16_t { return key == user::VK_ESCAPE && escapeDown ? int16_t(0x8000) : 0; });
    DecodeOptions byKey;
    // With no window set, the id is taken as the virtual key to poll. The first run, with the key
    // up, shows that polling alone does not cancel.
    byKey.id = user::VK_ESCAPE;
    byKey.uncompressedSize = static_cast<uint32_t>(data.size());
    EXPECT_EQ(RunDecoder(decoder, compressed, byKey).result, kDecodeOk);
    escapeDown = true;
    EXPECT_EQ(RunDecoder(decoder, compressed, byKey).result, kDecodeCancelled);
    // `escapeDown` ends with this pass of the loop, so the hook that refers to it is removed
    // first.
    user::SetKeyStateHook({});
  }
}

TEST_F(IoLayer, RefillsPumpTheQueue) {
  int delivered = 0;
  user::HWND hwnd = user::CreateWindowHandle([&](user::HWND, user::UINT msg, user::WPARAM, user::LPARAM) {
    if (msg == user::WM_USER) ++delivered;
    return user::LRESULT{0};
  });
  // Both messages wait in the queue before decoding starts. The compressed text fits in one input
  // block, so the pumping for that block has to deliver them both.
  user::PostMessage(hwnd, user::WM_USER, 0, 0);
  user::PostMessage(hwnd, user::WM_USER, 0, 0);
  DecodeRun run = RunDecoder(Inflate, ZlibDeflate(SampleText(1000), 6));
  EXPECT_EQ(run.result, kDecodeOk);
  EXPECT_EQ(delivered, 2);
  EXPECT_EQ(user::QueuedMessageCount(), 0u);

  ExtractionIo io;
  io.PumpMessages();
  // Pumping works without BeginEntry and records its time; the clock may move on before it is
  // compared, so up to 1000 ms are allowed.
  EXPECT_LE(user::GetTickCount() - io.LastPumpTick(), 1000u);
}

TEST_F(IoLayer, DescriptorCrcWithAndWithoutSignature) {
  std::vector<uint8_t> data = SampleText(5000);
  uint32_t crc = ZlibCrc(data);
  std::vector<uint8_t> crcBytes(4);
  // The CRC is stored low byte first: 0x11223344 becomes 44 33 22 11.
  for (int i = 0; i < 4; ++i) crcBytes[i] = static_cast<uint8_t>(crc >> (8 * i));
  for (bool signature : {false, true}) {
    SCOPED_TRACE(signature ? "signature, then CRC" : "plain CRC");
    // The descriptor: [signature] CRC, then the two sizes and the next header.
    std::vector<uint8_t> following(signature ? 20 : 16, 0);
    // Offset of the CRC in the descriptor, 4 behind a signature and 0 without one. The sizes stay
    // zero, as only the CRC is compared.
    std::size_t at = 0;
    if (signature) {
      const uint8_t mark[4] = {'P', 'K', 7, 8};
      std::copy(mark, mark + 4, following.begin());
      at = 4;
    }
    std::copy(crcBytes.begin(), crcBytes.end(), following.begin() + static_cast<std::ptrdiff_t>(at));
    DecodeOptions options;
    // Deflate marks its own last block, so Inflate can finish without a size, and the descriptor
    // is then looked for right behind the stream.
    options.compressedSize = kDeferredSize;
    options.readDescriptorCrc = true;
    options.following = following;
    DecodeRun run = RunDecoder(Inflate, ZlibDeflate(data, 9), options);
    ASSERT_EQ(run.result, kDecodeOk);
    EXPECT_EQ(run.descriptorCrc, crc);
  }
}

TEST_F(IoLayer, FailedWritesGiveMinusTwo) {
  std::vector<uint8_t> data = SampleText(100000);
  DecodeOptions options;
  // Less than the 100000 bytes of either run, so the output fails partway through, once under
  // Inflate and once under the stored copy.
  options.outputLimit = 40000;
  options.uncompressedSize = static_cast<uint32_t>(data.size());
  EXPECT_EQ(RunDecoder(Inflate, ZlibDeflate(data, 6), options).result, kDecodeWriteFailed);
  EXPECT_EQ(RunDecoder(nullptr, data, options).result, kDecodeWriteFailed);
}

TEST(Crc32, MatchesZlibAtEveryLengthAndAlignment) {
  std::vector<uint8_t> data = RandomBytes(5000);
  // Eight offsets give every alignment within 8 bytes, and the lengths fall on and around 8, 64
  // and 256. The furthest end is 7 + 4991 = 4998, still inside the 5000 bytes.
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 255u, 256u, 257u, 383u, 400u, 1000u, 4991u}) {
      std::vector<uint8_t> part(data.begin() + offset, data.begin() + offset + length);
      EXPECT_EQ(Crc32(data.data() + offset, length), ZlibCrc(part)) << offset << " " << length;
    }
  }
  // Split updates carry on where the last one stopped.
  uint32_t running = Crc32Update(0xFFFFFFFF, data.data(), 1234);
  // Crc32Update works on the raw register: the caller supplies the starting 0xFFFFFFFF and inverts
  // the result once, after the last part. Inverting `running` in between would give a wrong CRC.
  EXPECT_EQ(~Crc32Update(running, data.data() + 1234, 5000 - 1234), ZlibCrc(data));
}

}  // namespace
}  // namespace korvex::test
