#pragma once
// A ZIP picture pack as a folder: its entries are listed through KORVEX, and each is extracted
// when its slide comes into a private temporary folder (mode 0700) under a name of our own, so
// no name inside the pack becomes a path here. A copy is removed when its slide is over and the
// folder when the show ends. Encrypted or damaged entries are passed over with their error.
//
// A pack is seen as the folder it unpacks to, so --recursive means for it what it means for a
// folder: without it only the pictures at the top are shown. When every entry sits in one folder
// (a pack made by `zip -r Trip.zip Trip`), that folder is the pack's top.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "picture_store.h"

namespace saver {

class ZipStore : public PictureStore {
public:
  // False with `error` when `pack` is no ZIP archive or the folder cannot be made.
  static std::unique_ptr<ZipStore> Open(const std::filesystem::path& pack, std::string* error, bool recursive = true);
  ~ZipStore() override;

  bool ListMore(std::vector<std::string>* names) override;
  void Rewind() override { listed_ = false; }
  std::optional<std::filesystem::path> Fetch(const std::string& name, std::string* error) override;
  void Release(const std::filesystem::path& file) override;

  const std::filesystem::path& folder() const { return folder_; }

private:
  struct Entry {
    std::string name;
    int32_t headerOffset = 0;
  };
  ZipStore(std::filesystem::path pack, std::filesystem::path folder, std::vector<Entry> entries);

  std::filesystem::path pack_;
  std::filesystem::path folder_;
  std::vector<Entry> entries_;
  bool listed_ = false;
  uint64_t copies_ = 0;
};

// True when `path` names a file that looks like a ZIP archive by its name (".zip", any case).
bool IsZipPackName(const std::filesystem::path& path);

}  // namespace saver
