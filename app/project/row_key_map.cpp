#include "project/row_key_map.h"

void RowKeyMap::Clear() {
  entry_.fill(Entry::Empty);
  key_.fill(0);
}

RowKeyMap::Entry RowKeyMap::EntryOf(int row) const { return Valid(row) ? entry_[row] : Entry::Empty; }

std::optional<std::int16_t> RowKeyMap::Key(int row) const {
  if (EntryOf(row) != Entry::Key) return std::nullopt;
  return key_[row];
}

std::optional<int> RowKeyMap::Row(int key) const {
  for (int r = 1; r <= kRows; ++r) {
    if (entry_[r] == Entry::Key && key_[r] == key) return r;
  }
  return std::nullopt;
}

int RowKeyMap::KeyCount() const {
  int n = 0;
  for (int r = 1; r <= kRows; ++r) n += entry_[r] == Entry::Key ? 1 : 0;
  return n;
}

std::int16_t RowKeyMap::KeyFor(int row) const {
  std::int16_t k = 1;
  for (int r = 1; r < row && r <= kRows; ++r) k += entry_[r] == Entry::Key ? 1 : 0;
  return k;
}

void RowKeyMap::Assign(int row) {
  if (!Valid(row)) return;
  const std::int16_t k = KeyFor(row);
  for (int r = row + 1; r <= kRows; ++r) {
    if (entry_[r] == Entry::Key) ++key_[r];
  }
  entry_[row] = Entry::Key;
  key_[row] = k;
}

void RowKeyMap::SetNull(int row) {
  if (!Valid(row)) return;
  entry_[row] = Entry::Null;
  key_[row] = 0;
}

std::optional<std::int16_t> RowKeyMap::Remove(int row) {
  const std::optional<std::int16_t> held = Key(row);
  if (!Valid(row)) return held;
  entry_[row] = Entry::Empty;
  key_[row] = 0;
  if (held) {
    for (int r = row + 1; r <= kRows; ++r) {
      if (entry_[r] == Entry::Key) --key_[r];
    }
  }
  return held;
}
