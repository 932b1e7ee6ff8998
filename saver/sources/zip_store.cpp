/*
 * Serves the pictures in a ZIP archive as slides. Open walks the archive once, keeps the name and
 * header offset of each entry that can be a slide, and makes the temporary folder. ListMore hands
 * the names out, Fetch looks one up and extracts it by its offset, and Release deletes that copy.
 * The store owns the folder from its construction on, and its destructor removes the folder with
 * whatever copies are left.
 */
#include "zip_store.h"

#include <korvex.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace saver {
namespace fs = std::filesystem;

namespace {

// Folders, and names with a hidden component (".DS_Store", "__MACOSX/._x.jpg" files of other
// systems), are no slides.
bool IsSlideName(const std::string& name) {
  if (name.empty() || name.back() == '/') return false;
  // Tests each component between slashes, so "a/.b/c.jpg" is refused for ".b". Empty components,
  // as in "a//b.jpg", are passed over.
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = name.find('/', start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty() && (part[0] == '.' || part == "__MACOSX")) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// The folder that holds every name ("Trip/"), or empty when the names do not share one.
std::string WrappingFolder(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  // Only the first name's top folder can be shared by all. The slash stays in the compared text,
  // so "Trip/" does not match "Trip2/x.jpg".
  std::size_t slash = names.front().find('/');
  if (slash == std::string::npos) return {};
  std::string folder = names.front().substr(0, slash + 1);
  for (const std::string& name : names)
    if (name.compare(0, folder.size(), folder) != 0) return {};
  return folder;
}

std::string ErrorText(int16_t result) {
  switch (result) {
    case KORVEX_E_ENCRYPTED: return "encrypted";
    case KORVEX_E_CRC: return "damaged (CRC error)";
    case KORVEX_E_BAD_DATA: case KORVEX_E_BAD_BLOCK_HEADER: return "damaged";
    case KORVEX_E_METHOD: return "packed with a method that cannot be read";
    case KORVEX_E_CREATE: return "could not be written to the temporary folder";
    case KORVEX_E_READ: return "could not be read";
    default: return "could not be extracted (" + std::to_string(result) + ")";
  }
}

// Takes the runtime folder only when it is an absolute path to an existing directory. Both calls
// use the error_code form, so a bad setting does not throw.
fs::path TemporaryRoot() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  if (runtime && *runtime == '/' && fs::is_directory(runtime, error)) return runtime;
  return fs::temp_directory_path(error);
}

}  // namespace

bool IsZipPackName(const fs::path& path) {
  std::string extension = path.extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can give.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".zip";
}

std::unique_ptr<ZipStore> ZipStore::Open(const fs::path& pack, std::string* error, bool recursive) {
  std::vector<Entry> entries;
  ZipEntryRec rec{};
  int16_t result = GETFIRSTINZIP(pack.c_str(), 0, 0, &rec);
  if (result != KORVEX_OK) {
    if (error) *error = pack.string() + " is no ZIP archive that can be read";
    return nullptr;
  }
  // Any result but KORVEX_OK ends the walk, and the entries gathered up to then are kept.
  for (; result == KORVEX_OK; result = GETNEXTINZIP(&rec)) {
    // The record holds 200 characters of a name; a cut name is still a slide, named by its start.
    std::string name(rec.FileName, strnlen(rec.FileName, sizeof rec.FileName));
    if (IsSlideName(name)) entries.push_back({name, rec.HeaderOffset});
  }
  CLOSEZIPFILE(&rec);
  // For "Trip/a.jpg" and "Trip/sub/b.jpg" the top is 5 characters long; a slash after that drops
  // the second name and keeps the first. Hidden names are already gone, so they cannot hide a
  // shared folder.
  if (!recursive) {
    std::vector<std::string> names;
    for (const Entry& entry : entries) names.push_back(entry.name);
    const std::size_t top = WrappingFolder(names).size();
    std::erase_if(entries, [top](const Entry& e) { return e.name.find('/', top) != std::string::npos; });
  }

  std::string pattern = (TemporaryRoot() / "lumivpro-pack-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so afterwards `pattern` is the real folder path.
  if (!mkdtemp(pattern.data())) {
    if (error) *error = "cannot make a temporary folder for " + pack.string();
    return nullptr;
  }
  return std::unique_ptr<ZipStore>(new ZipStore(pack, pattern, std::move(entries)));
}

ZipStore::ZipStore(fs::path pack, fs::path folder, std::vector<Entry> entries)
    : pack_(std::move(pack)), folder_(std::move(folder)), entries_(std::move(entries)) {}

ZipStore::~ZipStore() {
  std::error_code error;
  fs::remove_all(folder_, error);
}

// Appends all names in one batch, then returns false until Rewind.
bool ZipStore::ListMore(std::vector<std::string>* names) {
  if (listed_) return false;
  listed_ = true;
  for (const Entry& entry : entries_) names->push_back(entry.name);
  return true;
}

std::optional<fs::path> ZipStore::Fetch(const std::string& name, std::string* error) {
  auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
  // An unknown name returns nothing and leaves `error` untouched; a failed extraction fills it.
  if (entry == entries_.end()) return std::nullopt;
  // Our own name, keeping the extension (the picture layer reads by content first anyway).
  std::string extension = fs::path(name).extension().string();
  if (extension.size() > 8) extension.clear();
  // The counter rises before each extraction, failed ones too, so no file name is used twice by
  // one store.
  fs::path copy = folder_ / ("slide-" + std::to_string(++copies_) + extension);
  int16_t result = UNZIPFILE(pack_.c_str(), copy.c_str(), entry->headerOffset, 0, 0);
  if (result != KORVEX_OK) {
    std::error_code removeError;
    // Removes what a failed extraction may have left behind.
    fs::remove(copy, removeError);
    if (error) *error = name + ": " + ErrorText(result);
    return std::nullopt;
  }
  return copy;
}

void ZipStore::Release(const fs::path& file) {
  std::error_code error;
  // Deletes only files directly inside our folder; any other path is ignored.
  if (file.parent_path() == folder_) fs::remove(file, error);
}

}  // namespace saver
