/*
 * Walks a folder tree with a stack of folders in pending_, which carries the walk from one
 * ListMore call to the next. Each call takes one folder off the end, appends its files and puts
 * its subfolders on the stack.
 */
#include <algorithm>

#include "picture_store.h"

namespace saver {
namespace fs = std::filesystem;

namespace {

bool Hidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

}  // namespace

FolderStore::FolderStore(fs::path root, bool recursive) : root_(std::move(root)), recursive_(recursive) { Rewind(); }

void FolderStore::Rewind() { pending_.assign(1, root_); }

// True means that a folder was taken, not that names were added: an empty or unreadable folder
// adds none and the walk goes on. With subfolders b and c the stack gets c, then b, so b and all
// below it come before c.
bool FolderStore::ListMore(std::vector<std::string>* names) {
  if (pending_.empty()) return false;
  const fs::path folder = pending_.back();
  pending_.pop_back();
  std::vector<fs::path> files, folders;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    if (Hidden(entry.path())) continue;
    std::error_code typeError;
    if (entry.is_directory(typeError)) {
      if (recursive_) folders.push_back(entry.path());
    } else if (entry.is_regular_file(typeError)) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const fs::path& file : files) names->push_back(file.string());
  // Subfolders next, in name order: the stack takes them last first.
  pending_.insert(pending_.end(), folders.rbegin(), folders.rend());
  return true;
}

std::optional<fs::path> FolderStore::Fetch(const std::string& name, std::string* error) {
  std::error_code fileError;
  if (!fs::is_regular_file(name, fileError)) {
    if (error) *error = name + " is gone";
    return std::nullopt;
  }
  return fs::path(name);
}

}  // namespace saver
