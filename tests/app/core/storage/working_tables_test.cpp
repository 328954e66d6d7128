/*
 * Tests numbered working copies of the materials, road-objective, vehicle-class and
 * traffic-objective tables. Each test gets a fresh database file seeded from kRows and a
 * connection, creates a copy by number, then reads, edits, restores, drops or merges it. Checks
 * cover the columns of joined copies, that a copy is seen only on its own connection and leaves
 * nothing in the file, that master tables are never written, and how keys match without regard to
 * case. A failed restore or merge must leave the copy and the in-memory rows as they were.
 */
#include "core/storage/working_tables.h"

#include "core/model/objectives.h"
#include "core/model/project.h"
#include "db_fixture.h"

#include <base/error.h>

#include <QSqlQuery>

#include <limits>

#include <gtest/gtest.h>

using namespace core;

namespace {

// Seed rows: a material key and a vehicle key hold an apostrophe; road type 1 has three traffic
// classes, its 'gt' one without DJMAMax; road type 1 with traffic type 1 has seven share bounds,
// 10 to 101.
const char* kRows = R"(
INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HMax, Modele, Gel1994) VALUES ('EB-10', 'Enrobé EB-10', 'Surface', 40, 80, 0, -1);
INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HMax, Modele, Gel1994) VALUES ('MG-20', 'Gravier MG-20', 'Fondation', 150, 600, 1, 1);
INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HMax, Modele, Gel1994) VALUES ('l''argile', 'argile', 'Sol', 0, 0, 2, 1);
INSERT INTO TrdTypeRoute VALUES (1, 'Autoroute');
INSERT INTO TrdTypeRoute VALUES (2, 'Route locale');
INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, R, HRO) VALUES (1, 'lt', 0, 1000, 20, 0.9, 0);
INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, R, HRO) VALUES (1, 'eq', 1000, 5000, 20, 0.95, -1);
INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, R, HRO) VALUES (1, 'gt', 5000, NULL, 25, 0.99, -1);
INSERT INTO ObjectifsRoute (TypeRoute, ClasseDJMA, DJMAMin, DJMAMax, DureeVie, R, HRO) VALUES (2, 'lt', 0, 500, 15, 0.8, 0);
INSERT INTO TrdTypeTrafic VALUES (1, 'Urbain');
INSERT INTO TrdTypeTrafic VALUES (2, 'Rural');
INSERT INTO ObjectifsTrafic VALUES (1, 1, 10, 0.5);
INSERT INTO ObjectifsTrafic VALUES (1, 1, 25, 0.8);
INSERT INTO ObjectifsTrafic VALUES (1, 1, 29, 0.9);
INSERT INTO ObjectifsTrafic VALUES (1, 1, 35, 1.0);
INSERT INTO ObjectifsTrafic VALUES (1, 1, 45, 1.1);
INSERT INTO ObjectifsTrafic VALUES (1, 1, 70, 1.3);
INSERT INTO ObjectifsTrafic VALUES (1, 1, 101, 1.5);
INSERT INTO ObjectifsTrafic VALUES (1, 2, 101, 2.0);
INSERT INTO ObjectifsTrafic VALUES (2, 1, 101, 0.7);
INSERT INTO ClassesVL VALUES ('C5', 'Semi-remorque', 1.8);
INSERT INTO ClassesVL VALUES ('C2', 'Camion porteur', 0.9);
INSERT INTO ClassesVL VALUES ('O''C', 'Autobus', 1.1);
)";

// Returns the number of the base::Error f throws, or 0 if it returns; other exceptions reach the
// test.
std::int32_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::Error& e) {
    return e.Number();
  }
  return 0;
}

// Every value becomes text, so numeric columns compare as strings such as "1000".
QStringList Column(const RowSet& rows, const QString& field) {
  QStringList values;
  for (int r = 0; r < rows.RowCount(); ++r) values << rows.Value(r, field).toString();
  return values;
}

class WorkingTablesTest : public ::testing::Test {
 protected:
  // Each test gets a new file in its own temporary folder, so copies and edits never carry over
  // between tests.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dbtest::MakeDatabase(dir_, QString::fromUtf8(kRows));
    conn_ = OpenDatabase(path_);
  }

  // Returns the first column of the first row, or -1 when there is none; tests use it both for
  // counts and for single values such as HMin.
  int Count(const Connection& conn, const QString& sql) {
    QSqlQuery q(conn->Db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0).toInt() : -1;
  }

  QTemporaryDir dir_;
  QString path_;
  Connection conn_;
};

