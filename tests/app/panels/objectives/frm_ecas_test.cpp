// The traffic window driven as a user drives it: the counted traffic carried to the
// design ÉCAS, the truck factor three ways, the lanes, the two alerts, the project file's
// section and the report's traffic tables, against the traffic library's own results.

#include "panels/objectives/frm_ecas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDomDocument>
#include <QLabel>
#include <utility>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "app/report/report_fixture.h"
#include "axlon/ecas_tool.h"
#include "base/rounding.h"
#include "controls/reason_balloon.h"
#include "controls/up_down_num_box.h"
#include "core/storage/globals.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "objectives_fixture.h"
#include "report/report_database.h"
#include "report/report_renderer.h"
#include "support/screens.h"

// Reaches the blink timers' ticks, which a test does not wait ten seconds for.
struct frmECASTestAccess {
  // Runs one tick of the norm alert when `norm` is true and of the traffic alert otherwise,
  // exactly as that alert's timer would, so a test can step through a whole blink run at once.
  static void Tick(frmECAS& w, bool norm) { w.AlertTick(norm ? w.normAlert_ : w.traficAlert_); }
  // Reads how many ticks the chosen alert has counted in its current run; the class-alert test
  // uses it to see that a run resumed rather than restarted.
  static int Counter(const frmECAS& w, bool norm) { return (norm ? w.normAlert_ : w.traficAlert_).counter; }
};

namespace {

using objectives_test::Choose;
using objectives_test::Click;
using objectives_test::Reparsed;
using objectives_test::State;
using objectives_test::Shown;
using objectives_test::SignalLog;
using objectives_test::Type;
using objectives_test::ValueOf;
using Access = frmECASTestAccess;

// Window number given to Initialize; the window's working tables carry it as a suffix (ClassesVL3,
// ObjectifsTrafic3), while the windows that reread a file below take 4 or 5.
constexpr std::int32_t kWindow = 3;

/// What the user types in the forecast and aggressiveness of the window.
struct Inputs {
  // Counted daily traffic, typed into nmbCountingTrafic as the user would type it.
  const char* aadt = "1000";
  // Growth typed in per cent: "3" reaches the tool as 0.03.
  const char* g = "3";
  // Share of heavy vehicles in per cent: "10" reaches the tool as 0.1 and is shown back as "10,0".
  const char* fractVL = "10";
  // Truck factor with a French decimal comma; the box turns "1,5" into 1.5.
  const char* tf = "1,5";
  // Counting year and project year, two years apart; the counting year must not be later than the
  // project year, or the window moves the project year up to it.
  const char* countingYear = "2023";
  const char* projectYear = "2025";
};

// Fixture that opens the delivered database, builds one window per test and records the window's
// three signals in `log`, in the order they are raised.
class TrafficWindow : public objectives_test::Fixture {
 protected:
  // The base set-up runs first, then the delivered tables are opened, then the window is built;
  // Initialize is left to each test so the defaults it sets can be checked on their own.
  void SetUp() override {
    Fixture::SetUp();
    OpenDelivered();
    Make();
  }

  // The window is destroyed before the base tear-down because its destruction drops its working
  // tables from the connection, which must still be open for that.
  void TearDown() override {
    window.reset();
    Fixture::TearDown();
  }

  // Replaces any earlier window, destroying it and its tables, and connects each signal to a
  // lambda that appends the signal's name to `log.events`; the low-traffic test calls it again for
  // each case to start from a fresh window.
  void Make() {
    window = std::make_unique<frmECAS>();
    QObject::connect(window.get(), &frmECAS::ECASChange, [this] { log.events.push_back("ECASChange"); });
    QObject::connect(window.get(), &frmECAS::LifeSpanChange, [this] { log.events.push_back("LifeSpanChange"); });
    QObject::connect(window.get(), &frmECAS::FormHide, [this] { log.events.push_back("FormHide"); });
  }

  /// Set up for "Route nationale", class 2000 to 5000, a design life of 20 years, shown.
  void SetUpNational(std::optional<double> life = 20.0, std::optional<std::int32_t> max = 5000,
                     std::optional<std::int32_t> min = 2000) {
    // Creates the window's working tables and sets the defaults without calculating anything.
    window->Initialize(conn, kWindow);
    // Road type 2 with its class bounds and design life; this call already raises ECASChange,
    // which is why the log is cleared afterwards.
    window->parametersSet(std::int16_t{2}, QStringLiteral("Route nationale"), life, max, min);
    window->show();
    // Each test then sees only the events its own steps raise.
    log.Clear();
  }

  /// The worked example's inputs with a truck factor typed in directly, one lane each
  /// way at 50/50.
  void EnterDirect(const Inputs& in) {
    // Direct entry is chosen first because, under the default method, nmbTF is disabled and locked
    // and typing into it would do nothing.
    Click(window->optTF[2]);
    Type(window->nmbTF, QString::fromLatin1(in.tf));
    // The counting year goes in before the project year, since a counting year later than the
    // project year moves the project year up to it.
    Type(window->udnCountingYear, QString::fromLatin1(in.countingYear));
    Type(window->udnProjectYear, QString::fromLatin1(in.projectYear));
    Type(window->nmbCountingTrafic, QString::fromLatin1(in.aadt));
    Type(window->nmbg, QString::fromLatin1(in.g));
    // Working days per year; 300 is also the default set by Initialize.
    Type(window->nmbNjrs, QStringLiteral("300"));
    Type(window->nmbFractVL, QString::fromLatin1(in.fractVL));
  }

  /// The traffic library given the same inputs as the window holds.
  std::unique_ptr<Axlon::ECASTool> Reference() const {
    const Axlon::ECASTool& w = *window->Tool();
    auto t = std::make_unique<Axlon::ECASTool>();
    t->setCountingYear(w.CountingYear());
    t->setProjectYear(w.ProjectYear());
    t->setCountingTrafic(w.CountingTrafic());
    t->setg(w.g());
    t->setLifeSpan(w.LifeSpan());
    t->setNjrs(w.Njrs());
    t->setFractVL(w.FractVL());
    t->setOptTF(w.OptTF());
    t->setTF(w.TF());
    t->setOptDir(w.OptDir());
    t->setOptLane(w.OptLane());
    // Directions are numbered 1 and 2 and lanes from 1 to NbLanes; only the safety factor of each
    // lane is an input, and every lane result comes from Calculate.
    for (std::int16_t d = 1; d <= 2; ++d) {
      t->Direction(d).setNbLanes(w.Direction(d).NbLanes());
      t->Direction(d).setFractDirTrafic(w.Direction(d).FractDirTrafic());
      for (std::int16_t i = 1; i <= w.Direction(d).NbLanes(); ++i)
        t->Direction(d).Lane(i).setFS(w.Direction(d).Lane(i).FS());
    }
    // Calculate runs after all the setters, so the results reflect every input.
    t->Calculate();
    return t;
  }

  /// The truck-type row whose name is `name`.
  const frmECAS::TruckRow& Row(const QString& name) const {
    for (const frmECAS::TruckRow& row : window->TruckRows())
      if (row.lblTruckTypeName->text() == name) return row;
    ADD_FAILURE() << "no row " << name.toStdString();
    return window->TruckRows().front();
  }

