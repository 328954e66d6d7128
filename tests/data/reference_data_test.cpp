// The delivered reference database, read as the program reads it: every material goes
// into the layer objects of each method, every objective into the objectives record, every
// look-up finds its row, and a structure chosen from the data designs to credible values.
#include "core/storage/database.h"
#include "core/model/objectives.h"
#include "core/model/project.h"
#include "core/storage/working_tables.h"

#include <base/error.h>
#include <base/single.h>

#ifdef HAVE_FLEXURA
#include <flexura/aashto.h>
#include <flexura/mod_mee.h>
#endif
#ifdef HAVE_CRYOMOD
#include <clivane/climate_data.h>
#include <cryomod/ssr.h>
#endif
#ifdef HAVE_FRIMAZ
#include <frimaz/gelvrx.h>
#endif
#ifdef HAVE_AXLON
#include <axlon/ecas_tool.h>
#endif

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <map>
#include <vector>

using namespace core;

namespace {

// Every copy and select function takes this window number. The working copies made in
// SetUpTestSuite are created under it, so each query must pass the same value to find them.
constexpr std::int32_t kWindow = 1;

class ReferenceData : public ::testing::Test {
 protected:
  // The delivered database is copied into a new temporary directory, and the tests open and use
  // that copy. The working copies of materials, road objectives, traffic objectives and vehicle
  // classes are made once for kWindow. The select functions read those copies, so this must run
  // before any test of the suite.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    const QString copy = dir_->filePath("ROULIERE2.db");
    ASSERT_TRUE(InstallUserDatabase(QStringLiteral(ROULIERE_REFERENCE_DB), copy));
    conn_ = new Connection(OpenDatabase(copy));
    CreateMaterialsCopy(*conn_, kWindow);
    CreateRoadObjectivesCopy(*conn_, kWindow);
    CreateTrafficObjectivesCopy(*conn_, kWindow);
    CreateVehicleClassesCopy(*conn_, kWindow);
  }
  // The connection is deleted before the temporary directory that holds its database file.
  static void TearDownTestSuite() {
    delete conn_;
    delete dir_;
  }

  static const Connection& Conn() { return *conn_; }

  // Suite-wide state: set once in SetUpTestSuite and shared by every test through Conn().
  static QTemporaryDir* dir_;
  static Connection* conn_;
};

QTemporaryDir* ReferenceData::dir_ = nullptr;
Connection* ReferenceData::conn_ = nullptr;

// Short readers of a field of row r. QVariant converts a null to 0, so IsNull is checked wherever
// a null means something else.
float F(const RowSet& rows, int r, const char* field) { return rows.Value(r, field).toFloat(); }
double D(const RowSet& rows, int r, const char* field) { return rows.Value(r, field).toDouble(); }
int I(const RowSet& rows, int r, const char* field) { return rows.Value(r, field).toInt(); }
bool IsNull(const RowSet& rows, int r, const char* field) { return rows.Value(r, field).isNull(); }
std::string Key(const RowSet& rows, int r) { return rows.Value(r, "Cle").toString().toStdString(); }

// The material of that key, as the structure editor hands it to the panels.
RowSet Material(const Connection& conn, const char* key) {
  // Fetches one material by key with the last argument false and expects exactly one row. The row
  // set is returned even when empty, so callers that read row 0 rely on that expectation.
  RowSet rows = SelectMaterial(conn, kWindow, QString::fromLatin1(key), false);
  EXPECT_EQ(rows.RowCount(), 1) << key;
  return rows;
}