TEST_F(WorkingTablesTest, JoinedCopiesNameTheSharedColumnsByAlias) {
  CreateRoadObjectivesCopy(conn_, 1);
  CreateTrafficObjectivesCopy(conn_, 1);
  // The road copy carries TypeRoute from both joined tables as T1_TypeRoute and T2_TypeRoute and
  // never under its plain name, while in the traffic copy TypeRoute stays plain and TypeTrafic is
  // the doubled one.
  const QStringList road = TableColumns(conn_, "ObjectifsRoute1");
  for (const char* c : {"T1_TypeRoute", "ClasseDJMA", "DJMAMin", "DJMAMax", "HRO", "Vitesse", "T2_TypeRoute",
                        "NomTypeRoute"})
    EXPECT_TRUE(road.contains(QLatin1String(c))) << c;
  EXPECT_FALSE(road.contains("TypeRoute"));
  const QStringList traffic = TableColumns(conn_, "ObjectifsTrafic1");
  for (const char* c : {"TypeRoute", "T1_TypeTrafic", "FractVLMax", "TF", "T2_TypeTrafic", "NomTypeTrafic"})
    EXPECT_TRUE(traffic.contains(QLatin1String(c))) << c;
  // The copies hold as many rows as the seeded ObjectifsRoute (4) and ObjectifsTrafic (9), so the
  // join neither drops nor repeats objectives.
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM ObjectifsRoute1"), 4);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM ObjectifsTrafic1"), 9);
}

TEST_F(WorkingTablesTest, CopiesBelongToTheirConnectionOnly) {
  CreateMaterialsCopy(conn_, 1);
  CreateVehicleClassesCopy(conn_, 1);
  // A second program on the same file makes its own copy of the same number.
  Connection other = OpenDatabase(path_);
  // A copy made on conn_ is invisible to other, which can then make and empty its own Materiaux1
  // without changing the 3 rows conn_ sees.
  EXPECT_TRUE(FindTable(other, "Materiaux1").isEmpty());
  CreateMaterialsCopy(other, 1);
  Execute(other, "DELETE FROM Materiaux1");
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux1"), 3);
  DropMaterialsCopy(other, 1);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux1"), 3);
  // Nothing is left in the file once the connection ends.
  CloseDatabase(conn_);
  Connection later = OpenDatabase(path_);
  // In LIKE, _ matches one character, so these patterns catch numbered copies such as Materiaux1
  // but not the masters Materiaux and ClassesVL.
  EXPECT_EQ(Count(later, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'Materiaux_%' OR name LIKE 'ClassesVL_%'"),
            0);
}

TEST_F(WorkingTablesTest, CreatingOverALeftoverCopyGivesAFreshCopy) {
  CreateMaterialsCopy(conn_, 3);
  Execute(conn_, "UPDATE Materiaux3 SET HMin = 999");
  Execute(conn_, "INSERT INTO Materiaux3 (Cle) VALUES ('orphelin')");
  // Creating number 3 again replaces the edited copy: the extra row and the HMin 999 edits are
  // gone and the 3 master rows are back.
  CreateMaterialsCopy(conn_, 3);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux3"), 3);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux3 WHERE HMin = 999"), 0);
  // Text in the copy still compares without case.
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux3 WHERE Cle = 'eb-10'"), 1);
}

TEST_F(WorkingTablesTest, DroppingAMissingCopyRaisesNothing) {
  EXPECT_NO_THROW(DropMaterialsCopy(conn_, 7));
  EXPECT_NO_THROW(DropRoadObjectivesCopy(conn_, 7));
  EXPECT_NO_THROW(DropVehicleClassesCopy(conn_, 7));
  EXPECT_NO_THROW(DropTrafficObjectivesCopy(conn_, 7));
  CreateVehicleClassesCopy(conn_, 7);
  DropVehicleClassesCopy(conn_, 7);
  EXPECT_TRUE(FindTable(conn_, "ClassesVL7").isEmpty());
  // Dropping copy 7 removed only ClassesVL7; the master with the same stem is still there.
  EXPECT_FALSE(FindTable(conn_, "ClassesVL").isEmpty());  // never the master
}

