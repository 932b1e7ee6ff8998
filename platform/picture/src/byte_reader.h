#pragma once
// A bounds-checked cursor over a file's bytes. Every read past the end throws
// forms::RuntimeError(20003): a file that ends before what its header promises is a read that
// failed. Nothing here reads outside the span it was given.
#include "decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace picture {

class ByteReader {
public:
  explicit ByteReader(Bytes data) : data_(data) {}

  std::size_t size() const { return data_.size(); }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool atEnd() const { return pos_ == data_.size(); }
  Bytes all() const { return data_; }

  // Moves to an absolute offset; the end itself is allowed, past it throws.
  void seek(std::size_t offset) {
    if (offset > data_.size()) ShortRead(offset - pos_);
    pos_ = offset;
  }
  void skip(std::size_t count) { Need(count); pos_ += count; }

  std::uint8_t u8() { Need(1); return data_[pos_++]; }
  std::int8_t s8() { return std::int8_t(u8()); }
  std::uint16_t u16le() { Need(2); auto v = std::uint16_t(At(0) | (At(1) << 8)); pos_ += 2; return v; }
  std::uint16_t u16be() { Need(2); auto v = std::uint16_t((At(0) << 8) | At(1)); pos_ += 2; return v; }
  std::int16_t s16le() { return std::int16_t(u16le()); }
  std::int16_t s16be() { return std::int16_t(u16be()); }
  std::uint32_t u32le() {
    Need(4);
    auto v = std::uint32_t(At(0)) | (std::uint32_t(At(1)) << 8) | (std::uint32_t(At(2)) << 16) |
             (std::uint32_t(At(3)) << 24);
    pos_ += 4;
    return v;
  }
  std::uint32_t u32be() {
    Need(4);
    auto v = (std::uint32_t(At(0)) << 24) | (std::uint32_t(At(1)) << 16) |
             (std::uint32_t(At(2)) << 8) | std::uint32_t(At(3));
    pos_ += 4;
    return v;
  }
  std::int32_t s32le() { return std::int32_t(u32le()); }
  std::int32_t s32be() { return std::int32_t(u32be()); }

  // The next `count` bytes as a span (no copy), or into `out`.
  Bytes bytes(std::size_t count) { Need(count); Bytes s = data_.subspan(pos_, count); pos_ += count; return s; }
  void read(void* out, std::size_t count) { Need(count); std::memcpy(out, data_.data() + pos_, count); pos_ += count; }

  // A reader over `count` bytes from here (a chunk), advancing this one past them.
  ByteReader sub(std::size_t count) { return ByteReader(bytes(count)); }

private:
  std::uint32_t At(std::size_t i) const { return data_[pos_ + i]; }
  void Need(std::size_t count) const {
    if (count > data_.size() - pos_) ShortRead(count);
  }
  [[noreturn]] void ShortRead(std::size_t count) const {
    Fail(error::kReadFailed, "file ends early: " + std::to_string(count) + " bytes wanted at offset " +
                                 std::to_string(pos_) + " of " + std::to_string(data_.size()));
  }

  Bytes data_;
  std::size_t pos_ = 0;
};

}  // namespace picture
