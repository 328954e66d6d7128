// The climate panel driven as a user would: loading a climate file and what it shows,
// the defaults in red, the zone and asphalt temperature, the edits and their signals,
// the user levels, the station choice on the map or in a file dialog, the winters of
// the file and a climate file that moved.

#include <QButtonGroup>
#include <charconv>
#include <cmath>
#include <functional>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "app/core/storage/db_fixture.h"
#include "app/project/recording_panels.h"
#include "climate_panel_fixture.h"
#include "core/storage/file_names.h"
#include "core/storage/database.h"
#include "core/model/objectives.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "project/ctl_project.h"
#include "project/panel_factory.h"
#include "controls/image_map.h"
#include "controls/keypad_decimal.h"
#include "controls/ole_color.h"
#include "controls/scroll_map.h"
#include "controls/up_down_num_box.h"
#include "core/storage/profile_file.h"
#include "core/storage/settings.h"
#include "panels/climate/climate_file.h"
#include "shell/program_panels.h"
#include "support/project_widgets.h"
#include "support/screens.h"

namespace {

using climate_test::ClimatePanelTest;
using Events = std::vector<std::string>;

// ForeColor values the tests compare against. Red marks a value the climate file does not give, so
// the panel shows a default. Black marks one the file gives or the user typed: a typed return
// period turns black.
constexpr std::int32_t kRed = 255;
constexpr std::int32_t kBlack = 0;

/// The record as the engine computes it from a header, with the panel's period and step.
Clivane::ClimateData Expected(const QString& path, std::int16_t defaultPeriod = 10, std::int16_t hours = 24) {
  // The engine's result is built from scratch so the panel's boxes can be checked against it.
  // Boxes return doubles while the record holds singles, which is why callers cast to float before
  // comparing.
  Clivane::ClimateData r;
  climate_file::LoadClimat(path, r);
  // The period must be set before Calculate because IG depends on it. For the same file and step,
  // periods 25 and 10 give different IG values.
  r.Default().setPeriod(defaultPeriod);
  r.Calculate(hours);
  return r;
}

// Adds Loaded() to the climate fixture. file_ keeps the path of the last station loaded, so tests
// can compare FileAdress against it and rebuild the expected record.
class ClimatePanel : public ClimatePanelTest {
 protected:
  /// A panel with the station file `header` loaded, its signals and flag forgotten.
  ctlClimate& Loaded(const QByteArray& header, const QString& name = QStringLiteral("Station.clm")) {
    // A fresh panel per call. Loaded may run several times in one test, once per case.
    ctlClimate& panel = NewPanel();
    file_ = Write(name, header);
    panel.setFileAdress(file_);
    // When loading fails, the last message the panel raised is printed with the failure.
    EXPECT_TRUE(panel.CLMData() != nullptr) << (messages_.empty() ? "" : messages_.back().text.toStdString());
    panel.XMLSave();  // clears the flag
    // Loading raises TBBChange then CLMDataLoad. They are dropped here so each test sees only the
    // signals of its own edits.
    events_.clear();
    return panel;
  }
  QString file_;
};

// Before any record the panel keeps its own defaults: TBB 20.5, period 10, a 24-hour step. It has
// nothing to save.
TEST_F(ClimatePanel, ANewPanelIsEmptyAndDisabled) {
  ctlClimate& panel = NewPanel();
  EXPECT_EQ(panel.TBB(), 20.5);
  EXPECT_EQ(panel.CLMData(), nullptr);
  EXPECT_FALSE(panel.IsDirty());
  EXPECT_FALSE(panel.XMLSave().has_value());
  EXPECT_EQ(panel.FileAdress(), "");
  EXPECT_EQ(panel.DefaultPeriod(), 10);
  EXPECT_EQ(panel.MaxHoursSteps(), 24);
  // Every value box taken from the record is disabled and blank. nmbNg and nmbNd are left out
  // because they show 0.9 and 1.1 even without a record.
  for (NumBox* box : {panel.nmbIGN, panel.nmbIGsigma, panel.nmbIGR, panel.nmbIG, panel.nmbTma, panel.nmbTBB,
                      static_cast<NumBox*>(panel.nmbIGrecurence), panel.nmbIGS, panel.nmbNeff, panel.nmbLatitude,
                      panel.nmbDeltaIG, panel.nmbDeltaT}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->TextBox()->text(), "");
  }
  EXPECT_EQ(Number(panel.nmbNg), 0.9);
  EXPECT_EQ(Number(panel.nmbNd), 1.1);
  EXPECT_EQ(panel.nmbMaxHoursSteps->TextBox()->text(), "24");
  EXPECT_FALSE(panel.cboOptTa->isEnabled());
  EXPECT_FALSE(panel.cboZone->isEnabled());
  EXPECT_TRUE(panel.cmdBrowse->isEnabled());
  // Three zones. Item 1 is "Nord"; the other tests choose "Sud" and "Autre" by text.
  EXPECT_EQ(panel.cboZone->count(), 3);
  EXPECT_EQ(panel.cboZone->itemText(1), "Nord");
  // The captions and tooltips come from the string table.
  EXPECT_EQ(panel.fraClimate->title(), "Climat");
  EXPECT_EQ(panel.lblIGN->toolTip(), "Indice de gel de l'air pour un hiver normal en °C x jour sous zéro");
  EXPECT_EQ(panel.cmdBrowse->text(), "Choisir");
  EXPECT_EQ(panel.cmdBrowse->toolTip(), "Choisir la station climatique (bouton droit pour éviter la carte)");
  EXPECT_EQ(panel.OptIGS[2]->text(), "Ts  = n · Ta +");
  EXPECT_TRUE(controls::HasKeypadDecimalKey(panel.nmbTBB));
  // Building the panel raises no signal.
  EXPECT_TRUE(events_.empty());
}

