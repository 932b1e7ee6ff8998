#pragma once
// Entry masks as unzip takes them: `*` any run of characters ('/' included, so that "docs/*"
// takes a whole folder), `?` one character, `[...]` one of a set or range (`[!...]` or `[^...]`
// none of them), `\` takes the next character as it is. A mask matches the whole stored name,
// case sensitive.
#include <string>
#include <vector>

namespace korvex_host {

bool MaskMatches(const std::string& mask, const std::string& name);

struct Selection {
  std::vector<std::string> include;  // empty: every entry
  std::vector<std::string> exclude;  // -x
  std::vector<bool> used;            // per include mask: it matched an entry
  bool Selects(const std::string& name);
};

}  // namespace korvex_host