  // Held by pointer so a test can destroy the window to check what its destruction does, and Make
  // can build a new one.
  std::unique_ptr<frmECAS> window;
  SignalLog log;
};

// ---- The worked example and the results --------------------------------------------------

TEST_F(TrafficWindow, WorkedExampleShowsTheLibrarysDesignTrafficInMillions) {
  // Class 2000 to 5000 over 20 years, then the worked example's inputs with a factor of 1.5 typed
  // in directly.
  SetUpNational();
  EnterDirect(Inputs{});

  const std::unique_ptr<Axlon::ECASTool> ref = Reference();
  // The library's ECAS is optional; it must be present here, or the comparisons that follow would
  // only compare two empty values.
  ASSERT_TRUE(ref->ECAS());
  EXPECT_EQ(window->GetECAS(), ref->ECAS());
  // GetECAS holds the raw count, while the box shows it in millions with three decimals and a
  // decimal comma.
  EXPECT_EQ(Shown(window->nmbECAS), QStringLiteral("0,641"));
  EXPECT_EQ(window->Tool()->ProjectTrafic(), ref->ProjectTrafic());
  EXPECT_EQ(ValueOf(window->nmbProjectTrafic), ref->ProjectTrafic());
  EXPECT_EQ(ValueOf(window->nmbProjectedTrafic), *ref->ProjectedTrafic());
  EXPECT_EQ(ValueOf(window->nmbCorrectedTrafic), *ref->CorrectedTrafic());
  EXPECT_FLOAT_EQ(static_cast<float>(ValueOf(window->nmbfa)), static_cast<float>(*ref->fa()));
  // The lane boxes are indexed as [direction − 1][lane], with lanes counted from 1; with one lane
  // per direction, the box for lane 2 is disabled.
  EXPECT_EQ(ValueOf(window->nmbLaneECAS[0][1]), *ref->Direction(1).Lane(1).LaneECAS() / 1e6);
  EXPECT_EQ(ValueOf(window->nmbLaneECAS[1][1]), *ref->Direction(2).Lane(1).LaneECAS() / 1e6);
  EXPECT_FALSE(window->nmbLaneECAS[0][2]->isEnabled());
  // The forecast is shown as the user typed it, in per cent and the French way.
  EXPECT_EQ(Shown(window->nmbg), QStringLiteral("3,0"));
  EXPECT_EQ(Shown(window->nmbFractVL), QStringLiteral("10,0"));
  // The tool holds growth and heavy-vehicle share as fractions, while the boxes show them in per
  // cent.
  EXPECT_FLOAT_EQ(window->Tool()->g(), 0.03f);
  EXPECT_FLOAT_EQ(window->Tool()->FractVL(), 0.1f);
  // Typing into the window marks it dirty, even though parametersSet alone leaves it clean.
  EXPECT_TRUE(window->IsDirty());
  EXPECT_TRUE(messages.empty());
  // Saves a picture of the window in the screens folder.
  test_support::SaveScreen(window.get(), QStringLiteral("outil-ecas"));
}

TEST_F(TrafficWindow, ALargeTrafficShowsTheSameDigitsWhereverItIsShown) {
  SetUpNational();
  // A large count growing fast over the design life: a mean traffic of nine digits, more
  // than a single holds.
  Inputs in;
  // A count of 773592 at 50 % growth; the counting year is set equal to the default project year
  // of 2025.
  in.aadt = "773592";
  in.g = "50";
  in.countingYear = "2025";
  EnterDirect(in);
  const Axlon::ECASTool& t = *window->Tool();
  // The default locale's group separator, which the traffic boxes place between each group of
  // three digits.
  const QString sep = QLocale().groupSeparator();
  // One lane each way: the direction's traffic is its lane's, and both boxes show the
  // library's number whole, grouped by thousands.
  const double direction = t.Direction(1).DirTrafic();
  // With a single lane, the lane carries the whole traffic of its direction, so the direction box
  // and the lane box must show the same number.
  ASSERT_EQ(t.Direction(1).Lane(1).LaneTrafic(), direction);
  // The library's value rounded to the nearest whole number, written without separators.
  const QString digits = QString::number(static_cast<long long>(std::nearbyint(direction)));
  // Nine digits are required for the split below to form exactly three groups of three.
  ASSERT_EQ(digits.size(), 9) << digits.toStdString();
  // For example, 123456789 becomes "123", separator, "456", separator, "789".
  const QString grouped = digits.left(3) + sep + digits.mid(3, 3) + sep + digits.mid(6);
  EXPECT_EQ(Shown(window->nmbTraficPerDir1), grouped);
  EXPECT_EQ(Shown(window->nmbTraficPerLane[0][1]), grouped);
  // Direction 2's two boxes are compared with each other rather than with a number computed here.
  EXPECT_EQ(Shown(window->nmbTraficPerDir2), Shown(window->nmbTraficPerLane[1][1]));
  const QString projected = QString::number(static_cast<long long>(std::nearbyint(*t.ProjectedTrafic())));
  // Removing the separators must give back the library's rounded projected traffic.
  EXPECT_EQ(Shown(window->nmbProjectedTrafic).remove(sep), projected);
  // Checks that the projected traffic is actually grouped, not merely equal once the separators
  // are removed.
  EXPECT_TRUE(Shown(window->nmbProjectedTrafic).contains(sep));
}

// One input case for the low-traffic norm and whether the norm should hold for it.
struct NormCase {
  const char* aadt;
  const char* fractVL;
  bool applies;
};

TEST_F(TrafficWindow, LowTrafficNormHoldsUpToItsBoundsIncluded) {
  // No growth and a factor of 2 over 20 years: 4000 AADT at 12.5 % puts exactly 250
  // heavy vehicles a day and 150 000 ÉCAS a year in each lane; 5000 AADT is the last
  // projected traffic of the norm.
  const NormCase cases[] = {
      {"4000", "12,5", true}, {"4000", "12,6", false}, {"5000", "6,25", true},
      {"5001", "6,25", false}, {"4000", "0", false},
  };
  // Each case starts from a new window without class bounds, so no state carries over from the
  // previous case.
  for (const NormCase& c : cases) {
    Make();
    SetUpNational(20.0, std::nullopt, std::nullopt);
    Inputs in;
    in.aadt = c.aadt;
    // No growth and a factor of 2 make the lane numbers easy to compute by hand.
    in.g = "0";
    in.tf = "2";
    in.fractVL = c.fractVL;
    EnterDirect(in);
    const std::unique_ptr<Axlon::ECASTool> ref = Reference();
    // Only the first case checks the hand computation: 4000 × 0.5 = 2000 in the lane, 2000 × 0.125
    // = 250 heavy vehicles a day, and 250 × 300 days × 2 = 150 000 ÉCAS a year over 20 years.
    if (std::string(c.aadt) == "4000" && std::string(c.fractVL) == "12,5") {
      const Axlon::ECASLane& lane = ref->Direction(1).Lane(1);
      EXPECT_EQ(static_cast<double>(ref->FractVL()) * lane.LaneTrafic(), 250.0);
      EXPECT_EQ(*lane.LaneECAS() / 20.0, 150000.0);
    }
    // The norm's result, its alert flag and its label agree in every case; a share of 0 has no
    // heavy vehicles, and the norm does not hold for it.
    EXPECT_EQ(window->LowTraficNorm(), c.applies) << c.aadt << " " << c.fractVL;
    EXPECT_EQ(window->NormAlertOn(), c.applies) << c.aadt << " " << c.fractVL;
    EXPECT_EQ(window->lblNorm->isVisible(), c.applies) << c.aadt << " " << c.fractVL;
  }
}

// The norm needs a calculated ECAS in each lane, not just a projected traffic below the bound.
TEST_F(TrafficWindow, LowTrafficNormNeedsEveryLanesLoadWhenThereIsADesignLife) {
  SetUpNational();
  Inputs in;
  in.aadt = "4000";
  in.g = "0";
  in.fractVL = "12,5";
  EnterDirect(in);
  ASSERT_TRUE(window->LowTraficNorm());
  // Back to the default value without a heavy-traffic type: no truck factor, so no
  // lane has any ÉCAS and the norm cannot be shown to hold.
  Click(window->optTF[1]);
  EXPECT_FALSE(window->Tool()->TF());
  EXPECT_FALSE(window->LowTraficNorm());
  // Without a design life, no calculation either: no projected traffic, no norm.
  window->parametersSet(std::int16_t{2}, QStringLiteral("Route nationale"), std::nullopt, std::nullopt,
                        std::nullopt);
  EXPECT_FALSE(window->LowTraficNorm());
  EXPECT_FALSE(window->NormAlertOn());
}

// Class 1000 to 5000; a counted traffic of 5000 with no growth is on the upper bound, which counts
// as inside the class.
TEST_F(TrafficWindow, ClassAlertOutsideTheClassBlinksOnceThenStays) {
  SetUpNational(20.0, 5000, 1000);
  Inputs in;
  in.aadt = "5000";
  in.g = "0";
  EnterDirect(in);
  EXPECT_FALSE(window->OutOfClass()) << "a bound is inside the class";
  EXPECT_FALSE(window->lblInfoTrafic->isVisible());

  // A count of 7127 is outside the class: the label appears and the blink timer starts at 500 ms.
  Type(window->nmbCountingTrafic, QStringLiteral("7127"));
  EXPECT_TRUE(window->OutOfClass());
  EXPECT_TRUE(window->lblInfoTrafic->isVisible());
  EXPECT_TRUE(window->lblInfoTraficBack->isVisible());
  EXPECT_TRUE(window->tmrTrafic->isActive());
  EXPECT_EQ(window->tmrTrafic->interval(), 500);

  // The button face and highlight colours of the window's palette, against which the label's
  // colours are checked after each step.
  const QColor face = window->palette().color(QPalette::Button);
  const QColor highlight = window->palette().color(QPalette::Highlight);
  // `beeps` counts the beeps recorded by the fixture; it is reset so that only this run's beeps
  // are counted.
  beeps = 0;
  // The first tick beeps and paints the label's background in the highlight colour.
  Access::Tick(*window, false);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(window->lblInfoTrafic->palette().color(QPalette::Window), highlight);
  // Ticks 2 to 20 keep the timer running, so one run lasts twenty ticks of 500 ms, which is ten
  // seconds.
  for (int tick = 2; tick <= 20; ++tick) Access::Tick(*window, false);
  EXPECT_TRUE(window->tmrTrafic->isActive());
  // The twenty-first tick stops the timer, without another beep, and leaves the label showing
  // highlight-coloured text on the button face colour.
  Access::Tick(*window, false);  // the twenty-first
  EXPECT_FALSE(window->tmrTrafic->isActive());
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(window->lblInfoTrafic->palette().color(QPalette::Window), face);
  EXPECT_EQ(window->lblInfoTrafic->palette().color(QPalette::WindowText), highlight);
  EXPECT_TRUE(window->lblInfoTrafic->isVisible()) << "shown as long as the alert holds";

  // A recalculation that keeps the alert does not blink again.
  Type(window->nmbCountingTrafic, QStringLiteral("8000"));
  EXPECT_FALSE(window->tmrTrafic->isActive());

  // Off in the middle of a run, then on again: the run goes on without a new beep.
  Type(window->nmbCountingTrafic, QStringLiteral("3000"));
  Type(window->nmbCountingTrafic, QStringLiteral("9000"));
  ASSERT_TRUE(window->tmrTrafic->isActive());
  Access::Tick(*window, false);
  Access::Tick(*window, false);
  // The alert is turned off two ticks into a run and then turned on again.
  Type(window->nmbCountingTrafic, QStringLiteral("3000"));
  EXPECT_FALSE(window->lblInfoTrafic->isVisible());
  Type(window->nmbCountingTrafic, QStringLiteral("9000"));
  beeps = 0;
  // The resumed run does not beep again, and its counter continues from 2 to 3 instead of
  // restarting at the beginning.
  Access::Tick(*window, false);
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(Access::Counter(*window, false), 3);
}

TEST_F(TrafficWindow, AlertsFollowTheWindowsFlagWhileHidden) {
  SetUpNational(20.0, 5000, 1000);
  Inputs in;
  in.aadt = "4000";
  in.g = "0";
  in.fractVL = "12,5";
  in.tf = "2";
  EnterDirect(in);
  // While the window is hidden, no label counts as visible, so only the alert flags and the timer
  // are checked.
  window->hide();
  // Hidden, the labels never count as visible; the alerts still switch by their flags.
  Type(window->nmbCountingTrafic, QStringLiteral("7127"));
  EXPECT_TRUE(window->TraficAlertOn());
  EXPECT_TRUE(window->tmrTrafic->isActive());
  // 7127 is above the norm's traffic bound, so the norm alert stays off.
  EXPECT_FALSE(window->NormAlertOn());
  // New class bounds of 7000 to 8000 include 7127, which turns the traffic alert off without any
  // retyping.
  window->parametersSet(std::int16_t{2}, QStringLiteral("Route nationale"), 20.0, 8000, 7000);
  EXPECT_FALSE(window->TraficAlertOn());
  window->show();
  // Showing the window again does not bring back a label whose alert is off.
  EXPECT_FALSE(window->lblInfoTrafic->isVisible());
}

// ---- Life cycle and events ----------------------------------------------------------------

TEST_F(TrafficWindow, InitializeSetsTheDefaultsWithoutCalculating) {
  // Initialize raises no signal and calculates nothing, so no ECAS is available yet.
  window->Initialize(conn, kWindow);
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(window->IsDirty());
  EXPECT_FALSE(window->GetECAS());
  const Axlon::ECASTool& t = *window->Tool();
  // The default years are relative to the current year: the year before for counting and the year
  // after for the project.
  const int year = QDate::currentDate().year();
  EXPECT_EQ(t.CountingYear(), year - 1);
  EXPECT_EQ(t.ProjectYear(), year + 1);
  EXPECT_EQ(t.Njrs(), 300.0f);
  EXPECT_EQ(t.g(), 0.03f);
  EXPECT_EQ(t.OptTF(), 1);
  EXPECT_EQ(t.OptDir(), 0);
  EXPECT_EQ(t.OptLane(), 0);
  for (std::int16_t d = 1; d <= 2; ++d) {
    EXPECT_EQ(t.Direction(d).NbLanes(), 1);
    EXPECT_EQ(t.Direction(d).FractDirTrafic(), 0.5f);
  }
  EXPECT_TRUE(window->optNbLanes[1]->isChecked());
  EXPECT_TRUE(window->optLane->isChecked());
  EXPECT_TRUE(window->optTF[1]->isChecked());
  EXPECT_EQ(ValueOf(window->udnCountingYear), year - 1);
  EXPECT_EQ(ValueOf(window->udnProjectYear), year + 1);
  // The project year's lower limit; it later follows the counting year.
  EXPECT_EQ(window->udnProjectYear->Min().toInt(), 1900);
  // One row for each delivered truck type, ten in all, with "Autobus" first.
  EXPECT_EQ(window->TruckRows().size(), 10u);
  EXPECT_EQ(window->TruckRows().front().lblTruckTypeName->text(), QStringLiteral("Autobus"));
  // The working tables are named after the window number given to Initialize.
  EXPECT_FALSE(core::FindTable(conn, QStringLiteral("ClassesVL3")).isEmpty());
  EXPECT_FALSE(core::FindTable(conn, QStringLiteral("ObjectifsTrafic3")).isEmpty());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Outil de calcul du nombre d'ÉCAS"));

  // Setting the parameters calculates once and raises ECASChange, but does not make the window
  // dirty.
  window->parametersSet(std::int16_t{2}, QStringLiteral("Route nationale"), 20.0, 5000, 2000);
  EXPECT_EQ(log.events, (std::vector<std::string>{"ECASChange"}));
  EXPECT_FALSE(window->IsDirty());
}

TEST_F(TrafficWindow, LifeSpanEditRaisesECASChangeThenLifeSpanChange) {
  SetUpNational();
  // An edit of the design life raises ECASChange first and LifeSpanChange second.
  Type(window->nmbLifeSpan, QStringLiteral("30"));
  EXPECT_EQ(log.events, (std::vector<std::string>{"ECASChange", "LifeSpanChange"}));
  EXPECT_EQ(window->GetLifeSpan(), 30.0);
  EXPECT_TRUE(window->IsDirty());
}

TEST_F(TrafficWindow, ClosingHidesKeepsTheValuesAndUnloadingDropsTheTables) {
  SetUpNational();
  EnterDirect(Inputs{});
  const std::optional<double> ecas = window->GetECAS();
  // Closing only hides the window, and OK does the same; each raises FormHide, and the results
  // stay in place.
  window->close();
  EXPECT_FALSE(window->isVisible());
  window->show();
  Click(window->cmdOK);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(log.Count("FormHide"), 2);
  EXPECT_EQ(window->GetECAS(), ecas);

  // Destroying the window drops both of its working tables.
  window.reset();
  EXPECT_TRUE(core::FindTable(conn, QStringLiteral("ClassesVL3")).isEmpty());
  EXPECT_TRUE(core::FindTable(conn, QStringLiteral("ObjectifsTrafic3")).isEmpty());
}

TEST_F(TrafficWindow, ParametersSetLifeOfNoYearsIsNoLife) {
  SetUpNational();
  EnterDirect(Inputs{});
  // A design life of zero or less is treated as no design life at all: no ECAS, and the life box
  // is disabled.
  for (const double life : {0.0, -5.0}) {
    window->parametersSet(std::int16_t{2}, QStringLiteral("Route nationale"), life, 5000, 2000);
    EXPECT_FALSE(window->GetLifeSpan()) << life;
    EXPECT_FALSE(window->GetECAS()) << life;
    EXPECT_FALSE(window->nmbLifeSpan->isEnabled());
    // The library keeps the direction traffic of its last calculation: not shown.
    EXPECT_FALSE(window->nmbTraficPerDir1->isEnabled());
    EXPECT_FALSE(window->nmbTraficPerLane[0][1]->isEnabled());
    EXPECT_FALSE(window->nmbLaneECAS[0][1]->isEnabled());
  }
  // A life beyond the box's limits is shown as it is, and the write does not fail.
  window->parametersSet(std::int16_t{2}, QStringLiteral("Route nationale"), 150.0, 5000, 2000);
  EXPECT_EQ(window->GetLifeSpan(), 150.0);
  EXPECT_EQ(ValueOf(window->nmbLifeSpan), 150.0);
  EXPECT_TRUE(window->nmbLifeSpan->isEnabled());
  EXPECT_TRUE(messages.empty());
}

TEST_F(TrafficWindow, HelpOpensTheWorkedExamplesFromTheProgramsData) {
  // The help file is looked up under the program folder; the folder is set only around the click,
  // so later tests are not affected.
  setProgramFolder(QStringLiteral(ROULIERE_BINARY_DIR "/data"));
  SetUpNational();
  Click(window->cmdHelp);
  setProgramFolder(QString());
  // `opened` records the paths the window asks to open; there must be one path, and the file must
  // exist on disk.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QStringLiteral(ROULIERE_BINARY_DIR "/data/Exemples de calcul du CA.pdf"));
  EXPECT_TRUE(QFileInfo::exists(opened[0]));
}

TEST_F(TrafficWindow, KeypadDecimalKeyTypesTheFrenchSeparator) {
  SetUpNational();
  Click(window->optTF[2]);
  QLineEdit* t = window->nmbTF->TextBox();
  t->setFocus();
  t->selectAll();
  QTest::keyClick(t, Qt::Key_1);
  // The keypad's decimal key, sent as "." with the keypad modifier, must appear in the box as a
  // comma.
  QTest::sendKeyEvent(QTest::Press, t, Qt::Key_Period, QStringLiteral("."), Qt::KeypadModifier);
  QTest::keyClick(t, Qt::Key_5);
  EXPECT_EQ(t->text(), QStringLiteral("1,5"));
  // The value reaches the tool only once it is committed with Return.
  QTest::keyClick(t, Qt::Key_Return);
  EXPECT_EQ(window->Tool()->TF(), 1.5);
}

// ---- Inputs and their limits --------------------------------------------------------------

TEST_F(TrafficWindow, CountingYearMovesTheProjectYearAndBothReachTheTool) {
  SetUpNational();
  EnterDirect(Inputs{});
  // A counting year of 2030, later than the project year of 2025, raises the project year's lower
  // limit and moves the project year up to 2030.
  Type(window->udnCountingYear, QStringLiteral("2030"));
  EXPECT_EQ(window->udnProjectYear->Min().toInt(), 2030);
  EXPECT_EQ(ValueOf(window->udnCountingYear), 2030);
  EXPECT_EQ(ValueOf(window->udnProjectYear), 2030);
  EXPECT_EQ(window->Tool()->CountingYear(), 2030);
  EXPECT_EQ(window->Tool()->ProjectYear(), 2030);
  // The limits of the years.
  Type(window->udnCountingYear, QStringLiteral("1850"));
  EXPECT_EQ(window->Tool()->CountingYear(), 1900);
  Type(window->udnProjectYear, QStringLiteral("2200"));
  EXPECT_EQ(window->Tool()->ProjectYear(), 2100);
}

TEST_F(TrafficWindow, RefusedValueIsPutBackAndToldInFrench) {
  SetUpNational();
  EnterDirect(Inputs{});
  const std::optional<double> ecas = window->GetECAS();
  // A count this large would overflow the projection: the box refuses it, and negative
  // counts and factors, naming its range; they never reach the tool.
  for (const auto& [box, typed] : {std::pair{window->nmbCountingTrafic, "1E308"},
                                   std::pair{window->nmbCountingTrafic, "-5"}, std::pair{window->nmbTF, "-1"}}) {
    SCOPED_TRACE(typed);
    Type(box, QString::fromLatin1(typed));
    // The reason balloon appears only after the event loop has handled the key.
    QApplication::processEvents();  // the reason shows once the key is handled
    // The reason begins by naming the range, which starts at 0.
    EXPECT_TRUE(controls::ShownReason().startsWith(QStringLiteral("Valeur refusée : de 0")))
        << controls::ShownReason().toStdString();
    // The balloon is hidden so the next case shows only its own reason.
    controls::HideReason();
  }
  // The refused values never reached the tool: the count, the factor and the ECAS all remain as
  // they were.
  EXPECT_EQ(window->Tool()->CountingTrafic(), 1000.0);
  EXPECT_EQ(ValueOf(window->nmbCountingTrafic), 1000.0);
  EXPECT_EQ(window->Tool()->TF(), static_cast<double>(1.5f));
  EXPECT_EQ(window->GetECAS(), ecas);
  EXPECT_TRUE(messages.empty());
}

// ---- Truck factor -------------------------------------------------------------------------

TEST_F(TrafficWindow, DefaultFactorWaitsForAHeavyTrafficTypeAndFollowsTheShare) {
  SetUpNational();
  // Three heavy-traffic types for a national road: none chosen, no factor yet.
  EXPECT_EQ(window->cboTraficType->count(), 3);
  EXPECT_EQ(window->cboTraficType->currentIndex(), -1);
  EXPECT_EQ(window->txtRoadType->text(), QStringLiteral("Route nationale"));
  EXPECT_FALSE(window->Tool()->TF());
  EXPECT_FALSE(window->GetECAS());
  EXPECT_FALSE(window->nmbTF->isEnabled());
  // Under the default method the factor box is locked as well as disabled.
  EXPECT_TRUE(window->nmbTF->Locked());

  Type(window->nmbCountingTrafic, QStringLiteral("1000"));
  Type(window->nmbFractVL, QStringLiteral("9,9"));
  // Choosing "Rural" at a share of 9.9 % sets type 2 and a factor of 1.75.
  Choose(window->cboTraficType, QStringLiteral("Rural"));
  EXPECT_EQ(window->TraficType(), std::int16_t{2});
  EXPECT_FLOAT_EQ(static_cast<float>(*window->Tool()->TF()), 1.75f);
  EXPECT_TRUE(window->GetECAS());
  // A share equal to a bracket's bound belongs to the next bracket.
  Type(window->nmbFractVL, QStringLiteral("10"));
  EXPECT_FLOAT_EQ(static_cast<float>(*window->Tool()->TF()), 1.9f);
  EXPECT_EQ(Shown(window->nmbTF), QStringLiteral("1,90"));

  // The same road type again keeps the chosen type and its factor.
  window->parametersSet(std::int16_t{2}, QStringLiteral("Route nationale"), 25.0, 5000, 2000);
  EXPECT_EQ(window->TraficType(), std::int16_t{2});
  EXPECT_FLOAT_EQ(static_cast<float>(*window->Tool()->TF()), 1.9f);
  // Another road type forgets it.
  window->parametersSet(std::int16_t{3}, QStringLiteral("Route régionale"), 20.0, 2500, 1000);
  EXPECT_FALSE(window->TraficType());
  EXPECT_FALSE(window->Tool()->TF());
  EXPECT_EQ(window->txtRoadType->text(), QStringLiteral("Route régionale"));
}

TEST_F(TrafficWindow, DirectEntryStartsFromZeroSoThatBoxAndResultAgree) {
  SetUpNational();
  Type(window->nmbCountingTrafic, QStringLiteral("1000"));
  Type(window->nmbFractVL, QStringLiteral("10"));
  ASSERT_FALSE(window->Tool()->TF());
  Click(window->optTF[2]);
  // Direct entry starts at a factor of 0, so the box, the tool and the ECAS all show 0, which is a
  // value rather than none.
  EXPECT_EQ(window->Tool()->TF(), 0.0);
  EXPECT_EQ(Shown(window->nmbTF), QStringLiteral("0,00"));
  EXPECT_FALSE(window->nmbTF->Locked());
  EXPECT_EQ(window->GetECAS(), 0.0);
  // The heavy-traffic type list is disabled and the road type's name cleared, because neither
  // applies to a factor typed in directly.
  EXPECT_FALSE(window->cboTraficType->isEnabled());
  EXPECT_TRUE(window->txtRoadType->text().isEmpty());
}

TEST_F(TrafficWindow, EmptyRoadTypeIsNotRoadTypeZero) {
  window->Initialize(conn, kWindow);
  // Road type 0 is a road type, one without heavy-traffic types.
  window->parametersSet(std::int16_t{0}, QStringLiteral("Aucun"), 20.0, std::nullopt, std::nullopt);
  EXPECT_EQ(window->Tool()->OptTF(), 2);
  EXPECT_FALSE(window->optTF[1]->isEnabled());
  // No road type keeps the default value available, with nothing to choose from.
  window->parametersSet(std::nullopt, QString(), 20.0, std::nullopt, std::nullopt);
  EXPECT_TRUE(window->optTF[1]->isEnabled());
  Click(window->optTF[1]);
  EXPECT_EQ(window->Tool()->OptTF(), 1);
  EXPECT_TRUE(window->txtRoadType->text().isEmpty());
  EXPECT_EQ(window->cboTraficType->count(), 0);
  EXPECT_FALSE(window->cboTraficType->isEnabled());
  EXPECT_FALSE(window->Tool()->TF());
  EXPECT_FALSE(window->GetECAS());
}

// A database with a road type of a single heavy-traffic type whose last bracket ends at
// 30 %, and a road type without heavy-traffic types.
const QString kSmallTraffic = QStringLiteral(
    "INSERT INTO TrdTypeRoute (TypeRoute, NomTypeRoute) VALUES (1, 'Route A');"
    "INSERT INTO TrdTypeRoute (TypeRoute, NomTypeRoute) VALUES (2, 'Route B');"
    "INSERT INTO TrdTypeTrafic (TypeTrafic, NomTypeTrafic) VALUES (1, 'Urbain');"
    "INSERT INTO ObjectifsTrafic (TypeRoute, TypeTrafic, FractVLMax, TF) VALUES (1, 1, 10, 1.2);"
    "INSERT INTO ObjectifsTrafic (TypeRoute, TypeTrafic, FractVLMax, TF) VALUES (1, 1, 30, 1.5);"
    "INSERT INTO ClassesVL (TypeVL, NomTypeVL, TF) VALUES ('C2E', 'Camion porteur 2 essieux', 0.25);"
    "INSERT INTO ClassesVL (TypeVL, NomTypeVL, TF) VALUES ('SR5', 'Semi-remorque 5 essieux', 1.4)");

// The same fixture over a small database built from kSmallTraffic instead of the delivered tables.
class SmallTrafficTable : public TrafficWindow {
 protected:
  void SetUp() override {
    // Calls the base fixture's set-up directly, which skips the parent's opening of the delivered
    // tables.
    objectives_test::Fixture::SetUp();
    OpenOwn(kSmallTraffic);
    Make();
  }
};

TEST_F(SmallTrafficTable, SingleTypeIsChosenAtOnceAndAShareBeyondTheLastBracketHasNoFactor) {
  // The road type has a single heavy-traffic type, which is chosen as soon as the parameters are
  // set, giving the first bracket's factor of 1.2.
  window->Initialize(conn, kWindow);
  window->parametersSet(std::int16_t{1}, QStringLiteral("Route A"), 20.0, std::nullopt, std::nullopt);
  window->show();
  EXPECT_EQ(window->TraficType(), std::int16_t{1});
  EXPECT_EQ(window->cboTraficType->currentText(), QStringLiteral("Urbain"));
  EXPECT_FLOAT_EQ(static_cast<float>(*window->Tool()->TF()), 1.2f);

  Type(window->nmbCountingTrafic, QStringLiteral("1000"));
  // 29.9 % is inside the last bracket, so the factor is 1.5.
  Type(window->nmbFractVL, QStringLiteral("29,9"));
  EXPECT_FLOAT_EQ(static_cast<float>(*window->Tool()->TF()), 1.5f);
  ASSERT_TRUE(messages.empty());
  // 30 % is the last bracket's bound and, since a bound belongs to the next bracket, there is
  // none: no factor, no ECAS and a single information message naming "30,0 %".
  Type(window->nmbFractVL, QStringLiteral("30"));
  EXPECT_FALSE(window->Tool()->TF());
  EXPECT_FALSE(window->GetECAS());
  EXPECT_FALSE(window->nmbTF->isEnabled());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("30,0 %"))) << messages[0].text.toStdString();
  EXPECT_EQ(messages[0].icon, MsgIcon::Information);
}

