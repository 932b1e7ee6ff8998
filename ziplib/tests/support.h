#pragma once
// Helpers for the library's tests: private temporary folders, archives made on the spot with
// Info-ZIP zip and Python's zipfile, and byte-for-byte comparison of extracted trees.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvex_test {

namespace fs = std::filesystem;

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }
  std::string Str(const std::string& child = {}) const;

 private:
  fs::path path_;
};

std::vector<uint8_t> ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes);
void WriteText(const fs::path& path, const std::string& text);
// Text-like bytes that compress, mixed with random runs, reproducible from `seed`.
std::vector<uint8_t> SampleBytes(size_t size, uint32_t seed);

// Runs a shell command; returns its exit status. The command's text is built by the tests only.
int RunShell(const std::string& command);
// Runs a Python script given as text (with `argv` appended as its arguments).
int RunPython(const std::string& script, const std::vector<std::string>& argv = {});
std::string Quote(const std::string& text);

// Every regular file below `root`, relative name -> contents; folders as name + "/" -> empty.
std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root);

// A sample archive by its name under the shared zip folder: the shared file, else the stand-in
// made at build time by Info-ZIP's zip, else "".
std::string TestdataZip(const std::string& name);
// The one line a test skips with when TestdataZip has no `name`.
std::string MissingTestdataZip(const std::string& name);

// Writes `out` with Python's zipfile: the entries given as name/data pairs, all deflated or all
// stored, dated 2001-02-03 04:05:06.
int MakeZipWithPython(const std::string& out, const std::vector<std::pair<std::string, std::string>>& entries,
                      bool deflated = true);

// Writes a one-entry archive around raw entry data, with the method, CRC and sizes given, so
// that tests can hand the library streams no archiver would write.
int MakeRawZip(const std::string& out, const std::string& name, uint16_t method, const std::vector<uint8_t>& data,
               uint32_t crc, uint32_t size);

}  // namespace korvex_test
