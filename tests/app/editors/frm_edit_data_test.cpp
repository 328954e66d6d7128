// The advanced-parameter editor, driven as a user does on a project's working copy of
// the materials table.
#include "editors/frm_edit_data.h"

#include <QApplication>
#include <QLabel>
#include <QCloseEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/storage/db_fixture.h"
#include "controls/reason_balloon.h"
#include "core/storage/database.h"
#include "core/storage/profile_file.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "grid_typing.h"
#include "app/shell/settings_fixture.h"
#include "editors/material_rules.h"
#include "editors/materials_grid.h"
#include "support/screens.h"

namespace {

constexpr int kWindow = 1;  // the project window number of the working copy

// One material whose every bound is consistent, so that each case changes only what it
// is about.
const char* const kMaterialRow = R"(
INSERT INTO Materiaux (Cle, Materiau, Description, Couches, Editions, HMin, HInitial, HMax, Hincrement, Poisson,
  MVsecInitial, FrEauInitial, CoutUnitaire, UnitesCout, AASHTO1993, Modele, MRMin, MRMax, FMRMin, FMRInitial,
  FMRMax, FAS, K0, K1, K2, K3, K4, Cvalue, aMin, aMax, Ka, Kb, m, PrEffective, Gel1994, FS, IL, Gel2005, OptKf,
  OptKu, Kf, Ku, SPomin, SPoInitial, SPomax, aSPmin, aSPInitial, aSPmax, ksMin, ksInitial, ksMax, SsMin,
  SsInitial, SsMax, VbeMin, VbeInitial, VbeMax, MVsolidesMin, MVsolidesInitial, MVsolidesMax, Cms, KappaKu,
  KappaKf, Chi, Eta, SrCritique, Tf, Lfmin, nmin, nmax)
VALUES ('M1', 'Matériau d''essai', 'Une description', '2', NULL, 50, 100, 300, 5, 0.35,
  2.2, 0.05, 20, '$/tonne', 1, 30, 100, 5000, 0.5, 1,
  1.5, 1, 0.5, 4, 0.03, 1, 0, 1, 0.2, 0.44, 0.39, 1.78, 0.8, 0.5, 0, 1, 0, 1, 1,
  1, 2, 1.5, 0.5, 1, 2, 0.1, 0.2, 0.3, 2, 2.5, 3, 1,
  5, 10, 0.05, 0.1, 0.15, 2.6, 2.7, 2.8, 0.8, 1,
  1, 0.5, 0.5, 1, -0.5, 1000, 0.2, 0.4);
INSERT INTO Materiaux (Cle, Materiau, HMin, HInitial, HMax, FMRMin, FMRMax, Lfmin)
VALUES ('M2', 'Autre matériau', 20, 60, 90, 0.25, 2, 250.25);
)";

// The suite's database: the schema and the two materials, opened once.
class EditDataTest : public SettingsFixture {
 protected:
  static void SetUpTestSuite() {
    dbDir_ = new QTemporaryDir;
    conn_ = core::OpenDatabase(dbtest::MakeDatabase(*dbDir_, QString::fromUtf8(kMaterialRow)));
  }
  static void TearDownTestSuite() {
    core::CloseDatabase(conn_);
    delete dbDir_;
    dbDir_ = nullptr;
  }

  void SetUp() override {
    SettingsFixture::SetUp();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    core::CreateMaterialsCopy(conn_, kWindow);  // a fresh copy for every test
    previousHandler_ = setMessageHandler([this](const MessageRequest& r) {
      messages_ << r.text;
      return MsgResult::Ok;
    });
  }
  void TearDown() override {
    setMessageHandler(previousHandler_);
    QLocale::setDefault(QLocale::c());
    SettingsFixture::TearDown();
  }

  static void SetCell(const QString& key, const QString& column, const QVariant& value) {
    core::Execute(conn_, QStringLiteral("UPDATE Materiaux1 SET %1 = ? WHERE Cle = ?").arg(core::QuoteName(column)),
                  {value, key});
  }
  // What the working table holds.
  static QVariant Stored(const QString& key, const QString& column) {
    QSqlQuery q(conn_->Db());
    q.prepare(QStringLiteral("SELECT %1 FROM Materiaux1 WHERE Cle = ?").arg(core::QuoteName(column)));
    q.addBindValue(key);
    EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    return q.value(0);
  }

  // A window over the given materials, shown, as the project editor opens it.
  QPointer<frmEditData> OpenEditor(const QString& fields, const QStringList& keys = {"M1"},
                                   const QString& titre1 = "a", const QString& titre2 = "Coefficient structural",
                                   const QString& message = "") {
    auto* w = new frmEditData;
    w->setFieldsList(fields);
    w->setTitre1(titre1);
    w->setTitre2(titre2);
    w->setMessage(message);
    w->DataSourceSet(core::SelectMaterialsOfProject(conn_, kWindow, keys));
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QApplication::setActiveWindow(w);
    return w;
  }
  static int Column(frmEditData* w, const QString& name) { return w->Model()->ColumnOf(name); }
  // The row of a material in the grid.
  static int Row(frmEditData* w, const QString& key) {
    for (int r = 0; r < w->Model()->rowCount(); ++r)
      if (w->Model()->Rows()->Value(r, "Cle").toString() == key) return r;
    return -1;
  }
  static void Close(QPointer<frmEditData>& w) {
    if (w) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static QTemporaryDir* dbDir_;
  static core::Connection conn_;
  QStringList messages_;
  MessageHandler previousHandler_;
};

QTemporaryDir* EditDataTest::dbDir_ = nullptr;
core::Connection EditDataTest::conn_;

// ---- The rules, typed into the cell editor ----------------------------------------------

struct RuleCase {
  const char* column;
  const char* typed;  // French locale
  bool accepted;
  std::vector<std::pair<const char*, QVariant>> row = {};  // the row's cells before the edit
};

void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.column << " \"" << c.typed << "\"";
  for (const auto& [column, value] : c.row) *os << " " << column << "=" << value.toString().toStdString();
}