TEST_F(SmallTrafficTable, RoadTypeWithoutHeavyTrafficTypesTakesDirectEntry) {
  window->Initialize(conn, kWindow);
  // Road type 2 of this database has no heavy-traffic types, so the window switches to direct
  // entry with a factor of 0.
  window->parametersSet(std::int16_t{2}, QStringLiteral("Route B"), 20.0, std::nullopt, std::nullopt);
  EXPECT_EQ(window->Tool()->OptTF(), 2);
  EXPECT_TRUE(window->optTF[2]->isChecked());
  EXPECT_FALSE(window->optTF[1]->isEnabled());
  EXPECT_EQ(window->Tool()->TF(), 0.0);
}

TEST_F(TrafficWindow, ClassificationAveragesTheCountedTrucks) {
  SetUpNational();
  Type(window->nmbCountingTrafic, QStringLiteral("1000"));
  Type(window->nmbFractVL, QStringLiteral("10"));
  // The classification button sets method 0 and shows the truck page in place of the main page.
  Click(window->cmdTFClassification);
  EXPECT_EQ(window->Tool()->OptTF(), 0);
  EXPECT_EQ(window->frames->currentWidget(), window->fraTruckType);
  EXPECT_TRUE(window->fraTruckType->isVisible());
  EXPECT_FALSE(window->fraECASTool->isVisible());
  // The mean factor stays disabled until at least one truck has been counted.
  EXPECT_FALSE(window->nmbMeanTF->isEnabled()) << "no truck counted yet";

  const frmECAS::TruckRow& c2e = Row(QStringLiteral("Camion porteur 2 essieux"));
  const frmECAS::TruckRow& bus = Row(QStringLiteral("Autobus"));
  // 100 trucks of type C2E take the table's factor of 0.25, for a row total of 100 × 0.25 = 25.
  Type(c2e.nmbNbTrucks, QStringLiteral("100"));
  ASSERT_TRUE(window->Tool()->TruckTypeExists("C2E"));
  EXPECT_EQ(window->Tool()->TruckType("C2E").NbTrucks(), 100);
  EXPECT_FLOAT_EQ(window->Tool()->TruckType("C2E").TF(), 0.25f);
  EXPECT_EQ(Shown(c2e.nmbTFTotal), QStringLiteral("25,00"));

  // A factor typed for a type without a count waits for its count.
  Type(bus.nmbTFTruck, QStringLiteral("0,5"));
  EXPECT_FALSE(window->Tool()->TruckTypeExists("AUT"));
  Type(bus.nmbNbTrucks, QStringLiteral("300"));
  EXPECT_FLOAT_EQ(window->Tool()->TruckType("AUT").TF(), 0.5f);
  // The mean is weighted by the counts: (100 × 0.25 + 300 × 0.5) / 400 = 0.4375, shown as "0,44".
  EXPECT_FLOAT_EQ(static_cast<float>(*window->Tool()->TF()), (100 * 0.25f + 300 * 0.5f) / 400);
  EXPECT_EQ(Shown(window->nmbMeanTF), QStringLiteral("0,44"));

  // The table's factors again, for the counted types too.
  Click(window->cmdReinitialize);
  EXPECT_FLOAT_EQ(window->Tool()->TruckType("AUT").TF(), 0.7f);
  EXPECT_EQ(Shown(bus.nmbTFTruck), QStringLiteral("0,70"));

  // A count of 0 takes the type out.
  Type(c2e.nmbNbTrucks, QStringLiteral("0"));
  EXPECT_FALSE(window->Tool()->TruckTypeExists("C2E"));
  EXPECT_EQ(Shown(c2e.nmbTFTotal), QStringLiteral("0,00"));
  EXPECT_FLOAT_EQ(static_cast<float>(*window->Tool()->TF()), 0.7f);
  test_support::SaveScreen(window.get(), QStringLiteral("outil-ecas-classification"));

  // Going back shows the main page with the classification option checked.
  Click(window->cmdBack);
  EXPECT_EQ(window->frames->currentWidget(), window->fraECASTool);
  EXPECT_TRUE(window->optTF[0]->isChecked());
  EXPECT_EQ(window->Tool()->OptTF(), 0);
}

