// GIF89a with one image, the fixed 256-colour palette and LZW compression (8-bit minimum code).
#include <unordered_map>

#include <algorithm>

#include "bytes.h"
#include "writers.h"

namespace demo {
namespace {

constexpr int kMinCodeSize = 8;
constexpr unsigned kClear = 1u << kMinCodeSize;
constexpr unsigned kEnd = kClear + 1;
constexpr unsigned kCodeLimit = 4096;

// Packs codes least significant bit first and cuts them into sub-blocks of at most 255 bytes.
class CodeWriter {
public:
  void Put(unsigned code, int size) {
    bits_ |= static_cast<uint64_t>(code) << count_;
    count_ += size;
    while (count_ >= 8) Byte(static_cast<uint8_t>(bits_ & 0xFF)), bits_ >>= 8, count_ -= 8;
  }
  void Finish(Bytes& out) {
    if (count_ > 0) Byte(static_cast<uint8_t>(bits_ & 0xFF));
    for (size_t i = 0; i < data_.size(); i += 255) {
      size_t n = std::min<size_t>(255, data_.size() - i);
      Put8(out, static_cast<unsigned>(n));
      out.insert(out.end(), data_.begin() + static_cast<long>(i), data_.begin() + static_cast<long>(i + n));
    }
    Put8(out, 0);
  }

private:
  void Byte(uint8_t b) { data_.push_back(b); }
  Bytes data_;
  uint64_t bits_ = 0;
  int count_ = 0;
};

void Compress(const std::vector<uint8_t>& indices, Bytes& out) {
  CodeWriter writer;
  std::unordered_map<uint32_t, unsigned> table;  // (prefix code << 8 | next index) -> code
  int size = kMinCodeSize + 1;
  unsigned next = kEnd + 1;
  writer.Put(kClear, size);
  unsigned prefix = indices.empty() ? 0 : indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    uint32_t key = prefix << 8 | indices[i];
    if (auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    writer.Put(prefix, size);
    table.emplace(key, next++);
    // The decoder adds its entry one code later than we do, hence "greater than".
    if (next > (1u << size) && size < 12) ++size;
    if (next == kCodeLimit) {
      writer.Put(kClear, size);
      table.clear();
      size = kMinCodeSize + 1;
      next = kEnd + 1;
    }
    prefix = indices[i];
  }
  if (!indices.empty()) writer.Put(prefix, size);
  writer.Put(kEnd, size);
  writer.Finish(out);
}

}  // namespace

bool WriteGif(const std::string& path, const Raster& picture) {
  IndexedRaster indexed = Quantize(picture);
  Bytes out;
  PutText(out, "GIF89a");
  PutLe16(out, static_cast<unsigned>(picture.width)), PutLe16(out, static_cast<unsigned>(picture.height));
  Put8(out, 0xF7), Put8(out, 0), Put8(out, 0);  // global table of 256 colours, 8 bits per primary
  for (const Rgb& c : indexed.palette) Put8(out, c.r), Put8(out, c.g), Put8(out, c.b);
  Put8(out, 0x2C);
  PutLe16(out, 0), PutLe16(out, 0);
  PutLe16(out, static_cast<unsigned>(picture.width)), PutLe16(out, static_cast<unsigned>(picture.height));
  Put8(out, 0);
  Put8(out, kMinCodeSize);
  Compress(indexed.indices, out);
  Put8(out, 0x3B);
  return WriteFile(path, out);
}

}  // namespace demo