const QVariant kEmpty;  // a null cell

const std::vector<RuleCase> kRuleCases = {
    {"Modele", "40", true},
    {"Modele", "10", true},
    {"Modele", "30", true, {{"Modele", 10}}},
    {"Modele", "25", false},
    {"Modele", "", false},
    {"Modele", "abc", false},
    // Modulus bounds: with no partner, any positive number; else the partner bounds it.
    {"MRMin", "0", false, {{"MRMax", kEmpty}}},
    {"MRMin", "0,0001", true, {{"MRMax", kEmpty}}},
    {"MRMin", "", true, {{"MRMax", kEmpty}}},
    // The design refuses a modulus bound of 0 whatever the row's MRmax.
    {"MRMin", "0", false},
    {"MRMin", "0,0001", true},
    {"MRMin", "5000", true},
    {"MRMin", "5000,5", false},
    {"MRMin", "-1", false},
    {"MRMin", "", true},
    {"MRMin", "10", false, {{"MRMax", "abc"}}},
    {"MRMin", "", true, {{"MRMax", "abc"}}},
    // Without MRmin the design takes 1 MPa for it: MRmax goes no lower.
    {"MRMax", "0", false, {{"MRMin", kEmpty}}},
    {"MRMax", "0,9999", false, {{"MRMin", kEmpty}}},
    {"MRMax", "1", true, {{"MRMin", kEmpty}}},
    {"MRMax", "100", true},
    {"MRMax", "99,9", false},
    {"MRMax", "1E300", true},
    {"MRMax", "", true},
    {"FAS", "-1", true},
    {"FAS", "2", true},
    {"FAS", "-1,0001", false},
    {"FAS", "2,0001", false},
    {"FAS", "", false},
    {"FMRMin", "0,0001", true},
    {"FMRMin", "1", true},
    {"FMRMin", "0", false},
    {"FMRMin", "1,01", false},
    {"FMRInitial", "0,5", true},
    {"FMRInitial", "1,5", true},
    {"FMRInitial", "0,49", false},
    {"FMRInitial", "1,51", false},
    {"FMRInitial", "1,2", false, {{"FMRMin", kEmpty}}},
    {"FMRInitial", "1,2", false, {{"FMRMax", "abc"}}},
    {"FMRMax", "1", true},
    {"FMRMax", "0,99", false},
    // A limit up to the initial value (beyond, the project's layers judge the row).
    {"FMRMax", "1,2", true, {{"FMRInitial", 1.2}}},
    {"FMRMin", "0,8", true, {{"FMRInitial", 0.8}}},
    {"K0", "0", true},
    {"K0", "-0,1", false},
    {"K1", "0,1", true},
    {"K1", "0,09", false},
    {"K2", "-5", true},
    {"K2", "", true, {{"Modele", 20}}},
    {"K2", "", false},
    {"K2", "", false, {{"Modele", kEmpty}}},
    {"K2", "x", false},
    {"K3", "-3,5", true},
    {"K3", "", false, {{"Modele", 10}}},
    {"K3", "", true},
    {"K3", "", true, {{"Modele", kEmpty}}},
    {"K4", "", true, {{"K4", 3}}},
    {"K4", "7", true},
    {"K4", "a", false},
    {"Cvalue", "0,0001", true},
    {"Cvalue", "0", false},
    {"aMin", "0", false, {{"aMax", kEmpty}}},
    {"aMin", "0,0001", true, {{"aMax", kEmpty}}},
    {"aMin", "", true, {{"aMax", kEmpty}}},
    {"aMin", "0", true},
    {"aMin", "0,44", true},
    {"aMin", "0,45", false},
    {"aMax", "0", false, {{"aMin", kEmpty}}},
    {"aMax", "0,0001", true, {{"aMin", kEmpty}}},
    {"aMax", "0,2", true},
    {"aMax", "0,19", false},
    {"aMax", "", true},
    {"Ka", "1,5", true},
    {"Ka", "", true, {{"Couches", "8"}}},
    {"Ka", "", true, {{"AASHTO1993", -1}}},
    {"Ka", "", true, {{"AASHTO1993", 0}}},
    {"Ka", "", false},
    {"Kb", "-2", true},
    {"Kb", "", false, {{"AASHTO1993", 2}}},
    {"m", "0", true},
    {"m", "1", true},
    {"m", "1,0001", false},
    {"m", "-0,0001", false},
    {"HMin", "0,001", true},
    {"HMin", "100", true},
    {"HMin", "0,0009", false},
    {"HMin", "100,1", false},
    {"HMin", "10", false, {{"HInitial", kEmpty}}},
    {"HInitial", "50", true},
    {"HInitial", "300", true},
    {"HInitial", "49", false},
    {"HInitial", "301", false},
    {"HMax", "100", true},
    {"HMax", "99", false},
    {"Hincrement", "0,1", true},
    {"Hincrement", "0,09", false},
    {"PrEffective", "-3", true},
    {"PrEffective", "", false},
    // The design takes the stress point's depth in hundredths as a 32-bit whole number.
    {"PrEffective", "21474836", true},
    {"PrEffective", "-21474837", false},
    // Every number but the two modulus bounds is kept in single precision.
    {"K2", "1E39", false},
    {"HMax", "3E38", true},
    {"HMax", "1E39", false},
    {"FS", "0", true},
    {"FS", "2", true},
    {"FS", "2,01", false},
    {"CoutUnitaire", "0", true},
    {"CoutUnitaire", "-0,01", false},
    {"UnitesCout", "$/M2", true},
    {"UnitesCout", "$/m3", true},
    {"UnitesCout", "$/TONNE", true},
    {"UnitesCout", "$/m", false},
    {"UnitesCout", "", false},
    {"MVsecInitial", "0,005", true},
    // Up to the solids' initial density (the project's layers hold it to their minimum).
    {"MVsecInitial", "2,6", true},
    {"MVsecInitial", "2,7", true, {{"MVsolidesMin", 2.7}}},
    {"MVsecInitial", "0,004", false},
    {"MVsecInitial", "2,71", false},
    {"MVsolidesMin", "2,2", true},
    {"MVsolidesMin", "2,19", false},
    {"MVsolidesMin", "2,71", false},
    {"MVsolidesInitial", "2,8", true},
    {"MVsolidesInitial", "2,81", false},
    {"MVsolidesMax", "25", true},
    {"MVsolidesMax", "25,1", false},
    {"MVsolidesMax", "2,69", false},
    {"Lfmin", "0", true},
    {"Lfmin", "-1", false},
    {"Lfmin", "92779", true},  // above water's own: a floor the simulation still takes
    {"Lfmin", "1e39", false},  // beyond what the layer keeps (a single)
    {"nmin", "0", true},
    {"nmin", "0,41", false},
    {"nmax", "1", true},
    {"nmax", "1,01", false},
    {"nmax", "0,19", false},
    {"Poisson", "0", true},
    {"Poisson", "0,5", true},
    {"Poisson", "0,51", false},
    // A water content is a fraction: more than 1 would break every later layer.
    {"FrEauInitial", "0", true},
    {"FrEauInitial", "1", true},
    {"FrEauInitial", "1,01", false},
    {"FrEauInitial", "25", false},
    {"VbeMin", "0", true},
    {"VbeMin", "0,11", false},
    {"VbeInitial", "0,15", true},
    {"VbeInitial", "0,16", false},
    {"VbeMax", "1", true},
    {"VbeMax", "1,1", false},
    {"SsMin", "0,0001", true},
    {"SsMin", "0", false},
    {"SsMin", "5,1", false},
    {"SsInitial", "10", true},
    {"SsInitial", "0,9", false},
    {"SsMax", "150", true},
    {"SsMax", "151", false},
    {"SPomin", "0", true},
    {"SPomin", "1,1", false},
    {"SPoInitial", "2", true},
    {"SPoInitial", "0,4", false},
    {"SPomax", "25", true},
    {"SPomax", "26", false},
    {"aSPmin", "0,2", true},
    {"aSPmin", "-0,1", false},
    {"aSPInitial", "0,1", true},
    {"aSPInitial", "0,31", false},
    {"aSPmax", "25", true},
    {"aSPmax", "0,19", false},
    // The simulation refuses a heat capacity of 0.
    {"Cms", "0", false},
    {"Cms", "0,0001", true},
    {"Cms", "-1", false},
    // A conductivity model without a stored conductivity must compute it (1 to 6).
    {"OptKu", "6", true, {{"Ku", kEmpty}}},
    {"OptKu", "0", false, {{"Ku", kEmpty}}},
    {"OptKu", "", false, {{"Ku", kEmpty}}},
    {"OptKu", "6,5", false, {{"Ku", kEmpty}}},
    {"OptKu", "0", true},
    // The frost simulation computes with a model of each conductivity, always.
    {"OptKu", "", false},
    {"OptKf", "", false},
    {"OptKu", "7", false},
    {"OptKu", "2,5", true},  // a whole-number column keeps the nearest whole number, to even
    {"OptKf", "3,5", true},
    {"Ku", "0", true},
    {"Ku", "-1", false},
    {"Ku", "", false, {{"OptKu", 0}}},
    {"Ku", "", true, {{"OptKu", 2}}},
    {"OptKf", "1", true, {{"Kf", kEmpty}, {"OptKf", 2}}},
    {"OptKf", "0", false, {{"Kf", kEmpty}}},
    {"OptKf", "0", true},
    {"Kf", "", false, {{"OptKf", 0}}},
    {"Kf", "", true},
    {"ksMin", "0", true},
    {"ksMin", "2,6", false},
    {"ksInitial", "3", true},
    {"ksInitial", "1,9", false},
    {"ksMax", "25", true},
    {"ksMax", "2,4", false},
    {"KappaKu", "0,0001", true},
    {"KappaKu", "25", true},
    {"KappaKu", "0", false},
    {"KappaKu", "25,1", false},
    {"KappaKu", "", false, {{"OptKu", 3}}},
    {"KappaKu", "", false, {{"OptKu", 3.6}}},  // taken as 4
    {"KappaKu", "", true, {{"OptKu", 2}}},
    {"KappaKu", "", true, {{"OptKu", 2.4}}},  // taken as 2
    {"KappaKf", "", false, {{"OptKf", 4}}},
    {"KappaKf", "", true},
    {"Chi", "25", true},
    {"Chi", "", false, {{"OptKu", 4}}},
    {"Chi", "", false, {{"OptKf", 4}}},
    {"Chi", "", true},
    {"Eta", "0,00009", false},
    {"Eta", "0,0001", true},
    {"SrCritique", "0", true},
    {"SrCritique", "10", true},
    {"SrCritique", "10,1", false},
    {"Tf", "-1", true},
    {"Tf", "0", true},
    {"Tf", "0,1", false},
    {"Tf", "-1,1", false},
    {"AASHTO1993", "-1", true},
    {"AASHTO1993", "0", true},
    {"AASHTO1993", "2", true},
    {"AASHTO1993", "3", false},
    {"AASHTO1993", "1,5", false},
    {"Gel1994", "-1", true},
    {"Gel1994", "1", true},
    {"Gel1994", "2", false},
    {"Gel2005", "2", true},
    {"Gel2005", "0", false},
    // Columns without a rule.
    {"Description", "x", false},
    {"Couches", "8", false},
    {"IL", "1", false},
    // A unit cost no material has: what a project file could not hold either.
    {"CoutUnitaire", "100000", true},
    {"CoutUnitaire", "1e9", false},
    // A column without an upper (lower) limit takes what becomes the largest single, the
    // text a layer saves it as, and refuses what would become an infinite one.
    {"Lfmin", "3,4028235E+38", true},
    {"Lfmin", "3,4028236E+38", false},
    {"Ka", "-3,4028235E+38", true},
};

