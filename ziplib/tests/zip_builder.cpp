/*
 * Lays out ZIP archives field by field in little-endian order. BuildZip compresses each entry,
 * appends its local record to the archive and collects its central record separately, then writes
 * the directory and the end records behind them. Local and central records take their CRC and
 * sizes from the same SizesOf, so a declared size that lies does so in both. Field order and
 * widths are the format itself: one Put of the wrong width shifts everything after it.
 */
#include "zip_builder.h"

#include <zlib.h>

namespace korvex_test {
namespace {

// Writes the low 16 bits, low byte first, and drops the rest. Put32 and Put64 build on this with
// the low half first, so 0x04034B50 comes out as 50 4B 03 04.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }
void Append(std::vector<uint8_t>& out, const std::string& more) { out.insert(out.end(), more.begin(), more.end()); }

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data) {
  z_stream z{};
  // Negative window bits make zlib write a bare deflate stream, without its own header and
  // checksum, which is what method 8 holds.
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream. With room for the worst case, a single deflate call
  // with Z_FINISH can complete the stream.
  std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

uint32_t Crc(const std::vector<uint8_t>& data) {
  return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

struct Sizes {
  uint32_t crc;
  uint64_t compressed, uncompressed;
};

// Only the uncompressed size can be overridden; the CRC and compressed size stay true. Three MiB
// of zeros declared as 10 get a header saying 10 beside the CRC of all the zeros. A declared 0
// counts too, since the test is for presence.
Sizes SizesOf(const ZipEntryLayout& e, const std::vector<uint8_t>& packed) {
  return {Crc(e.data), packed.size(), e.declaredSize ? *e.declaredSize : e.data.size()};
}

// The length excludes the four bytes of ID and length: two 8-byte sizes make 16, and the offset
// brings it to 24. The uncompressed size comes first, the reverse of the headers' order. Local
// records pass no offset, as their header has no such field.
std::vector<uint8_t> Zip64Extra(const Sizes& s, std::optional<uint64_t> offset) {
  std::vector<uint8_t> x;
  Put16(x, 1);
  Put16(x, offset ? 24 : 16);
  Put64(x, s.uncompressed);
  Put64(x, s.compressed);
  if (offset) Put64(x, *offset);
  return x;
}

std::vector<uint8_t> LocalRecordWith(const ZipEntryLayout& e, const std::vector<uint8_t>& packed) {
  Sizes s = SizesOf(e, packed);
  // With a descriptor, flag bit 3 is set and the header's CRC and sizes are 0, even for a ZIP64
  // entry; the true values follow the data.
  bool deferred = e.descriptor != Descriptor::None;
  std::vector<uint8_t> extra = e.zip64 ? Zip64Extra(s, std::nullopt) : std::vector<uint8_t>{};
  Append(extra, e.localExtra);
  std::vector<uint8_t> out;
  Put32(out, 0x04034B50);
  Put16(out, e.zip64 ? 45 : 20);
  Put16(out, e.flags | (deferred ? 8 : 0));
  Put16(out, e.method);
  Put32(out, e.dosDateTime);
  Put32(out, deferred ? 0 : s.crc);
  Put32(out, deferred ? 0 : e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(s.compressed));
  Put32(out, deferred ? 0 : e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(s.uncompressed));
  Put16(out, static_cast<uint32_t>(e.name.size()));
  Put16(out, static_cast<uint32_t>(extra.size()));
  Append(out, e.name);
  Append(out, extra);
  Append(out, packed);
  // Signed takes 16 bytes, Bare 12 for lack of the signature, and Zip64 24 because its two sizes
  // are 8 bytes wide.
  if (e.descriptor == Descriptor::Signed || e.descriptor == Descriptor::Zip64) Put32(out, 0x08074B50);
  if (e.descriptor != Descriptor::None) Put32(out, s.crc);
  if (e.descriptor == Descriptor::Zip64) {
    Put64(out, s.compressed);
    Put64(out, s.uncompressed);
  } else if (e.descriptor != Descriptor::None) {
    Put32(out, static_cast<uint32_t>(s.compressed));
    Put32(out, static_cast<uint32_t>(s.uncompressed));
  }
  return out;
}

// Carries the CRC and sizes even when the local header defers them to a descriptor. `offset` is
// where the entry's local header starts, counted without the prefix.
std::vector<uint8_t> CentralRecord(const ZipEntryLayout& e, const std::vector<uint8_t>& packed, uint64_t offset) {
  Sizes s = SizesOf(e, packed);
  std::vector<uint8_t> extra = e.zip64 ? Zip64Extra(s, offset) : std::vector<uint8_t>{};
  Append(extra, e.centralExtra);
  std::vector<uint8_t> out;
  Put32(out, 0x02014B50);
  // The high byte names the host system and the low byte the version, 30 for 3.0; host 3 gives
  // 0x031E.
  Put16(out, (uint32_t{e.host} << 8) | 30);
  Put16(out, e.zip64 ? 45 : 20);
  Put16(out, e.flags | (e.descriptor != Descriptor::None ? 8 : 0));
  Put16(out, e.method);
  Put32(out, e.dosDateTime);
  Put32(out, s.crc);
  Put32(out, e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(s.compressed));
  Put32(out, e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(s.uncompressed));
  Put16(out, static_cast<uint32_t>(e.name.size()));
  Put16(out, static_cast<uint32_t>(extra.size()));
  Put16(out, 0);  // comment
  Put16(out, 0);  // disk
  Put16(out, 0);  // internal attributes
  Put32(out, e.externalAttributes);
  Put32(out, e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offset));
  Append(out, e.name);
  Append(out, extra);
  return out;
}

}  // namespace

// Any method other than 8 leaves the data as it is, whatever number the headers then show.
std::vector<uint8_t> CompressedData(const ZipEntryLayout& entry) {
  return entry.method == 8 ? RawDeflate(entry.data) : entry.data;
}

std::vector<uint8_t> LocalRecord(const ZipEntryLayout& entry) { return LocalRecordWith(entry, CompressedData(entry)); }

std::vector<uint8_t> BuildZip(const ZipLayout& layout) {
  std::vector<uint8_t> archive;
  std::vector<uint8_t> central;
  for (const ZipEntryLayout& e : layout.entries) {
    std::vector<uint8_t> packed = CompressedData(e);
    // A sharing entry adds no local record and points at the given offset, yet its central CRC and
    // sizes still come from its own data.
    uint64_t offset = e.sharesHeaderAt ? *e.sharesHeaderAt : archive.size();
    if (!e.sharesHeaderAt) Append(archive, LocalRecordWith(e, packed));
    Append(central, CentralRecord(e, packed, offset));
  }
  // Must be read before the directory is appended, since it is where the directory starts.
  uint64_t dirOffset = archive.size();
  uint64_t count = layout.entries.size();
  Append(archive, central);
  if (layout.zip64End) {
    uint64_t endOffset = archive.size();
    Put32(archive, 0x06064B50);
    // Counts what follows this field: two 2-byte versions, two 4-byte disk numbers and four 8-byte
    // values, 12 + 32 = 44.
    Put64(archive, 44);
    Put16(archive, 45);
    Put16(archive, 45);
    Put32(archive, 0);
    Put32(archive, 0);
    Put64(archive, count);
    Put64(archive, count);
    Put64(archive, central.size());
    Put64(archive, dirOffset);
    Put32(archive, 0x07064B50);
    Put32(archive, 0);
    // The locator points back to the start of the ZIP64 end record, noted before that record was
    // written.
    Put64(archive, endOffset);
    Put32(archive, 1);
  }
  Put32(archive, 0x06054B50);
  Put16(archive, 0);
  Put16(archive, 0);
  Put16(archive, layout.zip64End ? 0xFFFF : static_cast<uint32_t>(count));
  Put16(archive, layout.zip64End ? 0xFFFF : static_cast<uint32_t>(count));
  Put32(archive, layout.zip64End ? 0xFFFFFFFF : static_cast<uint32_t>(central.size()));
  Put32(archive, layout.zip64End ? 0xFFFFFFFF : static_cast<uint32_t>(dirOffset));
  Put16(archive, 0);
  // The prefix goes on last, so no stored offset includes it.
  std::vector<uint8_t> out = layout.prefix;
  Append(out, archive);
  return out;
}

std::vector<uint8_t> TimestampExtra(uint32_t mtime, bool local) {
  std::vector<uint8_t> x;
  Put16(x, 0x5455);
  // One flag byte plus 4 bytes for each time: 5 with one, 9 with two. The local form repeats
  // `mtime` as the access time.
  Put16(x, local ? 9 : 5);
  x.push_back(local ? 3 : 1);  // flags: modification (and access) time present
  Put32(x, mtime);
  if (local) Put32(x, mtime);
  return x;
}

// Access time comes before modification time here, and there is no flag byte, so the length is a
// fixed 8.
std::vector<uint8_t> UnixExtra(uint32_t atime, uint32_t mtime) {
  std::vector<uint8_t> x;
  Put16(x, 0x5855);
  Put16(x, 8);
  Put32(x, atime);
  Put32(x, mtime);
  return x;
}

}  // namespace korvex_test
