#pragma once
// Largest and smallest of a list whose elements may be empty.

#include <optional>
#include <span>
#include <type_traits>

namespace base {

/// The largest value; empty elements never win; empty when every element is empty.
std::optional<double> ArrayMax(std::span<const std::optional<double>> values);
/// The smallest value, with the same rules.
std::optional<double> ArrayMin(std::span<const std::optional<double>> values);

/// Overloads for lists without empty elements (empty only for an empty list).
std::optional<double> ArrayMax(std::span<const double> values);
std::optional<double> ArrayMin(std::span<const double> values);
std::optional<double> ArrayMax(std::span<const float> values);
std::optional<double> ArrayMin(std::span<const float> values);

}  // namespace base