TEST_F(ClimatePanel, AFileWithoutStandardDeviationOrMeanTemperatureShowsTheDefaultsInRed) {
  // Two headers with IGn 1000 and no Tma. The second gives IG_sigma 150, the first leaves the
  // panel's default of 214.5.
  struct Case {
    QByteArray header;
    double ig;  // the design freezing index for a return period of 10 years
  };
  const Case cases[] = {
      {"[Climat]\nIGn=1000\nLatitude=47\n", 1274.99},
      {"[Climat]\nIGn=1000\nIG_sigma=150\nLatitude=47\n", 1192.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header.toStdString());
    events_.clear();
    ctlClimate& panel = NewPanel();
    const QString path = Write(QStringLiteral("Station.clm"), c.header);
    panel.setFileAdress(path);
    ASSERT_NE(panel.CLMData(), nullptr);
    // A load raises TBBChange before CLMDataLoad, in that order, and marks the panel modified.
    EXPECT_EQ(events_, (Events{"TBBChange", "CLMDataLoad"}));
    EXPECT_TRUE(panel.IsDirty());
    EXPECT_TRUE(panel.ClimateLoaded());
    EXPECT_EQ(panel.FileAdress(), path);
    EXPECT_EQ(panel.txtStation->text(), "Station");
    EXPECT_EQ(panel.nmbIGN->TextBox()->text(), "1000");
    // IGR is about 1363 in both cases, so it does not depend on sigma. IG does: 1274.99 with sigma
    // 214.5, but 1192.3 with 150.
    EXPECT_NEAR(Number(panel.nmbIGR), 1363.0, 0.5);
    EXPECT_EQ(static_cast<float>(Number(panel.nmbIGR)), Expected(path).IGR());
    const bool sigma = c.header.contains("IG_sigma");
    // Without IG_sigma the box shows 214.5 in red. With it, the file's 150 in black.
    EXPECT_EQ(Number(panel.nmbIGsigma), sigma ? 150.0 : 214.5);
    EXPECT_EQ(panel.nmbIGsigma->ForeColor(), sigma ? kBlack : kRed);
    // No Tma key in either header, yet the box shows 4.7853 in red.
    EXPECT_FLOAT_EQ(static_cast<float>(Number(panel.nmbTma)), 4.7853f);
    EXPECT_EQ(panel.nmbTma->ForeColor(), kRed);
    // The return period starts at the panel's 10, red as a default, and stays enabled so the user
    // can type another.
    EXPECT_EQ(Number(panel.nmbIGrecurence), 10.0);
    EXPECT_EQ(panel.nmbIGrecurence->ForeColor(), kRed);
    EXPECT_TRUE(panel.nmbIGrecurence->isEnabled());
    EXPECT_NEAR(Number(panel.nmbIG), c.ig, 0.006);
    EXPECT_EQ(static_cast<float>(Number(panel.nmbIG)), Expected(path).IG());
    EXPECT_EQ(panel.cboOptTa->currentText(), "Climat");
    EXPECT_EQ(panel.cboZone->currentText(), "Autre");  // no ZoneBB: "n.d."
    EXPECT_EQ(Number(panel.nmbTBB), 20.5);
    EXPECT_FALSE(panel.nmbTBB->Locked());
    // The station label and its name box share the same tooltip.
    EXPECT_TRUE(panel.txtStation->toolTip().startsWith("Date de création "));
    EXPECT_EQ(panel.lblStation->toolTip(), panel.txtStation->toolTip());
    // The record is the one the frost simulation will read.
    EXPECT_EQ(panel.CLMData()->FileAdress(), path.toStdString());
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ClimatePanel, TheFirstCalculationAfterALoadUsesThePanelsReturnPeriodAndStep) {
  ctlClimate& panel = NewPanel();
  // No record yet, so the period is kept for the next load and the flag stays clear.
  panel.setDefaultPeriod(25);
  EXPECT_FALSE(panel.IsDirty());  // without a record the period is only kept
  // A first station is loaded so the step box takes the typed 12. The second load below must carry
  // both the period 25 and the step 12 over.
  panel.setFileAdress(Write(QStringLiteral("Première.clm"), "[Climat]\nIGn=900\n"));
  Type(panel.nmbMaxHoursSteps, QStringLiteral("12"));
  EXPECT_EQ(panel.MaxHoursSteps(), 12);
  const QString path = Write(QStringLiteral("Station.clm"), "[Climat]\nIGn=1500\nTma=2\n");
  panel.setFileAdress(path);
  const Clivane::ClimateData expected = Expected(path, 25, 12);
  EXPECT_EQ(static_cast<float>(Number(panel.nmbIG)), expected.IG());
  // Shows the period is really used: with the default 10 the same file and step give another IG.
  EXPECT_NE(static_cast<float>(Number(panel.nmbIG)), Expected(path, 10, 12).IG());
  EXPECT_EQ(panel.CLMData()->NbIntervals(), expected.NbIntervals());
  // The record's interval length follows the typed step, not the 24 of Expected's default.
  EXPECT_EQ(panel.CLMData()->MaxHoursInterval(), 12);
  EXPECT_EQ(Number(panel.nmbIGrecurence), 25.0);
  EXPECT_EQ(Number(panel.nmbMaxHoursSteps), 12.0);
}

TEST_F(ClimatePanel, TheReturnPeriodFromTheObjectivesRecalculatesAndMarksOnlyAChange) {
  ctlClimate& panel = Loaded("[Climat]\nIGn=1200\n");
  const double before = Number(panel.nmbIG);
  // Setting the period the record already has neither recalculates nor marks the panel.
  panel.setDefaultPeriod(10);  // the same period
  EXPECT_FALSE(panel.IsDirty());
  // A new period recalculates and marks the panel. As the events check below shows, no signal is
  // raised.
  panel.setDefaultPeriod(20);
  EXPECT_TRUE(panel.IsDirty());
  EXPECT_EQ(panel.CLMData()->Default().Period(), 20);
  EXPECT_EQ(static_cast<float>(Number(panel.nmbIG)), Expected(file_, 20).IG());
  // For IGn 1200, a 20-year return period gives a larger design freezing index than 10 years.
  EXPECT_GT(Number(panel.nmbIG), before);
  EXPECT_EQ(Number(panel.nmbIGrecurence), 20.0);
  EXPECT_TRUE(events_.empty());
}

TEST_F(ClimatePanel, ZoneAndAsphaltTemperatureFromTheFile) {
  // The file's zone holds only when its TBB matches that zone's temperature (Nord 17.5, Sud 20.5).
  // Otherwise the zone is "Autre" and the box is free.
  struct Case {
    QByteArray keys;
    QString zone;
    double tbb;
    bool locked;
  };
  const Case cases[] = {
      {"ZoneBB=Nord\nTBB=17.5\n", "Nord", 17.5, true},
      {"ZoneBB= sud \nTBB=20.5\n", "Sud", 20.5, true},
      {"ZoneBB=Nord\nTBB=20.5\n", "Autre", 20.5, false},
      {"ZoneBB=Sud\nTBB=17.5\n", "Autre", 17.5, false},
      {"TBB=19\n", "Autre", 19.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toStdString());
    ctlClimate& panel = Loaded("[Climat]\nIGn=1000\n" + c.keys);
    EXPECT_EQ(panel.cboZone->currentText(), c.zone);
    EXPECT_EQ(Number(panel.nmbTBB), c.tbb);
    EXPECT_EQ(panel.TBB(), c.tbb);
    EXPECT_EQ(panel.nmbTBB->Locked(), c.locked);
    // A locked box shows the button face colour; a free one is white, 0xFFFFFF.
    EXPECT_EQ(panel.nmbTBB->BackColor(), c.locked ? controls::kSysButtonFace : 0xFFFFFF);
  }
}

TEST_F(ClimatePanel, ChoosingAZoneSetsTheAsphaltTemperature) {
  ctlClimate& panel = Loaded("[Climat]\nIGn=1000\nTBB=17.5\n");
  // "Nord" when the temperature is 17.5 already: only the zone changes (and is saved).
  Choose(panel.cboZone, QStringLiteral("Nord"));
  // The record keeps the chosen zone. The temperature was already 17.5, so no TBBChange is raised.
  EXPECT_EQ(panel.CLMData()->ZoneID(), "Nord");
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(panel.nmbTBB->Locked());
  EXPECT_TRUE(panel.IsDirty());

  // Back to "Autre": the box is free; a typed temperature is taken, with TBBChange only.
  Choose(panel.cboZone, QStringLiteral("Autre"));
  EXPECT_FALSE(panel.nmbTBB->Locked());
  Type(panel.nmbTBB, QStringLiteral("18.5"));
  // Typed into a free box, the temperature reaches the record as a single.
  EXPECT_EQ(panel.CLMData()->TBB(), 18.5f);
  EXPECT_EQ(panel.TBB(), 18.5);
  EXPECT_EQ(events_, Events{"TBBChange"});

  // "Sud" sets 20.5, locks the box and raises TBBChange again.
  events_.clear();
  Choose(panel.cboZone, QStringLiteral("Sud"));
  EXPECT_EQ(panel.CLMData()->TBB(), 20.5f);
  EXPECT_EQ(panel.CLMData()->ZoneID(), "Sud");
  EXPECT_TRUE(panel.nmbTBB->Locked());
  EXPECT_EQ(panel.nmbTBB->BackColor(), controls::kSysButtonFace);
  EXPECT_EQ(events_, Events{"TBBChange"});
  // A locked box takes no typing.
  Type(panel.nmbTBB, QStringLiteral("30"));
  EXPECT_EQ(panel.CLMData()->TBB(), 20.5f);
}

TEST_F(ClimatePanel, EachEditWritesItsMemberMarksThePanelAndRaisesItsSignal) {
  using R = Clivane::ClimateData;
  // Each case gives the header to load, the user's edit, a check on the record and panel
  // afterwards, and the last signal expected.
  struct Case {
    const char* what;
    QByteArray header;
    std::function<void(ctlClimate&)> edit;
    std::function<bool(const R&, const ctlClimate&)> check;
    std::string event;
  };
  const QByteArray plain = "[Climat]\nIGn=1100\nTma=3\nLatitude=48\n";
  const Case cases[] = {
      {"return period", plain, [](ctlClimate& p) { Type(p.nmbIGrecurence, "25"); },
       [](const R& r, const ctlClimate& p) { return r.Period() == 25 && p.nmbIGrecurence->ForeColor() == kBlack; },
       "CLMDataChange"},
      {"interval length", plain, [](ctlClimate& p) { Type(p.nmbMaxHoursSteps, "6"); },
       [](const R& r, const ctlClimate& p) {
         // dt(1) is the length of the first interval, equal to the typed step of 6 hours.
         return p.MaxHoursSteps() == 6 && r.MaxHoursInterval() == 6 && r.dt(1) == 6.0f;
       },
       "CLMDataChange"},
      {"freezing-index offset", plain, [](ctlClimate& p) { Type(p.nmbDeltaIG, "-50"); },
       [](const R& r, const ctlClimate&) {
         // IGS is recomputed as ng × IG + DeltaIG. With DeltaIG −50, IGS must sit within 0.01 of
         // ng·IG − 50.
         return r.DeltaIG() == -50.0f && std::fabs(r.IGS() - (r.ng() * r.IG() - 50.0f)) < 0.01f;
       },
       "CLMDataChange"},
      {"freezing n-factor", plain, [](ctlClimate& p) { Type(p.nmbNg, "0.8"); },
       [](const R& r, const ctlClimate&) { return r.ng() == 0.8f; }, "CLMDataChange"},
      {"thawing n-factor", plain, [](ctlClimate& p) { Type(p.nmbNd, "1.2"); },
       [](const R& r, const ctlClimate&) { return r.nd() == 1.2f; }, "CLMDataChange"},
      {"surface method", plain, [](ctlClimate& p) { QTest::mouseClick(p.OptIGS[2], Qt::LeftButton, {}, {5, 5}); },
       [](const R& r, const ctlClimate&) { return r.OptIGS() == Clivane::TaFactor; }, "CLMDataChange"},
      {"air temperature offset", plain,
       [](ctlClimate& p) {
         // DeltaT is enabled only under the Ta-factor method, so that method is picked before
         // typing.
         QTest::mouseClick(p.OptIGS[2], Qt::LeftButton, {}, {5, 5});
         Type(p.nmbDeltaT, "3");
       },
       [](const R& r, const ctlClimate&) { return r.DeltaT() == 3.0f; }, "CLMDataChange"},
      {"surface index (computed again)", plain, [](ctlClimate& p) { Type(p.nmbIGS, "5"); },
       [](const R& r, const ctlClimate& p) { return static_cast<float>(Number(p.nmbIGS)) == r.IGS() && r.IGS() > 5; },
       "CLMDataChange"},
      {"asphalt temperature", "[Climat]\nIGn=1100\nTBB=19\n", [](ctlClimate& p) { Type(p.nmbTBB, "21"); },
       [](const R& r, const ctlClimate&) { return r.TBB() == 21.0f; }, "TBBChange"},
      {"latitude where the file gives none", "[Climat]\nIGn=1100\n",
       [](ctlClimate& p) {
         // Latitude is enabled only under method 0. The file gives none here, so the box is free
         // until typed; once typed it turns black and locks.
         QTest::mouseClick(p.OptIGS[0], Qt::LeftButton, {}, {5, 5});
         Type(p.nmbLatitude, "50.5");
       },
       [](const R& r, const ctlClimate& p) {
         return r.Latitude() == 50.5f && p.nmbLatitude->ForeColor() == kBlack && p.nmbLatitude->Locked();
       },
       "CLMDataChange"},
  };
  // Level 4 shows all three methods and the latitude box (see TheUserLevelShowsTheSurfaceOptions),
  // so every case can reach its box.
  WriteIni("[NIVEAU EXPERTISE]\nN_n=4\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    ctlClimate& panel = Loaded(c.header);
    // The surface terms lie in the surface pane: the user opens it first.
    QTest::mouseClick(panel.cmdSurface, Qt::LeftButton);
    c.edit(panel);
    ASSERT_NE(panel.CLMData(), nullptr);
    EXPECT_TRUE(c.check(*panel.CLMData(), panel));
    EXPECT_TRUE(panel.IsDirty());
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), c.event);
    // gtest streams the text only when the expectation fails, and then messages_ holds at least
    // one message for back().
    EXPECT_TRUE(messages_.empty()) << messages_.back().text.toStdString();
  }
}

