#pragma once
// What the program answers from its command line alone, with no display and no window:
// --help / -h and --version on standard output (status 0), and the usage on standard error
// (status 2) for an option it does not know.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace saver {

// The exit status when the arguments were answered here; none when the program goes on.
std::optional<int> AnswerFromCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                         std::ostream& err);

void WriteUsage(std::ostream& out);

}  // namespace saver
