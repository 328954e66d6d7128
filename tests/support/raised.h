#pragma once
// What a call raised, for tests that check an error's number, source and text at once.

#include <cstdint>
#include <functional>
#include <string>

#include "base/error.h"

namespace testsupport {

struct Raised {
  std::int32_t number = 0;  ///< 0 when nothing was raised
  std::string source;
  std::string description;
};

inline Raised Catch(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::Error& e) {
    return {e.Number(), e.Source(), e.Description()};
  }
  return {};
}

/// Only the number of what a call raised (0 when nothing was raised).
inline std::int32_t RaisedNumber(const std::function<void()>& f) { return Catch(f).number; }

}  // namespace testsupport