// A value typed that the climate cannot be computed with (a freezing n-factor that takes
// the surface's index where no sine fits it) is not kept: the record, the boxes and the
// modified flag are as they were, the user is told why, and the project saves and opens
// again as before.
TEST_F(ClimatePanel, AValueTheClimateCannotBeComputedWithIsRefusedAndTheRecordIsAsItWas) {
  WriteIni("[NIVEAU EXPERTISE]\nN_n=4\n");
  // Zero, a negative factor and 5 are all refused.
  for (const char* typed : {"0", "-1", "5"}) {
    SCOPED_TRACE(typed);
    ctlClimate& panel = Loaded("[Climat]\nIGn=1100\nTma=3\nLatitude=48\n");
    QTest::mouseClick(panel.cmdSurface, Qt::LeftButton);
    // A copy, not a reference, so the later comparisons are against the values before the edit.
    const Clivane::ClimateData before = *panel.CLMData();
    messages_.clear();
    Type(panel.nmbNg, typed);
    ASSERT_FALSE(messages_.empty());
    EXPECT_TRUE(messages_.back().text.startsWith(QStringLiteral("La valeur n'a pu être appliquée au climat.")));
    EXPECT_EQ(panel.CLMData()->ng(), before.ng());
    EXPECT_EQ(panel.CLMData()->IGS(), before.IGS());
    EXPECT_EQ(Number(panel.nmbNg), static_cast<double>(before.ng()));
    // Loaded cleared the flag, and a refused edit must not set it again.
    EXPECT_FALSE(panel.IsDirty());
    EXPECT_TRUE(events_.empty());
    messages_.clear();
    // The refused value must not reach the saved section. A new panel reads that section back with
    // no message.
    const std::optional<QDomDocument> saved = panel.XMLSave();
    ASSERT_TRUE(saved);
    ctlClimate& opened = NewPanel();
    EXPECT_TRUE(opened.XMLLoad(*saved, QStringLiteral("1.0")));
    EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
  }
}

// What the calculation notes of a climate (a surface frost period longer than the air's,
// which the sine model cannot fit) is told once as the user enters it, not at each
// calculation of the same climate, nor when a project holding it opens.
TEST_F(ClimatePanel, ACalculationsNoteIsToldOnceAsTheClimateIsEnteredAndNotAsItsProjectOpens) {
  WriteIni("[NIVEAU EXPERTISE]\nN_n=4\n");
  ctlClimate& panel = Loaded("[Climat]\nIGn=1100\nTma=3\nLatitude=48\n");
  QTest::mouseClick(panel.cmdSurface, Qt::LeftButton);
  messages_.clear();
  // DeltaIG 500 raises the surface index enough for the note about a longer surface frost period.
  Type(panel.nmbDeltaIG, "500");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("La période de gel est plus longue à la surface")))
      << messages_[0].text.toStdString();
  // Calculated again on the same values (saving calculates): nothing new to tell.
  const std::optional<QDomDocument> saved = panel.XMLSave();
  ASSERT_TRUE(saved);
  // The streamed back() is reached only on failure, when the panel told more than the one note.
  EXPECT_EQ(messages_.size(), 1u) << messages_.back().text.toStdString();
  messages_.clear();
  ctlClimate& opened = NewPanel();
  ASSERT_TRUE(opened.XMLLoad(*saved, QStringLiteral("1.0")));
  // Reopening keeps the offset of 500 but tells nothing.
  EXPECT_EQ(opened.CLMData()->DeltaIG(), 500.0f);
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

