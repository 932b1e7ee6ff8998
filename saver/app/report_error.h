#pragma once
// The common message for a run-time error number, shown in a box with OK and the exclamation
// icon, titled "Lumivane Pro". Errors 9, 11, 380 and 481 show nothing.
#include <optional>
#include <string>

namespace saver {

// The message text for a number; nothing for the silent numbers.
std::optional<std::string> ErrorMessage(int number);
void ReportError(int number);

}  // namespace saver
