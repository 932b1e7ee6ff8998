#pragma once
// The run time's own text for an error number, as the player's loading label shows it.
#include <string>

namespace saver {

std::string RunTimeErrorText(int number);

}  // namespace saver