TEST_F(TrafficWindow, TruckCountsBeyondTheLibrarysRangeArePutBack) {
  SetUpNational();
  Click(window->cmdTFClassification);
  // Two such counts would overflow the library's sum of trucks: each box refuses them,
  // while every delivered type at its largest count still adds up.
  for (const char* name : {"Autobus", "Camion porteur 2 essieux"}) {
    Type(Row(QString::fromUtf8(name)).nmbNbTrucks, QStringLiteral("2000000000"));
    QApplication::processEvents();  // the reason shows once the key is handled
    EXPECT_TRUE(controls::ShownReason().startsWith(QStringLiteral("Valeur refusée : de 0")))
        << controls::ShownReason().toStdString();
    EXPECT_EQ(ValueOf(Row(QString::fromUtf8(name)).nmbNbTrucks), 0.0);
  }
  EXPECT_FALSE(window->Tool()->TruckTypeExists("AUT"));
  EXPECT_FALSE(window->Tool()->TruckTypeExists("C2E"));
  // Every row shown, at 100 000 000 trucks each, still gives a factor and no message.
  for (const frmECAS::TruckRow& row : window->TruckRows())
    if (row.nmbNbTrucks->isVisible()) Type(row.nmbNbTrucks, QStringLiteral("100000000"));
  EXPECT_TRUE(window->Tool()->TF());
  EXPECT_TRUE(messages.empty());
}

