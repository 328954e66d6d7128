#include "base/error.h"

#include <utility>

namespace base {

Error::Error(std::int32_t number, std::string source, std::string description)
    : std::runtime_error(description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)) {}

void RaiseComponent(std::int32_t code, std::string source, std::string description) {
  throw Error(kComponentBase + code, std::move(source), std::move(description));
}

std::string PlatformDescription(std::int32_t number) {
  switch (number) {
    case errInvalidArgument: return "Invalid procedure call or argument";
    case errOverflow: return "Overflow";
    case errSubscript: return "Subscript out of range";
    case errDivisionByZero: return "Division by zero";
    case errTypeMismatch: return "Type mismatch";
    default: return "Application-defined or object-defined error";
  }
}

void RaisePlatform(std::int32_t number, std::string source) {
  throw Error(number, std::move(source), PlatformDescription(number));
}

}  // namespace base