TEST_F(ClimatePanel, TheIndicesFromTheFileTakeNoTyping) {
  ctlClimate& panel = Loaded("[Climat]\nIGn=1100\nIG_sigma=200\nTma=3\nLatitude=48\n");
  // These boxes hold what the file gives or what is computed from it. Typing "777" into each must
  // leave its value unchanged.
  for (NumBox* box : {panel.nmbIGN, panel.nmbIGsigma, panel.nmbIGR, panel.nmbIG, panel.nmbTma, panel.nmbNeff}) {
    SCOPED_TRACE(box->objectName().toStdString());
    const QVariant before = box->Value();
    Type(box, QStringLiteral("777"));
    EXPECT_EQ(box->Value(), before);
  }
  // A latitude given by the file is locked too.
  EXPECT_TRUE(panel.nmbLatitude->Locked());
  EXPECT_EQ(panel.nmbLatitude->ForeColor(), kBlack);
  // Refused typing raises no signal and leaves the flag clear.
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(panel.IsDirty());
}

TEST_F(ClimatePanel, TheMethodDecidesWhichTermsAreEnabled) {
  struct Case {
    int method;
    bool latitude, deltaIG, deltaT, ng, nd;
  };
  // Method 0 enables only the latitude. Methods 1 and 2 enable ng and nd, plus DeltaIG for 1 and
  // DeltaT for 2.
  const Case cases[] = {
      {0, true, false, false, false, false},
      {1, false, true, false, true, true},
      {2, false, false, true, true, true},
  };
  WriteIni("[NIVEAU EXPERTISE]\nN_n=4\n");
  ctlClimate& panel = Loaded("[Climat]\nIGn=1100\n");
  QTest::mouseClick(panel.cmdSurface, Qt::LeftButton);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    QTest::mouseClick(panel.OptIGS[c.method], Qt::LeftButton, {}, {5, 5});
    // The record's method is the index of the radio button clicked.
    EXPECT_EQ(panel.CLMData()->OptIGS(), c.method);
    EXPECT_EQ(panel.nmbLatitude->isEnabled(), c.latitude);
    EXPECT_EQ(panel.nmbDeltaIG->isEnabled(), c.deltaIG);
    EXPECT_EQ(panel.nmbDeltaT->isEnabled(), c.deltaT);
    EXPECT_EQ(panel.nmbNg->isEnabled(), c.ng);
    EXPECT_EQ(panel.nmbNd->isEnabled(), c.nd);
  }
}

TEST_F(ClimatePanel, TheSurfaceButtonSwitchesPanes) {
  // Level 3 is enough for the surface button to show.
  WriteIni("[NIVEAU EXPERTISE]\nN_n=3\n");
  ctlClimate& panel = Loaded("[Climat]\nIGn=1100\n");
  EXPECT_EQ(panel.panes->currentWidget(), panel.fraClimate);
  EXPECT_EQ(panel.cmdSurface->toolTip(), "Options pour transfert de chaleur à la surface");
  QTest::mouseClick(panel.cmdSurface, Qt::LeftButton);
  EXPECT_EQ(panel.panes->currentWidget(), panel.fraSurface);
  EXPECT_EQ(panel.cmdSurface->toolTip(), "Revenir au volet principal");
  // While the surface pane shows, the button takes a colour other than the button face it gets
  // back on return.
  EXPECT_EQ(panel.cmdSurface->palette().color(QPalette::Button),
            controls::OleColorToQColor(static_cast<std::int32_t>(0x8000000Du)));
  QTest::mouseClick(panel.cmdSurface, Qt::LeftButton);
  EXPECT_EQ(panel.panes->currentWidget(), panel.fraClimate);
  EXPECT_EQ(panel.cmdSurface->palette().color(QPalette::Button), controls::OleColorToQColor(controls::kSysButtonFace));
}

TEST_F(ClimatePanel, TheUserLevelShowsTheSurfaceOptions) {
  struct Case {
    const char* level;  // applied after level "3"
    bool surface, sun, igFactor, taFactor, latitude, deltaIG, deltaT;
  };
  // Each case first sets level 3, then the case's level. A level that changes nothing therefore
  // leaves the state of level 3.
  const Case cases[] = {
      {"1", false, false, true, true, false, true, true},  // only the button goes
      {"0", false, false, true, true, false, true, true},
      {"2", true, false, true, false, false, true, false},
      {"3", true, false, true, true, false, true, true},
      {"4", true, true, true, true, true, true, true},
      {"Expert", true, true, true, true, true, true, true},
      // Compared as texts: these lie between two levels and change nothing.
      {"10", true, false, true, true, false, true, true},
      {"1.5", true, false, true, true, false, true, true},
      {"25", true, false, true, true, false, true, true},
  };
  ctlClimate& panel = NewPanel();
  // The double negative asserts that the button is hidden.
  EXPECT_FALSE(!panel.cmdSurface->isHidden());  // level 1 by default
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    WriteIni("[NIVEAU EXPERTISE]\nN_n=3\n");
    panel.SetUserLevel();
    WriteIni(QByteArray("[NIVEAU EXPERTISE]\nN_n= ") + c.level + " \n");
    panel.SetUserLevel();
    EXPECT_EQ(!panel.cmdSurface->isHidden(), c.surface);
    EXPECT_EQ(!panel.OptIGS[0]->isHidden(), c.sun);
    EXPECT_EQ(!panel.OptIGS[1]->isHidden(), c.igFactor);
    EXPECT_EQ(!panel.OptIGS[2]->isHidden(), c.taFactor);
    EXPECT_EQ(!panel.nmbLatitude->isHidden(), c.latitude);
    EXPECT_EQ(!panel.nmbDeltaIG->isHidden(), c.deltaIG);
    EXPECT_EQ(!panel.nmbDeltaT->isHidden(), c.deltaT);
  }
}

TEST_F(ClimatePanel, AFileThatCannotBeLoadedKeepsThePreviousClimateAndSaysWhy) {
  struct Case {
    const char* what;
    QByteArray text;
    const char* said;
  };
  const Case cases[] = {
      {"no IGn", "[Climat]\nTma=3\n", "IGn"},
      {"IGn below zero", "[Climat]\nIGn=-5\n", "IGn"},
      {"a value that is no number", "[Climat]\nIGn=1000\nTma=doux\n", "Tma"},
      {"an asphalt temperature the panel cannot hold", "[Climat]\nIGn=1000\nTBB=45\n", "TBB"},
  };
  ctlClimate& panel = Loaded("[Climat]\nIGn=1100\n", QStringLiteral("Bonne.clm"));
  // A return period of 30 is typed before the failed loads. Each failed load must leave it on the
  // record.
  Type(panel.nmbIGrecurence, QStringLiteral("30"));  // an edit the failed loads must keep
  // The record's address is kept so the test can check that failed loads keep the very same
  // object.
  const auto record = panel.CLMData();
  events_.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    const QString bad = Write(QStringLiteral("Mauvaise.clm"), c.text);
    panel.setFileAdress(bad);
    // Each failure gives one message, naming both the file and the key at fault.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains("Mauvaise.clm")) << messages_[0].text.toStdString();
    EXPECT_TRUE(messages_[0].text.contains(c.said)) << messages_[0].text.toStdString();
    EXPECT_EQ(panel.CLMData(), record);
    EXPECT_EQ(panel.FileAdress(), file_);
    EXPECT_EQ(panel.txtStation->text(), "Bonne");
    EXPECT_EQ(record->Period(), 30);
    EXPECT_TRUE(events_.empty());
  }
  // A path naming no file changes nothing and says nothing.
  messages_.clear();
  // A missing file and an empty path are both ignored without a message.
  panel.setFileAdress(dir_.filePath("absent.clm"));
  panel.setFileAdress(QString());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(panel.FileAdress(), file_);
  EXPECT_EQ(panel.CLMData(), record);
}

