// The results record: its climate record, the growth rules of its arrays, the geometry
// and its Calculate.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/error.h"
#include "base/single.h"
#include "clivane/climate_data.h"
#include "cryomod/ssr.h"
#include "ssr_internal.h"
#include "support/raised.h"

using Cryomod::SSR;
using Cryomod::SSRData;
using Cryomod::internal::DataAccess;
using Cryomod::internal::Record;

namespace {

// Builds a climate record of `intervals` steps of 24 each at -10 and never calls its Calculate,
// since these tests only need its interval count: that count sizes the results arrays, so
// Climate(300) gives NbOutputs 300 and valid indexes 0 .. 300.
std::shared_ptr<Clivane::ClimateData> Climate(int intervals) {
  auto clm = std::make_shared<Clivane::ClimateData>();
  std::vector<float> dt(static_cast<std::size_t>(intervals), 24.0f);
  std::vector<float> ta(static_cast<std::size_t>(intervals), -10.0f);
  EXPECT_TRUE(clm->LoadNewTemperatureTable(dt, ta));
  return clm;
}

// Reads each check as the error number the callable raised, to be compared with base::errSubscript
// for reads and writes out of range.
constexpr auto ErrorNumber = testsupport::RaisedNumber;

// D() and R() reach the same results record of the fixture's SSR: D() through its public readers,
// R() through the internal accessor that also has the simulation's writers, so a value written
// through R() is read back through D().
class SSRDataTest : public ::testing::Test {
 protected:
  SSRData& D() { return ssr.SSRDataObject(); }
  Record& R() { return DataAccess::Of(ssr.SSRDataObject()); }
  SSR ssr;
};

// A new SSR's record reports one layer but no outputs or inputs, and no IGs or Tma until a climate
// record is assigned.
TEST_F(SSRDataTest, NewRecordHasNothingToRead) {
  EXPECT_EQ(D().NbLayers(), 1);
  EXPECT_EQ(D().NbOutputs(), 0);
  EXPECT_EQ(D().NbInputs(), 0);
  EXPECT_FALSE(D().IGs().has_value());
  EXPECT_FALSE(D().Tma().has_value());
  EXPECT_EQ(D().SSRCLMData(), nullptr);
  EXPECT_EQ(D().Calculate(), Cryomod::scrDataMissing);
  EXPECT_EQ(ErrorNumber([&] { D().H(0); }), base::errSubscript);
  EXPECT_EQ(ErrorNumber([&] { D().PROFitf(0, 0); }), base::errSubscript);
  // Even a growing writer has no array to grow before a climate record.
  EXPECT_EQ(ErrorNumber([&] { R().setZ(3, 1.0); }), base::errSubscript);
  EXPECT_EQ(D().NbOutputs(), 0);
  // What nothing computes reads 0 without failing.
  EXPECT_EQ(D().Hdegel(5), 0.0);
  EXPECT_EQ(D().dhdegel(-1), 0.0);
  EXPECT_EQ(D().ThawSettlement(), 0.0);
  EXPECT_EQ(D().FrostHeave(), 0.0);
}

// Index 300 is readable and 301 is not, so each array holds NbOutputs + 1 elements; the layer
// index 8 in Epaisseur and 0 in ELVitf are inside the default layer range.
TEST_F(SSRDataTest, AssigningAClimateRecordSizesEveryArray) {
  auto clm = Climate(300);
  D().setSSRCLMData(clm);
  EXPECT_EQ(D().SSRCLMData(), clm);
  EXPECT_EQ(D().NbOutputs(), 300);
  EXPECT_EQ(D().NbInputs(), 300);
  for (std::int16_t k : {0, 300}) {
    EXPECT_EQ(D().OutputDate(k), 0.0);
    EXPECT_EQ(D().Z(k), 0.0);
    EXPECT_EQ(D().Parcours(k), "");
    EXPECT_FALSE(D().IsAccurate(k));
    EXPECT_EQ(D().Couche(k), 0);
    EXPECT_EQ(D().Epaisseur(8, k), 0.0);
    EXPECT_EQ(D().ELVitf(0, k), 0.0);
  }
  for (std::int16_t k : {301, -1}) {
    EXPECT_EQ(ErrorNumber([&] { D().Z(k); }), base::errSubscript);
    EXPECT_EQ(ErrorNumber([&] { D().dt(k); }), base::errSubscript);
    EXPECT_EQ(ErrorNumber([&] { D().PROFitf(1, k); }), base::errSubscript);
  }
  // The first Calculate after an assignment succeeds; the second, with no new assignment, returns
  // scrNothing.
  EXPECT_EQ(D().Calculate(), Cryomod::scrSuccess);
  EXPECT_EQ(D().Calculate(), Cryomod::scrNothing);
  // The record is only held, never written: the caller still owns it.
  EXPECT_EQ(clm->NbIntervals(), 300);
}

// setdzo at 305 raises NbOutputs from 300 to 305 and grows every array at once, so ELVitf reads 0
// at 305; the values already written at 0 and 300 stay.
TEST_F(SSRDataTest, GrowingWritersExtendEveryArrayAndKeepTheirValues) {
  D().setSSRCLMData(Climate(300));
  R().setTa(300, -12.5f);
  R().setZ(0, 0.25);
  R().setEpaisseur(2, 300, 0.2);
  R().setParcours(300, "SameLayer ");

  R().setdzo(305, 0.01);
  EXPECT_EQ(D().NbOutputs(), 305);
  EXPECT_EQ(D().Ta(300), -12.5f);
  EXPECT_EQ(D().Z(0), 0.25);
  EXPECT_EQ(D().Epaisseur(2, 300), 0.2);
  EXPECT_EQ(D().Parcours(300), "SameLayer ");
  EXPECT_EQ(D().dzo(305), 0.01);
  EXPECT_EQ(D().ELVitf(8, 305), 0.0);

  // Date, interval and temperatures only store into an existing element.
  EXPECT_EQ(ErrorNumber([&] { R().setdt(306, 24.0f); }), base::errSubscript);
  EXPECT_EQ(D().NbOutputs(), 305);
  // Once setdzo has grown the record to 305, setdt may store at 305.
  R().setdt(305, 24.0f);
  EXPECT_EQ(D().dt(305), 24.0f);

  // Growth goes to exactly the index written; a smaller index never shrinks.
  R().setInputNo(4, 4);
  EXPECT_EQ(D().NbOutputs(), 305);
  R().setCouche(310, 2);
  EXPECT_EQ(D().NbOutputs(), 310);
  EXPECT_EQ(ErrorNumber([&] { D().Z(311); }), base::errSubscript);
}

// The count is lowered to 3 before a growing write at 5, so the arrays are rebuilt as 0 .. 5: the
// value written at 10 is gone, and only the new value at 5 is read back.
TEST_F(SSRDataTest, FirstGrowthAfterTheCountWasLoweredShortensTheArrays) {
  D().setSSRCLMData(Climate(10));
  R().setZ(10, 1.0);
  R().setNbOutputs(3);
  R().setH(5, 0.02);  // 5 > 3: the record becomes 0 .. 5
  EXPECT_EQ(D().NbOutputs(), 5);
  EXPECT_EQ(ErrorNumber([&] { D().Z(10); }), base::errSubscript);
  EXPECT_EQ(D().H(5), 0.02);
}

// Epaisseur takes layers 1 .. 8 and refuses 0 and 9, while PROFitf refuses -1 but accepts 0.
TEST_F(SSRDataTest, GeometryLayerRange) {
  D().setSSRCLMData(Climate(5));
  EXPECT_EQ(ErrorNumber([&] { R().setEpaisseur(0, 1, 0.1); }), base::errSubscript);
  EXPECT_EQ(ErrorNumber([&] { R().setEpaisseur(9, 1, 0.1); }), base::errSubscript);
  EXPECT_EQ(ErrorNumber([&] { R().setPROFitf(-1, 1, 0.1); }), base::errSubscript);
  // A rejected layer index does not grow the record either.
  EXPECT_EQ(ErrorNumber([&] { R().setELVitf(9, 40, 0.1); }), base::errSubscript);
  EXPECT_EQ(D().NbOutputs(), 5);
  R().setPROFitf(0, 1, 0.0);
  R().setEpaisseur(8, 1, base::kNoValue);
  // The no-value marker written by setEpaisseur reads back as 3.402822E+38.
  EXPECT_EQ(D().Epaisseur(8, 1), 3.402822E+38);

  // A deeper profile widens the layer range, keeping what was recorded.
  R().setNbLayers(12);
  // setNbLayers(12) widens the layer range to 12; the value at layer 8 stays, and 13 is still
  // refused.
  EXPECT_EQ(D().NbLayers(), 12);
  EXPECT_EQ(D().Epaisseur(8, 1), 3.402822E+38);
  R().setPROFitf(12, 5, 1.5);
  R().setEpaisseur(12, 5, base::kNoValue);
  EXPECT_EQ(D().PROFitf(12, 5), 1.5);
  EXPECT_EQ(ErrorNumber([&] { D().Epaisseur(13, 5); }), base::errSubscript);

  // Reassigning the climate record keeps the wider range.
  D().setSSRCLMData(Climate(2));
  // After a new climate record of 2 intervals, layer 12 is still a valid index, and index 2 reads
  // 0.
  EXPECT_EQ(D().PROFitf(12, 2), 0.0);
}

// ResetArrays zeroes the totals and every element, and sizes the arrays to the current count: with
// the count lowered to 2, Z(2) reads 0 and Z(3) is out of range.
TEST_F(SSRDataTest, ResetArraysClearsValuesAndTotals) {
  D().setSSRCLMData(Climate(4));
  R().setZ(4, 1.0);
  R().setFrostHeave(0.03);
  R().setFrostPenetration(1.2);
  R().setNbOutputs(2);
  R().ResetArrays();
  EXPECT_EQ(D().FrostHeave(), 0.0);
  EXPECT_EQ(D().FrostPenetration(), 0.0);
  EXPECT_EQ(D().Z(2), 0.0);
  EXPECT_EQ(ErrorNumber([&] { D().Z(3); }), base::errSubscript);
}

// With only IGN set, Tma is derived from it: 9.5853 - 0.0048 × 1000 = 4.7853. Once setTma is
// called, its value is read instead, 0 included.
TEST_F(SSRDataTest, TmaFallsBackOnTheDefaultOnlyWhenUnknown) {
  auto clm = Climate(3);
  ASSERT_NO_THROW(clm->setIGN(1000.0f));
  D().setSSRCLMData(clm);
  EXPECT_FLOAT_EQ(*D().Tma(), 9.5853f - 0.0048f * 1000.0f);
  for (float tma : {0.0f, -2.5f, 4.0f}) {
    clm->setTma(tma);
    EXPECT_EQ(*D().Tma(), tma);  // read from the record at each call
  }
}

// IGs holds 0, not empty, from assignment until Calculate reads the surface index. Recalculating
// the climate record with IGN 1500 changes nothing: Calculate gives scrNothing and the old index.
// Only a new assignment makes the next Calculate read it again.
TEST_F(SSRDataTest, SurfaceIndexIsCachedOncePerAssignment) {
  auto clm = std::make_shared<Clivane::ClimateData>();
  clm->setIGN(1000.0f);
  clm->setTma(3.0f);
  clm->Calculate(24);
  const float first = clm->IGS();
  ASSERT_GT(first, 0.0f);
  D().setSSRCLMData(clm);
  EXPECT_EQ(D().IGs(), 0.0f);  // not read before Calculate
  EXPECT_EQ(D().Calculate(), Cryomod::scrSuccess);
  EXPECT_EQ(D().IGs(), first);

  clm->setIGN(1500.0f);
  clm->Calculate(24);
  ASSERT_NE(clm->IGS(), first);
  EXPECT_EQ(D().Calculate(), Cryomod::scrNothing);
  EXPECT_EQ(D().IGs(), first);
  D().setSSRCLMData(clm);
  EXPECT_EQ(D().Calculate(), Cryomod::scrSuccess);
  EXPECT_EQ(D().IGs(), clm->IGS());
}

// Assigning nullptr empties the counts and the optional values, but the stored arrays and totals
// remain readable; Calculate then reports scrDataMissing.
TEST_F(SSRDataTest, AssigningNoneKeepsTheOldValuesReadable) {
  D().setSSRCLMData(Climate(6));
  R().setZ(6, 0.8);
  R().setFrostHeave(0.02);
  D().setSSRCLMData(nullptr);
  EXPECT_EQ(D().NbOutputs(), 0);
  EXPECT_EQ(D().Z(6), 0.8);
  EXPECT_EQ(D().FrostHeave(), 0.02);
  EXPECT_FALSE(D().IGs().has_value());
  EXPECT_FALSE(D().Tma().has_value());
  EXPECT_EQ(D().Calculate(), Cryomod::scrDataMissing);
  EXPECT_EQ(D().NbInputs(), 0);
}

}  // namespace