#ifdef HAVE_FLEXURA
// The AASHTO panel's filling of a layer from a material record.
void InsertAashto(Flexura::AASHTO& design, std::int16_t key, const RowSet& m, int r, float h) {
  // Columns are passed in LayerInsert's positional order. A null aMax becomes kNoValue, a null FAS
  // 1, a null MRMax DBL_MAX and a null MRMin 1. The material model and the AASHTO1993 code are
  // cast from their integer columns.
  design.LayerInsert(key, Key(m, r), IsNull(m, r, "aMax") ? static_cast<float>(base::kNoValue) : F(m, r, "aMax"),
                     F(m, r, "aMin"), F(m, r, "Cvalue"), F(m, r, "FMRInitial"), h,
                     IsNull(m, r, "FAS") ? 1.0f : F(m, r, "FAS"), F(m, r, "K0"), F(m, r, "K1"), F(m, r, "K2"),
                     F(m, r, "K3"), F(m, r, "K4"), F(m, r, "Ka"), F(m, r, "Kb"), F(m, r, "m"),
                     static_cast<Flexura::MRModeleEnum>(I(m, r, "Modele")),
                     IsNull(m, r, "MRMax") ? DBL_MAX : D(m, r, "MRMax"),
                     IsNull(m, r, "MRMin") ? 1.0 : D(m, r, "MRMin"), F(m, r, "Poisson"), F(m, r, "MVsecInitial"),
                     F(m, r, "FrEauInitial"), F(m, r, "PrEffective"), 0.0f,
                     static_cast<Flexura::FlexuraMaterialCodeEnum>(I(m, r, "AASHTO1993")));
}
#endif

#ifdef HAVE_CRYOMOD
// The frost simulation panel's filling of a layer from a material record.
void InsertSsr(Cryomod::SSR& ssr, std::int16_t key, const RowSet& m, int r, float h) {
  using Cryomod::OptThermalKEnum;
  // Kf and Ku are read only when their option is 0, constant conductivity; otherwise 0 is passed,
  // which matches the check that those columns exist only for option 0. Null ksInitial, KappaKu,
  // KappaKf, Chi and Eta fall back to 3, 1, 1, 1.7 and 1.8. The brace list must follow the field
  // order of SSRLayerValues.
  const int optKf = I(m, r, "OptKf");
  const int optKu = I(m, r, "OptKu");
  auto orDefault = [&](const char* f, float d) { return IsNull(m, r, f) ? d : F(m, r, f); };
  ssr.LayerInsert(key, Cryomod::SSRLayerValues{Key(m, r), static_cast<Cryomod::SSRMaterialCodeEnum>(I(m, r, "Gel2005")), h,
                  F(m, r, "MVsolidesInitial"), orDefault("ksInitial", 3.0f), F(m, r, "Cms"), F(m, r, "MVsecInitial"),
                  F(m, r, "FrEauInitial"), F(m, r, "SsInitial"), static_cast<OptThermalKEnum>(optKu),
                  static_cast<OptThermalKEnum>(optKf), orDefault("KappaKu", 1.0f), orDefault("KappaKf", 1.0f),
                  orDefault("Chi", 1.7f), orDefault("Eta", 1.8f), F(m, r, "VbeInitial"),
                  optKu == 0 ? F(m, r, "Ku") : 0.0f, optKf == 0 ? F(m, r, "Kf") : 0.0f, F(m, r, "SPoInitial"),
                  F(m, r, "aSPInitial"), F(m, r, "FS"), F(m, r, "SrCritique"), F(m, r, "Tf"), F(m, r, "Lfmin"),
                  F(m, r, "nmin"), F(m, r, "nmax"), F(m, r, "SPomin"), F(m, r, "SPomax"), F(m, r, "aSPmin"),
                  F(m, r, "aSPmax"), F(m, r, "ksMin"), F(m, r, "ksMax"), F(m, r, "SsMin"), F(m, r, "SsMax"),
                  F(m, r, "VbeMin"), F(m, r, "VbeMax"), F(m, r, "MVsolidesMin"), F(m, r, "MVsolidesMax")});
}
#endif

