// Metafile drawing under libFuzzer, with a time limit per input: every input is played as a
// Windows metafile and as a GEM metafile. The drawing budget is lowered (fuzz_format.h), so
// that any input ends in a fraction of a second; one that takes more than kLimitSeconds of
// processor time has found a drawing cost the budget does not count, and aborts. (Under
// libFuzzer its own -timeout catches the same; this limit also holds when the seeds replay.)
#include "fuzz_format.h"
#include "library_formats.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr double kLimitSeconds = 5;

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const double start = ProcessorSeconds();
  picture::fuzz::Fuzz(picture::kWmfFormat, data, size);
  picture::fuzz::Fuzz(picture::kGemFormat, data, size);
  const double spent = ProcessorSeconds() - start;
  if (spent > kLimitSeconds) {
    std::fprintf(stderr, "a metafile of %zu bytes took %.1f s to draw\n", size, spent);
    std::abort();
  }
  return 0;
}
