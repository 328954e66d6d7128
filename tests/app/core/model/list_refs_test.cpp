/*
 * Checks the list-reference records and the keyed collection that holds them. New records start
 * with empty text and zeros, and RefKey turns each record's first field into its text key.
 * RefCollection finds an entry by that key or by its 1-based position. Adding a key that is
 * already present, with case ignored, raises an error and leaves the collection as it was. A
 * missing key or position raises its own error number.
 */
#include "core/model/list_refs.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace {

TEST(ListRefs, NewRecordsHoldEmptyTextAndZero) {
  EXPECT_TRUE(clsLayerComboRef{}.Material.isEmpty());
  EXPECT_EQ(clsLayerComboRef{}.ListIndex, 0);
  EXPECT_TRUE(clsLayerLoadRef{}.Key.isEmpty());
  EXPECT_TRUE(clsLayerLoadRef{}.Material.isEmpty());
  EXPECT_EQ(clsRoadTypeCboRef{}.Key, 0);
  EXPECT_EQ(clsTraficClassCboRef{}.ListIndex, 0);
  EXPECT_EQ(clsTraficTypeCboRef{}.Key, 0);
  EXPECT_EQ(clsTruckTypeRef{}.index, 0);
}

TEST(ListRefs, KeyIsTheFirstFieldAsText) {
  EXPECT_EQ(RefKey(clsRoadTypeCboRef{12, 3}), "12");
  EXPECT_EQ(RefKey(clsTraficTypeCboRef{-4, 0}), "-4");
  EXPECT_EQ(RefKey(clsLayerComboRef{"MG-20", 2}), "MG-20");
  EXPECT_EQ(RefKey(clsTruckTypeRef{"B12", 1}), "B12");
}

TEST(ListRefs, CollectionAnswersBothWaysAndRefusesADuplicateKey) {
  RefCollection<clsRoadTypeCboRef> roads;
  roads.Add({10, 0});
  roads.Add({20, 1});
  roads.Add({5, 2});
  EXPECT_EQ(roads.Item("20").ListIndex, 1);   // which entry shows this key
  // At counts from 1, so the third entry added, key 5, is At(3).
  EXPECT_EQ(roads.At(3).Key, 5);              // which key this entry shows
  try {
    roads.Add({20, 7});
    ADD_FAILURE() << "duplicate key added";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), 457);
  }
  EXPECT_EQ(roads.Count(), 3);
  EXPECT_EQ(roads.Item("20").ListIndex, 1);

  RefCollection<clsTraficClassCboRef> classes;
  classes.Add({"T1", 0});
  EXPECT_THROW(classes.Add({"t1", 1}), base::Error);  // keys ignore case
  EXPECT_TRUE(classes.Exists("T1"));

  try {
    classes.Item("T9");
    ADD_FAILURE();
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errInvalidArgument);
  }
  try {
    // With one entry held, position 2 is past the end and raises errSubscript instead of returning
    // a record.
    classes.At(2);
    ADD_FAILURE();
  } catch (const base::Error& e) {
    EXPECT_EQ(e.Number(), base::errSubscript);
  }
}

}  // namespace
