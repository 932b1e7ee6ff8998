// bench-korvex: decompression speed of KORVEX's decoders against anchors measured in the same
// run, in processor time (best of several runs). Prints one line per comparison with the ratio
// (above 1 means KORVEX is faster).
//   inflate   our Inflate vs zlib's inflate and libdeflate's whole-buffer decompressor, each with
//             its crc32, on the deflate streams of a corpus of 50+ MB made here; our Inflate runs
//             both through the window and in place (InflateInto, one buffer of the entry's
//             size); all run in turn in each round and the ratio is the median of the rounds'
//             ratios
//   explode   our Explode vs `unzip -tq` on an archive built from the imploded entries of the
//             shared legacy archives
//   unshrink  the same for the shrunk entries
//   extract   `korvex extract` (one thread and one per processor) vs `unzip -q -d` on a mixed
//             tree (sources, photos, the corpus) archived by zip, when the korvex program sits
//             beside this one
//   test      `korvex test` vs `unzip -tq` on an archive of 100,000 small entries, and on an
//             archive of the corpus's files
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs/crc32.h"
#include "codecs/decoders.h"
#include "codecs/io.h"
#include "corpus.h"
#include "timing.h"
#include "zip_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;

class DiscardOutput final : public korvex::EntryOutput {
 public:
  long Write(const uint8_t*, std::size_t size) override { return static_cast<long>(size); }
};

struct Stream {
  std::vector<uint8_t> deflated;
  std::size_t size;
  uint32_t crc;
};

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data, int level) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&z, data.size()));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

bool ZlibInflate(const Stream& s, std::vector<uint8_t>& out, bool withCrc) {
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<Bytef*>(s.deflated.data());
  z.avail_in = static_cast<uInt>(s.deflated.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (withCrc && crc32(0, out.data(), static_cast<uInt>(s.size)) != s.crc) return false;
  return rc == Z_STREAM_END;
}

// Decodes one entry through the io layer exactly as an extraction does, into a sink that only
// counts; the CRC check is part of the work.
bool KorvexDecode(korvex::ExtractionIo& io, korvex::ArchiveInput& input, uint16_t method, uint16_t flags,
                  uint32_t compressed, uint32_t size, uint32_t crc) {
  DiscardOutput sink;
  korvex::EntrySetup setup;
  setup.input = &input;
  setup.output = &sink;
  setup.compressedSize = compressed;
  setup.uncompressedSize = size;
  setup.flags = flags;
  io.BeginEntry(setup);
  int16_t result = method == 8 ? korvex::Inflate(io) : method == 6 ? korvex::Explode(io) : korvex::Unshrink(io);
  return result == 0 && io.FinalCrc() == crc;
}

// The whole entry decoded into one buffer of its declared size, as in-memory extraction does;
// the CRC check is part of the work.
bool KorvexInflateInto(korvex::ExtractionIo& io, const Stream& s, std::vector<uint8_t>& out) {
  korvex::MemoryInput input(s.deflated.data(), s.deflated.size());
  korvex::EntrySetup setup;
  setup.input = &input;
  setup.compressedSize = static_cast<uint32_t>(s.deflated.size());
  setup.uncompressedSize = static_cast<uint32_t>(s.size);
  io.BeginEntry(setup);
  std::size_t produced = 0;
  int16_t result = korvex::InflateInto(io, out.data(), s.size, &produced);
  return result == 0 && produced == s.size && io.FinalCrc() == s.crc;
}

void Report(const char* what, double oursSeconds, double anchorSeconds, const char* anchor, double megabytes) {
  std::printf("%-9s korvex %8.1f MB/s   %-22s %8.1f MB/s   ratio %.2f\n", what, megabytes / oursSeconds,
              anchor, megabytes / anchorSeconds, anchorSeconds / oursSeconds);
}

bool LibdeflateInflate(libdeflate_decompressor* d, const Stream& s, std::vector<uint8_t>& out) {
  std::size_t produced = 0;
  libdeflate_result rc =
      libdeflate_deflate_decompress(d, s.deflated.data(), s.deflated.size(), out.data(), s.size, &produced);
  return rc == LIBDEFLATE_SUCCESS && produced == s.size && libdeflate_crc32(0, out.data(), s.size) == s.crc;
}

unsigned DefaultThreadCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return 1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Speeds in MB/s and the median ratio (anchor time / our time) of the rounds.
void ReportPaired(const char* what, const std::vector<double>& ours, const std::vector<double>& anchor,
                  const char* anchorName, double megabytes) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(anchor[i] / ours[i]);
  std::printf("%-9s korvex %8.1f MB/s   %-22s %8.1f MB/s   ratio %.2f\n", what, megabytes / Median(ours),
              anchorName, megabytes / Median(anchor), Median(ratios));
}

