#pragma once
// The keyed layer store of the layered design objects: layers keyed 1 (top) to Count()
// (the subgrade), kept in key order. Inserting at an existing key pushes that key and
// every following one up by one; removing closes the gap.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace base {

template <class T>
class KeyedStore {
 public:
  /// `source` is the error source used when a key does not exist (errInvalidArgument).
  explicit KeyedStore(std::string source = {}) : source_(std::move(source)) {}

  int Count() const noexcept { return static_cast<int>(items_.size()); }
  bool Exists(int key) const noexcept { return key >= 1 && key <= Count(); }
  /// True when `key` may receive an insertion (1 to Count() + 1).
  bool CanInsertAt(int key) const noexcept { return key >= 1 && key <= Count() + 1; }

  /// The item at `key`; a key that does not exist raises errInvalidArgument.
  T& Item(int key) {
    Check(key);
    return *items_[static_cast<std::size_t>(key - 1)];
  }
  const T& Item(int key) const {
    Check(key);
    return *items_[static_cast<std::size_t>(key - 1)];
  }

  /// Inserts at `key` (1 to Count() + 1); any other key raises errInvalidArgument and changes nothing.
  T& Insert(int key, std::unique_ptr<T> item) {
    if (!CanInsertAt(key)) RaisePlatform(errInvalidArgument, source_);
    auto it = items_.insert(items_.begin() + (key - 1), std::move(item));
    return **it;
  }
  /// Appends after the last key.
  T& Add(std::unique_ptr<T> item) { return Insert(Count() + 1, std::move(item)); }

  /// Removes `key` and returns the item; a key that does not exist raises errInvalidArgument.
  std::unique_ptr<T> Remove(int key) {
    Check(key);
    auto it = items_.begin() + (key - 1);
    std::unique_ptr<T> out = std::move(*it);
    items_.erase(it);
    return out;
  }

  void Clear() noexcept { items_.clear(); }

  /// A store of copies of the items, with the same source.
  KeyedStore Clone() const {
    KeyedStore copy(source_);
    copy.items_.reserve(items_.size());
    for (const auto& item : items_) copy.items_.push_back(std::make_unique<T>(*item));
    return copy;
  }

  /// Iteration in key order over the owned pointers.
  auto begin() noexcept { return items_.begin(); }
  auto end() noexcept { return items_.end(); }
  auto begin() const noexcept { return items_.begin(); }
  auto end() const noexcept { return items_.end(); }

 private:
  void Check(int key) const {
    if (!Exists(key)) RaisePlatform(errInvalidArgument, source_);
  }

  std::string source_;
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace base