TEST_F(ReferenceData, MaterialsAreCompleteAndConsistent) {
  // The material count must lie between 25 and 40 rows.
  const RowSet m = SelectAllMaterials(Conn(), kWindow);
  EXPECT_GE(m.RowCount(), 25);
  EXPECT_LE(m.RowCount(), 40);
  // The MR model names from TrdModeleMR; each material's Modele must be one of them.
  const QStringList models = [] {
    QStringList k;
    const RowSet names = SelectRows(Conn(), "TrdModeleMR");
    for (int r = 0; r < names.RowCount(); ++r) k << names.Value(r, "Modele").toString();
    return k;
  }();
  // Columns every reader needs; Kf and Ku only for a constant conductivity.
  const char* required[] = {"Cle", "Materiau", "Description", "Couches", "HMin", "HInitial", "HMax", "Hincrement",
                            "Poisson", "MVsecInitial", "FrEauInitial", "CoutUnitaire", "UnitesCout", "AASHTO1993",
                            "Modele", "MRMin", "MRMax", "FMRMin", "FMRInitial", "FMRMax", "FAS", "K0", "K1", "K2",
                            "K3", "K4", "Cvalue", "aMin", "aMax", "Ka", "Kb", "m", "PrEffective", "Gel1994", "FS",
                            "IL", "Gel2005", "OptKf", "OptKu", "SPomin", "SPoInitial", "SPomax", "aSPmin",
                            "aSPInitial", "aSPmax", "ksMin", "ksInitial", "ksMax", "SsMin", "SsInitial", "SsMax",
                            "VbeMin", "VbeInitial", "VbeMax", "MVsolidesMin", "MVsolidesInitial", "MVsolidesMax",
                            "Cms", "KappaKu", "KappaKf", "Chi", "Eta", "SrCritique", "Tf", "Lfmin", "nmin", "nmax"};
  // Couches is one or more of the digits 1 .. 8: "34" passes, while "0", "9" and an empty text
  // fail.
  static const QRegularExpression rows(QStringLiteral("^[1-8]+$"));
  for (int r = 0; r < m.RowCount(); ++r) {
    SCOPED_TRACE(Key(m, r));
    for (const char* c : required) EXPECT_FALSE(IsNull(m, r, c)) << c;
    EXPECT_TRUE(rows.match(m.Value(r, "Couches").toString()).hasMatch());
    EXPECT_TRUE(QStringList({"$/tonne", "$/m2", "$/m3"}).contains(m.Value(r, "UnitesCout").toString()));
    EXPECT_TRUE(models.contains(m.Value(r, "Modele").toString()));
    // Gel1994 is 1 or -1; materials marked -1 are left out of the frost protection test below.
    // Gel2005 is 1 or 2.
    EXPECT_TRUE(I(m, r, "Gel1994") == 1 || I(m, r, "Gel1994") == -1);
    EXPECT_TRUE(I(m, r, "Gel2005") == 1 || I(m, r, "Gel2005") == 2);
    if (I(m, r, "OptKf") == 0) {
      EXPECT_FALSE(IsNull(m, r, "Kf"));
    }
    if (I(m, r, "OptKu") == 0) {
      EXPECT_FALSE(IsNull(m, r, "Ku"));
    }
    // Every proposed value lies within its bounds.
    for (auto [lo, mid, hi] : {std::tuple{"HMin", "HInitial", "HMax"}, {"FMRMin", "FMRInitial", "FMRMax"},
                               {"SPomin", "SPoInitial", "SPomax"}, {"aSPmin", "aSPInitial", "aSPmax"},
                               {"ksMin", "ksInitial", "ksMax"}, {"SsMin", "SsInitial", "SsMax"},
                               {"VbeMin", "VbeInitial", "VbeMax"},
                               {"MVsolidesMin", "MVsolidesInitial", "MVsolidesMax"}}) {
      // For each triple, the proposed value must lie between its lower and upper bounds; the value
      // in the middle is named when a check fails.
      EXPECT_LE(D(m, r, lo), D(m, r, mid)) << mid;
      EXPECT_LE(D(m, r, mid), D(m, r, hi)) << mid;
    }
    EXPECT_GT(D(m, r, "Hincrement"), 0);
    // MRMin and nmin must be strictly below their maxima, while aMin may equal aMax.
    EXPECT_LT(D(m, r, "MRMin"), D(m, r, "MRMax"));
    EXPECT_LE(D(m, r, "aMin"), D(m, r, "aMax"));
    EXPECT_LT(D(m, r, "nmin"), D(m, r, "nmax"));
    // A price per square metre does not follow the thickness: it only suits a material
    // laid in one thickness, or a thickness search and a cost comparison go wrong.
    if (m.Value(r, "UnitesCout").toString() == "$/m2") {
      EXPECT_EQ(D(m, r, "HMin"), D(m, r, "HMax"));
    }
  }
}

