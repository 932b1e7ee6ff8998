/*
 * Generates the benchmark's files in memory from one seeded random generator. MakeCorpus cycles
 * through the kinds of content and passes the same generator to each maker, so a file's bytes
 * depend on all the draws made before it. Adding or removing a draw in one maker therefore changes
 * the files after it, and figures from before and after no longer compare. Apart from Noise, the
 * makers append whole pieces until the size is reached and then trim the excess.
 */
#include "corpus.h"

#include <random>

namespace bench {
namespace {

using Rng = std::mt19937;

// Words with a Zipf-like spread, in lines and paragraphs.
std::vector<uint8_t> Prose(std::size_t size, Rng& rng) {
  std::vector<std::string> words;
  for (int i = 0; i < 2000; ++i) {
    std::string w;
    for (int n = 2 + static_cast<int>(rng() % 9); n > 0; --n) w.push_back(static_cast<char>('a' + rng() % 26));
    words.push_back(w);
  }
  std::vector<uint8_t> out;
  std::size_t column = 0;
  while (out.size() < size) {
    double u = std::uniform_real_distribution<double>(0, 1)(rng);
    // Cubing `u` favours low indices: u = 0.5 gives 2000 * 0.125 = 250, so half the picks fall on
    // the first 250 words. As `u` stays below 1, the index stays in range.
    const std::string& w = words[static_cast<std::size_t>(words.size() * u * u * u)];
    out.insert(out.end(), w.begin(), w.end());
    column += w.size() + 1;
    if (column > 70) {
      out.push_back(rng() % 8 == 0 ? '.' : ',');
      out.push_back('\n');
      column = 0;
    } else {
      out.push_back(' ');
    }
  }
  out.resize(size);
  return out;
}

// Indented lines of identifiers and punctuation, with many repeated lines.
std::vector<uint8_t> Source(std::size_t size, Rng& rng) {
  static const char* tokens[] = {"if (", "return ", "int ", "const ", "auto ", "for (", "++i", ") {\n",
                                 "}\n", " = ", "->", "::", "std::vector<uint8_t> ", "nullptr", ";\n",
                                 "// ", "width", "height", "surface", "entry", "offset", "count"};
  std::vector<uint8_t> out;
  while (out.size() < size) {
    for (unsigned d = rng() % 4; d > 0; --d) out.insert(out.end(), {' ', ' '});
    for (unsigned n = 3 + rng() % 8; n > 0; --n) {
      // 22 is the number of tokens above and has to change with the list.
      const char* t = tokens[rng() % 22];
      while (*t) out.push_back(static_cast<uint8_t>(*t++));
    }
  }
  out.resize(size);
  return out;
}

// Fixed-size records with slowly changing fields, as in tables and pictures.
std::vector<uint8_t> Records(std::size_t size, Rng& rng) {
  std::vector<uint8_t> out;
  uint32_t counter = 0, level = 128;
  while (out.size() < size) {
    ++counter;
    // The step runs from -2 to +2; a negative one wraps as unsigned, and the addition wraps it
    // back. Only the low byte of `level` is stored.
    level += rng() % 5 - 2;
    // Low byte first: 300 is stored as 2C 01 00 00. With the 12, 1 and 15 bytes below, a record
    // takes 32 bytes.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(counter >> (8 * i)));
    for (int i = 0; i < 12; ++i) out.push_back(static_cast<uint8_t>(level + rng() % 3));
    out.push_back(static_cast<uint8_t>(rng() % 4));
    for (int i = 0; i < 15; ++i) out.push_back(0);
  }
  out.resize(size);
  return out;
}

// Code-like bytes: short random runs and copies from near and far.
std::vector<uint8_t> Executable(std::size_t size, Rng& rng) {
  std::vector<uint8_t> out;
  while (out.size() < size) {
    // The first 64 bytes are always literal runs, so that the copies have something to reach back
    // to.
    if (out.size() < 64 || rng() % 3 == 0) {
      for (unsigned n = 1 + rng() % 12; n > 0; --n) out.push_back(static_cast<uint8_t>(rng() % 7 == 0 ? 0 : rng()));
    } else {
      // Half the distances are 1 to 64, the rest up to 32000, which stays inside deflate's 32 KB
      // window.
      std::size_t distance = 1 + (rng() % 2 ? rng() % 64 : rng() % std::min<std::size_t>(out.size(), 32000));
      distance = std::min(distance, out.size());
      // Goes byte by byte because the source may overlap the growing end: distance 1 repeats the
      // last byte.
      for (unsigned n = 3 + rng() % 40; n > 0; --n) out.push_back(out[out.size() - distance]);
    }
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> Noise(std::size_t size, Rng& rng) {
  std::vector<uint8_t> out(size);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

}  // namespace

std::vector<CorpusFile> MakeCorpus(std::size_t totalBytes, uint32_t seed) {
  Rng rng(seed);
  std::vector<CorpusFile> files;
  std::size_t made = 0;
  // The total is checked before each file, so the corpus can overshoot by part of its last file; a
  // total of 0 gives no files.
  for (int i = 0; made < totalBytes; ++i) {
    std::size_t size = 256 * 1024 + rng() % (2 * 1024 * 1024);
    CorpusFile f;
    switch (i % 10) {
      case 0: case 1: case 2: f = {"prose" + std::to_string(i) + ".txt", Prose(size, rng)}; break;
      case 3: case 4: f = {"source" + std::to_string(i) + ".cpp", Source(size, rng)}; break;
      case 5: case 6: f = {"records" + std::to_string(i) + ".dat", Records(size, rng)}; break;
      case 7: case 8: f = {"program" + std::to_string(i) + ".exe", Executable(size, rng)}; break;
      // A quarter of the size keeps the share of incompressible bytes small.
      default: f = {"noise" + std::to_string(i) + ".bin", Noise(size / 4, rng)}; break;
    }
    // Counted before the move below takes the bytes out of `f`.
    made += f.bytes.size();
    files.push_back(std::move(f));
  }
  return files;
}

}  // namespace bench