// ---- Lanes --------------------------------------------------------------------------------

TEST_F(TrafficWindow, DirectionShareAndLaneCountReachBothDirections) {
  SetUpNational();
  // The two directions are captioned alike.
  for (const auto& [name, caption] : {std::pair{"lblDirection0", "Direction 1"}, std::pair{"lblDirection1", "Direction 2"}}) {
    const auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->text(), QString::fromLatin1(caption));
  }
  EnterDirect(Inputs{});
  // The two direction shares add up to 100: 60 in direction 1 leaves 40 in direction 2, whose box
  // is locked.
  Type(window->nmbFractTraficPerDir1, QStringLiteral("60"));
  EXPECT_EQ(Shown(window->nmbFractTraficPerDir2), QStringLiteral("40,0"));
  EXPECT_FLOAT_EQ(window->Tool()->Direction(2).FractDirTrafic(), 0.4f);
  EXPECT_TRUE(window->nmbFractTraficPerDir2->Locked());

  // The lane count applies to both directions; the boxes of lane 3 stay disabled, and lane 1's
  // safety factor is locked.
  Click(window->optNbLanes[2]);
  EXPECT_EQ(window->Tool()->Direction(1).NbLanes(), 2);
  EXPECT_EQ(window->Tool()->Direction(2).NbLanes(), 2);
  for (std::size_t d = 0; d < 2; ++d) {
    EXPECT_TRUE(window->nmbFS[d][2]->isEnabled());
    EXPECT_TRUE(window->optLaneOf[d][2]->isEnabled());
    EXPECT_FALSE(window->nmbFS[d][3]->isEnabled());
    EXPECT_FALSE(window->nmbLaneECAS[d][3]->isEnabled());
    EXPECT_FALSE(window->nmbTraficPerLane[d][3]->isEnabled());
    EXPECT_FALSE(window->optLaneOf[d][3]->isEnabled());
    EXPECT_TRUE(window->nmbFS[d][1]->Locked());
  }
  const std::unique_ptr<Axlon::ECASTool> ref = Reference();
  EXPECT_EQ(window->GetECAS(), ref->ECAS());
  // The lane share is shown in per cent, while the library holds it as a fraction.
  EXPECT_FLOAT_EQ(static_cast<float>(ValueOf(window->nmbFractTraficPerLane[0][1])),
                  ref->Direction(1).Lane(1).FractLaneTrafic() * 100.0f);

  // Lanes 2 and 3 take a factor from 1 to 9.
  Type(window->nmbFS[1][2], QStringLiteral("12"));
  EXPECT_FLOAT_EQ(window->Tool()->Direction(2).Lane(2).FS(), 9.0f);
  Type(window->nmbFS[1][2], QStringLiteral("1,5"));
  EXPECT_FLOAT_EQ(window->Tool()->Direction(2).Lane(2).FS(), 1.5f);
  EXPECT_EQ(window->GetECAS(), Reference()->ECAS());
}

// One click on a design-lane option; direction 0 with lane 0 selects the most loaded lane.
struct LaneClick {
  int direction;  // 0: the most loaded lane
  int lane;
  bool advice;
};

