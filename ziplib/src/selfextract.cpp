/*
 * Joins a stub and an archive into one self-extracting file, recognises such a file, and gets the
 * archive or its entries back out of it. The file is laid out as stub, separator, archive,
 * separator, trailer, and the trailer records where the archive starts and ends. Reading therefore
 * begins at the end of the file: the trailer is loaded and its signature checked before its
 * offsets are used to copy the archive out. UnzipSelf instead passes the offsets to FileUnzip,
 * which reads the archive in place.
 */
#include "selfextract.h"

#include <cstring>
#include <fcntl.h>
#include <vector>

#include "directory.h"
#include "extract.h"
#include "file.h"

namespace korvex {
namespace {

constexpr size_t kCopyBlock = 32720;
constexpr uint8_t kSeparator[2] = {0x01, 0x04};
constexpr uint8_t kSignature[6] = {5, 0x02, 0x03, 0x03, 0x05, 0x05};
constexpr int64_t kTrailerSize = sizeof(SelfExtractTrailer);

// Copies from the current position of `in` to its end; stops at the first failed or empty read.
int64_t CopyToEnd(File& in, File& out, std::vector<uint8_t>& buffer) {
  int64_t written = 0;
  for (;;) {
    int64_t got = in.Read(buffer.data(), buffer.size());
    if (got <= 0) break;
    written += static_cast<int64_t>(out.Write(buffer.data(), static_cast<size_t>(got)));
  }
  return written;
}

bool TrailerValid(const SelfExtractTrailer& t) {
  // The start must be positive because the stub and a separator come before the archive.
  return std::memcmp(t.Signature, kSignature, sizeof kSignature) == 0 && t.ArchiveStart > 0;
}

// Reads the last 377 bytes; false when the file is shorter.
bool ReadTrailer(const File& file, SelfExtractTrailer& trailer) {
  int64_t size = file.Size();
  if (size < kTrailerSize) {
    // A short file still leaves its bytes in the trailer although the result is false, so a caller
    // must check the result or clear the trailer.
    if (size > 0) file.ReadAt(0, &trailer, static_cast<size_t>(size));
    return false;
  }
  return file.ReadAt(size - kTrailerSize, &trailer, kTrailerSize) == kTrailerSize;
}

}  // namespace

int32_t MakeSelfExtract(const std::string& stubName, const std::string& zipName,
                        const std::string& outName, const uint8_t* userData) {
  SelfExtractTrailer trailer{};
  File stub = File::OpenRead(stubName);
  // POSIX lets a folder be opened for reading, so an open descriptor alone does not prove that
  // this is a file.
  if (!stub.IsOpen() || IsFolder(stubName)) return KORVEX_E_SFX_OPEN;
  // The archive is opened before the output is touched, so a missing archive leaves no
  // half-built file behind and never truncates an existing one.
  File zip = File::OpenRead(zipName);
  bool zipOpen = zip.IsOpen() && !IsFolder(zipName);
  if (!zipOpen) return KORVEX_E_SFX_NO_ZIP;
  File out = File::Create(outName);
  if (!out.IsOpen()) return KORVEX_E_SFX_CREATE;

  std::vector<uint8_t> buffer(kCopyBlock);
  int64_t written = CopyToEnd(stub, out, buffer);
  stub.Close();
  trailer.UnpackedSize = ArchiveSize(zipName);
  out.Write(kSeparator, sizeof kSeparator);
  std::memcpy(trailer.Signature, kSignature, sizeof kSignature);
  // Taken after the separator, so it is the offset of the archive's first byte. A stub of 1000
  // bytes gives 1002, and an archive of 500 bytes then ends at 1502, the offset just past its last
  // byte.
  trailer.ArchiveStart = static_cast<int32_t>(out.Position());
  if (userData != nullptr) std::memcpy(trailer.UserData, userData, KORVEX_USER_DATA_SIZE);
  written += CopyToEnd(zip, out, buffer);
  zip.Close();
  trailer.ArchiveEnd = static_cast<int32_t>(out.Position());
  out.Write(kSeparator, sizeof kSeparator);
  out.Write(&trailer, sizeof trailer);
  // Counts the stub and the archive but neither separators nor trailer: 1500 in the example above.
  return static_cast<int32_t>(written);
}

bool IsSelfExtract(const std::string& fileName, SelfExtractTrailer& trailer) {
  std::memset(&trailer, 0, sizeof trailer);
  File file = File::OpenRead(fileName);
  if (!file.IsOpen()) return false;
  bool whole = ReadTrailer(file, trailer);
  file.Close();
  // Besides the signature, an archive must really be found at the recorded start.
  if (whole && TrailerValid(trailer) && IsZip(fileName, trailer.ArchiveStart)) return true;
  // Clears what ReadTrailer loaded, so a caller that ignores the result sees only zeros.
  std::memset(&trailer, 0, sizeof trailer);
  return false;
}

std::string DefaultZipName(const std::string& selfName) {
  std::string name = selfName;
  // Searches backwards and stops at a separator, so only a dot in the last component counts:
  // "tool.exe" gives "tool.ZIP", and "dir.x/tool" gives "dir.x/tool.ZIP".
  for (size_t i = name.size(); i-- > 0;) {
    char ch = name[i];
    if (ch == '/' || ch == '\\' || ch == ':') break;
    if (ch == '.') {
      name.resize(i);
      break;
    }
  }
  return name + ".ZIP";
}

int32_t ExtractZipFromSelf(const std::string& selfName, const std::string& zipName) {
  std::string target = zipName.empty() ? DefaultZipName(selfName) : zipName;
  if (PathExists(target)) return KORVEX_E_SFX_EXISTS;
  File self = File::OpenRead(selfName);
  if (!self.IsOpen() || IsFolder(selfName)) return KORVEX_E_SFX_OPEN;
  SelfExtractTrailer trailer{};
  int64_t size = self.Size();
  // A trailer whose archive would start inside the trailer itself is no valid trailer either.
  if (!ReadTrailer(self, trailer) || !TrailerValid(trailer) ||
      trailer.ArchiveStart > size - kTrailerSize - 2) {
    return KORVEX_E_SFX_CREATE;
  }
  // O_EXCL makes this fail if the target has appeared since the check above, instead of
  // overwriting it.
  File out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!out.IsOpen()) return KORVEX_E_SFX_TARGET;
  std::vector<uint8_t> buffer(kCopyBlock);
  self.Seek(trailer.ArchiveStart);
  // This copies to the end of the file, so the closing separator and the trailer come along and
  // are cut off below. An archive of 500 bytes arrives as 500 + 2 + 377 = 879 bytes and is
  // truncated to 500.
  CopyToEnd(self, out, buffer);
  self.Close();
  int64_t length = out.Size() - kTrailerSize - 2;
  if (length < 0) length = 0;
  out.Truncate(length);
  return static_cast<int32_t>(length);
}

int32_t UnzipSelf(const std::string& selfName, const std::string& targetDir, ZipReportFunc report,
                  ZipQuestionFunc question) {
  SelfExtractTrailer trailer{};
  // The result is not needed: without a valid trailer both offsets are 0, and FileUnzip itself
  // decides whether an archive is there.
  IsSelfExtract(selfName, trailer);
  return FileUnzip(trailer.ArchiveStart, trailer.ArchiveEnd, "*.*", selfName, targetDir, report, question);
}

}  // namespace korvex
