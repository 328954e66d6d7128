#pragma once
// The one error type of the calculation libraries and the application core.
//
// A component error carries the component base 0x80040000 plus a small code; a run-time
// failure inside a formula carries the platform's number (PlatformError below).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace base {

/// 0x80040000 as the signed 32-bit number callers see (-2147221504).
inline constexpr std::int32_t kComponentBase = static_cast<std::int32_t>(0x80040000u);

/// Platform run-time error numbers.
enum PlatformError : std::int32_t {
  errInvalidArgument = 5,  ///< "Invalid procedure call or argument"; also a missing collection key
  errOverflow = 6,
  errSubscript = 9,        ///< index out of range
  errDivisionByZero = 11,
  errTypeMismatch = 13,
};

class Error : public std::runtime_error {
 public:
  Error(std::int32_t number, std::string source, std::string description);

  std::int32_t Number() const noexcept { return number_; }
  const std::string& Source() const noexcept { return source_; }
  const std::string& Description() const noexcept { return description_; }

  /// The component code: Number() - kComponentBase, for component errors.
  std::int32_t Code() const noexcept { return number_ - kComponentBase; }

 private:
  std::int32_t number_;
  std::string source_;
  std::string description_;
};

/// Why a calculation gave its error result instead of raising: the layer it was computing
/// (its key; 0 when it stopped at no layer in particular), the quantity it could not compute
/// there (the method's own symbol: "SN", "n", "Cvf" ...), and the run-time error. A result
/// that cannot be computed is a state of the calculation, which its caller shows.
struct CalcFault {
  std::int16_t layer = 0;
  std::string quantity;
  std::int32_t number = 0;
  std::string description;
};

/// Raises a component error: number = kComponentBase + code.
[[noreturn]] void RaiseComponent(std::int32_t code, std::string source, std::string description);

/// Raises a platform run-time error with its standard English description.
[[noreturn]] void RaisePlatform(std::int32_t number, std::string source = {});

/// The standard description of a platform error number ("Overflow", "Division by zero" ...).
std::string PlatformDescription(std::int32_t number);

}  // namespace base