TEST_F(TrafficWindow, SafetyFactorAdviceComesWithTheUsersChoiceOfASecondaryLane) {
  SetUpNational();
  EnterDirect(Inputs{});
  Click(window->optNbLanes[3]);
  // Each secondary lane brings the safety-factor advice, while lane 1 and the most loaded lane do
  // not.
  const LaneClick clicks[] = {{1, 2, true}, {2, 3, true}, {1, 1, false}, {0, 0, false}, {2, 2, true}};
  for (const LaneClick& c : clicks) {
    // Cleared before each click, so the count below holds only that click's message.
    messages.clear();
    QRadioButton* option = c.direction == 0 ? window->optLane
                                            : window->optLaneOf[static_cast<std::size_t>(c.direction - 1)]
                                                               [static_cast<std::size_t>(c.lane)];
    Click(option);
    EXPECT_EQ(window->Tool()->OptDir(), c.direction);
    EXPECT_EQ(window->Tool()->OptLane(), c.lane);
    ASSERT_EQ(messages.size(), c.advice ? 1u : 0u) << c.direction << "/" << c.lane;
    if (c.advice) {
      EXPECT_EQ(messages[0].title, QStringLiteral("ROULIÈRE: Voie de référence"));
      EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("L'utilisation d'un facteur de sécurité FS > 1")));
      EXPECT_EQ(messages[0].icon, MsgIcon::Information);
    }
  }
  // The last choice is direction 2, lane 2, so the design ECAS is that lane's ECAS.
  EXPECT_EQ(window->GetECAS(), *Reference()->Direction(2).Lane(2).LaneECAS());
}

TEST_F(TrafficWindow, FewerLanesThanTheDesignLaneFallBackToTheMostLoadedLane) {
  SetUpNational();
  EnterDirect(Inputs{});
  Click(window->optNbLanes[3]);
  // The design lane is lane 3 of direction 2 before the lane count drops to one.
  Click(window->optLaneOf[1][3]);
  messages.clear();
  // Lane 3 no longer exists, so the design lane falls back to the most loaded lane without any
  // advice message.
  Click(window->optNbLanes[1]);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(window->Tool()->OptDir(), 0);
  EXPECT_EQ(window->Tool()->OptLane(), 0);
  EXPECT_TRUE(window->optLane->isChecked());
  EXPECT_EQ(window->GetECAS(), Reference()->ECAS());
}

// ---- Project file -------------------------------------------------------------------------

TEST_F(TrafficWindow, SectionRoundTripRestoresEveryBox) {
  SetUpNational(20.0, 5000, 2000);
  EnterDirect(Inputs{});
  Click(window->cmdTFClassification);
  Type(Row(QStringLiteral("Camion porteur 2 essieux")).nmbNbTrucks, QStringLiteral("120"));
  // The factor for "Train double" is typed before its count and is kept once the count arrives.
  Type(Row(QStringLiteral("Train double")).nmbTFTruck, QStringLiteral("2,2"));
  Type(Row(QStringLiteral("Train double")).nmbNbTrucks, QStringLiteral("35"));
  Click(window->cmdBack);
  Click(window->optNbLanes[2]);
  Type(window->nmbFS[0][2], QStringLiteral("1,2"));
  Click(window->optLaneOf[0][2]);
  ASSERT_TRUE(window->IsDirty());
  log.Clear();
  messages.clear();

  // Saving calculates first, which raises ECASChange, and leaves the window clean.
  const std::optional<QDomDocument> doc = window->XMLSave();
  ASSERT_TRUE(doc);
  EXPECT_EQ(log.events, (std::vector<std::string>{"ECASChange"})) << "saving calculates first";
  EXPECT_FALSE(window->IsDirty());
  const QDomElement types = doc->documentElement().firstChildElement("TypesVLRS");
  // Only counted types are listed, in the order they were counted, with their number given in
  // NbTypesVL.
  EXPECT_EQ(types.attribute("NbTypesVL"), "2");
  EXPECT_EQ(types.attribute("TypeVL1"), "C2E");
  EXPECT_EQ(types.attribute("TypeVL2"), "TRD");
  const QDomElement dir1 = XmlSelectSingleNode(*doc, "OutilECAS/Selection/Repartition/Direction1").toElement();
  EXPECT_EQ(dir1.attribute("NbVoies"), "2");
  EXPECT_FALSE(dir1.firstChildElement("Voie2").isNull());
  // Numbers in the file use a decimal point, and growth is written as a fraction: 3 % becomes
  // 0.03.
  EXPECT_EQ(dir1.firstChildElement("Voie2").attribute("FS"), "1.2");
  EXPECT_EQ(XmlReadValue(*doc, "OutilECAS/Selection/Agressivite/OptTF", "", "?"), "0");
  EXPECT_EQ(XmlReadValue(*doc, "OutilECAS/Selection/Prevision/g", "", "?"), "0.03");

  const auto before = State(*window);
  frmECAS reread;
  // Window number 4 keeps the second window's tables apart from `window`'s; Reparsed gives the
  // file as it would be read from disk.
  ASSERT_TRUE(reread.XMLLoad(conn, 4, Reparsed(*doc), QStringLiteral("1.0")));
  EXPECT_FALSE(reread.IsDirty());
  // State compares every box of the two windows at once.
  EXPECT_EQ(State(reread), before);
  EXPECT_EQ(reread.GetECAS(), window->GetECAS());
  EXPECT_EQ(reread.Tool()->TruckType("TRD").TF(), 2.2f);
  EXPECT_TRUE(reread.optLaneOf[0][2]->isChecked());
  // A design lane set by the file brings no advice, unlike a click on a secondary lane.
  EXPECT_TRUE(messages.empty()) << "a design lane selected by the file gives no advice";
}

TEST_F(TrafficWindow, DirectOrDefaultFactorWritesNoTruckTypes) {
  SetUpNational();
  EnterDirect(Inputs{});
  // A direct factor writes neither the truck list nor a classification, and the reread tool has no
  // truck types.
  const std::optional<QDomDocument> doc = window->XMLSave();
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->documentElement().firstChildElement("TypesVLRS").isNull());
  EXPECT_TRUE(XmlSelectSingleNode(*doc, "OutilECAS/Selection/Agressivite/Classification").isNull());
  frmECAS reread;
  ASSERT_TRUE(reread.XMLLoad(conn, 4, Reparsed(*doc), QStringLiteral("1.0")));
  EXPECT_EQ(reread.Tool()->NbTruckTypes(), 0);
  EXPECT_EQ(reread.Tool()->OptTF(), 2);
  EXPECT_EQ(reread.GetECAS(), window->GetECAS());
}

TEST_F(TrafficWindow, DefaultMethodWithSeveralTypesRereadsTheListAndTheType) {
  SetUpNational();
  Type(window->nmbCountingTrafic, QStringLiteral("1000"));
  Type(window->nmbFractVL, QStringLiteral("12"));
  // The third heavy-traffic type, chosen at a share of 12 %.
  Choose(window->cboTraficType, QStringLiteral("Transport lourd (forestier, minier)"));
  const std::optional<QDomDocument> doc = window->XMLSave();
  ASSERT_TRUE(doc);

  frmECAS reread;
  ASSERT_TRUE(reread.XMLLoad(conn, 4, Reparsed(*doc), QStringLiteral("1.0")));
  EXPECT_EQ(reread.cboTraficType->count(), 3);
  EXPECT_EQ(reread.cboTraficType->currentText(), QStringLiteral("Transport lourd (forestier, minier)"));
  EXPECT_EQ(reread.TraficType(), std::int16_t{3});
  EXPECT_EQ(reread.Tool()->TF(), window->Tool()->TF());
  EXPECT_EQ(reread.GetECAS(), window->GetECAS());

  // A file whose user had not chosen a type yet still offers the road type's types.
  window->parametersSet(std::int16_t{3}, QStringLiteral("Route régionale"), 20.0, std::nullopt, std::nullopt);
  const std::optional<QDomDocument> unchosen = window->XMLSave();
  frmECAS again;
  ASSERT_TRUE(again.XMLLoad(conn, 5, Reparsed(*unchosen), QStringLiteral("1.0")));
  EXPECT_EQ(again.cboTraficType->count(), 3);
  EXPECT_EQ(again.cboTraficType->currentIndex(), -1);
  EXPECT_TRUE(again.cboTraficType->isEnabled());
}

// One value written into a saved file, and the path the read's message must name.
struct BadFile {
  const char* path;       // element changed
  const char* attribute;  // "" for the element's text
  const char* value;
  const char* named;      // what the message names
};

