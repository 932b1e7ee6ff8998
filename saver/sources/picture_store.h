#pragma once
// Where a folder show's pictures are: a folder tree on disk, or a ZIP picture pack. Names are
// listed a little at a time (a folder of 50,000 files need not be read before the first slide),
// and a name is fetched as a file on disk when its slide comes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace saver {

class PictureStore {
public:
  virtual ~PictureStore() = default;
  // Appends the next names (one folder's worth); false when every name has been listed.
  virtual bool ListMore(std::vector<std::string>* names) = 0;
  // Starts the listing again from the beginning.
  virtual void Rewind() = 0;
  // The file of a listed name, ready to decode; none with `error` set when it cannot be had.
  virtual std::optional<std::filesystem::path> Fetch(const std::string& name, std::string* error) = 0;
  // The slide of a fetched file is over (a pack removes its copy).
  virtual void Release(const std::filesystem::path& file) {}
};

// The files of `root` (and with `recursive` of the folders below it), one folder at a time in
// name order, the files of a folder before its subfolders. Names and folders starting with a
// dot are passed over.
class FolderStore : public PictureStore {
public:
  FolderStore(std::filesystem::path root, bool recursive);
  bool ListMore(std::vector<std::string>* names) override;
  void Rewind() override;
  std::optional<std::filesystem::path> Fetch(const std::string& name, std::string* error) override;

private:
  std::filesystem::path root_;
  bool recursive_;
  std::vector<std::filesystem::path> pending_;  // folders still to list, next one last
};

}  // namespace saver
