#pragma once
// Where the tests find sample pictures: the real files of other programs in the shared test
// folder first, then the stand-ins the build made with real converters (testdata-gen/), which
// carry the same names.
#include <filesystem>
#include <string>

namespace picture::samples {

// The file under pictures/ in the shared folder, else the made one; when neither holds it, the
// shared path (which does not exist).
std::filesystem::path Find(const std::string& relative);

// The independent decoding beside a sample, from the same folder as the sample.
std::filesystem::path ReferenceOf(const std::filesystem::path& sample);

// The folder of samples to walk through: the shared one when it is there, else the made one.
std::filesystem::path Folder();

// The one line a test skips with when a sample is nowhere to be found.
std::string Missing(const std::string& relative);

}  // namespace picture::samples