TEST_F(WorkingTablesTest, SelectionsOnAMissingCopyGoToTheCaller) {
  // Reading copy 9, never made, raises kDbErrStatement rather than returning an empty set.
  EXPECT_EQ(ErrorOf([&] { SelectAllMaterials(conn_, 9); }), kDbErrStatement);
  EXPECT_EQ(ErrorOf([&] { SelectRoadTypes(conn_, 9); }), kDbErrStatement);
}

TEST_F(WorkingTablesTest, RestoreTakesTheMasterAndKeepsProjectOnlyMaterials) {
  CreateMaterialsCopy(conn_, 2);
  Execute(conn_, "UPDATE Materiaux2 SET HMin = 55 WHERE Cle = 'EB-10'");
  Execute(conn_, "INSERT INTO Materiaux2 (Cle, Materiau, HMin) VALUES ('PRJ', 'Du projet', 12)");
  Execute(conn_, "UPDATE Materiaux SET HMax = 90 WHERE Cle = 'EB-10'");
  // A scratch table left by an interrupted restore does not cost the working copy.
  Execute(conn_, "CREATE TEMP TABLE zTemp (x)");
  // Restore must cope with zTemp already present; afterwards the copy holds the 3 master rows,
  // with EB-10 back at HMin 40 and taking the master's new HMax 90, plus PRJ, which only the copy
  // had: 4 rows.
  RestoreMaterialsCopy(conn_, 2);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux2"), 4);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux2 WHERE Cle = 'EB-10' AND HMin = 40 AND HMax = 90"), 1);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux2 WHERE Cle = 'PRJ' AND HMin = 12"), 1);
  EXPECT_TRUE(FindTable(conn_, "zTemp").isEmpty());
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux"), 3);
}

TEST_F(WorkingTablesTest, AFailedRestoreLeavesTheWorkingCopyAsItWas) {
  CreateMaterialsCopy(conn_, 2);
  Execute(conn_, "INSERT INTO Materiaux2 (Cle, Materiau) VALUES ('PRJ', 'Du projet')");
  // A copy the restore cannot read by name: it fails half-way, after its scratch table.
  Execute(conn_, "ALTER TABLE Materiaux2 RENAME COLUMN Materiau TO Nom");
  // With Materiau renamed, the restore fails with kDbErrStatement, yet the copy keeps its renamed
  // column and all 4 rows (3 seeded plus PRJ), and no zTemp stays behind.
  EXPECT_EQ(ErrorOf([&] { RestoreMaterialsCopy(conn_, 2); }), kDbErrStatement);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux2 WHERE Nom = 'Du projet'"), 1);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux2"), 4);
  EXPECT_TRUE(FindTable(conn_, "zTemp").isEmpty());
  // Restoring a copy that does not exist is the caller's fault and changes nothing.
  EXPECT_EQ(ErrorOf([&] { RestoreMaterialsCopy(conn_, 8); }), kDbErrStatement);
  EXPECT_TRUE(FindTable(conn_, "Materiaux8").isEmpty());
}

TEST_F(WorkingTablesTest, MaterialSelections) {
  CreateMaterialsCopy(conn_, 1);
  // The list is ordered by Materiau without regard to case: "argile" comes before "Enrobé EB-10",
  // although a plain code order would put lowercase last.
  EXPECT_EQ(Column(SelectAllMaterials(conn_, 1), "Materiau"),
            (QStringList{"argile", "Enrobé EB-10", "Gravier MG-20"}));

  // "L'ARGILE" finds the seeded key l'argile, apostrophe included and case ignored; false gives
  // rows that are not editable.
  const RowSet quoted = SelectMaterial(conn_, 1, "L'ARGILE", false);
  ASSERT_EQ(quoted.RowCount(), 1);
  EXPECT_FALSE(quoted.IsEditable());
  EXPECT_EQ(quoted.Value(0, "Cle").toString(), QStringLiteral("l'argile"));
  RowSet editable = SelectMaterial(conn_, 1, "MG-20", true);
  ASSERT_EQ(editable.RowCount(), 1);
  editable.SetValue(0, "HMin", 200);
  // Update(0) writes the edited row to Materiaux1 only.
  editable.Update(0);
  EXPECT_EQ(Count(conn_, "SELECT HMin FROM Materiaux1 WHERE Cle = 'MG-20'"), 200);
  EXPECT_EQ(Count(conn_, "SELECT HMin FROM Materiaux WHERE Cle = 'MG-20'"), 150);  // master untouched
}