class MaterialRules : public EditDataTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(MaterialRules, TypedValueIsStoredOnlyWhenItsRuleAcceptsIt) {
  const RuleCase& c = GetParam();
  const QString column = QString::fromLatin1(c.column);
  for (const auto& [name, value] : c.row) SetCell("M1", QString::fromLatin1(name), value);
  const QVariant before = Stored("M1", column);

  QPointer<frmEditData> w = OpenEditor(column);
  QSignalSpy changes(w.data(), &frmEditData::GridChange);
  auto* delegate = qobject_cast<shell::MaterialCellDelegate*>(w->dtgrdMaterials->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  QSignalSpy beeps(delegate, &shell::MaterialCellDelegate::refused);
  const int col = Column(w, column);
  ASSERT_GE(col, 0);
  ASSERT_FALSE(w->dtgrdMaterials->isColumnHidden(col));
  ASSERT_TRUE(gridtest::TypeIntoCell(w->dtgrdMaterials, 0, col, QString::fromUtf8(c.typed)));

  const QVariant after = Stored("M1", column);
  const QVariant log = Stored("M1", "Editions");
  if (c.accepted) {
    EXPECT_EQ(beeps.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), "M1");
    EXPECT_EQ(changes.at(0).at(1).toString(), w->Model()->ColumnName(col));
    EXPECT_EQ(log.toString(), w->Model()->ColumnName(col));
    const QString typed = QString::fromUtf8(c.typed);
    if (column == "UnitesCout") {
      EXPECT_EQ(after.toString(), typed);
    } else if (typed.isEmpty()) {
      EXPECT_TRUE(after.isNull()) << after.toString().toStdString();
    } else {
      const double number = *shell::LocaleNumber(typed);
      // The whole-number columns of the table.
      const bool whole = QStringList{"Modele", "AASHTO1993", "Gel1994", "Gel2005", "OptKu", "OptKf"}.contains(column);
      EXPECT_EQ(after.toDouble(), whole ? std::nearbyint(number) : number);
    }
  } else {
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(log.isNull()) << log.toString().toStdString();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
  Close(w);
}

INSTANTIATE_TEST_SUITE_P(EveryRuleLine, MaterialRules, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                           return std::string(info.param.column) + "_" + std::to_string(info.index);
                         });

