#pragma once
// Where an extracted entry goes, and the file being written there.
//
// An output path is a trusted base folder plus the folders and file name below it. Under a
// target folder (FILEUNZIP) the base is the target and nothing below it is trusted: every folder
// is entered with O_NOFOLLOW relative to its parent's descriptor, so no symbolic link, whether
// it was there before or appeared during the extraction, can lead a folder or a file out of the
// target. A path a host hands to UNZIPFILE is the host's own: its folders are followed as given
// and only the file name itself is never followed. The process's current folder never changes.
#include <cstdint>
#include <string>
#include <vector>

namespace korvex {

// Every name handed to the system passes here: the bytes the system reads (up to the first NUL)
// must be the whole name.
bool IsSystemName(const std::string& name);

class OutputPath {
 public:
  // A host's path; a trailing '/' or '\' marks a folder entry.
  static OutputPath FromHostPath(const std::string& path);
  // base + relative, where relative is an entry name with '/' separators.
  static OutputPath Below(const std::string& base, const std::string& relative);

  const std::string& Text() const { return text_; }
  // A folder or file name that the system would read otherwise than given (it holds a NUL), or
  // below a target one that leads out of it (".."). Such a path is never opened.
  bool Refused() const { return refused_; }
  bool IsFolderEntry() const { return folderEntry_; }
  // True when a file, folder or link of this name exists (without following the name itself).
  bool Exists() const;
  // Creates the missing folders; false when one can be neither entered nor created.
  bool CreateFolders() const;

  // Opens the parent folder of the leaf (creating folders when asked); -1 with errno set.
  int OpenParent(bool create) const;
  const std::string& Leaf() const { return leaf_; }

 private:
  void CheckNames();

  std::string text_;
  bool refused_ = false;
  bool absolute_ = false;
  std::vector<std::string> baseFolders_;  // the trusted part: followed as given
  std::vector<std::string> folders_;      // below it: never followed when confined_
  std::string leaf_;
  bool confined_ = false;
  bool folderEntry_ = false;
};

// The output file while an entry is written: the data goes to a temporary file in the same
// folder, which Commit renames over the final name (an old file, or a link, of that name is
// replaced, never written through); on failure it is removed and the old file stays.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // errno-style failure: ENOENT when a folder of the path is missing, EISDIR for a folder of
  // the final name.
  int Create(const OutputPath& path, bool createFolders);
  int Fd() const { return fd_; }
  void Close();
  // Puts the complete file under its final name; false (and nothing left behind) on failure.
  bool Commit();
  // Removes the temporary file; the final name is left as it was.
  void Remove();
  void SetUnixTime(int64_t seconds);
  // Sets the modification (and access) time from a DOS date (high word) and time (low word),
  // read as local time.
  void SetDosDateTime(uint32_t dosDateTime);

 private:
  int parent_ = -1;
  int fd_ = -1;
  std::string leaf_;
  std::string temporary_;
};

}  // namespace korvex