// A notice counts only when its text is not blank after trimming, so a text of spaces alone is no
// notice. Each one needs AvertirApres to be null, and the sorted keys must be exactly the two
// listed.
TEST_F(ReferenceData, NoticesReachTheirMaterialsAndAreDueAtOnce) {
  // A notice written for a key that the materials no longer have would never show.
  const RowSet all = SelectAllMaterials(Conn(), kWindow);
  QStringList withNotice;
  for (int r = 0; r < all.RowCount(); ++r) {
    if (all.Value(r, "Avertissement").toString().trimmed().isEmpty()) continue;
    withNotice << all.Value(r, "Cle").toString();
    EXPECT_TRUE(IsNull(all, r, "AvertirApres")) << Key(all, r) << ": shown when first chosen";
  }
  withNotice.sort();
  EXPECT_EQ(withNotice, (QStringList{"SOL-ORG", "XPS-50"}));
}

// Each key must be found exactly once, so a duplicate key would give two rows. A project layer
// must accept the material's cost, unit, thicknesses, Poisson, dry density and water content.
TEST_F(ReferenceData, EveryMaterialIsFoundByItsKeyAndTakenByTheProjectLayer) {
  const RowSet m = SelectAllMaterials(Conn(), kWindow);
  for (int r = 0; r < m.RowCount(); ++r) {
    SCOPED_TRACE(Key(m, r));
    EXPECT_EQ(SelectMaterial(Conn(), kWindow, m.Value(r, "Cle").toString(), false).RowCount(), 1);
    Project prj;
    EXPECT_NO_THROW(prj.LayerInsert(1, m.Value(r, "Cle").toString(), F(m, r, "CoutUnitaire"),
                                    m.Value(r, "UnitesCout").toString(), F(m, r, "HInitial"), F(m, r, "HMax"),
                                    F(m, r, "HMin"), F(m, r, "Poisson"), F(m, r, "MVsecInitial"),
                                    F(m, r, "FrEauInitial")));
  }
}

#ifdef HAVE_FLEXURA
// Each material loads into an AASHTO layer at its proposed thickness without an exception.
TEST_F(ReferenceData, EveryMaterialLoadsIntoAnAashtoLayer) {
  const RowSet m = SelectAllMaterials(Conn(), kWindow);
  for (int r = 0; r < m.RowCount(); ++r) {
    SCOPED_TRACE(Key(m, r));
    Flexura::AASHTO design;
    EXPECT_NO_THROW(InsertAashto(design, 1, m, r, F(m, r, "HInitial")));
  }
}
#endif

#ifdef HAVE_CRYOMOD
TEST_F(ReferenceData, EveryMaterialLoadsIntoAFrostSimulationLayerWithValidConductivities) {
  const RowSet m = SelectAllMaterials(Conn(), kWindow);
  // The SOL-SM soil is fetched once and placed under each material as layer 2, 1000 thick, so
  // every material is tried as layer 1 of a two-layer profile.
  const RowSet soil = Material(Conn(), "SOL-SM");
  for (int r = 0; r < m.RowCount(); ++r) {
    SCOPED_TRACE(Key(m, r));
    Cryomod::SSR ssr;
    ASSERT_NO_THROW(InsertSsr(ssr, 1, m, r, F(m, r, "HInitial")));
    InsertSsr(ssr, 2, soil, 0, 1000.0f);
    EXPECT_EQ(ssr.LayersCalculate(), Cryomod::scrSuccess);
    const Cryomod::SSRLayer& layer = ssr.Layer(1);
    // Besides valid conductivities, the layer's Sr must be valid, Dr must lie within 0 .. 1, and
    // Kf must lie strictly between 0.02 and 4.
    EXPECT_TRUE(layer.KfValid() && layer.KuValid());
    EXPECT_TRUE(layer.SrValid()) << layer.Sr();
    EXPECT_GE(layer.Dr(), 0.0f);
    EXPECT_LE(layer.Dr(), 1.0f);
    EXPECT_GT(layer.Kf(), 0.02f);
    EXPECT_LT(layer.Kf(), 4.0f);
  }
}
#endif