// A refused value beeps, keeps the cell as it was and says why at the cell, with the
// bound it passed.
TEST_F(EditDataTest, ARefusedValueSaysWhyAtTheCell) {
  struct Refusal {
    const char* column;
    const char* typed;
    const char* reason;
    std::vector<std::pair<const char*, QVariant>> row = {};
  };
  const Refusal refusals[] = {
      {"FAS", "abc", "Nombre attendu"},
      {"FAS", "", "Valeur requise"},
      {"K0", "-5", "Valeur refusée : le minimum est 0"},
      {"FAS", "2,5", "Valeur refusée : le maximum est 2"},
      {"Modele", "99", "Valeur refusée : valeurs admises 10, 20, 30 ou 40"},
      {"MRMin", "6000", "Valeur refusée : le maximum est 5\u202f000 (MRmax)"},
      {"MRMax", "50", "Valeur refusée : le minimum est 100 (MRmin)"},
      {"MRMin", "0", "Valeur refusée : le minimum est 0,0001", {{"MRMax", kEmpty}}},
      {"HMin", "10", "Valeur refusée : la colonne HInitial de cette ligne ne contient pas de nombre",
       {{"HInitial", kEmpty}}},
    {"OptKu", "", "Valeur requise : la simulation du gel calcule la conductivité d'après ce modèle"},
    // A bound another cell gives, or the value the design takes for it when it is empty,
    // is named by what gives it.
    {"OptKu", "0", "Valeur refusée : le minimum est 1 (Ku est vide : le modèle 0 prend sa valeur)", {{"Ku", kEmpty}}},
    {"Ku", "", "Valeur requise : OptKu vaut 0, le modèle qui prend la conductivité inscrite ici", {{"OptKu", 0}}},
    // A coefficient of a conductivity model is named with the model that needs it.
    {"KappaKu", "", "Valeur requise : OptKu vaut 3, le modèle qui calcule kr avec KappaKu", {{"OptKu", 3}}},
    {"KappaKf", "", "Valeur requise : OptKf vaut 4, le modèle qui calcule kr avec KappaKf", {{"OptKf", 4}}},
    {"Chi", "", "Valeur requise : OptKf vaut 4, le modèle qui calcule ksec avec Chi et Eta", {{"OptKf", 4}}},
    {"Eta", "", "Valeur requise : OptKu et OptKf valent 4, le modèle qui calcule ksec avec Chi et Eta",
     {{"OptKu", 4}, {"OptKf", 4}}},
    // What would refuse a bound of 0.
    {"MRMin", "0", "Valeur refusée : la valeur doit dépasser 0 (une couche du calcul AASHTO ne prend pas un module "
                   "minimal nul)"},
    {"MRMax", "0,5", "Valeur refusée : le minimum est 1 (valeur que le calcul prend pour MRmin vide)",
     {{"MRMin", kEmpty}}},
    {"aMin", "3,4028234E+38", "Valeur refusée : le maximum est 3,402822E+38 (valeur que le calcul prend pour aMax vide)",
     {{"aMax", kEmpty}}},
    // The largest single is named as a value is compared with it, with a single's digits.
    {"Lfmin", "3,4028236E+38", "Valeur refusée : le maximum est 3,4028235E+38"},
    {"Ka", "-3,4028236E+38", "Valeur refusée : le minimum est -3,4028235E+38"},
    // A layer's box and what a layer's single holds bound a value the table does not.
    {"MVsecInitial", "11", "Valeur refusée : le maximum est 10 (case de la masse volumique sèche d'une couche)",
     {{"MVsolidesMax", 25.0}, {"MVsolidesInitial", 12.0}}},
    {"Cms", "1E+38", "Valeur refusée : le maximum est 3,4028235E+37 (une couche de 10 t/m³ n'aurait plus une capacité "
                     "calorifique que le calcul peut tenir)"},
      {"UnitesCout", "$/m", "Unité attendue : $/tonne, $/m2 ou $/m3"},
      {"Description", "x", "Cette colonne ne peut pas être modifiée ici"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(std::string(r.column) + " \"" + r.typed + "\"");
    core::CreateMaterialsCopy(conn_, kWindow);
    const QString column = QString::fromLatin1(r.column);
    for (const auto& [name, value] : r.row) SetCell("M1", QString::fromLatin1(name), value);
    const QVariant before = Stored("M1", column);
    QPointer<frmEditData> w = OpenEditor(column);
    QSignalSpy changes(w.data(), &frmEditData::GridChange);
    const int col = Column(w, column);
    ASSERT_GE(col, 0);
    ASSERT_TRUE(gridtest::TypeIntoCell(w->dtgrdMaterials, 0, col, QString::fromUtf8(r.typed)));
    QApplication::processEvents();  // the reason shows once the edit is over

    EXPECT_EQ(Stored("M1", column), before);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(controls::ShownReason().toStdString(), std::string(r.reason));
    // Under the grid: over no cell the next click may be meant for.
    EXPECT_EQ(controls::ReasonWidget(), w->dtgrdMaterials);
    const QLabel* balloon = w->findChild<QLabel*>(QStringLiteral("reasonBalloon"));
    ASSERT_NE(balloon, nullptr);
    const QWidget* grid = w->dtgrdMaterials;
    EXPECT_GE(balloon->geometry().top(), grid->mapToGlobal(QPoint(0, grid->height())).y());
    EXPECT_EQ(w->dtgrdMaterials->currentIndex(), w->Model()->index(0, col));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    Close(w);
  }
}

// A value that reaches a material row by another door than the grid (the database, a
// project file) is held to the rule of its column as the text it reads as.
TEST(StoredMaterialValues, AreJudgedAsTheTextTheyReadAs) {
  const struct {
    const char* column;
    QVariant value;
    const char* reason;  // nullptr: kept
  } cases[] = {
      {"UnitesCout", QStringLiteral("$/m2"), nullptr},
      {"UnitesCout", QStringLiteral("$/TONNE"), nullptr},
      {"UnitesCout", QStringLiteral("$/m"), "Unité attendue : $/tonne, $/m2 ou $/m3"},
      {"UnitesCout", QVariant(3.0), "Unité attendue : $/tonne, $/m2 ou $/m3"},
      {"FAS", QVariant(2.0), nullptr},
      {"FAS", QStringLiteral("1.5"), nullptr},  // a number kept as a text, with a point
      {"FAS", QVariant(2.5), "Valeur refusée : le maximum est 2"},
      {"Lfmin", QStringLiteral("3.4028235E+38"), nullptr},  // the largest single, as a layer saves it
      {"Description", QStringLiteral("x"), nullptr},  // a column without a rule
  };
  const shell::MaterialRowValue row = [](const QString&) { return QVariant(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
    const std::optional<QString> why = shell::MaterialStoredValueRefusal(QString::fromLatin1(c.column), c.value, row);
    if (c.reason == nullptr) {
      EXPECT_FALSE(why) << why->toStdString();
    } else {
      ASSERT_TRUE(why);
      EXPECT_EQ(*why, QString::fromUtf8(c.reason));
    }
  }
}

// ---- Window ------------------------------------------------------------------------------

TEST_F(EditDataTest, ShowsTheListedColumnsInTableOrderUnderItsCaption) {
  QPointer<frmEditData> w = OpenEditor("Ka,Kb,amin,amax");
  EXPECT_EQ(w->FieldsList(), "Cle,Materiau,Ka,Kb,amin,amax");
  EXPECT_EQ(w->windowTitle(), "Paramètres avancés: a Coefficient structural");
  QStringList visible;
  for (int c = 0; c < w->Model()->columnCount(); ++c)
    if (!w->dtgrdMaterials->isColumnHidden(c)) visible << w->Model()->ColumnName(c);
  EXPECT_EQ(visible, QStringList({"Materiau", "aMin", "aMax", "Ka", "Kb"}));
  const int material = Column(w, "Materiau");
  EXPECT_EQ(w->dtgrdMaterials->columnWidth(material), shell::TwipsToPixelsX(w, 3000));
  EXPECT_FALSE(w->Model()->flags(w->Model()->index(0, material)) & Qt::ItemIsEditable);
  EXPECT_EQ(gridtest::OpenEditor(w->dtgrdMaterials, 0, material), nullptr);
  // A tool window without minimise and maximise.
  const Qt::WindowFlags flags = w->windowFlags();
  EXPECT_EQ(w->windowType(), Qt::Tool);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  Close(w);
}

TEST_F(EditDataTest, FieldsListGetsTheKeyAndNameInFront) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ka,Kb,amin,amax", "Cle,Materiau,Ka,Kb,amin,amax"},
      {"materiau, Ka", "Cle,materiau, Ka"},
      {"CLE,Ka", "Materiau,CLE,Ka"},
      {"Cle,Materiau,m", "Cle,Materiau,m"},
      {"", "Cle,Materiau,"},
  };
  frmEditData w;
  for (const auto& [given, stored] : cases) {
    w.setFieldsList(given);
    EXPECT_EQ(w.FieldsList(), stored) << given;
  }
}