// The rows of several keys read at once are, row by row, what each key reads alone: the same
// columns and values, read-only; a key of no material gives no row.
TEST_F(WorkingTablesTest, MaterialsReadAtOnceAreTheRowsOfEachKeyAlone) {
  CreateMaterialsCopy(conn_, 1);
  // "mg-20" and "MG-20" name one material and give one row, and INCONNU gives none, so 2 rows come
  // back; the sort removes any reliance on their order.
  const RowSet rows = SelectMaterials(conn_, 1, {"mg-20", "INCONNU", "L'ARGILE", "MG-20"});
  QStringList keys = Column(rows, "Cle");
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"MG-20", "l'argile"}));
  for (int r = 0; r < rows.RowCount(); ++r) {
    // Rows({r}) extracts row r as its own set, which must match SelectMaterial's row by column
    // names, values and value types.
    const RowSet one = rows.Rows({r});
    const RowSet alone = SelectMaterial(conn_, 1, rows.Value(r, "Cle").toString(), false);
    ASSERT_EQ(one.RowCount(), 1);
    EXPECT_FALSE(one.IsEditable());
    EXPECT_EQ(one.Columns(), alone.Columns());
    for (int c = 0; c < alone.Columns().size(); ++c) {
      EXPECT_EQ(one.Value(0, c), alone.Value(0, c)) << alone.Columns()[c].toStdString();
      EXPECT_EQ(one.Value(0, c).metaType(), alone.Value(0, c).metaType()) << alone.Columns()[c].toStdString();
    }
  }
  EXPECT_EQ(SelectMaterials(conn_, 1, {}).RowCount(), 0);
  // Index 2 is past the end of a 2-row set and raises errSubscript.
  EXPECT_EQ(ErrorOf([&] { rows.Rows({2}); }), base::errSubscript);

  // Rows taken from editable rows write to the row they were.
  RowSet all = SelectAllMaterials(conn_, 1);
  // In the name order argile, Enrobé, Gravier, index 2 is MG-20; the extracted row still writes to
  // its source row and leaves EB-10 at 40.
  RowSet last = all.Rows({2});
  ASSERT_EQ(last.Value(0, "Cle").toString(), QStringLiteral("MG-20"));
  last.SetValue(0, "HMin", 175);
  last.Update(0);
  EXPECT_EQ(Count(conn_, "SELECT HMin FROM Materiaux1 WHERE Cle = 'MG-20'"), 175);
  EXPECT_EQ(Count(conn_, "SELECT HMin FROM Materiaux1 WHERE Cle = 'EB-10'"), 40);
}

TEST_F(WorkingTablesTest, MaterialsOfAProject) {
  CreateMaterialsCopy(conn_, 1);
  Project prj;
  EXPECT_EQ(SelectMaterialsOfProject(conn_, 1, prj).RowCount(), 0);  // no layer: no row
  prj.LayerInsert(1, "EB-10", 100, "$/tonne", 60, 80, 40, 0.35f, 2.4f, 0.0f);
  prj.LayerInsert(2, "l'argile", 0, "$/m3", 1000, 1000, 0, 0.45f, 1.8f, 0.2f);
  // The field list " cle , HMIN" is trimmed and matched to the schema's spelling, giving columns
  // Cle and HMin; text that is more than field names raises kDbErrNoSuchField.
  const RowSet rows = SelectMaterialsOfProject(conn_, 1, prj, " cle , HMIN");
  EXPECT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.Columns(), (QStringList{"Cle", "HMin"}));
  EXPECT_EQ(ErrorOf([&] { SelectMaterialsOfProject(conn_, 1, prj, "Cle, HMin FROM Materiaux --"); }),
            kDbErrNoSuchField);
  EXPECT_EQ(SelectMaterialsOfProject(conn_, 1, QStringList{}, "*").RowCount(), 0);
}

