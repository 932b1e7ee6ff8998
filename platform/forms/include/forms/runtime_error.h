#pragma once
// Numbered run-time errors: every layer that can fail raises one of these, carrying the number
// that the program's message table words (53 file not found, 20001 picture cannot be opened, ...).
#include <stdexcept>
#include <string>

namespace forms {

class RuntimeError : public std::runtime_error {
public:
  explicit RuntimeError(int number, const std::string& detail = {})
      : std::runtime_error(detail.empty() ? "run-time error " + std::to_string(number) : detail),
        number_(number) {}
  int number() const noexcept { return number_; }

private:
  int number_;
};

}  // namespace forms
