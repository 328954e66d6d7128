#pragma once
// The two tables a method panel keeps between the editor's layer rows 1 to 8 and the
// layer keys 1 to n of its calculation object.
//
// The object keeps its layers under keys 1..n in row order, without gaps. A row may hold
// no layer (Empty), a layer whose material the method leaves out (Null: no key), or the
// object's layer k. Invariants: the keys held are exactly 1..n, they increase with the
// row, and key-to-row is the inverse of row-to-key.
//
// A panel first asks which key a row would take (KeyFor), inserts the layer into its
// object under that key, and only once the object accepted it records the row (Assign),
// so a refused layer leaves both tables as they were.

#include <array>
#include <cstdint>
#include <optional>

class RowKeyMap {
 public:
  static constexpr int kRows = 8;
  enum class Entry : std::uint8_t { Empty, Null, Key };

  /// Every row Empty (a freshly activated module).
  void Clear();

  Entry EntryOf(int row) const;
  bool IsEmpty(int row) const { return EntryOf(row) == Entry::Empty; }
  bool IsNull(int row) const { return EntryOf(row) == Entry::Null; }
  /// The row's key, or nothing for an Empty or Null row and for a row outside 1..8.
  std::optional<std::int16_t> Key(int row) const;
  /// The row of key 1..KeyCount(), or nothing.
  std::optional<int> Row(int key) const;
  /// n: the number of rows that hold a key.
  int KeyCount() const;

  /// The key row `row` takes when given one now: right after the keys of the rows above.
  std::int16_t KeyFor(int row) const;
  /// Records that the object inserted the row's layer under KeyFor(row): the rows below
  /// move up one key. The row must be Empty.
  void Assign(int row);
  /// Records that the row holds a layer the method leaves out. The row must be Empty.
  void SetNull(int row);
  /// Empties the row. For a keyed row the rows below move down one key (the object
  /// closes its gap the same way). Returns the key the row held, if any.
  std::optional<std::int16_t> Remove(int row);

 private:
  static bool Valid(int row) { return row >= 1 && row <= kRows; }
  std::array<Entry, kRows + 1> entry_{};  // index 0 unused
  std::array<std::int16_t, kRows + 1> key_{};
};