TEST_F(WorkingTablesTest, RoadObjectiveByTrafficClassKey) {
  CreateRoadObjectivesCopy(conn_, 1);
  struct Case {
    std::optional<std::int16_t> road;
    std::optional<QString> key;
    int rows;
    double dureeVie;
  };
  // A key is the class prefix plus its bound or bounds: lt1000 matches 'lt' with DJMAMax 1000,
  // gt5000 'gt' with DJMAMin 5000, eq1000to5000 both; lt500 fits only road 2. The key zz, with no
  // known prefix, or no key at all gives every row of road 1 (3); no road gives none.
  const Case cases[] = {
      {1, "lt1000", 1, 20},    {1, "LT1000", 1, 20},      {1, "gt5000", 1, 25},
      {1, "eq1000to5000", 1, 20}, {1, "Eq1000TO5000", 1, 20}, {1, "lt500", 0, 0},
      {2, "lt500", 1, 15},     {1, "zz", 3, 0},          {1, std::nullopt, 3, 0},
      {std::nullopt, "lt1000", 0, 0},
  };
  for (const Case& c : cases) {
    const RowSet rows = SelectRoadObjective(conn_, 1, c.road, c.key);
    EXPECT_EQ(rows.RowCount(), c.rows) << c.key.value_or("(vide)").toStdString();
    if (c.rows == 1) {
      EXPECT_DOUBLE_EQ(rows.Value(0, "DureeVie").toDouble(), c.dureeVie);
    }
  }
  // The record itself.
  Objectives obj;
  obj.setRoadType(1);
  obj.setTraficClass(QStringLiteral("gt5000"));
  // The Objectives overload takes the road type and class key from the record: 1 and gt5000 give
  // the one 'gt' row.
  EXPECT_EQ(SelectRoadObjective(conn_, 1, obj).RowCount(), 1);
}

TEST_F(WorkingTablesTest, TrafficClassKeysAreWholeNumbersOnly) {
  CreateRoadObjectivesCopy(conn_, 1);
  // Each key breaks the prefix-plus-whole-number form with letters, a space, a decimal, trailing
  // text, a missing or half-missing number, or a number too large, and each raises
  // errTypeMismatch.
  for (const char* key : {"ltabc", "lt 1000", "lt1000.5", "lt1000 OR 1=1", "gt", "eq1000", "eq1000to",
                          "eqto5000", "lt99999999999"})
    EXPECT_EQ(ErrorOf([&] { SelectRoadObjective(conn_, 1, std::int16_t{1}, QString::fromLatin1(key)); }),
              base::errTypeMismatch)
        << key;
}

TEST_F(WorkingTablesTest, RoadTypeAndClassLists) {
  CreateRoadObjectivesCopy(conn_, 4);
  const RowSet types = SelectRoadTypes(conn_, 4);
  EXPECT_EQ(types.RowCount(), 2);
  EXPECT_EQ(types.Columns(), (QStringList{"T1_TypeRoute", "NomTypeRoute"}));
  EXPECT_EQ(SelectRoadObjectivesOfType(conn_, 4, 1).RowCount(), 3);
  const RowSet classes = SelectTrafficClassesOfRoadType(conn_, 4, 1);
  // DJMAMin comes back ascending, read as text, and the columns are exactly the listed ones in
  // that order.
  EXPECT_EQ(Column(classes, "DJMAMin"), (QStringList{"0", "1000", "5000"}));
  EXPECT_EQ(classes.Columns(), (QStringList{"T1_TypeRoute", "ClasseDJMA", "DJMAMin", "DJMAMax", "R"}));
  const RowSet all = SelectAllRoadObjectives(conn_, 4);
  EXPECT_EQ(Column(all, "T1_TypeRoute"), (QStringList{"1", "1", "1", "2"}));
  EXPECT_TRUE(all.IsEditable());
}

