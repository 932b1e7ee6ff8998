#pragma once
// What the hosts show of an archive beyond the records of the C interface: whole names (escaped
// for the terminal), ZIP64 sizes, the times of the extra fields, symbolic links, and the layout
// check that refuses entries sharing bytes. Read with the library's own directory reader.
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvex {
class MappedFile;
}

namespace korvex_host {

struct EntryInfo {
  std::string name;        // as stored, '\' read as '/'
  std::string shownName;   // escaped: control characters and a NUL as \xNN and \0
  bool nameHasNul = false;
  uint64_t size = 0, compressedSize = 0;
  uint16_t method = 0;
  uint32_t dosDateTime = 0;
  std::optional<int64_t> mtime;  // from an extra field
  std::time_t When() const;      // the extra field's time, else the DOS time read as local time
  bool symlink = false;
  bool localMethodDiffers = false;  // the local header gives another method: damage
  std::string localName;           // escaped, when the local header spells the name otherwise
  uint32_t headerOffset = 0;  // as in the record
};

struct ArchiveInfo {
  int16_t result = 0;      // GETFIRSTINZIP's code; 0 when the walk started
  std::vector<EntryInfo> entries;
  uint64_t declaredEntries = 0;  // what the end record says
  bool zip64 = false;            // the count comes from a ZIP64 end record
  int64_t prefixBytes = 0;       // bytes in front of the archive that its offsets do not count
  std::shared_ptr<korvex::MappedFile> map;  // the archive, mapped (empty when it cannot be)
  bool overlap = false;    // entries share bytes (a possible zip bomb)
  std::string overlapName, overlapOther;  // escaped
};

ArchiveInfo Inspect(const std::string& path, int32_t offset = 0, int32_t endPos = 0);
// The entries by record header offset, for the progress callbacks.
std::map<uint32_t, const EntryInfo*> ByHeaderOffset(const ArchiveInfo& info);
std::string Escaped(const std::string& name);

}  // namespace korvex_host