TEST_F(ClimatePanel, ResetEmptiesThePanel) {
  // Zone Nord with 17.5 first, so Reset has a temperature other than the default to bring back.
  ctlClimate& panel = Loaded("[Climat]\nIGn=1100\nZoneBB=Nord\nTBB=17.5\n");
  EXPECT_EQ(panel.TBB(), 17.5);
  panel.Reset();
  EXPECT_EQ(panel.CLMData(), nullptr);
  EXPECT_EQ(panel.TBB(), 20.5);
  EXPECT_EQ(panel.FileAdress(), "");
  EXPECT_TRUE(panel.IsDirty());
  // Reset brings TBB back to 20.5 and empties the record, raising TBBChange then CLMDataChange.
  EXPECT_EQ(events_, (Events{"TBBChange", "CLMDataChange"}));
  EXPECT_FALSE(panel.nmbIGN->isEnabled());
  EXPECT_EQ(panel.nmbIGN->TextBox()->text(), "");
  EXPECT_EQ(panel.txtStation->text(), "");
  // Nothing to save, and the flag stays until a section is written.
  EXPECT_FALSE(panel.XMLSave().has_value());
  EXPECT_TRUE(panel.IsDirty());
}

// ---- The station choice ---------------------------------------------------------------------

TEST_F(ClimatePanel, TheLeftButtonOrTheKeyboardOpensTheMapAndItsOkLoadsTheStation) {
  // Each case presses the browse button in a way that must open the station map rather than a file
  // dialog.
  struct Case {
    const char* what;
    std::function<void(QPushButton*)> press;
  };
  const Case cases[] = {
      {"left button", [](QPushButton* b) { QTest::mousePress(b, Qt::LeftButton); }},
      {"Enter", [](QPushButton* b) { QTest::keyClick(b, Qt::Key_Return); }},
      {"Space", [](QPushButton* b) { QTest::keyClick(b, Qt::Key_Space); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctlClimate& panel = NewPanel();
    // Enter and Space act on the focused button, so it is given focus first.
    panel.cmdBrowse->setFocus();
    c.press(panel.cmdBrowse);
    frmMap* map = panel.MapDialog();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(map->Owner(), static_cast<MapOwner*>(&panel));
    // Pressing the button does not leave it drawn down while the map shows.
    EXPECT_FALSE(panel.cmdBrowse->isDown());
    EXPECT_TRUE(files_.asked.empty());
    // The Québec hotspot is clicked at its first coordinate pair, which selects that station.
    for (const controls::MapArea& area : map->mapStations->imageMap()->Hotspots()) {
      if (area.id == QStringLiteral("Québec"))
        QTest::mouseClick(map->mapStations->imageMap(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(area.coords[0]), static_cast<int>(area.coords[1])));
    }
    QTest::mouseClick(map->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(map->isVisible());
    EXPECT_EQ(panel.FileAdress(), Station("Québec.clm"));
    EXPECT_EQ(panel.txtStation->text(), "Québec");
    // Choosing on the map raises the same signals as loading a path directly.
    EXPECT_EQ(events_, (Events{"TBBChange", "CLMDataLoad"}));
    events_.clear();
  }
}

TEST_F(ClimatePanel, OkWithoutAnotherStationKeepsThePanelsEdits) {
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  // A typed period of 40 that Ok must not undo.
  Type(panel.nmbIGrecurence, QStringLiteral("40"));
  const auto record = panel.CLMData();
  events_.clear();
  QTest::mousePress(panel.cmdBrowse, Qt::LeftButton);
  frmMap* map = panel.MapDialog();
  ASSERT_NE(map, nullptr);
  QApplication::setActiveWindow(map);  // as the window manager does
  EXPECT_EQ(map->FileAdress(), Station("Québec.clm"));
  EXPECT_EQ(map->txtStation->text(), "Québec");  // shown as the dialog became active
  QTest::mouseClick(map->cmdOK, Qt::LeftButton);
  // Ok on the station already loaded does not reload: same record, same period, no signal.
  EXPECT_EQ(panel.CLMData(), record);
  EXPECT_EQ(record->Period(), 40);
  EXPECT_TRUE(events_.empty());
}

TEST_F(ClimatePanel, TheRightButtonAModifierOrTheMenuKeyOpensTheFileDialog) {
  struct Case {
    const char* what;
    std::function<void(QPushButton*)> press;
  };
  // The right button, Shift or Ctrl with the left button, or the context-menu key all open the
  // file dialog instead of the map.
  const Case cases[] = {
      {"right button", [](QPushButton* b) { QTest::mousePress(b, Qt::RightButton); }},
      {"Shift and left button", [](QPushButton* b) { QTest::mousePress(b, Qt::LeftButton, Qt::ShiftModifier); }},
      {"Ctrl and left button", [](QPushButton* b) { QTest::mousePress(b, Qt::LeftButton, Qt::ControlModifier); }},
      {"menu key",
       [](QPushButton* b) {
         // A keyboard context-menu event stands for the menu key on the button.
         QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2), b->mapToGlobal(QPoint(2, 2)));
         QApplication::sendEvent(b, &menu);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files_.asked.clear();
    ctlClimate& panel = NewPanel();
    // The fake dialog answers with Kuujjuaq, once per request.
    files_.answers = {Station("Kuujjuaq.clm")};
    c.press(panel.cmdBrowse);
    EXPECT_EQ(panel.MapDialog(), nullptr);
    ASSERT_EQ(files_.asked.size(), 1u);
    EXPECT_EQ(files_.asked[0].filter, "Climat CLM | *.clm");
    EXPECT_EQ(files_.asked[0].title, "Fichier de données climatiques");
    // The first request proposes no file name.
    EXPECT_EQ(files_.asked[0].fileName, "");
    EXPECT_EQ(panel.txtStation->text(), "Kuujjuaq");
    // The chosen path is written to the ini as the most recent search.
    EXPECT_EQ(ReadIniString(ini_, kSecInterfaceStationMeteo, "RecenteRecherche", ""), Station("Kuujjuaq.clm"));
  }
  // The dialog opens in the folder of the last file; a cancelled dialog changes nothing.
  ctlClimate& panel = *panel_;
  // An empty optional is a cancelled dialog.
  files_.answers = {std::nullopt};
  QTest::mousePress(panel.cmdBrowse, Qt::RightButton);
  EXPECT_EQ(files_.asked.back().initialFolder, climate_test::kStations);
  EXPECT_EQ(panel.txtStation->text(), "Kuujjuaq");
}

// ---- Winters -----------------------------------------------------------------------------------

TEST_F(ClimatePanel, QuebecsNormalWinterImportedShowsItsFreezingIndex) {
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  // "Climat" comes first in the list, then the file's winters by name.
  ASSERT_EQ(panel.WinterList(), (QStringList{"Climat", "DJG Normales 1971-2000"}));
  events_.clear();
  Choose(panel.cboOptTa, QStringLiteral("DJG Normales 1971-2000"));
  const auto& r = *panel.CLMData();
  // A winter from the file switches the record from the sine model to a table.
  EXPECT_EQ(r.OptTa(), Clivane::Table);
  EXPECT_EQ(r.NomHiver(), "DJG Normales 1971-2000");
  Clivane::ClimateData expected;
  climate_file::LoadClimat(Station("Québec.clm"), expected);
  // The expected record imports the same winter with a 24-hour step, then calculates.
  ASSERT_EQ(climate_file::ImportWinter(expected, QStringLiteral("DJG Normales 1971-2000"), 24),
            climate_file::ImportResult::Imported);
  expected.Calculate(24);
  EXPECT_EQ(static_cast<float>(Number(panel.nmbIG)), expected.IG());
  EXPECT_NEAR(Number(panel.nmbIG), 1153.3, 0.01 * 1153.3);
  EXPECT_EQ(r.NbIntervals(), expected.NbIntervals());
  // A winter from a table has no return period, so that box is disabled.
  EXPECT_FALSE(panel.nmbIGrecurence->isEnabled());
  EXPECT_EQ(events_, Events{"CLMDataChange"});
  EXPECT_TRUE(panel.IsDirty());

  // Back to the sine model.
  events_.clear();
  Choose(panel.cboOptTa, QStringLiteral("Climat"));
  EXPECT_EQ(r.OptTa(), Clivane::Sinus);
  EXPECT_EQ(r.NomHiver(), "Climat");
  // Back on the sine model, the start date is the one a fresh calculation of the file gives.
  EXPECT_EQ(r.DateDebutTa(), Expected(Station("Québec.clm")).DateDebutTa());
  EXPECT_TRUE(panel.nmbIGrecurence->isEnabled());
  EXPECT_EQ(static_cast<float>(Number(panel.nmbIG)), Expected(Station("Québec.clm")).IG());
  EXPECT_EQ(events_, Events{"CLMDataChange"});
}

// The indices are singles: shown with the 7 significant digits a single holds, never
// with the noise digits of a sum of degree-days; each box says what it holds, whether
// its value is a default, and looks locked when it takes no typing.
TEST_F(ClimatePanel, ValueBoxesShowASinglesDigitsAndSayWhatTheyHold) {
  // The French Canadian locale writes a comma as the decimal mark, as general() below does.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  const Clivane::ClimateData& r = *panel.CLMData();
  // Formats a single with 7 significant digits, then swaps the point for a comma so it matches the
  // box's locale.
  const auto general = [](float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7).ptr;
    return QString::fromLatin1(buffer, static_cast<int>(end - buffer)).replace(QLatin1Char('.'), QLatin1Char(','));
  };
  // Québec's file gives no sigma, so the box holds the default computed from its IGn.
  const float sigma = r.Default().IGsigma(r.IGN());
  EXPECT_EQ(panel.nmbIGsigma->TextBox()->text(), general(sigma));
  // 222,8549 is that default written with 7 significant digits.
  EXPECT_EQ(panel.nmbIGsigma->TextBox()->text(), "222,8549");
  EXPECT_EQ(panel.nmbIG->TextBox()->text(), general(r.IG()));
  EXPECT_EQ(panel.nmbIGR->TextBox()->text(), general(r.IGR()));
  EXPECT_EQ(static_cast<float>(Number(panel.nmbIGsigma)), sigma) << "the box gives back the record's value";
  Choose(panel.cboOptTa, QStringLiteral("DJG Normales 1971-2000"));
  EXPECT_EQ(panel.nmbIG->TextBox()->text(), "1153,3") << "the winter's degree-days add up to 1153,3";

  // For each box: the start of its tooltip, a unit it must mention, whether it is a red default,
  // and whether it is locked.
  const struct {
    NumBox* box;
    const char* name;  // the start of its tooltip
    const char* unit;
    bool byDefault;    // red: the climate file gives none
    bool locked;
  } boxes[] = {
      {panel.nmbIGN, "IGn : ", "°C x jour", false, true},
      {panel.nmbIGsigma, "σ : ", "°C·jours", true, true},
      {panel.nmbIGR, "IGr : ", "°C x jour", false, true},
      {panel.nmbIG, "IG : ", "°C x jour", false, true},
      {panel.nmbIGrecurence, "PR : ", "années", true, false},
      {panel.nmbTma, "Tma : ", "°C", false, true},
      {panel.nmbTBB, "TBB : ", "°C", false, true},  // zone Sud: the zone sets it
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.name);
    const QString tip = b.box->toolTip();
    EXPECT_TRUE(tip.startsWith(QString::fromUtf8(b.name))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QString::fromUtf8(b.unit))) << tip.toStdString();
    EXPECT_EQ(tip.contains(QStringLiteral("Valeur par défaut")), b.byDefault) << tip.toStdString();
    EXPECT_EQ(b.box->ForeColor() == kRed, b.byDefault);
    EXPECT_EQ(b.box->Locked(), b.locked);
    // Only locked boxes are tried with a keystroke, which must leave their text as it was.
    if (!b.locked) continue;
    EXPECT_EQ(b.box->BackColor(), controls::kSysButtonFace) << "a box that takes no typing looks locked";
    const QString before = b.box->TextBox()->text();
    QTest::keyClicks(b.box->TextBox(), QStringLiteral("9"));
    EXPECT_EQ(b.box->TextBox()->text(), before);
  }
  // While the zone sets TBB, the tooltip points to zone "Autre"; the hint goes once that zone is
  // chosen.
  EXPECT_TRUE(panel.nmbTBB->toolTip().contains(QStringLiteral("zone « Autre »")));
  // Zone "Autre": TBB is the user's to type, on white.
  Choose(panel.cboZone, QStringLiteral("Autre"));
  EXPECT_FALSE(panel.nmbTBB->Locked());
  EXPECT_FALSE(panel.nmbTBB->toolTip().contains(QStringLiteral("zone « Autre »")));
}