TEST_F(EditDataTest, ExplanationHeightFollowsItsLines) {
  struct Case {
    const char* message;
    int twips;
    int shownLines;
  };
  const Case cases[] = {{"", 180, 1}, {"Une ligne", 360, 1}, {"Ligne 1\r\nLigne 2\r\nLigne 3", 720, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    QPointer<frmEditData> w = OpenEditor("m", {"M1"}, "m", "Drainage", QString::fromUtf8(c.message));
    EXPECT_EQ(w->ExplanationHeightTwips(), c.twips);
    EXPECT_EQ(w->txtExplanation->toPlainText().count('\n') + 1, c.shownLines);
    // Every line of the message is visible in the box's own font.
    EXPECT_GE(w->txtExplanation->height(), c.shownLines * w->txtExplanation->fontMetrics().lineSpacing());
    EXPECT_GE(w->txtExplanation->height(), shell::TwipsToPixelsY(w, c.twips));
    Close(w);
  }
}

TEST_F(EditDataTest, EditLogRecordsEachColumnOnce) {
  QPointer<frmEditData> w = OpenEditor("Ka,Kb,m");
  QTableView* grid = w->dtgrdMaterials;
  const std::pair<const char*, const char*> steps[] = {
      {"Ka", "Ka"}, {"Kb", "Ka, Kb"}, {"Ka", "Ka, Kb"}, {"m", "Ka, Kb, m"}, {"m", "Ka, Kb, m"}};
  double value = 0;
  for (const auto& [column, log] : steps) {
    value += 0.125;
    ASSERT_TRUE(gridtest::TypeIntoCell(grid, 0, Column(w, column), QLocale().toString(value)));
    EXPECT_EQ(Stored("M1", "Editions").toString(), log) << column;
  }
  Close(w);

  // A name is a whole item of the log: not any letter m in it, nor a name that is part of
  // a longer one.
  struct LogCase {
    const char* before;
    const char* column;
    const char* after;
  };
  const LogCase logs[] = {{"Ka, m", "m", "Ka, m"},
                          {"Ka", "m", "Ka, m"},
                          {"m", "m", "m"},
                          {"Ka, m, Kb", "m", "Ka, m, Kb"},
                          {"m, Ka", "m", "m, Ka"},
                          {"Materiau", "m", "Materiau, m"},
                          {"KappaKu", "Ka", "KappaKu, Ka"},
                          {"KappaKu, Kb", "Ka", "KappaKu, Kb, Ka"},
                          {"OptKu", "Ku", "OptKu, Ku"},
                          {"KappaKf", "Kf", "KappaKf, Kf"},
                          {"KappaKf, Kf", "Kf", "KappaKf, Kf"},
                          {"kf, OptKu", "Kf", "kf, OptKu"}};
  for (const LogCase& c : logs) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.column);
    SetCell("M1", "Editions", c.before);
    SetCell("M1", c.column, 0.5);
    QPointer<frmEditData> v = OpenEditor(c.column);
    ASSERT_TRUE(gridtest::TypeIntoCell(v->dtgrdMaterials, 0, Column(v, c.column), "0,75"));
    EXPECT_EQ(Stored("M1", "Editions").toString(), c.after);
    Close(v);
  }
}