TEST_F(WorkingTablesTest, VehicleClassSelections) {
  CreateVehicleClassesCopy(conn_, 1);
  // The expected order follows the class names Autobus, Camion porteur and Semi-remorque, not the
  // keys.
  EXPECT_EQ(Column(SelectAllVehicleClasses(conn_, 1), "TypeVL"), (QStringList{"O'C", "C2", "C5"}));
  EXPECT_EQ(SelectVehicleClass(conn_, 1, "o'c").RowCount(), 1);
  EXPECT_EQ(SelectVehicleClass(conn_, 1, "C9").RowCount(), 0);

  const QStringList refs{"C5", "O'C", "C9"};
  auto inTool = [](const QString& k) { return k != QStringLiteral("C5"); };
  // inTool excludes C5 and C9 has no row in the copy, which leaves only O'C.
  EXPECT_EQ(Column(SelectVehicleClassesOfTool(conn_, 1, refs, inTool), "TypeVL"), QStringList{"O'C"});
  // The traffic window's references and its tool.
  struct Tool {
    bool TruckTypeExists(const std::string& key) const { return key == "O'C" || key == "C2"; }
  } tool;
  RefCollection<clsTruckTypeRef> truckTypes;
  for (const char* key : {"C5", "O'C", "C2"}) truckTypes.Add({QString::fromLatin1(key), 0});
  // The tool overload keeps the references whose key TruckTypeExists accepts: O'C and C2 of the
  // three.
  EXPECT_EQ(Column(SelectVehicleClassesOfTool(conn_, 1, tool, truckTypes), "TypeVL").size(), 2);
  // No key the tool holds: no row (and no malformed query).
  EXPECT_EQ(SelectVehicleClassesOfTool(conn_, 1, refs, [](const QString&) { return false; }).RowCount(), 0);
}

TEST_F(WorkingTablesTest, TrafficTypesOfARoadType) {
  CreateTrafficObjectivesCopy(conn_, 1);
  const RowSet types = SelectTrafficTypes(conn_, 1, 1);
  // Road type 1 has objectives for traffic types 1 and 2; road type 2 has them only for type 1.
  EXPECT_EQ(Column(types, "T1_TypeTrafic"), (QStringList{"1", "2"}));
  EXPECT_EQ(Column(types, "NomTypeTrafic"), (QStringList{"Urbain", "Rural"}));
  EXPECT_EQ(SelectTrafficTypes(conn_, 1, 2).RowCount(), 1);
}