TEST_F(ClimatePanel, AWinterThatCannotBeImportedPutsTheListBackAndSaysWhy) {
  struct Case {
    const char* what;
    QByteArray section;
    const char* said;
  };
  const Case cases[] = {
      {"no table", "[HIVER 2001-2002]\nDateDebut=2001-11-01\n\n[Fin]\n", "Températures"},
      {"one column", "[HIVER 2001-2002]\n>Table: Températures\n>Heures\n24\n\n", "Températures"},
      {"a field that is no number", "[HIVER 2001-2002]\n>Table: Températures\n>Heures\tTa\n24\tfroid\n\n", "ligne 7"},
      {"fields parted by one blank", "[HIVER 2001-2002]\n>Table: Températures\n>Heures Ta\n24 -5\n\n", "espace"},
      {"degree-days without titles", "[DJG 2001]\n>Table: DegrésJours\n30\t200\n\n", "titres"},
      // The frost simulation times a winter from the design start of freezing of the year
      // before, when it starts early in its year: the year 99 has none.
      {"a winter starting on the first day of the year 100",
       "[HIVER 0100]\nDateDebut=0100-01-01\n>Table: Températures\n>Heures\tTa\n24\t-5\n24\t-10\n\n",
       "commence le 0100-01-01 (DateDebut) ne peut être simulé"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctlClimate& panel = Loaded("[Climat]\nIGn=1100\n\n" + c.section);
    // value(1) is the first winter after "Climat". It is empty when nothing was listed, which the
    // assertion catches.
    const std::string winter = panel.WinterList().value(1).toStdString();
    ASSERT_FALSE(winter.empty());
    messages_.clear();
    // The index before the choice, for checking that the failed import leaves it.
    const float ig = panel.CLMData()->IG();
    Choose(panel.cboOptTa, QString::fromStdString(winter));
    // Said once: the list goes back without trying again.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.contains(c.said)) << messages_[0].text.toStdString();
    EXPECT_TRUE(messages_[0].text.contains("Station.clm")) << messages_[0].text.toStdString();
    // The list goes back to "Climat" with the record still on the sine model, without a signal or
    // a mark.
    EXPECT_EQ(panel.cboOptTa->currentText(), "Climat");
    EXPECT_EQ(panel.CLMData()->OptTa(), Clivane::Sinus);
    EXPECT_EQ(panel.CLMData()->IG(), ig);
    EXPECT_TRUE(panel.nmbIGrecurence->isEnabled());
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(panel.IsDirty());
  }
}

// Sections are read by name, whatever its case: a second winter of a name would be listed
// and read as the first. It is named once, as the station loads, and listed once.
TEST_F(ClimatePanel, WintersOfTheSameNameAreNamedAndListedOnce) {
  ctlClimate& panel = NewPanel();
  const QString path = Write(QStringLiteral("Station.clm"),
                             "[Climat]\nIGn=1100\n\n"
                             "[HIVER 2001]\nDateDebut=2001-11-01\n>Table: Températures\n>Heures\tTa\n24\t-5\n\n"
                             "[Hiver 2001]\nDateDebut=2001-12-01\n>Table: Températures\n>Heures\tTa\n24\t-20\n\n"
                             "[HIVER 2002]\nDateDebut=2002-11-01\n>Table: Températures\n>Heures\tTa\n24\t-7\n\n");
  messages_.clear();
  panel.setFileAdress(path);
  ASSERT_NE(panel.CLMData(), nullptr);
  // The second name is dropped from the list; the first keeps its own case.
  EXPECT_EQ(panel.WinterList(), (QStringList{"Climat", "HIVER 2001", "HIVER 2002"}));
  ASSERT_EQ(messages_.size(), 1u);
  // The message names the duplicate once with both of its lines, 4 and 10.
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("[HIVER 2001] (lignes 4 et 10)")))
      << messages_[0].text.toStdString();
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("Station.clm"))) << messages_[0].text.toStdString();
  // The winter listed is the first of its name.
  messages_.clear();
  Choose(panel.cboOptTa, QStringLiteral("HIVER 2001"));
  EXPECT_TRUE(messages_.empty());
  // The first section's −5 is read, not the second's −20.
  EXPECT_EQ(panel.CLMData()->Ta(1), -5.0f);
}

