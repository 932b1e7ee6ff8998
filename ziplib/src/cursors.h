#pragma once
// The directory buffers behind open ZipEntryRec cursors. A record's 32-bit Buffer field holds a
// handle into this table (0 = closed), since a pointer does not fit in it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "central.h"
#include "file.h"

namespace korvex {

struct DirectoryCursor {
  std::vector<uint8_t> block;  // the buffer and its spare byte
  uint16_t size = 0;           // BufferSize as handed out
  bool streaming = false;
  File archive;                // streaming mode: the archive, still open
  int64_t nextRead = 0;        // streaming mode: file position of the next refill
  int64_t delta = 0;           // correction of the stored offsets (bytes in front of the archive)
  CentralEntry current;        // the current entry in full
};

// Thread-safe; handles are never reused while the library stays loaded (unless 2^32 wrap).
uint32_t RegisterCursor(std::unique_ptr<DirectoryCursor> cursor);
DirectoryCursor* FindCursor(uint32_t handle);
void ReleaseCursor(uint32_t handle);

}  // namespace korvex