#ifdef HAVE_CRYOMOD
TEST_F(ReferenceData, PorosityStaysWithinItsBoundsOverTheRangeOfSolidDensities) {
  // The user may move the density of the solids anywhere between its bounds: with the
  // material's dry density the porosity must stay a porosity of that material, never
  // negative, never outside nmin .. nmax.
  const RowSet m = SelectAllMaterials(Conn(), kWindow);
  const RowSet soil = Material(Conn(), "SOL-SM");
  for (int r = 0; r < m.RowCount(); ++r) {
    // Each material is tried at both bounds of its solids density, set after insertion so that
    // LayersCalculate derives the porosity n from it.
    for (const char* bound : {"MVsolidesMin", "MVsolidesMax"}) {
      SCOPED_TRACE(Key(m, r) + " at " + bound);
      Cryomod::SSR ssr;
      InsertSsr(ssr, 1, m, r, F(m, r, "HInitial"));
      InsertSsr(ssr, 2, soil, 0, 1000.0f);
      ssr.Layer(1).setMVsolides(F(m, r, bound));
      ASSERT_NO_THROW(ssr.LayersCalculate());
      EXPECT_GE(ssr.Layer(1).n(), F(m, r, "nmin"));
      EXPECT_LE(ssr.Layer(1).n(), F(m, r, "nmax"));
    }
  }
}
#endif

#ifdef HAVE_FRIMAZ
TEST_F(ReferenceData, EveryAdmittedMaterialLoadsIntoAFrostProtectionLayer) {
  const RowSet m = SelectAllMaterials(Conn(), kWindow);
  for (int r = 0; r < m.RowCount(); ++r) {
    SCOPED_TRACE(Key(m, r));
    // A -1 in Gel1994 skips the material rather than testing it.
    if (I(m, r, "Gel1994") == -1) continue;  // left out of the method, as the panel does
    Frimaz::GelVRX gel;
    EXPECT_NO_THROW(gel.LayerInsert(1, Key(m, r), F(m, r, "HInitial"), F(m, r, "FS"), F(m, r, "IL")));
  }
}
#endif

// The class key the objectives panel builds from a row.
QString ClassKey(const RowSet& o, int r) {
  const QString kind = o.Value(r, "ClasseDJMA").toString();
  if (kind == "lt") return kind + o.Value(r, "DJMAMax").toString();
  if (kind == "gt") return kind + o.Value(r, "DJMAMin").toString();
  return kind + o.Value(r, "DJMAMin").toString() + "to" + o.Value(r, "DJMAMax").toString();
}