void BenchInflate(const std::vector<CorpusFile>& corpus, int level) {
  std::vector<Stream> streams;
  std::size_t total = 0, compressed = 0, largest = 0;
  for (const auto& f : corpus) {
    streams.push_back({RawDeflate(f.bytes, level), f.bytes.size(), korvex::Crc32(f.bytes.data(), f.bytes.size())});
    total += f.bytes.size();
    compressed += streams.back().deflated.size();
    largest = std::max(largest, f.bytes.size());
  }
  std::vector<uint8_t> out(largest);
  bool ok = true;
  korvex::ExtractionIo io;
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  constexpr int kRounds = 7;
  std::vector<double> zlibTimes, libdeflateTimes, ourTimes, inPlaceTimes;
  for (int round = 0; round < kRounds; ++round) {
    zlibTimes.push_back(BestSeconds(1, [&] {
      for (const auto& s : streams) ok &= ZlibInflate(s, out, true);
    }));
    libdeflateTimes.push_back(BestSeconds(1, [&] {
      for (const auto& s : streams) ok &= LibdeflateInflate(decompressor, s, out);
    }));
    ourTimes.push_back(BestSeconds(1, [&] {
      for (const auto& s : streams) {
        korvex::MemoryInput input(s.deflated.data(), s.deflated.size());
        ok &= KorvexDecode(io, input, 8, 0, static_cast<uint32_t>(s.deflated.size()), static_cast<uint32_t>(s.size),
                           s.crc);
      }
    }));
    inPlaceTimes.push_back(BestSeconds(1, [&] {
      for (const auto& s : streams) ok &= KorvexInflateInto(io, s, out);
    }));
  }
  libdeflate_free_decompressor(decompressor);
  double mb = static_cast<double>(total) / 1e6;
  std::printf("inflate corpus: %zu files, %.1f MB, deflated at level %d to %.1f MB; median of %d rounds\n",
              corpus.size(), mb, level, static_cast<double>(compressed) / 1e6, kRounds);
  ReportPaired("inflate", ourTimes, zlibTimes, "zlib + crc32", mb);
  ReportPaired("inflate", ourTimes, libdeflateTimes, "libdeflate + crc32", mb);
  ReportPaired("in-place", inPlaceTimes, zlibTimes, "zlib + crc32", mb);
  ReportPaired("in-place", inPlaceTimes, libdeflateTimes, "libdeflate + crc32", mb);
  // The goal is for whole entries in memory: the in-place path.
  std::vector<double> ratios;
  for (int i = 0; i < kRounds; ++i) ratios.push_back(libdeflateTimes[i] / inPlaceTimes[i]);
  double ratio = Median(ratios);
  char verdict[32] = "PASS";
  if (ratio < 1.0) std::snprintf(verdict, sizeof verdict, "%.2fx of it", ratio);
  std::printf("inflate   goal: at least libdeflate's speed (>= 1.00x): %s\n", verdict);
  if (!ok) std::printf("inflate: a stream did not decode to its CRC\n");
}

std::vector<RawEntry> LegacyEntries(uint16_t method) {
  std::vector<RawEntry> found;
  fs::path root = fs::path(LUMI_TESTDATA_DIR) / "zip";
  if (!fs::exists(root)) return found;
  for (const auto& p : fs::recursive_directory_iterator(root)) {
    std::string ext = p.path().extension().string();
    if (ext != ".zip" && ext != ".ZIP") continue;
    for (auto& e : ReadZip(ReadFile(p.path().string())))
      if (e.method == method && !(e.flags & 0x0009)) found.push_back(std::move(e));
  }
  return found;
}

// An archive of the method's legacy entries repeated to `target` uncompressed bytes.
std::vector<RawEntry> Replicate(const std::vector<RawEntry>& entries, std::size_t target, std::size_t& total) {
  std::vector<RawEntry> out;
  total = 0;
  for (int round = 0; total < target && !entries.empty(); ++round) {
    for (const auto& e : entries) {
      RawEntry copy = e;
      copy.name = "r" + std::to_string(round) + "/" + e.name;
      total += e.uncompressedSize;
      out.push_back(std::move(copy));
    }
  }
  return out;
}

