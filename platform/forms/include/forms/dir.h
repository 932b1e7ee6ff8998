#pragma once
// Directory search of a path: the name (without folder) of the first regular file that matches,
// or the empty text. The last part of the path may hold the wildcards * and ?, which match
// without regard to letter case; a name without wildcards must exist as written. Matches are
// taken in name order, so the result does not depend on the file system's order.
#include <string>

namespace forms {

std::string Dir(const std::string& path);

}  // namespace forms
