// Rows 1 to 8 and the keys 1..n of a method's calculation object stay in step.
#include <gtest/gtest.h>

#include <string>

#include "project/row_key_map.h"

namespace {

/// The map as text, row 1 to 8: "." Empty, "N" Null, the key otherwise.
std::string Picture(const RowKeyMap& map) {
  std::string s;
  for (int r = 1; r <= RowKeyMap::kRows; ++r) {
    if (map.IsEmpty(r)) s += '.';
    else if (map.IsNull(r)) s += 'N';
    else s += static_cast<char>('0' + *map.Key(r));
  }
  return s;
}

/// Checks the invariants: keys 1..n increasing with the row, Row the inverse of Key.
void ExpectConsistent(const RowKeyMap& map) {
  int expected = 1;
  for (int r = 1; r <= RowKeyMap::kRows; ++r) {
    if (auto k = map.Key(r)) {
      EXPECT_EQ(*k, expected);
      EXPECT_EQ(map.Row(*k), r);
      ++expected;
    }
  }
  EXPECT_EQ(map.KeyCount(), expected - 1);
  EXPECT_FALSE(map.Row(expected).has_value());
}

struct Step {
  char op;  // 'a' assign, 'n' null, 'd' remove
  int row;
  int keyBefore;  // KeyFor for 'a', the key removed for 'd' (0: none)
  const char* after;
};

TEST(RowKeyMap, SequencesOfAddsAndDeletesKeepKeysInRowOrder) {
  const Step steps[] = {
      {'a', 3, 1, "..1....."}, {'a', 1, 1, "1.2....."}, {'a', 5, 3, "1.2.3..."},
      {'n', 8, 0, "1.2.3..N"}, {'a', 4, 3, "1.234..N"}, {'d', 3, 2, "1..23..N"},
      {'d', 8, 0, "1..23..."}, {'d', 6, 0, "1..23..."}, {'d', 1, 1, "...12..."},
      {'a', 8, 3, "...12..3"}, {'a', 2, 1, ".1.23..4"},
  };
  RowKeyMap map;
  map.Clear();
  for (const Step& s : steps) {
    if (s.op == 'a') {
      EXPECT_EQ(map.KeyFor(s.row), s.keyBefore) << "row " << s.row;
      map.Assign(s.row);
    } else if (s.op == 'n') {
      map.SetNull(s.row);
    } else {
      EXPECT_EQ(map.Remove(s.row).value_or(0), s.keyBefore) << "row " << s.row;
    }
    EXPECT_EQ(Picture(map), s.after) << s.op << s.row;
    ExpectConsistent(map);
  }
}

TEST(RowKeyMap, AskingForAKeyChangesNothingUntilTheObjectAcceptedTheLayer) {
  RowKeyMap map;
  map.Clear();
  map.Assign(2);
  map.Assign(6);
  EXPECT_EQ(map.KeyFor(4), 2);
  EXPECT_EQ(Picture(map), ".1...2..");  // the object refused row 4's layer
}

TEST(RowKeyMap, RowsOutsideTheTableAreEmptyAndChangeNothing) {
  RowKeyMap map;
  map.Clear();
  map.Assign(1);
  for (int row : {0, 9, -1}) {
    EXPECT_TRUE(map.IsEmpty(row));
    EXPECT_FALSE(map.Key(row).has_value());
    map.Assign(row);
    map.SetNull(row);
    EXPECT_FALSE(map.Remove(row).has_value());
  }
  EXPECT_EQ(Picture(map), "1.......");
}

}  // namespace
