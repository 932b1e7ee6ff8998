#pragma once
// Reading a data file that may come from anywhere. Only a regular file is read: a FIFO, a
// device or a folder is refused without waiting on it, and the file, each of its lines and the
// number of slides have ceilings past which the file counts as damaged (error 62), so that an
// endless or huge input cannot hang the program or take all its memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace saver {

struct ShowLimits {
  // A show of a million slides with long paths and texts stays well inside these.
  std::uint64_t fileBytes = std::uint64_t(512) << 20;
  std::size_t lineBytes = std::size_t(64) << 10;
  std::size_t slides = std::size_t(1) << 21;  // rows, the spare one included
};

class ShowReader {
public:
  // Opens `path`. Throws forms::RuntimeError: the open's error number (53, 76, ...), 75 for
  // anything but a regular file, 62 for a file larger than the ceiling.
  ShowReader(const std::string& path, const ShowLimits& limits);
  ~ShowReader();
  ShowReader(const ShowReader&) = delete;
  ShowReader& operator=(const ShowReader&) = delete;

  // One line; past the end, the empty line. Throws error 62 on a read error or past a ceiling.
  // The first line end decides the file's kind: in a file of CR LF (or CR) lines a line ends
  // at a CR and line feeds are dropped wherever they stand; in a file of LF lines, as editors
  // on this system write them, a line ends at an LF (or a CR, a CR LF counting as one).
  std::string ReadLine();
  // The end test between records: in a CR file, true when nothing but line feeds is left.
  bool AtEnd();
  // True while nothing at all has been read, because the file is empty.
  bool NothingRead() const { return consumed_ == 0; }

private:
  int next();  // the next byte, or -1 at the end
  int peek();
  bool fill();

  enum class LineEnds { NotSeen, CarriageReturn, LineFeed };

  int fd_ = -1;
  LineEnds lineEnds_ = LineEnds::NotSeen;
  ShowLimits limits_;
  std::uint64_t consumed_ = 0;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};

}  // namespace saver