TEST_F(ReferenceData, RoadObjectivesFillTheRecordAndAreFoundByTheirClassKey) {
  // There must be at least four road types.
  const RowSet types = SelectRoadTypes(Conn(), kWindow);
  EXPECT_GE(types.RowCount(), 4);
  for (int t = 0; t < types.RowCount(); ++t) {
    const auto roadType = static_cast<std::int16_t>(types.Value(t, "T1_TypeRoute").toInt());
    SCOPED_TRACE(types.Value(t, "NomTypeRoute").toString().toStdString());
    // Classes from 0 vehicles per day upward, without gap or overlap.
    const RowSet classes = SelectTrafficClassesOfRoadType(Conn(), kWindow, roadType);
    ASSERT_GE(classes.RowCount(), 2);
    EXPECT_EQ(classes.Value(0, "ClasseDJMA").toString(), QStringLiteral("lt"));
    EXPECT_EQ(I(classes, 0, "DJMAMin"), 0);
    for (int c = 1; c < classes.RowCount(); ++c) EXPECT_EQ(I(classes, c, "DJMAMin"), I(classes, c - 1, "DJMAMax"));
    const int last = classes.RowCount() - 1;
    EXPECT_EQ(classes.Value(last, "ClasseDJMA").toString(), QStringLiteral("gt"));
    EXPECT_TRUE(IsNull(classes, last, "DJMAMax"));

    const RowSet rows = SelectRoadObjectivesOfType(Conn(), kWindow, roadType);
    for (int r = 0; r < rows.RowCount(); ++r) {
      SCOPED_TRACE(ClassKey(rows, r).toStdString());
      Objectives obj;
      // The objectives record is filled field by field from the row, as the panel fills it. HRO is
      // stored as a -1 or 0 integer and turned into a bool by testing for non-zero.
      ASSERT_NO_THROW({
        obj.setRoadType(rows.Value(r, "T1_TypeRoute"));
        obj.setTraficClass(ClassKey(rows, r));
        obj.setDJMAMin(rows.Value(r, "DJMAMin"));
        obj.setDJMAMax(rows.Value(r, "DJMAMax"));
        obj.setLifeSpan(rows.Value(r, "DureeVie"));
        obj.sethadmis(rows.Value(r, "hadmis"));
        obj.setPSIi(rows.Value(r, "PSIi"));
        obj.setPSIf(rows.Value(r, "PSIf"));
        obj.setSo(rows.Value(r, "So"));
        obj.setR(rows.Value(r, "R"));
        obj.setFR(rows.Value(r, "FR"));
        obj.setHRO(rows.Value(r, "HRO").toInt() != 0);
        obj.setVitesse(rows.Value(r, "Vitesse"));
      });
      // Searching with the filled record must find exactly its own row, which proves that the
      // class key and the other fields round-trip.
      EXPECT_EQ(SelectRoadObjective(Conn(), kWindow, obj).RowCount(), 1);
      EXPECT_TRUE(I(rows, r, "HRO") == -1 || I(rows, r, "HRO") == 0);
      EXPECT_GE(*obj.R(), 0.5f);
      EXPECT_LE(*obj.R(), 0.9999f);
#ifdef HAVE_FLEXURA
      // DPSI is PSIi - PSIf, worked out in double; the design must accept it along with R, So,
      // speed and life span.
      Flexura::AASHTO design;
      EXPECT_NO_THROW({
        design.setR(*obj.R());
        design.setSo(*obj.So());
        design.setDPSI(static_cast<double>(*obj.PSIi()) - *obj.PSIf());
        design.setVitesse(*obj.Vitesse());
        design.setLifeSpan(*obj.LifeSpan());
      });
#endif
#ifdef HAVE_FRIMAZ
      Frimaz::GelVRX gel;
      EXPECT_NO_THROW(gel.setFR(*obj.FR()));
#endif
    }
  }
}

// For every road and traffic type, the heavy vehicle share steps from 0 to 1 by 0.005, 201 shares
// in all, and each one must match an objective row with a positive TF. The loop counter is in
// thousandths, so a failure at 5 is reported as 0.5 %.
TEST_F(ReferenceData, EveryHeavyVehicleShareFindsItsTruckFactor) {
  const RowSet types = SelectRoadTypes(Conn(), kWindow);
  for (int t = 0; t < types.RowCount(); ++t) {
    const auto roadType = static_cast<std::int16_t>(types.Value(t, "T1_TypeRoute").toInt());
    const RowSet traffic = SelectTrafficTypes(Conn(), kWindow, roadType);
    ASSERT_GE(traffic.RowCount(), 1) << roadType;
    for (int k = 0; k < traffic.RowCount(); ++k) {
      const auto trafficType = static_cast<std::int16_t>(traffic.Value(k, "T1_TypeTrafic").toInt());
      for (int tenth = 0; tenth <= 1000; tenth += 5) {
        const RowSet rows =
            SelectTrafficObjectives(Conn(), kWindow, roadType, trafficType, static_cast<float>(tenth) / 1000.0f);
        ASSERT_GE(rows.RowCount(), 1) << roadType << "/" << trafficType << " at " << tenth / 10.0 << " %";
        EXPECT_GT(D(rows, 0, "TF"), 0.0);
      }
    }
  }
}

// The largest TF of any vehicle class bounds every fleet TF in ObjectifsTrafic.
TEST_F(ReferenceData, NoFleetTruckFactorExceedsTheHeaviestVehicleClass) {
  // A truck factor by traffic type averages the classes of a fleet: it cannot exceed the
  // factor of the heaviest class.
  const RowSet classes = SelectRows(Conn(), "ClassesVL");
  double heaviest = 0.0;
  for (int r = 0; r < classes.RowCount(); ++r) heaviest = std::max(heaviest, D(classes, r, "TF"));
  ASSERT_GT(heaviest, 0.0);
  const RowSet fleets = SelectRows(Conn(), "ObjectifsTrafic");
  ASSERT_GT(fleets.RowCount(), 0);
  for (int r = 0; r < fleets.RowCount(); ++r) {
    EXPECT_LE(D(fleets, r, "TF"), heaviest)
        << "road type " << I(fleets, r, "TypeRoute") << ", traffic type " << I(fleets, r, "TypeTrafic")
        << ", up to " << D(fleets, r, "FractVLMax") << " %";
  }
}