// Each call copies Québec.clm into the temporary folder, loads it, then moves it away. An archived
// copy is left under a new program folder.
class MovedClimateFile : public ClimatePanel {
 protected:
  /// A panel whose climate file was moved after it was loaded.
  ctlClimate& PanelOfAMovedFile() {
    ctlClimate& panel = NewPanel();
    const QString original = dir_.filePath(QStringLiteral("Québec.clm"));
    EXPECT_TRUE(QFile::copy(Station("Québec.clm"), original));
    panel.setFileAdress(original);
    // moves_ numbers the folders so that several calls in one test each get folders of their own.
    const QString folder = dir_.filePath(QStringLiteral("ailleurs%1").arg(++moves_));
    moved_ = folder + QStringLiteral("/Québec.clm");
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(QFile::rename(original, moved_));
    // A program folder whose stations lack it (a delivered station is found without a
    // question) but that keeps a file of that name elsewhere.
    archived_ = dir_.filePath(QStringLiteral("programme%1/Archives/Québec.clm").arg(moves_));
    EXPECT_TRUE(QDir().mkpath(FolderOfPath(archived_)));
    EXPECT_TRUE(QFile::copy(Station("Québec.clm"), archived_));
    // The program folder is switched to the one holding only the archived copy.
    setProgramFolder(dir_.filePath(QStringLiteral("programme%1").arg(moves_)));
    events_.clear();
    messages_.clear();
    return panel;
  }
  QString moved_;
  QString archived_;
  int moves_ = 0;
};