TEST(ShareThousandths, KeepsTheShareTheUserGave) {
  struct Case {
    float share;
    std::int64_t thousandths;
  } const cases[] = {{0.25f, 250}, {0.2509f, 250}, {0.25099f, 250}, {0.251f, 251}, {0.29f, 290},
                     {0.35f, 350}, {0.45f, 450},   {0.70f, 700},    {0.0f, 0},     {1.0f, 1000},
                     // Just below a thousandth: still the thousandth below.
                     {0.2509999f, 250}, {0.25099996f, 250}, {0.0009999f, 0}, {0.001f, 1},
                     // Below zero the floor goes down; far outside 0 to 1 the bound is far.
                     {-0.0005f, -1}, {-0.25f, -250}, {1e30f, 1'000'000'000'000'000},
                     {-1e30f, -1'000'000'000'000'000}};
  // The cases tie the result to the decimal the case writes: 0.29f lies just below 0.29 in binary
  // yet gives 290, while 0.2509999f, just below 0.251, gives 250; negatives round down and ±1e30
  // stop at ±10^15 thousandths.
  for (const Case& c : cases) EXPECT_EQ(ShareThousandths(c.share), c.thousandths) << c.share;
}

TEST_F(WorkingTablesTest, AShareOnABoundFallsInTheNextBracketForEveryPercentage) {
  CreateTrafficObjectivesCopy(conn_, 1);
  // FractVLMax bounds of road type 1 with traffic type 1, ascending, as seeded.
  const double bounds[] = {10, 25, 29, 35, 45, 70, 101};
  for (int percent = 0; percent <= 100; ++percent) {
    const float share = static_cast<float>(percent) / 100.0f;
    // A share exactly on a bound belongs to the next bracket: 25 % expects 29 and 0 % expects 10,
    // the first bound strictly above the percentage, read from the first row returned.
    const RowSet rows = SelectTrafficObjectives(conn_, 1, 1, 1, share);
    ASSERT_GT(rows.RowCount(), 0) << percent;
    double expected = 0;
    for (double b : bounds)
      if (b > percent) {
        expected = b;
        break;
      }
    EXPECT_DOUBLE_EQ(rows.Value(0, "FractVLMax").toDouble(), expected) << percent << " %";
  }
  // Traffic type 2 has a single bracket, up to 101, whose TF is 2.0.
  EXPECT_DOUBLE_EQ(SelectTrafficObjectives(conn_, 1, 1, 2, 0.5f).Value(0, "TF").toDouble(), 2.0);
  // A share far above every bound finds no bracket; one below zero finds them all.
  EXPECT_EQ(SelectTrafficObjectives(conn_, 1, 1, 1, 1e30f).RowCount(), 0);
  EXPECT_EQ(SelectTrafficObjectives(conn_, 1, 1, 1, -1e30f).RowCount(), 7);
  EXPECT_EQ(ErrorOf([&] { SelectTrafficObjectives(conn_, 1, 1, 1, std::numeric_limits<float>::quiet_NaN()); }),
            base::errInvalidArgument);
}

// ---- Merges ----------------------------------------------------------------------------

class MergeTest : public WorkingTablesTest {
 protected:
  // Every merge test starts from copy 1 of the materials, road objectives and vehicle classes.
  void SetUp() override {
    WorkingTablesTest::SetUp();
    CreateMaterialsCopy(conn_, 1);
    CreateRoadObjectivesCopy(conn_, 1);
    CreateVehicleClassesCopy(conn_, 1);
  }
  // Rows as a project file gives them: text values, its own column order, a column the
  // database does not have.
  static RowSet FileMaterials() {
    // The lowercase key column cle and the unknown column Inconnue check that source columns are
    // matched by name without case and that extra ones are ignored.
    RowSet rows(QStringList{"Description", "cle", "Materiau", "HMin", "Inconnue"});
    rows.AppendRow({"Autre description", "mg-20", "Autre nom", "175", "x"});
    rows.AppendRow({"Du fichier", "PRJ-1", "Matériau du projet", "90", "y"});
    return rows;
  }
};

TEST_F(MergeTest, MaterialsKeepTheirNamesAndTakeTheFileValues) {
  RowSet target = SelectAllMaterials(conn_, 1);
  // mg-20 updates the known MG-20 row and PRJ-1 is appended, so 3 rows become 4.
  ASSERT_TRUE(MergeMaterials(FileMaterials(), target));
  EXPECT_EQ(target.RowCount(), 4);
  const RowSet known = SelectMaterial(conn_, 1, "MG-20", false);
  // A known material keeps its database name and description even though the file gives others,
  // while its HMin takes the file's 175.
  EXPECT_EQ(known.Value(0, "Materiau").toString(), QStringLiteral("Gravier MG-20"));
  EXPECT_EQ(known.Value(0, "Description").toString(), QStringLiteral("Fondation"));
  EXPECT_EQ(known.Value(0, "HMin").toDouble(), 175.0);
  EXPECT_EQ(known.Value(0, "HMax").toDouble(), 600.0);  // not in the file: kept
  const RowSet added = SelectMaterial(conn_, 1, "PRJ-1", false);
  ASSERT_EQ(added.RowCount(), 1);
  EXPECT_EQ(added.Value(0, "Materiau").toString(), QStringLiteral("Matériau du projet"));
  EXPECT_EQ(added.Value(0, "HMin").toDouble(), 90.0);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux"), 3);  // master untouched
}

TEST_F(MergeTest, AppendMissingLeavesKnownMaterialsAlone) {
  RowSet target = SelectAllMaterials(conn_, 1);
  // Only PRJ-1 is added; MG-20 keeps its HMin 150 although the file says 175.
  ASSERT_TRUE(AppendMissingMaterials(FileMaterials(), target));
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux1"), 4);
  EXPECT_EQ(Count(conn_, "SELECT HMin FROM Materiaux1 WHERE Cle = 'MG-20'"), 150);
}

TEST_F(MergeTest, AFailedMergeWritesNothingAndRestoresTheTarget) {
  // The trigger aborts the insert of PRJ-1, the second file row, so the merge fails after MG-20
  // was already updated.
  Execute(conn_, "CREATE TEMP TRIGGER refuse BEFORE INSERT ON Materiaux1 "
                 "WHEN NEW.Cle = 'PRJ-1' BEGIN SELECT RAISE(ABORT, 'refus'); END");
  RowSet target = SelectAllMaterials(conn_, 1);
  const RowSet before = target;
  EXPECT_FALSE(MergeMaterials(FileMaterials(), target));
  // Both the in-memory target and the copy return to their earlier state: same row count and HMin
  // values, MG-20 back at 150, 3 rows.
  EXPECT_EQ(target.RowCount(), before.RowCount());
  EXPECT_EQ(Column(target, "HMin"), Column(before, "HMin"));
  EXPECT_EQ(Count(conn_, "SELECT HMin FROM Materiaux1 WHERE Cle = 'MG-20'"), 150);  // first row undone
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux1"), 3);
  // The connection is usable afterwards and a later merge works.
  Execute(conn_, "DROP TRIGGER refuse");
  EXPECT_TRUE(MergeMaterials(FileMaterials(), target));
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux1"), 4);
}

TEST_F(MergeTest, SourceWithoutAKeyColumnFails) {
  RowSet source(QStringList{"Materiau"});
  source.AppendRow({"x"});
  RowSet target = SelectAllMaterials(conn_, 1);
  // Without a Cle column no source row can be matched, so the merge reports failure and writes
  // nothing.
  EXPECT_FALSE(MergeMaterials(source, target));
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM Materiaux1"), 3);
}

TEST_F(MergeTest, RoadObjectivesMatchOnTypeClassAndBothBounds) {
  RowSet source(QStringList{"T1_TypeRoute", "ClasseDJMA", "DJMAMin", "DJMAMax", "DureeVie", "NomTypeRoute",
                            "T2_TypeRoute"});
  // Class text is matched without case, GT against gt, and the name and T2_TypeRoute the file
  // gives (Renommée, 9) are not applied.
  source.AppendRow({"1", "GT", "5000", QVariant(), "30", "Renommée", "9"});  // empty with empty: match
  source.AppendRow({"1", "gt", "5000", "500", "40", "X", "1"});              // 500 against empty: new row
  source.AppendRow({"1", "eq", "1000", "5000", "22", "X", "1"});             // equal bounds: match
  RowSet target = SelectAllRoadObjectives(conn_, 1);
  ASSERT_TRUE(MergeRoadObjectives(source, target));
  // Of the three source rows, two update existing objectives and one, with DJMAMax 500, is added:
  // 4 + 1 = 5.
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM ObjectifsRoute1"), 5);
  EXPECT_EQ(Count(conn_, "SELECT DureeVie FROM ObjectifsRoute1 WHERE ClasseDJMA = 'gt' AND DJMAMax IS NULL"), 30);
  EXPECT_EQ(Count(conn_, "SELECT count(*) FROM ObjectifsRoute1 WHERE NomTypeRoute = 'Autoroute' AND "
                         "ClasseDJMA = 'gt' AND DJMAMax IS NULL AND T2_TypeRoute = 1"),
            1);  // names and keys kept
  EXPECT_EQ(Count(conn_, "SELECT DureeVie FROM ObjectifsRoute1 WHERE DJMAMax = 500 AND T1_TypeRoute = 1"), 40);
  EXPECT_EQ(Count(conn_, "SELECT DureeVie FROM ObjectifsRoute1 WHERE ClasseDJMA = 'eq'"), 22);
}

TEST_F(MergeTest, VehicleClassesKeepTheirNames) {
  RowSet source(QStringList{"TypeVL", "NomTypeVL", "TF"});
  // c5 matches C5 without case: TF becomes 2.5 but the name stays Semi-remorque, while C9 is new
  // and keeps its file name Nouveau.
  source.AppendRow({"c5", "Autre nom", "2.5"});
  source.AppendRow({"C9", "Nouveau", "3.0"});
  RowSet target = SelectAllVehicleClasses(conn_, 1);
  ASSERT_TRUE(MergeVehicleClasses(source, target));
  const RowSet c5 = SelectVehicleClass(conn_, 1, "C5");
  EXPECT_EQ(c5.Value(0, "NomTypeVL").toString(), QStringLiteral("Semi-remorque"));
  EXPECT_DOUBLE_EQ(c5.Value(0, "TF").toDouble(), 2.5);
  EXPECT_EQ(SelectVehicleClass(conn_, 1, "C9").Value(0, "NomTypeVL").toString(), QStringLiteral("Nouveau"));
}

}  // namespace