// The reason of a refused cell covers no cell of the next row: a click there moves to the
// clicked cell, whose value is then typed there, the refused cell keeping its own.
TEST_F(EditDataTest, AClickAfterARefusalReachesTheCellClicked) {
  QPointer<frmEditData> w = OpenEditor("FMRMin,FMRMax", {"M1", "M2"});
  QTableView* grid = w->dtgrdMaterials;
  const QModelIndex refused = w->Model()->index(Row(w, "M1"), Column(w, "FMRMin"));
  const QVariant held = Stored("M1", "FMRMin");
  ASSERT_TRUE(gridtest::TypeIntoCell(grid, refused.row(), refused.column(), "5"));
  QApplication::processEvents();
  ASSERT_FALSE(controls::ShownReason().isEmpty());

  // Each cell of the next row, from the refused cell's column on, where a reason drawn
  // from the cell would lie: the click goes to what the user sees at that point.
  for (const char* column : {"FMRMin", "FMRMax"}) {
    SCOPED_TRACE(column);
    const QModelIndex clicked = w->Model()->index(Row(w, "M2"), Column(w, column));
    const QRect cell = grid->visualRect(clicked);
    for (const QPoint at : {cell.topLeft() + QPoint(4, 2), cell.center()}) {
      const QPoint point = grid->viewport()->mapToGlobal(at);
      QWidget* under = QApplication::widgetAt(point);
      ASSERT_NE(under, nullptr);
      EXPECT_EQ(under, grid->viewport()) << under->metaObject()->className() << " " << under->objectName().toStdString();
    }
  }
  const QModelIndex clicked = w->Model()->index(Row(w, "M2"), Column(w, "FMRMax"));
  const QPoint point = grid->viewport()->mapToGlobal(grid->visualRect(clicked).center());
  QWidget* under = QApplication::widgetAt(point);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(point));
  QApplication::processEvents();
  EXPECT_EQ(grid->currentIndex(), clicked);
  QTest::keyClick(grid, Qt::Key_F2);
  QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "1,5");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Stored("M2", "FMRMax").toDouble(), 1.5);
  EXPECT_EQ(Stored("M1", "FMRMin"), held);
  Close(w);
}

TEST_F(EditDataTest, AnAcceptedColumnTakesItsDisplayPatternOtherColumnsKeepTheirs) {
  QPointer<frmEditData> w = OpenEditor("FMRMin,Lfmin,HMax", {"M1", "M2"});
  auto shown = [&w](const char* key, const char* column) {
    return w->Model()->index(Row(w, key), Column(w, column)).data().toString();
  };
  EXPECT_EQ(shown("M2", "Lfmin"), "250,25");
  ASSERT_TRUE(gridtest::TypeIntoCell(w->dtgrdMaterials, Row(w, "M1"), Column(w, "FMRMin"), "0,123456"));
  ASSERT_TRUE(gridtest::TypeIntoCell(w->dtgrdMaterials, Row(w, "M1"), Column(w, "Lfmin"), "1234,56"));
  EXPECT_EQ(Stored("M1", "FMRMin").toDouble(), 0.123456);
  EXPECT_EQ(shown("M1", "FMRMin"), "0,1235");
  EXPECT_EQ(shown("M2", "FMRMin"), "0,25");
  EXPECT_EQ(shown("M1", "Lfmin"), "1234,6");
  EXPECT_EQ(shown("M2", "Lfmin"), "250,2");  // the whole column
  EXPECT_EQ(shown("M1", "HMax"), "300");
  // A number too large for the pattern's digits shows in its exponent form.
  ASSERT_TRUE(gridtest::TypeIntoCell(w->dtgrdMaterials, Row(w, "M1"), Column(w, "HMax"), "3,4E+38"));
  EXPECT_EQ(shown("M1", "HMax"), QLocale().toString(3.4e38, 'g', QLocale::FloatingPointShortest));
  // The editor shows the whole value, not the rounded display.
  QLineEdit* editor = gridtest::OpenEditor(w->dtgrdMaterials, Row(w, "M1"), Column(w, "FMRMin"));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "0,123456");
  QTest::keyClick(editor, Qt::Key_Escape);
  Close(w);
}