TEST_F(ReferenceData, VehicleClassesAreFoundAndLoadIntoTheTrafficTool) {
  // There must be at least five vehicle classes; each one is found once by its key, has a positive
  // TF and is accepted by the traffic tool.
  const RowSet classes = SelectAllVehicleClasses(Conn(), kWindow);
  EXPECT_GE(classes.RowCount(), 5);
#ifdef HAVE_AXLON
  Axlon::ECASTool tool;
#endif
  for (int r = 0; r < classes.RowCount(); ++r) {
    const QString key = classes.Value(r, "TypeVL").toString();
    SCOPED_TRACE(key.toStdString());
    EXPECT_EQ(SelectVehicleClass(Conn(), kWindow, key).RowCount(), 1);
    EXPECT_GT(D(classes, r, "TF"), 0.0);
#ifdef HAVE_AXLON
    EXPECT_NO_THROW(tool.TruckTypeInsert(key.toStdString(), 10, F(classes, r, "TF")));
#endif
  }
}

// ---- A structure designed from the data ----------------------------------------------------

struct StructureLayer {
  // The material key, looked up with Material, and the thickness passed to each method's layer
  // insertion.
  const char* key;
  float h;
};
// Surface and base asphalt, granular base, subbase, subgrade soil.
constexpr StructureLayer kStructure[] = {
    {"ESG-14", 50}, {"GB-20", 70}, {"MG-20", 250}, {"MG-112", 600}, {"SOL-SM", 3000}};

#ifdef HAVE_FLEXURA
TEST_F(ReferenceData, AFiveLayerStructureGivesCredibleLayerCoefficients) {
  // The same five-layer structure is designed twice, once per way of finding the moduli, with R
  // 0.90, So 0.45, DPSI 4.2 - 2.5 = 1.7 and 3.0e6 ECAS. Layer 4's SN and W18 are the values
  // checked.
  for (bool mee : {false, true}) {
    SCOPED_TRACE(mee ? "moduli by stress analysis" : "moduli by equivalent thickness");
    Flexura::AASHTO design;
    design.setUseMEE(mee);
    design.setR(0.90);
    design.setSo(0.45);
    design.setDPSI(4.2 - 2.5);
    design.setECAS(3.0e6);
    for (std::int16_t k = 1; k <= 5; ++k) {
      const RowSet m = Material(Conn(), kStructure[k - 1].key);
      InsertAashto(design, k, m, 0, kStructure[k - 1].h);
    }
    ASSERT_EQ(design.Calculate(), Flexura::acrSuccess);
    EXPECT_NEAR(design.Layer(1).a(), 0.44, 0.02);
    EXPECT_NEAR(design.Layer(3).a(), 0.14, 0.03);
    EXPECT_GT(design.Layer(4).a(), 0.05f);
    EXPECT_LT(design.Layer(4).a(), design.Layer(3).a());
    const double sn = design.Layer(4).SN();
    EXPECT_GT(sn, 2.5);
    EXPECT_LT(sn, 7.0);
    EXPECT_GT(design.Layer(4).W18(), 1.0e6);
  }
}
#endif

