#pragma once
// Reads the bytes of a fuzz input as the choices and values of a run: small whole numbers
// for operations and indexes, numbers that are mostly plain but sometimes the edge values
// readers and formulas trip over (0, -0, the largest and smallest, infinities, NaN), and
// texts. An exhausted input reads as zeros, so every input is a complete run.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::size_t Left() const { return size_ - pos_; }

  std::uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
  bool Bool() { return (Byte() & 1) != 0; }

  /// A whole number from lo to hi, both included.
  long long Int(long long lo, long long hi) {
    if (hi <= lo) return lo;
    const unsigned long long span = static_cast<unsigned long long>(hi - lo);
    unsigned long long v = 0;
    for (unsigned long long s = span; s != 0; s >>= 8) v = (v << 8) | Byte();
    return lo + static_cast<long long>(v % (span + 1));
  }

  /// A double: an edge value, a plain value (a few significant digits from 1e-6 to 1e6,
  /// either sign), or any bit pattern.
  double Number() {
    static const double kEdges[] = {0.0,
                                    -0.0,
                                    1.0,
                                    -1.0,
                                    0.5,
                                    1e-300,
                                    -1e-300,
                                    1e300,
                                    -1e300,
                                    3.4028234663852886e38,
                                    3.402822e38,
                                    -3.4028234663852886e38,
                                    1.17549435e-38,
                                    std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::denorm_min(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    32767.0,
                                    -32768.0,
                                    2147483647.0,
                                    -99.0};
    const std::uint8_t mode = Byte();
    if (mode < 40) return kEdges[mode % (sizeof kEdges / sizeof kEdges[0])];
    if (mode < 232) {
      const double mantissa = static_cast<double>(Int(0, 65535)) / 4096.0;  // 0 .. 16
      const int exponent = static_cast<int>(Int(-6, 5));
      const double v = mantissa * std::pow(10.0, exponent);
      return (mode & 1) ? -v : v;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | Byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  /// A single: the same kinds of values, those beyond the single range as infinities.
  float Single() { return ToSingle(Number()); }

  /// A text of at most `maxLength` bytes: up to the next zero byte of the input.
  std::string Text(std::size_t maxLength) {
    std::string s;
    while (!Empty() && s.size() < maxLength) {
      const char c = static_cast<char>(Byte());
      if (c == '\0') break;
      s.push_back(c);
    }
    return s;
  }

  /// Every byte left.
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return s;
  }

  static float ToSingle(double v) {
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

/// A finding: says what went wrong and aborts, which the fuzzer reports with its input.
[[noreturn]] inline void Fail(const char* what, double value = 0.0) {
  std::fprintf(stderr, "FUZZ FINDING: %s (%.17g)\n", what, value);
  std::abort();
}

/// A result a successful calculation hands out must be a number.
inline void ExpectFinite(double value, const char* what) {
  if (!std::isfinite(value)) Fail(what, value);
}

}  // namespace fuzz