// The rows of the cell's picture that hold any ink: the text's height as drawn.
int InkHeight(QTableView* grid, const QModelIndex& index) {
  const QRect cell = grid->visualRect(index).adjusted(1, 1, -1, -1);
  const QImage picture = grid->viewport()->grab(cell).toImage();
  const int background = qGray(picture.pixel(picture.width() - 1, 0));
  int first = -1;
  int last = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (std::abs(qGray(picture.pixel(x, y)) - background) > 64) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

// A long number typed into a narrow column shows on one line of its cell: the column
// widens to it, and a column the user narrows again cuts it with an ellipsis, never
// breaking it over two lines that the row cannot show (« 3, » above « 4E… »).
TEST_F(EditDataTest, ALongValueShowsOnOneLineOfItsCell) {
  SetCell("M1", "aMax", kEmpty);
  QPointer<frmEditData> w = OpenEditor("aMin,aMax,MRmax,K4", {"M1", "M2"});
  QTableView* grid = w->dtgrdMaterials;
  const struct {
    const char* column;
    const char* typed;
  } cases[] = {{"aMin", "3,4E+38"}, {"MRmax", "1,79769313486231E+308"}, {"K4", "-3,4028E+38"}};
  const int line = grid->fontMetrics().height();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    const QModelIndex index = w->Model()->index(Row(w, "M1"), Column(w, c.column));
    const int before = grid->columnWidth(index.column());
    ASSERT_TRUE(gridtest::TypeIntoCell(grid, index.row(), index.column(), QString::fromUtf8(c.typed)));
    ASSERT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    ASSERT_EQ(controls::ShownReason(), QString());
    const QString shown = index.data().toString();
    ASSERT_EQ(shown.size(), QString::fromUtf8(c.typed).size()) << shown.toStdString();
    // Whole, in a column that grew to it.
    EXPECT_GT(grid->columnWidth(index.column()), before);
    EXPECT_GE(grid->visualRect(index).width(), grid->fontMetrics().horizontalAdvance(shown) + 6);
    EXPECT_GT(InkHeight(grid, index), line / 3);
    EXPECT_LE(InkHeight(grid, index), line);
    // A column narrowed by the user: still one line, however little of it shows.
    grid->setColumnWidth(index.column(), before);
    EXPECT_GT(InkHeight(grid, index), 0);
    EXPECT_LE(InkHeight(grid, index), line);
  }
  // A value typed into a column that shows it already whole leaves the column as it is.
  const int k4 = Column(w, "K4");
  grid->resizeColumnToContents(k4);
  const int wide = grid->columnWidth(k4);
  ASSERT_TRUE(gridtest::TypeIntoCell(grid, Row(w, "M2"), k4, "2"));
  EXPECT_EQ(grid->columnWidth(k4), wide);
  ASSERT_TRUE(gridtest::TypeIntoCell(grid, Row(w, "M1"), Column(w, "aMin"), "3,3E+38"));
  test_support::SaveScreen(w, "editeur-parametres-valeurs-longues");
  Close(w);
}

TEST_F(EditDataTest, KeypadDecimalKeyTypesTheFrenchComma) {
  QPointer<frmEditData> w = OpenEditor("Poisson");
  QLineEdit* editor = gridtest::OpenEditor(w->dtgrdMaterials, 0, Column(w, "Poisson"));
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClick(editor, Qt::Key_0);
  QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_Period, ".", Qt::KeypadModifier);
  QTest::keyClick(editor, Qt::Key_2);
  EXPECT_EQ(editor->text(), "0,2");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(Stored("M1", "Poisson").toDouble(), 0.2);
  Close(w);
}

TEST_F(EditDataTest, PlacementComesFromItsSectionAndGoesBackThere) {
  QPointer<frmEditData> w = OpenEditor("Ka");
  // Nothing saved: at the corner, as large as its content, never narrower than before.
  EXPECT_EQ(w->pos(), QPoint(0, 0));
  EXPECT_GE(w->width(), shell::TwipsToPixelsX(w, 6195));
  EXPECT_FALSE(w->dtgrdMaterials->verticalScrollBar()->isVisible());
  EXPECT_FALSE(w->dtgrdMaterials->horizontalScrollBar()->isVisible());
  w->move(shell::TwipsToPixelsX(w, 1500), shell::TwipsToPixelsY(w, 750));
  w->resize(shell::TwipsToPixelsX(w, 9000), shell::TwipsToPixelsY(w, 4500));
  Close(w);
  EXPECT_EQ(ProfileValue(ini_, "GRILLE a", "WindowLeft"), QString("1500"));
  EXPECT_EQ(ProfileValue(ini_, "GRILLE a", "WindowTop"), QString("750"));
  EXPECT_EQ(ProfileValue(ini_, "GRILLE a", "WindowWidth"), QString("9000"));
  EXPECT_EQ(ProfileValue(ini_, "GRILLE a", "WindowHeight"), QString("4500"));
  EXPECT_FALSE(ProfileValue(ini_, "GRILLE Mr", "WindowWidth").has_value());

  QPointer<frmEditData> again = OpenEditor("Ka");
  EXPECT_EQ(again->pos(), QPoint(shell::TwipsToPixelsX(again, 1500), shell::TwipsToPixelsY(again, 750)));
  EXPECT_EQ(again->size(), QSize(shell::TwipsToPixelsX(again, 9000), shell::TwipsToPixelsY(again, 4500)));
  Close(again);
}