void BenchLegacy(const char* what, uint16_t method, const fs::path& dir) {
  std::size_t total = 0;
  std::vector<RawEntry> entries = Replicate(LegacyEntries(method), 40u << 20, total);
  if (entries.empty()) {
    std::printf("%-9s skipped: no legacy archives found\n", what);
    return;
  }
  fs::path archive = dir / (std::string(what) + ".zip");
  std::vector<uint8_t> zip = WriteZip(entries);
  WriteFile(archive.string(), zip);

  int status = 0;
  double unzip = BestProgramSeconds(5, {"unzip", "-tq", archive.string()}, status);
  if (status != 0) std::printf("%s: unzip -tq exited with %d\n", what, status);

  // Our side reads the same file through the same io layer an extraction uses.
  std::vector<std::size_t> dataOffsets;
  std::size_t offset = 0;
  for (const auto& e : entries) {
    offset += 30 + e.name.size();
    dataOffsets.push_back(offset);
    offset += e.data.size();
  }
  bool ok = true;
  korvex::ExtractionIo io;
  double ours = BestSeconds(5, [&] {
    int fd = open(archive.c_str(), O_RDONLY);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      lseek(fd, static_cast<off_t>(dataOffsets[i]), SEEK_SET);
      korvex::FileInput input(fd);
      ok &= KorvexDecode(io, input, method, e.flags, static_cast<uint32_t>(e.data.size()), e.uncompressedSize, e.crc);
    }
    close(fd);
  });
  std::printf("%s archive: %zu entries, %.1f MB uncompressed, %.1f MB file\n", what, entries.size(),
              static_cast<double>(total) / 1e6, static_cast<double>(zip.size()) / 1e6);
  Report(what, ours, unzip, "unzip -tq", static_cast<double>(total) / 1e6);
  if (!ok) std::printf("%s: an entry did not decode to its CRC\n", what);
}

// A tree of the kinds of files people unpack: this project's sources, photos (the shared test
// pictures, four times over) and documents (the corpus), archived by Info-ZIP's zip.
bool MakeMixedTree(const std::vector<CorpusFile>& corpus, const fs::path& tree) {
  fs::path source = LUMI_SOURCE_DIR;
  fs::create_directories(tree / "source");
  fs::create_directories(tree / "photos");
  for (const char* part : {"platform", "effects", "ziplib", "saver", "tools", "bench", "cmake"}) {
    if (!fs::exists(source / part)) continue;
    fs::copy(source / part, tree / "source" / part, fs::copy_options::recursive);
  }
  fs::path pictures = fs::path(LUMI_TESTDATA_DIR) / "pictures";
  for (int copy = 0; copy < 4 && fs::exists(pictures); ++copy)
    fs::copy(pictures, tree / "photos" / ("set" + std::to_string(copy)), fs::copy_options::recursive);
  fs::create_directories(tree / "documents");
  for (const auto& f : corpus) WriteFile((tree / "documents" / f.name).string(), f.bytes);
  return true;
}

std::size_t TreeBytes(const fs::path& tree, std::size_t& files) {
  std::size_t total = 0;
  files = 0;
  for (const auto& p : fs::recursive_directory_iterator(tree))
    if (p.is_regular_file()) {
      total += p.file_size();
      ++files;
    }
  return total;
}

double WallSeconds(const std::vector<std::string>& argv, int& status, const fs::path& clear) {
  fs::remove_all(clear);
  double wall = 0;
  BestProgramSeconds(1, argv, status, {}, &wall);
  return wall;
}

