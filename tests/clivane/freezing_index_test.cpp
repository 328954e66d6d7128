#include "freezing_index.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Clivane;

float Single(double x) { return static_cast<float>(x); }

TEST(ClivaneFreezingIndex, ReferenceIndex) {
  EXPECT_EQ(ComputeIGR(1000), 1363.0f);
  EXPECT_EQ(ComputeIGR(0), 220.0f);
}

TEST(ClivaneFreezingIndex, NormalQuantileTable) {
  EXPECT_EQ(NormalQuantileTable(0.6f), Single((static_cast<double>(0.6f) - 0.5) * -2.53));
  EXPECT_NEAR(NormalQuantileTable(0.6f), -0.253, 1e-6);
  EXPECT_EQ(NormalQuantileTable(0.5f), 0.0f);
  EXPECT_EQ(NormalQuantileTable(0.4f), 0.0f);
  EXPECT_EQ(NormalQuantileTable(0.99995f), 0.0f);
  // Bounds compare as singles: 0.99f is a little above the double 0.99 yet still taken by
  // the segment that ends at 0.99 (a double comparison would give -2.3292).
  EXPECT_EQ(NormalQuantileTable(0.99f), Single(-27.3 * static_cast<double>(0.99f) + 24.7));
  EXPECT_NEAR(NormalQuantileTable(0.99f), -2.327, 1e-6);
  EXPECT_EQ(NormalQuantileTable(0.999f), Single(-84.78 * static_cast<double>(0.999f) + 81.603));
  EXPECT_EQ(NormalQuantileTable(0.9f), Single(-4.9 * static_cast<double>(0.9f) + 3.128));
  EXPECT_EQ(NormalQuantileTable(0.9999f),
            Single(-733.333332756946 * static_cast<double>(0.9999f) + 729.509999423996));
}

TEST(ClivaneFreezingIndex, DesignIndex) {
  const float z10 = NormalQuantileTable(0.9f);
  EXPECT_EQ(DesignFreezingIndex(1000, 10, 214.5f), Single(1000.0 - Single(214.5 * z10)));
  EXPECT_NEAR(DesignFreezingIndex(1000, 10, 214.5f), 1275.0, 0.1);
  EXPECT_EQ(DesignFreezingIndex(1000, 2, 214.5f), 1000.0f);
  // Return periods are held to 2 ... 1000.
  EXPECT_EQ(DesignFreezingIndex(1000, 1, 214.5f), 1000.0f);
  EXPECT_EQ(DesignFreezingIndex(1000, 0, 214.5f), 1000.0f);
  EXPECT_EQ(DesignFreezingIndex(1000, 5000, 214.5f), DesignFreezingIndex(1000, 1000, 214.5f));
  EXPECT_NEAR(DesignFreezingIndex(1000, 5000, 214.5f), 1000 + 3.0922 * 214.5, 0.1);
  EXPECT_NEAR(DesignFreezingIndex(1000, 100, 214.5f), 1000 + 2.327 * 214.5, 0.01);
  EXPECT_EQ(DesignFreezingIndex(-1, 10, 100), 0.0f);
  EXPECT_NEAR(DesignFreezingIndex(0, 10, 100), 128.2, 0.01);
}

TEST(ClivaneFreezingIndex, IndexOfSeries) {
  struct Case {
    const char* what;
    std::vector<float> t;
    float expected;
  };
  const Case cases[] = {
      {"one winter", {-10, -20, 5}, 30.0f},
      {"warm only: no frost", {5, 5, 5}, 0.0f},
      {"warm spell after the frost does not count", {-10, 20}, 10.0f},
      {"frost after a warm spell", {5, 5, -10}, 10.0f},
      {"largest of two falls", {-10, 30, -5}, 10.0f},
      {"second fall largest", {-5, 30, -20, -5}, 25.0f},
  };
  for (const Case& c : cases) {
    const std::vector<float> dt(c.t.size(), 24.0f);
    EXPECT_EQ(FreezingIndexOfSeries(static_cast<int>(c.t.size()), dt, c.t), c.expected) << c.what;
  }
  const std::vector<float> dt = {12, 12};
  const std::vector<float> t = {-10, -10};
  EXPECT_EQ(FreezingIndexOfSeries(2, dt, t), 10.0f);
  EXPECT_EQ(FreezingIndexOfSeries(1, dt, t), 5.0f);  // only the first n intervals
  EXPECT_EQ(FreezingIndexOfSeries(0, dt, t), 0.0f);
  EXPECT_EQ(FreezingIndexOfSeries(-3, dt, t), 0.0f);
  // Failures give 0: arrays shorter than n, an index beyond a single.
  EXPECT_EQ(FreezingIndexOfSeries(3, dt, t), 0.0f);
  const std::vector<float> huge_dt = {3e38f};
  const std::vector<float> huge_t = {-3e38f};
  EXPECT_EQ(FreezingIndexOfSeries(1, huge_dt, huge_t), 0.0f);
}

}  // namespace
