// Signatures of the formats decoded in modules.
#include "signatures.h"

#include <cstring>

namespace picture {

Sniff SniffTiff(Bytes data) {
  if (data.size() < 4) return Sniff::No;
  // The number follows the file's own byte order, so its zero byte comes last here and first after
  // "MM"; "II" 0 42 is refused.
  const bool little = data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
  const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
  return little || big ? Sniff::Certain : Sniff::No;
}

Sniff SniffWebp(Bytes data) {
  // Bytes 4 to 7, the length, go unchecked, so a truncated file still matches.
  return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
                 std::memcmp(data.data() + 8, "WEBP", 4) == 0
             ? Sniff::Certain
             : Sniff::No;
}

bool HasFileTypeBox(Bytes data) {
  // Twelve bytes, though the comparison ends at 8: the major brand fills the other four.
  return data.size() >= 12 && std::memcmp(data.data() + 4, "ftyp", 4) == 0;
}

}  // namespace picture