TEST_F(EditDataTest, OnlyTheCloseBoxTellsTheOwner) {
  QPointer<frmEditData> byButton = OpenEditor("Ka");
  QSignalSpy buttonSpy(byButton.data(), &frmEditData::FormClose);
  QTest::mouseClick(byButton->cmdClose, Qt::LeftButton);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(byButton.isNull());
  EXPECT_EQ(buttonSpy.count(), 0);

  QPointer<frmEditData> byBox = OpenEditor("Ka");
  int heard = 0;
  // The owner answers by closing the window itself, as the project editor does.
  QObject::connect(byBox.data(), &frmEditData::FormClose, [&heard, &byBox] {
    ++heard;
    byBox->close();
  });
  // What the window system sends for the title bar's close box.
  QCloseEvent fromTitleBar;
  QCoreApplication::sendEvent(byBox->windowHandle(), &fromTitleBar);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(byBox.isNull());
  EXPECT_EQ(heard, 1);
}

TEST_F(EditDataTest, NoRowsGiveADisabledEmptyGrid) {
  QPointer<frmEditData> w = OpenEditor("Ka");
  EXPECT_TRUE(w->dtgrdMaterials->isEnabled());
  w->DataSourceSet(std::nullopt);
  EXPECT_FALSE(w->dtgrdMaterials->isEnabled());
  EXPECT_EQ(w->Model()->rowCount(), 0);
  EXPECT_EQ(w->Model()->Rows(), nullptr);
  w->DataSourceSet(core::SelectMaterialsOfProject(conn_, kWindow, QStringList{"M1", "M2"}));
  EXPECT_TRUE(w->dtgrdMaterials->isEnabled());
  EXPECT_EQ(w->Model()->rowCount(), 2);
  Close(w);
}

TEST_F(EditDataTest, AWriteThatFailsIsReportedAndLeavesTheRowAsItWas) {
  QPointer<frmEditData> w = OpenEditor("Ka");
  QSignalSpy changes(w.data(), &frmEditData::GridChange);
  // The row is gone from the working table (another part of the program rebuilt it).
  core::Execute(conn_, "DELETE FROM Materiaux1 WHERE Cle = 'M1'");
  ASSERT_TRUE(gridtest::TypeIntoCell(w->dtgrdMaterials, 0, Column(w, "Ka"), "2"));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains("Ka")) << messages_[0].toStdString();
  EXPECT_EQ(changes.count(), 0);
  EXPECT_DOUBLE_EQ(w->Model()->Rows()->Value(0, "Ka").toDouble(), 0.39);
  EXPECT_TRUE(w->Model()->Rows()->Value(0, "Editions").isNull());
  Close(w);
}

TEST_F(EditDataTest, FirstOpeningShowsEveryRowColumnAndLineOfItsGroup) {
  core::Execute(conn_, "UPDATE Materiaux1 SET Modele = 20, MRMin = 50, MRMax = 300, K1 = 150 WHERE Cle = 'M2'");
  const QString message = QStringLiteral(
      "Modele = choix de l'équation pour Mr: \r\n"
      "     10 => Béton bitumineux, Mr = 10^(K1-K2·T^K3) ( + K4 lorsque H > 150) \r\n"
      "     20 => Élasticité pure, Mr = K1 \r\n"
      "     30 => K-theta, Mr = K1·theta^K2 \r\n"
      "     40 => Ln(theta), Mr = K1·Ln(theta)-K2 \r\n"
      "MrMin et MrMax = Plage de contrôle\r\n"
      "K1, K2, K3, K4 = paramètres pour le modèle");
  QPointer<frmEditData> w =
      OpenEditor("Modele,Mrmin,Mrmax,K1,K2,K3,K4", {"M1", "M2"}, "Mr", "Module réversible effectif", message);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Paramètres avancés: Mr Module réversible effectif"));
  QStringList headings;
  for (int c = 0; c < w->Model()->columnCount(); ++c)
    if (!w->dtgrdMaterials->isColumnHidden(c)) headings << w->Model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headings, (QStringList{"Matériau", "Modèle", "MrMin", "MrMax", "K1", "K2", "K3", "K4"}));
  // Every row and column without scrolling, every line of the explanation unwrapped.
  EXPECT_FALSE(w->dtgrdMaterials->verticalScrollBar()->isVisible());
  EXPECT_FALSE(w->dtgrdMaterials->horizontalScrollBar()->isVisible());
  const int last = w->dtgrdMaterials->rowViewportPosition(1) + w->dtgrdMaterials->rowHeight(1);
  EXPECT_LE(last, w->dtgrdMaterials->viewport()->height());
  EXPECT_EQ(w->txtExplanation->document()->lineCount(), 7);
  test_support::SaveScreen(w, "editeur-parametres");
  Close(w);
}

TEST_F(EditDataTest, Picture) {
  QPointer<frmEditData> w = OpenEditor("Ka,Kb,amin,amax", {"M1", "M2"}, "a", "Coefficient structural",
                                       "Constantes de la formule du coefficient structural.\r\n"
                                       "Les bornes aMin et aMax limitent le coefficient calculé.");
  test_support::SaveScreen(w, "frmEditData");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Paramètres avancés: a Coefficient structural"));
  QStringList headings;
  for (int c = 0; c < w->Model()->columnCount(); ++c)
    if (!w->dtgrdMaterials->isColumnHidden(c)) headings << w->Model()->headerData(c, Qt::Horizontal).toString();
  ASSERT_FALSE(headings.isEmpty());
  EXPECT_EQ(headings.takeFirst(), QStringLiteral("Matériau"));
  headings.sort();
  EXPECT_EQ(headings, (QStringList{"Ka", "Kb", "aMax", "aMin"}));
  EXPECT_EQ(w->Model()->rowCount(), 2);
  EXPECT_EQ(w->txtExplanation->toPlainText(), QStringLiteral("Constantes de la formule du coefficient structural.\n"
                                                    "Les bornes aMin et aMax limitent le coefficient calculé."));
  Close(w);
}

}  // namespace
