// The frost-protection panel's layers: the editor's rows and the object's keys, materials
// the method leaves out or refuses, soil-factor edits of the material table, and the
// thickness search of one layer.

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "core/storage/database.h"
#include "core/storage/utilities.h"
#include "gelvrx_fixture.h"
#include "support/c_locale_user.h"
#include "support/case_names.h"
#include "support/raised.h"

namespace {

using gelvrx_test::PanelFixture;
using gelvrx_test::Record;

class GelLayers : public PanelFixture {
 protected:
  // The object's layers, top down, as "material:H".
  std::vector<std::string> Layers() const {
    std::vector<std::string> out;
    const Frimaz::GelVRX& g = *panel_->GelVRXObject();
    for (std::int16_t key = 1; key <= g.NbLayers(); ++key)
      out.push_back(g.Layer(key).Material() + ":" + std::to_string(std::lround(g.Layer(key).H())));
    return out;
  }
  // The key of each row 1 to 8: 0 for an Empty row, -1 for a row left out.
  std::vector<int> Keys() const {
    std::vector<int> out;
    const RowKeyMap& rows = panel_->LayerRows();
    for (int row = 1; row <= RowKeyMap::kRows; ++row)
      out.push_back(rows.IsNull(row) ? -1 : rows.Key(row).value_or(0));
    return out;
  }
  bool SaysExcluded() const {
    return !panel_->txtMessage->isHidden() && panel_->Message().contains("Invalide en présence d'une couche isolante ou non-autorisée.");
  }
};

TEST_F(GelLayers, AnExcludedRowTakesNoKey) {
  Activate(1.0f, 1000.0f, {{"ESG-14", 50}, {"XPS-50", 50}, {"MG-112", 450}, {"SOL-SM", 1000}});
  panel_->setFocused(true);
  EXPECT_EQ(Keys(), (std::vector<int>{1, -1, 2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(Layers(), (std::vector<std::string>{"ESG-14:50", "MG-112:450", "SOL-SM:1000"}));
  EXPECT_TRUE(SaysExcluded());
  EXPECT_EQ(panel_->H(2), std::nullopt);
  panel_->setH(2, 75.0f);  // nothing to change: the row holds no layer of the method
  EXPECT_EQ(panel_->H(3), 450.0f);

  // Emptying the excluded row only clears its entry.
  panel_->LayerDelete(2);
  EXPECT_EQ(Keys(), (std::vector<int>{1, 0, 2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(Layers(), (std::vector<std::string>{"ESG-14:50", "MG-112:450", "SOL-SM:1000"}));
  EXPECT_TRUE(panel_->Calculate());
  EXPECT_FALSE(SaysExcluded());
}

TEST_F(GelLayers, DeletingAndReplacingRenumberLikeTheObject) {
  Activate(1.0f, 1000.0f, {{"ESG-14", 50}, {"GB-20", 70}, {"MG-20", 250}, {"SOL-SM", 1000}});
  panel_->LayerDelete(1);
  EXPECT_EQ(Keys(), (std::vector<int>{0, 1, 2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(Layers(), (std::vector<std::string>{"GB-20:70", "MG-20:250", "SOL-SM:1000"}));
  EXPECT_EQ(panel_->H(3), 250.0f);

  // A material set on a filled row replaces its layer.
  panel_->LayerAdd(3, Material("MG-112"), LayerValues{450});
  EXPECT_EQ(Layers(), (std::vector<std::string>{"GB-20:70", "MG-112:450", "SOL-SM:1000"}));
  // A row filled above the others pushes their keys.
  Add(1, {"ESG-10", 40});
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(Layers(), (std::vector<std::string>{"ESG-10:40", "GB-20:70", "MG-112:450", "SOL-SM:1000"}));
  // A new soil brings its factor.
  Add(4, {"SOL-CL", 1000});
  EXPECT_EQ(panel_->GelVRXObject()->FS(), static_cast<double>(0.9f));
}

struct RefusedCase {
  const char* name;
  QVariant gel1994;
  QVariant fs;
};

class RefusedLayer : public GelLayers, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedLayer, LeftOutAndSaid) {
  Activate(1.0f, 1000.0f, {{"ESG-14", 50}});
  panel_->setFocused(true);
  // Row 2 holds a material the object cannot take; rows 3 and 4 come after it.
  EXPECT_EQ(testsupport::RaisedNumber([&] {
              panel_->LayerAdd(2, Record("SPECIAL", GetParam().gel1994, GetParam().fs, 0.0), LayerValues{200});
            }),
            0);
  Add(3, {"MG-112", 450});
  Add(4, {"SOL-SM", 1000});
  EXPECT_EQ(Keys(), (std::vector<int>{1, -1, 2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(Layers(), (std::vector<std::string>{"ESG-14:50", "MG-112:450", "SOL-SM:1000"}));
  EXPECT_FALSE(panel_->Calculate());
  EXPECT_TRUE(SaysExcluded());
  EXPECT_EQ(panel_->SeekLayerThickness(3, 150, 1500, 50).H, 0.0f);
  EXPECT_TRUE(messages_.empty());
  // Another material on that row takes part again.
  panel_->LayerAdd(2, Material("MG-20"), LayerValues{200});
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0}));
  EXPECT_TRUE(panel_->Calculate());
}

INSTANTIATE_TEST_SUITE_P(Materials, RefusedLayer,
                         ::testing::Values(RefusedCase{"CodeZeroGivesNoThickness", 0, 0.0},
                                           RefusedCase{"NegativeSoilFactor", 1, -0.5}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(GelLayers, AnUnreadableRecordIsReported) {
  Activate(1.0f, 1000.0f, {{"ESG-14", 50}, {"MG-112", 450}, {"SOL-SM", 1000}});
  core::RowSet noIL(QStringList{"Cle", "Gel1994", "FS"});
  noIL.AppendRow({"SANS-IL", 1, 0.0});
  EXPECT_EQ(testsupport::RaisedNumber([&] { panel_->LayerAdd(2, noIL, LayerValues{300}); }),
            core::kDbErrNoSuchField);
  // A value the method cannot read is told naming the material and its column.
  const testsupport::Raised empty = testsupport::Catch(
      [&] { panel_->LayerAdd(2, Record("NUL", QVariant::fromValue(nullptr), 0.0, 0.0), LayerValues{300}); });
  EXPECT_NE(empty.number, 0);
  EXPECT_NE(empty.description.find("« NUL »"), std::string::npos) << empty.description;
  EXPECT_NE(empty.description.find("Gel1994"), std::string::npos) << empty.description;
  // The record is read before anything changes: every row keeps its layer.
  EXPECT_EQ(Layers(), (std::vector<std::string>{"ESG-14:50", "MG-112:450", "SOL-SM:1000"}));
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(testsupport::RaisedNumber([&] { panel_->setH(1, 0.0f); }), base::kComponentBase + 768);
}

TEST_F(GelLayers, SoilFactorEditedInTheMaterialTable) {
  const test_support::CLocaleUser user;  // the factor shown with a decimal point
  Activate(1.0f, 1000.0f, {{"ESG-14", 50}, {"MG-112", 850}, {"SOL-SM", 1000}});
  panel_->setFocused(true);
  ASSERT_TRUE(panel_->Calculate());
  const float before = panel_->GelVRXObject()->HRequise();

  // The subgrade's factor goes from 0.7 to 0.9: the required thickness follows at once.
  core::RowSet soil = Material("SOL-SM");
  core::RowSet edited(soil.Columns());
  QVariantList values;
  for (int c = 0; c < soil.Columns().size(); ++c) values << soil.Value(0, c);
  edited.AppendRow(values);
  edited.SetValue(0, "FS", 0.9);
  panel_->UpdateLayersFromDB("sol-sm", "fs", edited);
  const auto engine = Engine(1.0, 1000.0, {{50, 0}, {850, 0}, {1000, 0.9f}});
  EXPECT_EQ(panel_->GelVRXObject()->FS(), static_cast<double>(0.9f));
  EXPECT_EQ(panel_->GelVRXObject()->HRequise(), engine->HRequise());
  EXPECT_NE(panel_->GelVRXObject()->HRequise(), before);
  EXPECT_EQ(Shown(panel_->nmbFS), "0.90");

  // Other columns are not taken over; a column the record lacks is an error.
  edited.SetValue(0, "IL", 1.5);
  panel_->UpdateLayersFromDB("SOL-SM", "IL", edited);
  EXPECT_TRUE(panel_->Calculate());
  EXPECT_NE(testsupport::RaisedNumber([&] { panel_->UpdateLayersFromDB("SOL-SM", "Absente", edited); }), 0);

  // A factor given to a layer above the soil rules the chart out.
  core::RowSet base = Material("MG-112");
  core::RowSet baseEdited(base.Columns());
  QVariantList baseValues;
  for (int c = 0; c < base.Columns().size(); ++c) baseValues << base.Value(0, c);
  baseEdited.AppendRow(baseValues);
  baseEdited.SetValue(0, "FS", 0.3);
  panel_->UpdateLayersFromDB("MG-112", "FS", baseEdited);
  EXPECT_FALSE(panel_->Calculate());
  EXPECT_TRUE(panel_->Message().contains("Seule la dernière couche peut constituer un sol gélif."));
  EXPECT_EQ(panel_->GelVRXObject()->FS(), static_cast<double>(0.9f)) << "the soil keeps its own factor";
}

// ---- Thickness search ----------------------------------------------------------------------

struct SearchCase {
  float target;  // H + d: the thickness that meets the requirement exactly
  float expected;
  bool met = true;  // false: more than Hmax is needed
};

class ThicknessSearch : public GelLayers, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ThicknessSearch, BoundsThenStepThenUpperBound) {
  // Required thickness over a soil of factor 1 at IGN 2400 (about 1006 mm); row 2 is
  // searched, row 1 carries the rest of the requirement.
  const auto engine = Engine(1.0, 2400.0, {{100, 0}, {100, 0}, {1000, 1}});
  const float other = engine->HRequise() - GetParam().target;
  Activate(1.0f, 2400.0f, {{"MG-20", other}, {"MG-112", 300}, {"SOL-ML", 1000}});
  const SoughtThickness answer = panel_->SeekLayerThickness(2, 100, 800, 25);
  EXPECT_EQ(answer.H, GetParam().expected);
  EXPECT_EQ(answer.met, GetParam().met);
  EXPECT_EQ(panel_->H(2), 300.0f) << "the editor applies the thickness, not the panel";
}

INSTANTIATE_TEST_SUITE_P(Rounding, ThicknessSearch,
                         ::testing::Values(SearchCase{412, 425}, SearchCase{790, 800}, SearchCase{900, 800, false},
                                           SearchCase{40, 100}, SearchCase{163, 175}),
    [](const ::testing::TestParamInfo<SearchCase>& info) {
      return "Needs" + std::to_string(static_cast<int>(info.param.target)) + "_gives" +
             std::to_string(static_cast<int>(info.param.expected)) + (info.param.met ? "" : "_NotMet");
    });

TEST_F(GelLayers, SearchOnTheEditorsRowBelowAnEmptyRow) {
  // Row 1 is empty: the layer of row 3 is the object's second layer.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  panel_->setActivated(true);
  panel_->setFR(1.0f);
  panel_->setIGN(1000.0f);
  Add(2, {"GB-20", 70});
  Add(3, {"MG-112", 450});
  Add(4, {"SOL-ML", 1000});
  const float t = panel_->SeekLayerThickness(3, 150, 1500, 50).H;
  const auto engine = Engine(1.0, 1000.0, {{70, 0}, {450, 0}, {1000, 1}});
  const double exact = 450.0 + engine->HRequise() - engine->HTotale();
  EXPECT_EQ(t, static_cast<float>(CeilingToStep(exact, 50)));
  EXPECT_EQ(panel_->SeekLayerThickness(1, 150, 1500, 50).H, 0.0f) << "a row without a layer";

  // Applied, the structure is sufficient and the report says so.
  panel_->setH(3, t);
  ASSERT_TRUE(panel_->Calculate());
  EXPECT_TRUE(panel_->GelVRXObject()->HTotaleValide());
  EXPECT_TRUE(panel_->RapportMSG().contains(" [ ok ]"));
}

}  // namespace