// `korvex extract` (one thread, and one per processor) against `unzip -q -d` on the mixed tree,
// by wall clock: the three run in turn in each round; the ratios are medians of the rounds'.
void BenchExtract(const std::vector<CorpusFile>& corpus, const fs::path& korvexProgram, const fs::path& dir) {
  if (!fs::exists(korvexProgram)) {
    std::printf("extract   skipped: %s not built\n", korvexProgram.c_str());
    return;
  }
  fs::path tree = dir / "tree";
  MakeMixedTree(corpus, tree);
  std::size_t files = 0;
  std::size_t total = TreeBytes(tree, files);
  fs::path archive = dir / "mixed.zip";
  int status = RunQuietly({"sh", "-c", "cd '" + tree.string() + "' && zip -qr -X '" + archive.string() + "' ."});
  fs::remove_all(tree);
  if (status != 0) {
    std::printf("extract   skipped: zip exited with %d\n", status);
    return;
  }
  fs::path outA = dir / "unzip-out", outB = dir / "korvex-out";
  constexpr int kRounds = 5;
  std::vector<double> unzip, serial, threaded;
  int statusA = 0, statusB = 0, statusC = 0;
  for (int round = 0; round < kRounds; ++round) {
    unzip.push_back(WallSeconds({"unzip", "-q", "-o", "-d", outA.string(), archive.string()}, statusA, outA));
    serial.push_back(WallSeconds({korvexProgram.string(), "extract", archive.string(), "-d", outB.string(), "-o",
                                  "-q", "--threads", "1"},
                                 statusB, outB));
    threaded.push_back(WallSeconds({korvexProgram.string(), "extract", archive.string(), "-d", outB.string(), "-o", "-q"},
                                   statusC, outB));
  }
  // The last round's trees hold the same files with the same bytes.
  std::size_t differing = 0, checked = 0;
  for (const auto& p : fs::recursive_directory_iterator(outA)) {
    if (!p.is_regular_file()) continue;
    ++checked;
    fs::path other = outB / fs::relative(p.path(), outA);
    if (!fs::is_regular_file(other) || ReadFile(p.path().string()) != ReadFile(other.string())) ++differing;
  }
  std::size_t oursFiles = 0;
  TreeBytes(outB, oursFiles);
  if (differing != 0 || oursFiles != checked)
    std::printf("extract: the trees differ: %zu of %zu files, %zu files from korvex\n", differing, checked, oursFiles);
  fs::remove_all(outA);
  fs::remove_all(outB);
  if (statusA != 0 || statusB != 0 || statusC != 0)
    std::printf("extract: unzip exited %d, korvex exited %d and %d\n", statusA, statusB, statusC);
  double mb = static_cast<double>(total) / 1e6;
  std::printf("extract mixed tree: %zu files, %.1f MB, archive %.1f MB; wall clock, median of %d rounds; %s\n", files,
              mb, static_cast<double>(fs::file_size(archive)) / 1e6, kRounds,
              differing == 0 && oursFiles == checked ? "same bytes on disk as unzip" : "TREES DIFFER");
  ReportPaired("extract", serial, unzip, "unzip -q (--threads 1)", mb);
  char anchor[48];
  std::snprintf(anchor, sizeof anchor, "unzip -q (%u threads)", DefaultThreadCount());
  ReportPaired("extract", threaded, unzip, anchor, mb);
  std::vector<double> ratios;
  for (int i = 0; i < kRounds; ++i) ratios.push_back(unzip[i] / threaded[i]);
  double ratio = Median(ratios);
  char verdict[32] = "PASS";
  if (ratio < 3.0) std::snprintf(verdict, sizeof verdict, "%.2fx", ratio);
  std::printf("extract   goal: 3x faster than unzip -q with every processor (>= 3.00x): %s\n", verdict);
}

// An entry deflated at level 6, with its CRC and size.
RawEntry DeflatedEntry(const std::string& name, const std::vector<uint8_t>& bytes) {
  RawEntry e;
  e.name = name;
  e.method = 8;
  e.crc = korvex::Crc32(bytes.data(), bytes.size());
  e.uncompressedSize = static_cast<uint32_t>(bytes.size());
  e.data = RawDeflate(bytes, 6);
  return e;
}