#ifdef HAVE_FLEXURA
TEST_F(ReferenceData, SubbasesAreNoSofterThanTheSoilsTheyCover) {
  // A subbase carries the load down onto the soil: even deep in a structure, where the
  // bulk stress and so its modulus are lowest, it must be at least as stiff as any soil
  // it is laid on. Soils stiffer than any modulus the subbase can take (rock) need none.
  const RowSet m = SelectAllMaterials(Conn(), kWindow);
  // A single bulk stress, the one taken for a thickness of 1000, is used for both the subbase and
  // the soil, so both moduli are compared at the same depth.
  const double deep = Flexura::BulkStressFromThickness(1000.0);
  auto modulus = [&](int r, double theta) {
    return Flexura::ResilientModulus(static_cast<Flexura::MRModeleEnum>(I(m, r, "Modele")), F(m, r, "K1"),
                                     F(m, r, "K2"), F(m, r, "K3"), F(m, r, "K4"), 20.5f, theta, theta,
                                     F(m, r, "FMRInitial"), D(m, r, "MRMax"), D(m, r, "MRMin"), F(m, r, "HInitial"));
  };
  // Granular materials first offered below the base are subbases; the subgrade soils are
  // the materials whose laboratory modulus is scaled to the field (Cvalue below 1).
  std::vector<int> subbases;
  std::vector<int> soils;
  for (int r = 0; r < m.RowCount(); ++r) {
    // Only materials whose AASHTO1993 code is 1 take part. Among those, a Cvalue below 1 marks a
    // soil, and a Couches text starting with '3' marks a subbase.
    if (I(m, r, "AASHTO1993") != 1) continue;
    const bool soil = F(m, r, "Cvalue") < 1.0f;
    if (soil) {
      soils.push_back(r);
    } else if (m.Value(r, "Couches").toString().startsWith('3')) {
      subbases.push_back(r);
    }
  }
  ASSERT_GE(subbases.size(), 3u);
  ASSERT_GE(soils.size(), 8u);
  for (int s : subbases) {
    const double subbase = modulus(s, deep);
    for (int g : soils) {
      const double soil = modulus(g, deep);
      if (soil > D(m, s, "MRMax")) continue;
      EXPECT_GE(subbase, soil) << Key(m, s) << " on " << Key(m, g);
    }
  }
}
#endif

#ifdef HAVE_CRYOMOD
TEST_F(ReferenceData, AFiveLayerStructureFreezesOneToThreeMetresDeep) {
  // For each normal freezing index, 1000, 1500 and 2000, the five-layer structure must freeze
  // between 1 and 3 deep and heave at least 0 but less than 0.2.
  for (float ign : {1000.0f, 1500.0f, 2000.0f}) {
    SCOPED_TRACE(ign);
    auto climate = std::make_shared<Clivane::ClimateData>();
    climate->setIGN(ign);
    climate->Calculate(24);
    Cryomod::SSR ssr;
    for (std::int16_t k = 1; k <= 5; ++k) {
      const RowSet m = Material(Conn(), kStructure[k - 1].key);
      InsertSsr(ssr, k, m, 0, kStructure[k - 1].h);
    }
    ssr.SSRDataObject().setSSRCLMData(climate);
    ASSERT_EQ(ssr.Calculate(), Cryomod::scrSuccess);
    EXPECT_GE(ssr.SSRDataObject().FrostPenetration(), 1.0);
    EXPECT_LE(ssr.SSRDataObject().FrostPenetration(), 3.0);
    EXPECT_GE(ssr.SSRDataObject().FrostHeave(), 0.0);
    EXPECT_LT(ssr.SSRDataObject().FrostHeave(), 0.2);
  }
}
#endif

#ifdef HAVE_FRIMAZ
TEST_F(ReferenceData, AFiveLayerStructureGetsAFrostProtectionThickness) {
  // HTotale is 50 + 70 + 250 + 600 = 970: the 3000 of the soil, the last layer, is not counted.
  // The required protection thickness must fall between 300 and 2000.
  Frimaz::GelVRX gel;
  for (std::int16_t k = 1; k <= 5; ++k) {
    const RowSet m = Material(Conn(), kStructure[k - 1].key);
    gel.LayerInsert(k, Key(m, 0), kStructure[k - 1].h, F(m, 0, "FS"), F(m, 0, "IL"));
  }
  gel.setIGN(1500.0);
  gel.setFR(0.95);
  ASSERT_EQ(gel.Calculate(), Frimaz::gcrSuccess);
  EXPECT_GT(gel.HRequise(), 300.0f);
  EXPECT_LT(gel.HRequise(), 2000.0f);
  EXPECT_FLOAT_EQ(gel.HTotale(), 970.0f);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // A Qt core application is created before the tests run and exists for the whole run, so the
  // suite's Qt-based setup and tests have one.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
