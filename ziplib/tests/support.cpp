/*
 * Gives tests scratch folders, file reading and writing, repeatable sample data, and archives
 * built by Python's zipfile or from raw header fields. The archive makers write their input to
 * files in a TempDir, then hand RunPython a script and its arguments. RunPython saves the script
 * in a TempDir of its own, quotes each argument and passes one command line to RunShell, whose
 * exit status comes back to the caller. Those folders last until the command has ended, since
 * std::system waits for it.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace korvex_test {

// mkdtemp overwrites the six X's in place, so it gets a writable, NUL-terminated copy of the
// pattern and the final name is read back from that copy. If it fails, the constructor throws and
// no object exists whose destructor could remove anything.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "korvex-test-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::Str(const std::string& child) const {
  // Joining an empty child would leave a trailing separator on the folder's name, so that case
  // returns the folder itself.
  return child.empty() ? path_.string() : (path_ / child).string();
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// mt19937 yields the same sequence for a seed everywhere. About one round in eight adds up to 40
// random bytes, the others one word. Both inner loops stop at `size`, so the result is exactly
// that long, and with one seed a shorter sample is a prefix of a longer one.
std::vector<uint8_t> SampleBytes(size_t size, uint32_t seed) {
  static const char* words[] = {"lumivane ", "slide ", "show ", "korvex ", "archive ", "entry\n",
                                "the ", "of ", "picture ", "transition "};
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  out.reserve(size);
  while (out.size() < size) {
    if (rng() % 8 == 0) {
      for (int i = 0; i < 40 && out.size() < size; ++i) out.push_back(static_cast<uint8_t>(rng()));
    } else {
      for (const char* p = words[rng() % 10]; *p && out.size() < size; ++p) out.push_back(static_cast<uint8_t>(*p));
    }
  }
  return out;
}

int RunShell(const std::string& command) {
  int status = std::system(command.c_str());
  // WEXITSTATUS means something only after a normal exit; a shell ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char ch : text) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and a new one opened: it's becomes 'it'\''s'.
    if (ch == '\'') out += "'\\''";
    else out += ch;
  }
  return out + "'";
}

int RunPython(const std::string& script, const std::vector<std::string>& argv) {
  TempDir dir;
  std::string file = dir.Str("script.py");
  WriteText(file, script);
  std::string command = "python3 " + Quote(file);
  for (const std::string& arg : argv) command += " " + Quote(arg);
  return RunShell(command);
}

std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> tree;
  if (!fs::exists(root)) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(entry.path(), root).string();
    // Links are tested first because is_directory follows them and would file a link to a folder
    // under "/".
    if (entry.is_symlink()) tree[rel + "@"] = {};
    else if (entry.is_directory()) tree[rel + "/"] = {};
    else tree[rel] = ReadBytes(entry.path());
  }
  return tree;
}

std::string TestdataZip(const std::string& name) {
  for (const fs::path& folder : {fs::path(LUMI_TESTDATA_DIR), fs::path(LUMI_MADE_TESTDATA_DIR)}) {
    fs::path path = folder / "zip" / name;
    if (fs::exists(path)) return path.string();
  }
  return {};
}

std::string MissingTestdataZip(const std::string& name) {
  return "needs ../shared/testdata/zip/" + name + " (real files of other programs)";
}

// Contents travel through files named e0, e1 and so on, because an argument cannot hold NUL bytes.
// One entry "a/b" gives the arguments `out`, the method, a/b and the path of e0, which the script
// reads in pairs from the third on.
int MakeZipWithPython(const std::string& out, const std::vector<std::pair<std::string, std::string>>& entries,
                      bool deflated) {
  TempDir data;
  std::vector<std::string> argv{out, deflated ? "deflated" : "stored"};
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string file = data.Str("e" + std::to_string(i));
    WriteText(file, entries[i].second);
    argv.push_back(entries[i].first);
    argv.push_back(file);
  }
  return RunPython("import sys, zipfile\n"
                   "method = zipfile.ZIP_DEFLATED if sys.argv[2] == 'deflated' else zipfile.ZIP_STORED\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w', method) as z:\n"
                   "    args = sys.argv[3:]\n"
                   "    for i in range(0, len(args), 2):\n"
                   "        info = zipfile.ZipInfo(args[i], (2001, 2, 3, 4, 5, 6))\n"
                   "        info.compress_type = method\n"
                   "        z.writestr(info, open(args[i + 1], 'rb').read())\n",
                   argv);
}

// `crc` and `size` go into both headers unchecked, while the compressed size is the real length of
// `data`. The local record starts the file, so the central entry's offset is 0 and the directory
// begins at the local record's length.
int MakeRawZip(const std::string& out, const std::string& name, uint16_t method, const std::vector<uint8_t>& data,
               uint32_t crc, uint32_t size) {
  TempDir dir;
  std::string payload = dir.Str("payload");
  WriteBytes(payload, data);
  return RunPython("import struct, sys\n"
                   "out, name, method, payload, crc, size = sys.argv[1], sys.argv[2].encode(), int(sys.argv[3]), open(sys.argv[4], 'rb').read(), int(sys.argv[5]), int(sys.argv[6])\n"
                   "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, method, 0, 0x2a43, crc, len(payload), size, len(name), 0) + name + payload\n"
                   "central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, method, 0, 0x2a43, crc, len(payload), size, len(name), 0, 0, 0, 0, 0, 0) + name\n"
                   "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local), 0)\n"
                   "open(out, 'wb').write(local + central + end)\n",
                   {out, name, std::to_string(method), payload, std::to_string(crc), std::to_string(size)});
}

}  // namespace korvex_test
