// Reads a data file that is something other than a plain small file: a FIFO (with or without a
// writer that never closes it), a folder, an endless device, a huge sparse file, a link that
// loops, or a regular file read under small ceilings. The first byte picks the kind, the next
// ones its size or ceilings, the rest is the contents. Every read must end at once with the
// error its kind calls for; the replay has a time limit, so a read that waits fails.
#include <app/state.h>
#include <forms/msgbox.h>
#include <show/show_file.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "scratch_folder.h"

namespace {

enum Kind : uint8_t { Fifo, FifoWithWriter, Folder, EndlessDevice, SparseFile, LinkLoop, SmallCeilings, KindCount };

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "read_special_show_fuzz: %s\n", what);
  std::abort();
}

uint32_t takeNumber(std::string_view& data, std::size_t bytes) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < bytes && !data.empty(); ++i) {
    value = value << 8 | uint8_t(data.front());
    data.remove_prefix(1);
  }
  return value;
}

void writeContents(const std::string& path, std::string_view contents, uint64_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  require(fd >= 0, "cannot create the file");
  require(::write(fd, contents.data(), contents.size()) == ssize_t(contents.size()), "cannot write the file");
  if (size > contents.size()) require(::ftruncate(fd, off_t(size)) == 0, "cannot extend the file");
  ::close(fd);
}

// Every row fits the ceilings it was read under (a repaired placement may be "Ctr" all the same).
void requireWithin(const saver::Show& show, const saver::ShowLimits& limits) {
  require(show.slides.size() <= std::max<std::size_t>(limits.slides, 2), "more rows than the ceiling");
  const std::size_t longest = std::max<std::size_t>(limits.lineBytes, 3);
  for (const saver::Slide& slide : show.slides)
    for (const std::string& value : slide) require(value.size() <= longest, "a line past the ceiling");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static ScratchFolder scratch("read-special-show-fuzz");
  static const std::string folder = [] {
    forms::SetMsgBoxHandler([](const forms::MessageBoxRequest& box) { return box.defaultAnswer(); });
    return scratch.path + "/";
  }();
  if (size == 0) return 0;
  const auto kind = Kind(bytes[0] % KindCount);
  std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const std::string path = folder + "special.lvd";
  std::error_code ec;
  std::filesystem::remove_all(path, ec);

  saver::ProgramState state;
  state.programFolder = folder;
  state.settings.DataFilePath = folder;
  state.settings.DataFileName = "special.lvd";
  saver::ShowLimits limits;
  int writer = -1;
  int expected = 75;
  switch (kind) {
    case Fifo: require(::mkfifo(path.c_str(), 0600) == 0, "cannot make the FIFO"); break;
    case FifoWithWriter:
      // Held open for writing with data waiting: a reader that got in would wait for the rest.
      require(::mkfifo(path.c_str(), 0600) == 0, "cannot make the FIFO");
      writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
      require(writer >= 0, "cannot open the FIFO");
      (void)!::write(writer, data.data(), std::min<std::size_t>(data.size(), 4096));
      break;
    case Folder: std::filesystem::create_directory(path, ec); break;
    case EndlessDevice: std::filesystem::create_symlink("/dev/zero", path, ec); break;
    case LinkLoop: std::filesystem::create_symlink(path, path, ec); break;
    case SparseFile: {
      // Larger than the ceiling by up to 16 GB, all of it holes but the contents at its start.
      uint64_t extra = uint64_t(takeNumber(data, 2)) << 18;
      writeContents(path, data, limits.fileBytes + 1 + extra);
      expected = 62;
      break;
    }
    case SmallCeilings:
      limits.fileBytes = takeNumber(data, 2);
      limits.lineBytes = takeNumber(data, 1);
      limits.slides = takeNumber(data, 1);
      writeContents(path, data, 0);
      expected = data.size() > limits.fileBytes ? 62 : -1;
      break;
    case KindCount: break;
  }

  int error = saver::ReadShow(state, limits);
  if (writer >= 0) ::close(writer);
  if (expected >= 0)
    require(error == expected, "not the error this kind of file calls for");
  else
    require(error == 0 || error == 62 || error == 321, "a regular file read with an error other than 62 or 321");
  if (error == 75 || error == 321) require(state.show.slides.size() == 1, "a refused file left rows behind");
  requireWithin(state.show, limits);
  require(state.settings.DataFileName == (error ? "Slidedat.lvd" : "special.lvd"), "the data file is not the default");
  return 0;
}
