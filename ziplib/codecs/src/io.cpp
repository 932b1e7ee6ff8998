// The io layer: buffered archive input, the bit reader's refill, the output window and its
// flushes, the progress step, the message pump and the copy of stored entries.
#include "codecs/io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <user/user.h>

#include "codecs/crc32.h"

namespace korvex {

long FileInput::Read(uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

long FileOutput::Write(const uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<long>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

long MemoryInput::Read(uint8_t* data, std::size_t size) {
  std::size_t n = std::min(size, size_ - offset_);
  if (n > 0) std::memcpy(data, data_ + offset_, n);
  offset_ += n;
  return static_cast<long>(n);
}

const uint8_t* MemoryInput::Borrow(std::size_t size) {
  if (size_ - offset_ < size + 8) return nullptr;
  const uint8_t* block = data_ + offset_;
  offset_ += size;
  return block;
}

long MemoryOutput::Write(const uint8_t* data, std::size_t size) {
  if (size > limit_ - std::min(limit_, bytes_.size())) return -1;
  bytes_.insert(bytes_.end(), data, data + size);
  return static_cast<long>(size);
}

ExtractionIo::ExtractionIo() : inStorage_(new uint8_t[kInputBlockSize + 8]()) {
  inBuffer_ = inStorage_.get();
}

ExtractionIo::~ExtractionIo() = default;

void ExtractionIo::BeginEntry(const EntrySetup& setup) {
  // Only the history half must read as zeros; the block half is written before it is read. The
  // history is written only when a full block moves down, so an entry of less than one block
  // leaves it as zero as it found it.
  if (!window_) window_.reset(new uint8_t[2 * kWindowSize + kWindowSlack]());
  else if (historyDirty_) std::memset(window_.get(), 0, kWindowSize);
  historyDirty_ = false;
  input_ = setup.input;
  output_ = setup.output;
  report_ = setup.report;
  reportContext_ = setup.reportContext;
  compressedSize_ = setup.compressedSize;
  uncompressedSize_ = setup.uncompressedSize;
  flags_ = setup.flags;
  sizeLimit_ = setup.sizeLimit;
  bytesWritten_ = 0;
  sizeExceeded_ = false;
  wnd_ = setup.wnd;
  id_ = setup.id;
  bytesRead_ = 0;
  cancel_ = false;
  endOfInput_ = false;
  lastPercentage_ = 0;
  crc_ = 0xFFFFFFFF;
  ResetReader();
}

void ExtractionIo::ReleaseWindow() { window_.reset(); }

void ExtractionIo::PumpMessages() {
  lastPumpTick_ = user::GetTickCount();
  user::MSG msg;
  while (user::PeekMessage(&msg, 0, 0, 0, user::PM_REMOVE)) {
    if (wnd_ != 0 && user::IsDialogMessage(wnd_, &msg)) continue;
    user::TranslateMessage(&msg);
    user::DispatchMessage(&msg);
  }
  pumpedSinceRead_ = true;
}

void ExtractionIo::Refill() {
  // The reader may fetch up to one block beyond the entry's data; the refill after that marks
  // the input as ended and hands the old block out again, so a decoder stops at its next test.
  if (uint64_t{compressedSize_} + 2 < bytesRead_) {
    endOfInput_ = true;
    inPos_ = 0;
    inEnd_ = kInputBlockSize;
    return;
  }
  if (pumpedSinceRead_) {
    ProgressStep();
  } else {
    PumpMessages();
    ProgressStep();
    for (int i = 0; i < 3; ++i) PumpMessages();
  }
  pumpedSinceRead_ = false;
  // Input already in memory is decoded where it is, but for its last block.
  const uint8_t* borrowed = input_ ? input_->Borrow(kInputBlockSize) : nullptr;
  if (borrowed != nullptr) {
    inBuffer_ = borrowed;
    bytesRead_ += kInputBlockSize;
    inPos_ = 0;
    inEnd_ = kInputBlockSize;
    return;
  }
  inBuffer_ = inStorage_.get();
  long n = input_ ? input_->Read(inStorage_.get(), kInputBlockSize) : -1;
  std::size_t count;
  if (n <= 0) {
    endOfInput_ = true;
    count = kInputBlockSize;
  } else {
    count = static_cast<std::size_t>(n);
  }
  bytesRead_ += count;
  inPos_ = 0;
  inEnd_ = count;
}

void ExtractionIo::ProgressStep() {
  if (compressedSize_ == 0) return;
  uint64_t percent = std::min<uint64_t>(100, bytesRead_ * 100 / compressedSize_);
  if (percent == lastPercentage_) return;
  lastPercentage_ = static_cast<uint16_t>(percent);
  if (wnd_ != 0) {
    uint16_t word = lastPercentage_;
    user::SendMessage(wnd_, user::WM_COMMAND, id_, reinterpret_cast<user::LPARAM>(&word));
    cancel_ = word == 0xFFFF;
  } else if (id_ != 0) {
    cancel_ = (static_cast<uint16_t>(user::GetAsyncKeyState(id_)) & 0x8000) != 0;
  }
}

void ExtractionIo::SendFinalProgress() {
  lastPercentage_ = 100;
  if (wnd_ == 0) return;
  uint16_t word = 100;
  user::SendMessage(wnd_, user::WM_COMMAND, id_, reinterpret_cast<user::LPARAM>(&word));
}

bool ExtractionIo::Flush(const uint8_t* data, std::size_t n) {
  if (n > sizeLimit_ - std::min(sizeLimit_, bytesWritten_)) {
    sizeExceeded_ = true;
    return false;
  }
  bytesWritten_ += n;
  long accepted = output_ ? output_->Write(data, n) : -1;
  int32_t written = accepted < 0 ? 0 : static_cast<int32_t>(accepted);
  if (report_) report_(reportContext_, static_cast<int32_t>(uncompressedSize_), written);
  crc_ = Crc32Update(crc_, data, n);
  return accepted >= 0 && static_cast<std::size_t>(accepted) == n;
}

bool ExtractionIo::AccountInPlace(const uint8_t* data, std::size_t n) {
  if (n > sizeLimit_ - std::min(sizeLimit_, bytesWritten_)) {
    sizeExceeded_ = true;
    return false;
  }
  bytesWritten_ += n;
  if (report_) report_(reportContext_, static_cast<int32_t>(uncompressedSize_), static_cast<int32_t>(n));
  crc_ = Crc32Update(crc_, data, n);
  return true;
}

bool ExtractionIo::FlushFullBlock() {
  bool ok = Flush(BlockStart(), kWindowSize);
  std::memcpy(window_.get(), BlockStart(), kWindowSize);
  historyDirty_ = true;
  return ok;
}

int16_t ExtractionIo::CopyStored() {
  uint8_t* block = BlockStart();
  while (bytesRead_ < compressedSize_ && !cancel_) {
    std::size_t chunk = static_cast<std::size_t>(std::min<uint64_t>(compressedSize_ - bytesRead_, kWindowSize));
    long n = input_ ? input_->Read(block, chunk) : -1;
    if (n < 0 || static_cast<std::size_t>(n) < chunk) return kDecodeInputEnded;
    if (!Flush(block, chunk)) return kDecodeWriteFailed;
    bytesRead_ += chunk;
    PumpMessages();
    ProgressStep();
  }
  return cancel_ ? kDecodeCancelled : kDecodeOk;
}

uint32_t ExtractionIo::ReadDescriptorCrc(uint32_t computedCrc) {
  DropToByteBoundary();
  auto readWord32 = [this] {
    uint32_t low = TakeBits(16);
    uint32_t high = TakeBits(16);
    return low | (high << 16);
  };
  uint32_t value = readWord32();
  if (value == kDataDescriptorSignature && value != computedCrc) value = readWord32();
  return value;
}

}  // namespace korvex
