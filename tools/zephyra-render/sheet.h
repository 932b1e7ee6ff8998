#pragma once
// A contact sheet: chosen states of a run side by side, four to a row, each labelled with its
// state number, under a title line and over a caption line (none when empty).
#include "pictures.h"

#include <string>
#include <vector>

namespace render {

Picture ComposeSheet(const std::vector<Picture>& cells, const std::vector<int>& states,
                     const std::string& title, const std::string& caption = {});

}  // namespace render