// `korvex test` against `unzip -tq` on an archive of 100,000 small deflated entries (20 to 400
// bytes of words) in 100 folders: the cost per entry of walking, checking and decoding, where the
// data is no matter. Both programs run whole, by wall clock, in turn in each round; the ratio is
// the median of the rounds' ratios.
void BenchTestMany(const fs::path& korvexProgram, const fs::path& dir) {
  if (!fs::exists(korvexProgram)) {
    std::printf("test      skipped: %s not built\n", korvexProgram.c_str());
    return;
  }
  static const char* const kWords[] = {"slide", "show", "picture", "effect", "text", "music", "delay", "fade", "overlay", "random"};
  std::vector<RawEntry> entries;
  uint32_t seed = 20261231;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < 100000; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "d%03d/f%06d.txt", i % 100, i);
    std::size_t size = 20 + next() % 381;
    std::string text;
    while (text.size() < size) text += std::string(kWords[next() % std::size(kWords)]) + (next() % 9 ? " " : "\n");
    text.resize(size);
    entries.push_back(DeflatedEntry(name, std::vector<uint8_t>(text.begin(), text.end())));
  }
  fs::path archive = dir / "many.zip";
  WriteFile(archive.string(), WriteZip(entries));
  constexpr int kRounds = 7;
  std::vector<double> unzip, ours;
  int statusA = 0, statusB = 0;
  for (int round = 0; round < kRounds; ++round) {
    double wall = 0;
    BestProgramSeconds(1, {"unzip", "-tq", archive.string()}, statusA, {}, &wall);
    unzip.push_back(wall);
    BestProgramSeconds(1, {korvexProgram.string(), "test", archive.string()}, statusB, {}, &wall);
    ours.push_back(wall);
  }
  if (statusA != 0 || statusB != 0) std::printf("test: unzip exited %d, korvex exited %d\n", statusA, statusB);
  std::vector<double> ratios;
  for (int i = 0; i < kRounds; ++i) ratios.push_back(unzip[i] / ours[i]);
  std::printf("test      100000 entries: korvex %.3f s, unzip -tq %.3f s (wall clock, medians of %d rounds), ratio %.2f\n",
              Median(ours), Median(unzip), kRounds, Median(ratios));
}

// `korvex test` against `unzip -tq` on an archive of the corpus's files deflated at level 6: the
// decoding of whole entries, in processor time; both run in turn in each round and the ratio is
// the median of the rounds' ratios.
void BenchTestCorpus(const std::vector<CorpusFile>& corpus, const fs::path& korvexProgram, const fs::path& dir) {
  if (!fs::exists(korvexProgram)) {
    std::printf("test      skipped: %s not built\n", korvexProgram.c_str());
    return;
  }
  std::vector<RawEntry> entries;
  std::size_t total = 0;
  for (const auto& f : corpus) {
    entries.push_back(DeflatedEntry(f.name, f.bytes));
    total += f.bytes.size();
  }
  fs::path archive = dir / "corpus.zip";
  WriteFile(archive.string(), WriteZip(entries));
  constexpr int kRounds = 5;
  std::vector<double> unzip, ours;
  int statusA = 0, statusB = 0;
  for (int round = 0; round < kRounds; ++round) {
    unzip.push_back(BestProgramSeconds(1, {"unzip", "-tq", archive.string()}, statusA));
    ours.push_back(BestProgramSeconds(1, {korvexProgram.string(), "test", archive.string()}, statusB));
  }
  if (statusA != 0 || statusB != 0) std::printf("test: unzip exited %d, korvex exited %d\n", statusA, statusB);
  double mb = static_cast<double>(total) / 1e6;
  std::printf("test      corpus archive: %zu entries, %.1f MB; processor time, median of %d rounds\n", entries.size(), mb,
              kRounds);
  ReportPaired("test", ours, unzip, "unzip -tq", mb);
}

}  // namespace

// bench-korvex [CORPUS_MB [SECTION...]]: sections inflate, explode, unshrink, extract, test (all
// by default).
int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  std::vector<std::string> sections(argv + std::min(argc, 2), argv + argc);
  auto wanted = [&](const std::string& name) {
    return sections.empty() || std::find(sections.begin(), sections.end(), name) != sections.end();
  };
  std::vector<CorpusFile> corpus;
  if (wanted("inflate") || wanted("extract") || wanted("test")) corpus = MakeCorpus(megabytes << 20, 20261231);
  fs::path dir = fs::temp_directory_path() / ("bench-korvex-" + std::to_string(getpid()));
  fs::create_directories(dir);

  if (wanted("inflate")) {
    BenchInflate(corpus, 6);
    BenchInflate(corpus, 1);
  }
  if (wanted("explode")) BenchLegacy("explode", 6, dir);
  if (wanted("unshrink")) BenchLegacy("unshrink", 1, dir);
  if (wanted("extract")) BenchExtract(corpus, fs::canonical("/proc/self/exe").parent_path() / "korvex", dir);
  if (wanted("test")) {
    BenchTestMany(fs::canonical("/proc/self/exe").parent_path() / "korvex", dir);
    BenchTestCorpus(corpus, fs::canonical("/proc/self/exe").parent_path() / "korvex", dir);
  }

  fs::remove_all(dir);
  return 0;
}