TEST_F(MovedClimateFile, AFileOfTheSameNameUnderTheProgramFolderIsOffered) {
  ctlClimate& panel = PanelOfAMovedFile();
  const QString missing = panel.FileAdress();
  // The one question, offering the archived copy, is answered Yes.
  answers_ = {MsgResult::Yes};
  Choose(panel.cboOptTa, QStringLiteral("DJG Normales 1971-2000"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Emplacement du fichier climatique");
  EXPECT_EQ(messages_[0].buttons, MsgButtons::YesNo);
  EXPECT_TRUE(messages_[0].text.startsWith("Le fichier climatique indiqué dans le fichier de travail n'existe plus"));
  EXPECT_TRUE(messages_[0].text.contains(missing + " (introuvable)"));
  EXPECT_TRUE(messages_[0].text.contains(archived_));
  // Both the record and the panel now point at the archived copy, and the winter is imported from
  // it.
  EXPECT_EQ(panel.CLMData()->FileAdress(), archived_.toStdString());
  EXPECT_EQ(panel.FileAdress(), archived_);
  EXPECT_EQ(panel.CLMData()->OptTa(), Clivane::Table);
  EXPECT_EQ(events_, Events{"CLMDataChange"});
}

TEST_F(MovedClimateFile, OtherwiseTheUserMayLookForIt) {
  ctlClimate& panel = PanelOfAMovedFile();
  // Nothing of that name lies under this program folder, so the user is asked to look instead.
  setProgramFolder(dir_.filePath(QStringLiteral("vide")));  // nothing of that name below it
  answers_ = {MsgResult::Yes};
  files_.answers = {moved_};
  Choose(panel.cboOptTa, QStringLiteral("DJG Normales 1971-2000"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].title, "Fichier climatique introuvable");
  EXPECT_TRUE(messages_[0].text.startsWith("Le fichier climatique requis n'est plus disponible:"));
  ASSERT_EQ(files_.asked.size(), 1u);
  // The dialog's filter is narrowed to the missing file's own name.
  EXPECT_EQ(files_.asked[0].filter, "Climat CLM |Québec.clm");
  EXPECT_EQ(files_.asked[0].fileName, "Québec.clm");
  EXPECT_EQ(files_.asked[0].title, "Fichier de données climatiques");
  EXPECT_EQ(panel.FileAdress(), moved_);
  EXPECT_EQ(panel.CLMData()->OptTa(), Clivane::Table);
}

TEST_F(MovedClimateFile, RefusingBothQuestionsLeavesTheSineModel) {
  struct Case {
    const char* what;
    std::deque<MsgResult> answers;
    std::deque<std::optional<QString>> files;
  };
  // The first case refuses both questions. The second refuses the first question, agrees to look,
  // then cancels the search.
  const Case cases[] = {
      {"no to both", {MsgResult::No, MsgResult::No}, {}},
      {"no, then a cancelled search", {MsgResult::No, MsgResult::Yes}, {std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctlClimate& panel = PanelOfAMovedFile();
    answers_ = c.answers;
    files_.answers = c.files;
    const QString missing = panel.FileAdress();
    Choose(panel.cboOptTa, QStringLiteral("DJG Normales 1971-2000"));
    // Two questions each time. The list goes back to "Climat", the path is unchanged, and no
    // signal is raised.
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_EQ(panel.cboOptTa->currentText(), "Climat");
    EXPECT_EQ(panel.CLMData()->OptTa(), Clivane::Sinus);
    EXPECT_EQ(panel.FileAdress(), missing);
    EXPECT_TRUE(events_.empty());
  }
}

TEST_F(MovedClimateFile, AWinterTheDeliveredStationLacksAsksForTheProjectsOwnFile) {
  // The project's Québec.clm had a winter of its own and has moved since; the delivered
  // station of that name, read in its place, has no such winter.
  struct Case {
    const char* what;
    std::deque<MsgResult> answers;
    bool found;
  };
  const Case cases[] = {{"looked for and found", {MsgResult::Yes}, true}, {"not looked for", {MsgResult::No}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctlClimate& panel = NewPanel();
    QFile delivered(Station("Québec.clm"));
    ASSERT_TRUE(delivered.open(QIODevice::ReadOnly));
    // The project's own Québec.clm: the delivered file with an added winter of two rows.
    const QString own = Write(QStringLiteral("Québec.clm"),
                              delivered.readAll() + "\n[HIVER 2001-2002]\nDateDebut=2001-11-01\n>Table: Températures\n"
                                                    ">Heures\tTa\n24\t-5\n24\t-8\n\n");
    panel.setFileAdress(own);
    ASSERT_TRUE(panel.WinterList().contains(QStringLiteral("HIVER 2001-2002")));
    const QString moved = dir_.filePath(QStringLiteral("ailleurs-%1/Québec.clm").arg(c.found));
    ASSERT_TRUE(QDir().mkpath(FolderOfPath(moved)));
    ASSERT_TRUE(QFile::rename(own, moved));
    // The program folder now holds the delivered stations, including a Québec.clm without that
    // winter.
    setProgramFolder(QStringLiteral(ROULIERE_BINARY_DIR "/data"));  // the delivered stations
    messages_.clear();
    events_.clear();
    answers_ = c.answers;
    files_.answers = {moved};
    // No file answer is queued when the user declines, since no dialog must be asked.
    if (!c.found) files_.answers.clear();

    Choose(panel.cboOptTa, QStringLiteral("HIVER 2001-2002"));
    // The delivered file is not offered in its place: it has not the winter.
    ASSERT_EQ(messages_.size(), 1u) << messages_.back().text.toStdString();
    EXPECT_EQ(messages_[0].title, "Fichier climatique introuvable");
    EXPECT_TRUE(messages_[0].text.contains(own)) << messages_[0].text.toStdString();
    if (c.found) {
      ASSERT_EQ(files_.asked.size(), 1u);
      EXPECT_EQ(files_.asked[0].fileName, "Québec.clm");
      EXPECT_EQ(panel.FileAdress(), moved);
      EXPECT_EQ(panel.CLMData()->OptTa(), Clivane::Table);
      EXPECT_EQ(panel.CLMData()->NomHiver(), "HIVER 2001-2002");
      // The two rows of the own file's winter give two intervals.
      EXPECT_EQ(panel.CLMData()->NbIntervals(), 2);
      EXPECT_EQ(events_, Events{"CLMDataChange"});
    } else {
      EXPECT_TRUE(files_.asked.empty());
      EXPECT_EQ(panel.cboOptTa->currentText(), "Climat");
      EXPECT_EQ(panel.CLMData()->OptTa(), Clivane::Sinus);
      EXPECT_EQ(panel.FileAdress(), own);
      EXPECT_TRUE(events_.empty());
    }
    files_.asked.clear();
  }
}

// ---- The project editor -------------------------------------------------------------------------

TEST_F(ClimatePanel, TheProjectEditorHandsTheClimateToTheOtherPanels) {
  fakes::Panels panels;
  PanelFactory factory = panels.Factory();
  ctlClimate* climate = nullptr;
  // The factory's climate panel is built here and kept, so the test can drive the one the editor
  // holds.
  factory.climate = [&climate](QWidget* parent) { return climate = new ctlClimate(parent); };
  const PanelFactory previous = setPanelFactory(factory);
  QTemporaryDir dbDir;
  core::Connection conn = core::OpenDatabase(dbtest::MakeDatabase(dbDir, QString()));
  auto editor = std::make_unique<ctlProject>();
  ASSERT_TRUE(editor->ProjectNew(conn, 3));
  ASSERT_NE(climate, nullptr);
  EXPECT_EQ(Widgets(editor).ctlClimate1, climate);
  auto objectives = std::make_shared<Objectives>();
  // A life span of 30 years, from which the return period is derived.
  objectives->setLifeSpan(QVariant(30.0f));
  panels.objectives->record = objectives;
  panels.log.Clear();

  climate->setFileAdress(Station("Québec.clm"));
  // Loading hands TBB to the AASHTO panel and IGN to the GelVRX panel. SSR gets no record first,
  // then the loaded one.
  EXPECT_EQ(panels.log.calls, (std::vector<std::string>{"AASHTO.TBB=20.5", "GelVRX.IGN=1153.3",
                                                        "SSR.SetCLMData(none)", "SSR.SetCLMData(record IGN=1153.3)"}));
  // Half the life span became the return period, as part of the loading.
  EXPECT_EQ(climate->DefaultPeriod(), 15);
  EXPECT_EQ(climate->CLMData()->Default().Period(), 15);
  EXPECT_EQ(static_cast<float>(Number(climate->nmbIG)), Expected(Station("Québec.clm"), 15).IG());

  panels.log.Clear();
  Choose(climate->cboZone, QStringLiteral("Nord"));
  // A zone change hands on only the new temperature.
  EXPECT_EQ(panels.log.calls, std::vector<std::string>{"AASHTO.TBB=17.5"});
  panels.log.Clear();
  Type(climate->nmbIGrecurence, QStringLiteral("50"));
  // A new return period hands on the IGN and the record again, but not the temperature, and marks
  // the project.
  EXPECT_EQ(panels.log.calls, (std::vector<std::string>{"GelVRX.IGN=1153.3", "SSR.SetCLMData(record IGN=1153.3)"}));
  EXPECT_TRUE(editor->IsDirty());

  // The editor is destroyed before the database closes, and the previous factory is put back last.
  editor.reset();
  core::CloseDatabase(conn);
  setPanelFactory(previous);
}

TEST_F(ClimatePanel, TheFrostProtectionPanelReceivesTheNormalFreezingIndex) {
  // The ini option turns the frost protection panel on for the project.
  WriteIni("[OPTIONS]\nGel1994=OUI\n");
  fakes::Panels panels;
  PanelFactory factory = panels.Factory();
  // Empty entries make the factory build the program's own panels for these two.
  factory.climate = {};  // the program's panels for the climate and the frost protection
  factory.gelvrx = {};
  UseProgramPanels();
  const PanelFactory previous = setPanelFactory(factory);
  QTemporaryDir dbDir;
  core::Connection conn = core::OpenDatabase(dbtest::MakeDatabase(dbDir, QString()));
  auto editor = std::make_unique<ctlProject>();
  ASSERT_TRUE(editor->ProjectNew(conn, 4));
  auto* climate = qobject_cast<ctlClimate*>(Widgets(editor).ctlClimate1);
  auto* frost = qobject_cast<ctlGelVRXui*>(Widgets(editor).ctlGelVRXui1);
  ASSERT_NE(climate, nullptr);
  ASSERT_NE(frost, nullptr);
  ASSERT_TRUE(frost->Activated());
  // No freezing index reaches the frost panel before a station is loaded.
  EXPECT_FALSE(frost->IGN().has_value());
  climate->setFileAdress(Station("Schefferville.clm"));
  ASSERT_TRUE(frost->IGN().has_value());
  // The frost panel's index is the record's IGN as a single.
  EXPECT_EQ(static_cast<float>(*frost->IGN()), climate->CLMData()->IGN());
  editor.reset();
  core::CloseDatabase(conn);
  setPanelFactory(previous);
}

TEST_F(ClimatePanel, Pictures) {
  // Level 4 and the French Canadian locale, so the pictures show every option with commas.
  WriteIni("[NIVEAU EXPERTISE]\nN_n=4\n");
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  ctlClimate& panel = NewPanel();
  panel.setFileAdress(Station("Québec.clm"));
  test_support::SaveScreen(window_.get(), QStringLiteral("climat-principal"));
  // Québec's winter of degree-days: its freezing index as the file adds it up, 1153,3.
  Choose(panel.cboOptTa, QStringLiteral("DJG Normales 1971-2000"));
  // The pictures must show the winter's index as 1153,3 before they are saved.
  ASSERT_EQ(panel.nmbIG->TextBox()->text(), "1153,3");
  test_support::SaveScreen(window_.get(), QStringLiteral("climat"));
  QTest::mouseClick(panel.cmdSurface, Qt::LeftButton);
  test_support::SaveScreen(window_.get(), QStringLiteral("climat-surface"));
}

}  // namespace
