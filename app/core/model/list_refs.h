#pragma once
// Small records that pair a database or material key with the position of the same item
// in a list of the interface, or a layer number with a material key. Their users keep
// them in a `RefCollection`, keyed by the record's first field as text, in the order
// they were added.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "base/error.h"
#include "core/model/error_numbers.h"

/// A material and its position in a layer row's material list.
struct clsLayerComboRef {
  QString Material;
  std::int16_t ListIndex = 0;
};

/// A layer number (decimal text, from 1) and the material stored for it in a project file.
struct clsLayerLoadRef {
  QString Key;
  QString Material;
};

/// A road type key and its position in the road-type list.
struct clsRoadTypeCboRef {
  std::int16_t Key = 0;
  std::int16_t ListIndex = 0;
};

/// A traffic class key and its position in the traffic-class list.
struct clsTraficClassCboRef {
  QString Key;
  std::int16_t ListIndex = 0;
};

/// A traffic type key and its position in the traffic-type list.
struct clsTraficTypeCboRef {
  std::int16_t Key = 0;
  std::int16_t ListIndex = 0;
};

/// A truck type (field `TypeVL` of the vehicle-class table) and its position in the
/// traffic window's list.
struct clsTruckTypeRef {
  QString Key;
  std::int16_t index = 0;
};

/// The collection key of a record: its first field as text.
inline QString RefKey(const clsLayerComboRef& r) { return r.Material; }
inline QString RefKey(const clsLayerLoadRef& r) { return r.Key; }
inline QString RefKey(const clsRoadTypeCboRef& r) { return QString::number(r.Key); }
inline QString RefKey(const clsTraficClassCboRef& r) { return r.Key; }
inline QString RefKey(const clsTraficTypeCboRef& r) { return QString::number(r.Key); }
inline QString RefKey(const clsTruckTypeRef& r) { return r.Key; }

/// Records in the order they were added, found by position (1 to Count()) or by key.
/// Keys compare without regard to case; a key can be held once.
template <class T>
class RefCollection {
 public:
  /// Error raised when a key is added twice.
  static constexpr std::int32_t kDuplicateKey = core::kErrKeyAlreadyExists;

  int Count() const { return static_cast<int>(items_.size()); }

  /// Appends a copy of `record`; a key already held raises core::kErrKeyAlreadyExists and adds nothing.
  T& Add(const T& record) {
    if (Exists(RefKey(record))) {
      throw base::Error(kDuplicateKey, {},
                        "This key is already associated with an element of this collection");
    }
    items_.push_back(std::make_unique<T>(record));
    return *items_.back();
  }

  bool Exists(const QString& key) const { return Find(key) >= 0; }

  /// The record of that key; a missing key raises base::errInvalidArgument.
  T& Item(const QString& key) {
    const int i = Find(key);
    if (i < 0) base::RaisePlatform(base::errInvalidArgument);
    return *items_[static_cast<std::size_t>(i)];
  }

  /// The record at that position, 1 to Count(); any other position raises base::errSubscript.
  T& At(int position) {
    if (position < 1 || position > Count()) base::RaisePlatform(base::errSubscript);
    return *items_[static_cast<std::size_t>(position - 1)];
  }

  void Clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  int Find(const QString& key) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (RefKey(*items_[i]).compare(key, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  std::vector<std::unique_ptr<T>> items_;
};
