#pragma once
// The benchmark corpus, made in the run: files of several kinds (prose-like text, source-like
// text, structured binary records, an executable-like mix, noise), about `totalBytes` in all.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct CorpusFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<CorpusFile> MakeCorpus(std::size_t totalBytes, uint32_t seed);

}  // namespace bench