TEST_F(TrafficWindow, FileValueOutsideItsBoxFailsTheReadNamingTheElement) {
  SetUpNational();
  EnterDirect(Inputs{});
  Click(window->optNbLanes[2]);
  const std::optional<QDomDocument> good = window->XMLSave();
  ASSERT_TRUE(good);
  // The cases include years outside their limits, a project year earlier than the counting year, a
  // life of 150, a growth of 1.5 (150 %), too many days, a negative count or factor, a share that
  // is not a number, four lanes, and lane safety factors outside the range of their boxes.
  const BadFile cases[] = {
      {"OutilECAS/Selection/Prevision/AnneeComptage", "", "1800", "OutilECAS/Selection/Prevision/AnneeComptage"},
      {"OutilECAS/Selection/Prevision/AnneeProjet", "", "2020", "OutilECAS/Selection/Prevision/AnneeProjet"},
      {"OutilECAS/Selection/Prevision/DureeVie", "", "150", "OutilECAS/Selection/Prevision/DureeVie"},
      {"OutilECAS/Selection/Prevision/g", "", "1.5", "OutilECAS/Selection/Prevision/g"},
      {"OutilECAS/Selection/Prevision/Njrs", "", "400", "OutilECAS/Selection/Prevision/Njrs"},
      {"OutilECAS/Selection/Prevision/DJMAComptage", "", "-1", "OutilECAS/Selection/Prevision/DJMAComptage"},
      {"OutilECAS/Selection/Agressivite/TF", "", "-2", "OutilECAS/Selection/Agressivite/TF"},
      {"OutilECAS/Selection/Agressivite/FractVL", "", "abc", "OutilECAS/Selection/Agressivite/FractVL"},
      {"OutilECAS/Selection/Repartition/Direction1", "NbVoies", "4",
       "OutilECAS/Selection/Repartition/Direction1/@NbVoies"},
      {"OutilECAS/Selection/Repartition/Direction2/Voie1", "FS", "3",
       "OutilECAS/Selection/Repartition/Direction2/Voie1/@FS"},
      {"OutilECAS/Selection/Repartition/Direction2/Voie2", "FS", "0.5",
       "OutilECAS/Selection/Repartition/Direction2/Voie2/@FS"},
  };
  for (const BadFile& c : cases) {
    QDomDocument doc = Reparsed(*good);
    QDomElement e = XmlSelectSingleNode(doc, c.path).toElement();
    ASSERT_FALSE(e.isNull()) << c.path;
    // An attribute is overwritten, or else all of the element's children are replaced by a single
    // text node.
    if (*c.attribute) {
      e.setAttribute(c.attribute, c.value);
    } else {
      while (e.hasChildNodes()) e.removeChild(e.firstChild());
      e.appendChild(doc.createTextNode(c.value));
    }
    messages.clear();
    frmECAS reread;
    // Each bad value makes the read fail with a single message naming the element, or the
    // attribute as "/@name".
    EXPECT_FALSE(reread.XMLLoad(conn, 4, doc, QStringLiteral("1.0"))) << c.path;
    ASSERT_EQ(messages.size(), 1u) << c.path;
    EXPECT_TRUE(messages[0].text.contains(QString::fromLatin1(c.named))) << messages[0].text.toStdString();
  }
}

// The window always writes its three parts, the design life in the forecast and, with
// the classification's method, the classification: a file without one would leave the
// tool's defaults in force and another design traffic than the one saved. It is refused,
// naming what is missing; an empty design life is a state the window writes and reads.
TEST_F(TrafficWindow, FileWithoutAPartTheWindowWritesIsRefusedNamingIt) {
  // The classification method is chosen, so the saved file holds a classification part.
  SetUpNational(20.0, 5000, 2000);
  EnterDirect(Inputs{});
  Click(window->cmdTFClassification);
  Type(Row(QStringLiteral("Camion porteur 2 essieux")).nmbNbTrucks, QStringLiteral("120"));
  Click(window->cmdBack);
  const std::optional<QDomDocument> good = window->XMLSave();
  ASSERT_TRUE(good);
  struct Missing {
    const char* path;
    bool emptied;  // the element kept, its text taken out; else removed
    const char* named;
  };
  const Missing cases[] = {
      {"OutilECAS/Selection", false, "OutilECAS/Selection"},
      {"OutilECAS/Selection/Prevision", false, "OutilECAS/Selection/Prevision"},
      {"OutilECAS/Selection/Agressivite", false, "OutilECAS/Selection/Agressivite"},
      {"OutilECAS/Selection/Repartition", false, "OutilECAS/Selection/Repartition"},
      {"OutilECAS/Selection/Prevision/DureeVie", false, "OutilECAS/Selection/Prevision/DureeVie"},
      {"OutilECAS/Selection/Agressivite/Classification", false, "OutilECAS/Selection/Agressivite/Classification"},
      {"OutilECAS/Selection/Prevision/DureeVie", true, nullptr},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.emptied ? " (vide)" : ""));
    QDomDocument doc = Reparsed(*good);
    QDomElement e = XmlSelectSingleNode(doc, c.path).toElement();
    ASSERT_FALSE(e.isNull());
    // Emptying removes only the element's text, while removal takes the element out of its parent.
    if (c.emptied) {
      while (e.hasChildNodes()) e.removeChild(e.firstChild());
    } else {
      e.parentNode().removeChild(e);
    }
    messages.clear();
    frmECAS reread;
    // Only the emptied design life loads, with no message and no design life; each removed part
    // fails the read.
    EXPECT_EQ(reread.XMLLoad(conn, 4, doc, QStringLiteral("1.0")), c.named == nullptr);
    if (c.named == nullptr) {
      EXPECT_TRUE(messages.empty());
      EXPECT_FALSE(reread.GetLifeSpan());
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    // The message names the missing path between French quotation marks, followed by "manque".
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("« %1 » manque").arg(QLatin1String(c.named))))
        << messages[0].text.toStdString();
  }
}

// Twenty-two truck types at the largest count the boxes take add up beyond what the tool
// counts: a file bringing them (its own truck types beside the delivered ones) is refused
// naming the classification, rather than failing in the calculation without a word of
// where.
TEST_F(TrafficWindow, FileClassificationBeyondTheToolsCountIsRefusedNamingIt) {
  SetUpNational(20.0, 5000, 2000);
  EnterDirect(Inputs{});
  Click(window->cmdTFClassification);
  Type(Row(QStringLiteral("Camion porteur 2 essieux")).nmbNbTrucks, QStringLiteral("120"));
  Click(window->cmdBack);
  const std::optional<QDomDocument> saved = window->XMLSave();
  ASSERT_TRUE(saved);
  for (const int types : {21, 22}) {
    SCOPED_TRACE(types);
    QDomDocument doc = Reparsed(*saved);
    // The file's truck types: the one counted, and others of the file's own.
    QDomElement list = XmlSelectSingleNode(doc, "OutilECAS/TypesVLRS").toElement();
    // The first row of the file's truck list is cloned for each added type; the added keys start
    // at F2 because the counted C2E is the first type.
    const QDomElement row = list.elementsByTagName("z:row").at(0).toElement();
    ASSERT_FALSE(row.isNull());
    QDomElement classification = XmlSelectSingleNode(doc, "OutilECAS/Selection/Agressivite/Classification").toElement();
    const QDomElement counted = classification.firstChildElement("VL");
    ASSERT_FALSE(counted.isNull());
    for (int i = 2; i <= types; ++i) {
      const QString key = QStringLiteral("F%1").arg(i);
      QDomElement other = row.cloneNode(true).toElement();
      other.setAttribute("TypeVL", key);
      other.setAttribute("NomTypeVL", QStringLiteral("Type du fichier %1").arg(i));
      row.parentNode().appendChild(other);
      list.setAttribute(QStringLiteral("TypeVL%1").arg(i), key);
      // Each added type also gets a classification entry, cloned from the counted one.
      QDomElement vl = counted.cloneNode(true).toElement();
      vl.setAttribute("TypeVL", key);
      classification.appendChild(vl);
    }
    // The count attribute is updated to match the number of listed types.
    list.setAttribute("NbTypesVL", types);
    // Every classification entry is given 100 000 000 trucks: 21 types add up to 2 100 000 000,
    // which loads, while 22 add up to 2 200 000 000, which is refused.
    for (QDomElement vl = classification.firstChildElement(); !vl.isNull(); vl = vl.nextSiblingElement())
      vl.setAttribute("NbVL", "100000000");
    messages.clear();
    frmECAS reread;
    const bool within = types == 21;
    // The document is serialized and reparsed, so the read sees the added nodes just as a file on
    // disk would present them.
    EXPECT_EQ(reread.XMLLoad(conn, 4, Reparsed(doc), QStringLiteral("1.0")), within);
    if (within) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(reread.Tool()->NbTruckTypes(), 21);
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("« OutilECAS/Selection/Agressivite/Classification »")))
        << messages[0].text.toStdString();
  }
}

TEST_F(TrafficWindow, FileWithoutChildrenOrOfAnotherVersionIsRefused) {
  QDomDocument empty;
  empty.appendChild(empty.createElement("OutilECAS"));
  // An OutilECAS element with no children is refused.
  EXPECT_FALSE(window->XMLLoad(conn, kWindow, empty, QStringLiteral("1.0")));
  SetUpNational();
  const std::optional<QDomDocument> doc = window->XMLSave();
  frmECAS reread;
  // The same file is refused under version "2.0" and accepted under "1.0".
  EXPECT_FALSE(reread.XMLLoad(conn, 4, *doc, QStringLiteral("2.0")));
  EXPECT_TRUE(reread.XMLLoad(conn, 4, *doc, QStringLiteral("1.0")));
}

TEST_F(SmallTrafficTable, FileShareBeyondTheLastBracketOpensWithoutFactor) {
  window->Initialize(conn, kWindow);
  window->parametersSet(std::int16_t{1}, QStringLiteral("Route A"), 20.0, std::nullopt, std::nullopt);
  Type(window->nmbCountingTrafic, QStringLiteral("1000"));
  Type(window->nmbFractVL, QStringLiteral("20"));
  std::optional<QDomDocument> doc = window->XMLSave();
  ASSERT_TRUE(doc);
  QDomElement share = XmlSelectSingleNode(*doc, "OutilECAS/Selection/Agressivite/FractVL").toElement();
  // The share is written in the file as a fraction; 0.35 is 35 %, beyond the last bracket, which
  // ends at 30.
  share.firstChild().setNodeValue("0.35");
  messages.clear();
  frmECAS reread;
  // Unlike a value outside its box, this share still loads, but without a factor, without an ECAS,
  // and with one message naming "35,0 %".
  ASSERT_TRUE(reread.XMLLoad(conn, 4, *doc, QStringLiteral("1.0")));
  EXPECT_FALSE(reread.Tool()->TF());
  EXPECT_FALSE(reread.GetECAS());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("35,0 %")));
}

