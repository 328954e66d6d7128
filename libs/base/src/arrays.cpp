#include "base/arrays.h"

namespace base {
namespace {

template <class T, class Better>
std::optional<double> Pick(std::span<const T> values, Better better) {
  std::optional<double> held;
  for (const T& v : values) {
    std::optional<double> x;
    if constexpr (std::is_same_v<T, std::optional<double>>) {
      x = v;
    } else {
      x = static_cast<double>(v);
    }
    if (!x) continue;
    if (!held || better(*x, *held)) held = x;
  }
  return held;
}

bool Greater(double a, double b) { return a > b; }
bool Smaller(double a, double b) { return a < b; }

}  // namespace

std::optional<double> ArrayMax(std::span<const std::optional<double>> v) { return Pick(v, Greater); }
std::optional<double> ArrayMin(std::span<const std::optional<double>> v) { return Pick(v, Smaller); }
std::optional<double> ArrayMax(std::span<const double> v) { return Pick(v, Greater); }
std::optional<double> ArrayMin(std::span<const double> v) { return Pick(v, Smaller); }
std::optional<double> ArrayMax(std::span<const float> v) { return Pick(v, Greater); }
std::optional<double> ArrayMin(std::span<const float> v) { return Pick(v, Smaller); }

}  // namespace base
