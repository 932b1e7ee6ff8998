/*
 * Resolves sample names to paths, trying the shared test folder before the one made by the build.
 * Nothing is opened or cached: existence is asked anew on each call, and a sample found nowhere
 * still yields a path, which callers test before they decode.
 */
#include "sample_files.h"

#ifndef LUMI_MADE_TESTDATA_DIR
#define LUMI_MADE_TESTDATA_DIR ""
#endif

namespace picture::samples {
namespace {

std::filesystem::path SharedFolder() { return std::filesystem::path(LUMI_TESTDATA_DIR) / "pictures"; }

std::filesystem::path MadeFolder() {
  const std::filesystem::path made = LUMI_MADE_TESTDATA_DIR;
  // An empty setting must stay empty, since appending to it would give the relative path
  // "pictures" and Find and Folder would take that for a real folder.
  return made.empty() ? made : made / "pictures";
}

}  // namespace

std::filesystem::path Find(const std::string& relative) {
  const std::filesystem::path shared = SharedFolder() / relative;
  if (std::filesystem::exists(shared) || MadeFolder().empty()) return shared;
  const std::filesystem::path made = MadeFolder() / relative;
  return std::filesystem::exists(made) ? made : shared;
}

std::filesystem::path ReferenceOf(const std::filesystem::path& sample) { return sample.string() + ".ref.png"; }

std::filesystem::path Folder() {
  return std::filesystem::exists(SharedFolder()) || MadeFolder().empty() ? SharedFolder() : MadeFolder();
}

std::string Missing(const std::string& relative) {
  return "needs ../shared/testdata/pictures/" + relative + " (real files of other programs)";
}

}  // namespace picture::samples
