#pragma once
// Numbers as they appear in error texts: at most 7 significant digits for a single and
// 15 for a double, "." as the decimal separator whatever the locale, exponent as "E+20".

#include <string>

namespace Flexura::detail {

std::string NumberText(float value);
std::string NumberText(double value);

}  // namespace Flexura::detail