// ---- Report -------------------------------------------------------------------------------

TEST_F(TrafficWindow, ReportTablesHoldTheTrafficLanesAndClassification) {
  QTemporaryDir userData;
  // The report database lives in a temporary user-data folder, which is reset at the end of the
  // test.
  setUserDataFolder(userData.path());
  SetUpNational(20.0, 5000, 2000);
  EnterDirect(Inputs{});
  Click(window->cmdTFClassification);
  Type(Row(QStringLiteral("Camion porteur 2 essieux")).nmbNbTrucks, QStringLiteral("120"));
  Type(Row(QStringLiteral("Semi-remorque 5 essieux")).nmbNbTrucks, QStringLiteral("80"));
  Click(window->cmdBack);
  Click(window->optNbLanes[2]);
  Click(window->optLaneOf[0][2]);

  core::Connection report = report::OpenReportDatabase();
  report::ReportWriteHeader(report, report::ReportHeader{QStringLiteral("ROULIERE2.db"), QStringLiteral("trafic.rou"), 0});
  // −1 marks the traffic analysis section as selected, the same convention the report tables use
  // for flags.
  core::Execute(report, "UPDATE SelectionSections SET AnalyseTrafic = -1");
  // Writes the synthesis, the lanes and the classification into the report's tables.
  window->DBPrint(report);

  const Axlon::ECASTool& t = *window->Tool();
  const core::RowSet synthesis = core::OpenReadOnly(report, "SELECT * FROM TraficLourdSynthese");
  ASSERT_EQ(synthesis.RowCount(), 1);
  EXPECT_EQ(synthesis.Value(0, "AnneeComptage").toInt(), 2023);
  EXPECT_EQ(synthesis.Value(0, "AnneeProjet").toInt(), 2025);
  EXPECT_EQ(synthesis.Value(0, "DJMAComptage").toDouble(), 1000.0);
  EXPECT_EQ(synthesis.Value(0, "DJMAProjet").toDouble(), t.ProjectTrafic());
  // The report stores growth and heavy-vehicle share in per cent.
  EXPECT_FLOAT_EQ(synthesis.Value(0, "g").toFloat(), 3.0f);
  EXPECT_FLOAT_EQ(synthesis.Value(0, "FracVL").toFloat(), 10.0f);
  EXPECT_EQ(synthesis.Value(0, "MethodeTF").toString(), QStringLiteral("(Comptage avec classification)"));
  // The design ECAS in millions, and its yearly value, which is the design ECAS divided by the
  // 20-year life.
  EXPECT_EQ(synthesis.Value(0, "ECAS").toDouble(), *t.ECAS() / 1e6);
  EXPECT_DOUBLE_EQ(synthesis.Value(0, "ECASannuel").toDouble(), *t.ECAS() / 1e6 / 20.0);
  EXPECT_EQ(synthesis.Value(0, "NbVoies").toInt(), 2);
  EXPECT_EQ(synthesis.Value(0, "FaibleTrafic").toInt(), window->LowTraficNorm() ? -1 : 0);

  // Lane 1 of direction 1 across the road to lane 1 of direction 2.
  const core::RowSet lanes = core::OpenReadOnly(report, "SELECT * FROM TraficLourdVoies ORDER BY rowid");
  ASSERT_EQ(lanes.RowCount(), 4);
  // Rows run across the road: direction 1 lanes 1 and 2, then direction 2 lanes 2 and 1, numbered
  // 1 to 4.
  const std::pair<std::int16_t, std::int16_t> order[] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  for (int r = 0; r < 4; ++r) {
    const Axlon::ECASLane& lane = t.Direction(order[r].first).Lane(order[r].second);
    EXPECT_EQ(lanes.Value(r, "NoVoie").toInt(), r + 1);
    EXPECT_EQ(lanes.Value(r, "LaneTrafic").toDouble(), lane.LaneTrafic());
    EXPECT_EQ(lanes.Value(r, "ECASVoie").toDouble(), *lane.LaneECAS() / 1e6);
    // The design lane chosen earlier, direction 1 lane 2, is the second row.
    EXPECT_EQ(lanes.Value(r, "Selection").toInt(), r == 1 ? -1 : 0) << r;
  }
  const core::RowSet trucks = core::OpenReadOnly(report, "SELECT * FROM TraficLourdClassification ORDER BY rowid");
  ASSERT_EQ(trucks.RowCount(), 2);
  EXPECT_EQ(trucks.Value(0, "TypeVL").toString(), QStringLiteral("Camion porteur 2 essieux"));
  EXPECT_EQ(trucks.Value(0, "NbVL").toInt(), 120);
  // The row total is the count times the factor: 80 × 1.4 = 112.
  EXPECT_FLOAT_EQ(trucks.Value(1, "TFTotal").toFloat(), 80 * 1.4f);
  const core::RowSet flags = core::OpenReadOnly(report, "SELECT ClassificationVL FROM SelectionSections");
  EXPECT_EQ(flags.Value(0, "ClassificationVL").toInt(), -1);

  // With the most loaded lane, that lane is the design lane (the first of the most
  // loaded, as the tool takes it): the report never says that no lane was designed for.
  Click(window->optLane);
  // The three tables are emptied before printing again, so the new rows are the only rows read.
  for (const char* table : {"TraficLourdSynthese", "TraficLourdVoies", "TraficLourdClassification"})
    core::Execute(report, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
  window->DBPrint(report);
  const core::RowSet mostLoaded = core::OpenReadOnly(report, "SELECT * FROM TraficLourdVoies ORDER BY rowid");
  ASSERT_EQ(mostLoaded.RowCount(), 4);
  // The first of the most loaded in the tool's order: direction 1, then direction 2,
  // each from its lane 1.
  std::pair<std::int16_t, std::int16_t> design{0, 0};
  double most = 0.0;
  for (std::int16_t d = 1; d <= 2; ++d) {
    for (std::int16_t j = 1; j <= 2; ++j) {
      if (*t.Direction(d).Lane(j).LaneECAS() > most) {
        most = *t.Direction(d).Lane(j).LaneECAS();
        design = {d, j};
      }
    }
  }
  int designRow = -1;
  for (int r = 0; r < 4; ++r) {
    if (order[r] == design) designRow = r;
  }
  ASSERT_GE(designRow, 0);
  // The design ECAS must be that maximum.
  EXPECT_DOUBLE_EQ(most, *t.ECAS());
  for (int r = 0; r < 4; ++r) EXPECT_EQ(mostLoaded.Value(r, "Selection").toInt(), r == designRow ? -1 : 0) << r;
  core::CloseDatabase(report);

  // The report template's traffic section is rendered from the report database, exported as a PDF,
  // and its text extracted by pdftotext to check the headings and names.
  const report::ReportContent content =
      report::RenderReportFile(QStringLiteral(ROULIERE_SOURCE_DIR "/data/Rpt/RapportRouliere.html"),
                               report::ReportDatabasePath(), report::ReportFolder(), QStringLiteral("trafic"));
  const QString pdf = test_support::ScreensFolder() + QStringLiteral("/rapport-trafic.pdf");
  EXPECT_GE(report::ExportReportPdf(content, pdf), 1);
  const QString text = test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Analyse du trafic lourd")));
  EXPECT_TRUE(text.contains(QStringLiteral("Camion porteur 2 essieux")));
  EXPECT_TRUE(text.contains(QStringLiteral("(Comptage avec"))) << text.toStdString();
  setUserDataFolder(QString());
}

TEST_F(TrafficWindow, ReportOfADirectFactorAndOfNoDesignTraffic) {
  QTemporaryDir userData;
  setUserDataFolder(userData.path());
  // No design life, so there is no calculation, and direct entry leaves no classification.
  SetUpNational(std::nullopt);
  Click(window->optTF[2]);
  core::Connection report = report::OpenReportDatabase();
  report::ReportWriteHeader(report, report::ReportHeader{});
  window->DBPrint(report);
  const core::RowSet synthesis = core::OpenReadOnly(report, "SELECT * FROM TraficLourdSynthese");
  ASSERT_EQ(synthesis.RowCount(), 1);
  EXPECT_EQ(synthesis.Value(0, "MethodeTF").toString(), QStringLiteral("(Saisie directe)"));
  // Every column that depends on the calculation is null rather than zero.
  for (const char* column : {"ECAS", "ECASannuel", "DureeVie", "fa", "DJMAProjete", "DJMACorrige"})
    EXPECT_TRUE(synthesis.Value(0, column).isNull()) << column;
  EXPECT_EQ(core::OpenReadOnly(report, "SELECT * FROM TraficLourdClassification").RowCount(), 0);
  EXPECT_EQ(core::OpenReadOnly(report, "SELECT ClassificationVL FROM SelectionSections").Value(0, 0).toInt(), 0);
  const core::RowSet lanes = core::OpenReadOnly(report, "SELECT * FROM TraficLourdVoies");
  // One lane per direction gives two rows; neither has an ECAS, and neither is selected.
  ASSERT_EQ(lanes.RowCount(), 2);
  EXPECT_TRUE(lanes.Value(0, "ECASVoie").isNull());
  EXPECT_EQ(lanes.Value(0, "Selection").toInt(), 0);
  core::CloseDatabase(report);
  setUserDataFolder(QString());
}

}  // namespace
