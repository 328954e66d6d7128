// The rows a project file carries: written in the recordset format, read back exactly,
// read from files other writers made, and merged into the working table safely.

#include "project/rowset_xml.h"

#include "core/storage/working_tables.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"

#include "app/core/storage/db_fixture.h"
#include "app/core/storage/text_test_support.h"
#include "support/raised.h"

#include <QSqlQuery>

#include <cstring>
#include <random>

using core::RowSet;
using project::ColumnKind;
using project::RowsetColumns;

namespace {

QString ReadSource(const char* relative) {
  QFile f(QStringLiteral(ROULIERE_SOURCE_DIR "/") + QLatin1String(relative));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative;
  return QString::fromUtf8(f.readAll());
}

// A material with a notice of several lines, a postponed notice date and Nulls.
const char* kNoticeMaterial =
    "INSERT INTO Materiaux (Cle, Materiau, Description, Avertissement, AvertirApres, HMin, HMax, Poisson, "
    "Gel1994, AASHTO1993) VALUES ('AVIS-1', 'Enrobé à l''essai', 'Essai <chantier> & \"suivi\"', "
    "'Attention :' || char(13) || char(10) || 'matériau gélif' || char(9) || 'à surveiller', "
    "39066.75, 72.5, 150, 0.35, 0, 2)";

class RowsetDb : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString path = dbtest::MakeDatabase(dir_, ReadSource("data/rows_materials.sql") + ";\n" + kNoticeMaterial);
    conn_ = core::OpenDatabase(path);
    core::CreateMaterialsCopy(conn_, 1);
  }
  void TearDown() override { core::CloseDatabase(conn_); }

  QVariant Stored(const QString& key, const QString& column) {
    QSqlQuery q(conn_->Db());
    q.prepare(QStringLiteral("SELECT %1 FROM Materiaux1 WHERE Cle = ?").arg(core::QuoteName(column)));
    q.addBindValue(key);
    EXPECT_TRUE(q.exec() && q.next()) << key.toStdString() << " " << column.toStdString();
    return q.value(0);
  }
  QString StoredType(const QString& key, const QString& column) {
    QSqlQuery q(conn_->Db());
    q.prepare(QStringLiteral("SELECT typeof(%1) FROM Materiaux1 WHERE Cle = ?").arg(core::QuoteName(column)));
    q.addBindValue(key);
    EXPECT_TRUE(q.exec() && q.next());
    return q.value(0).toString();
  }

  QTemporaryDir dir_;
  core::Connection conn_;
};

// The "RS" element of a file's bytes, as a project file reader sees it.
RowSet ReadBack(const QByteArray& bytes, const RowsetColumns& columns = project::MaterialsColumns()) {
  QDomDocument doc;
  QString error;
  EXPECT_TRUE(XmlParse(bytes, &doc, &error)) << error.toStdString();
  return project::XmlReadRowset(doc.documentElement().firstChildElement("RS"), columns);
}

QByteArray WriteFile(const RowSet& rows, const RowsetColumns& columns = project::MaterialsColumns()) {
  QDomDocument doc;
  QDomElement root = XmlAddElement(doc, doc, "Materiaux", QVariant());
  QDomNode parent = root;
  project::XmlAddRowset(doc, parent, rows, columns);
  return XmlSerialize(doc);
}

// Equal as the database sees it: Null to Null, text to text, numbers to the bit.
void ExpectSameValue(const QVariant& stored, const QVariant& read, const std::string& where) {
  SCOPED_TRACE(where);
  if (stored.isNull()) {
    EXPECT_TRUE(read.isNull());
    return;
  }
  ASSERT_FALSE(read.isNull());
  if (stored.metaType().id() == QMetaType::Double) {
    ASSERT_EQ(read.metaType().id(), QMetaType::Double);
    const double a = stored.toDouble(), b = read.toDouble();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " " << b;
  } else if (stored.metaType().id() == QMetaType::LongLong) {
    ASSERT_EQ(read.metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(read.toLongLong(), stored.toLongLong());
  } else {
    EXPECT_EQ(read.toString(), stored.toString());
  }
}

class RowsetRoundTrip : public RowsetDb, public ::testing::WithParamInterface<text_test::TestLocale> {};

TEST_P(RowsetRoundTrip, EveryValueOfTheWorkingTableComesBackExactly) {
  text_test::LocaleScope locale(GetParam());
  // A material twice in the structure is one row.
  const RowSet rows = core::SelectMaterialsOfProject(
      conn_, 1, {"ESG-10", "MG-20", "XPS-50", "MG-20", "SOL-ORG", "AVIS-1", "SOL-ROC"});
  ASSERT_EQ(rows.RowCount(), 6);
  const QByteArray bytes = WriteFile(rows);
  // Gel1994 holds 1, 0 and -1 here: as a yes/no column it would read back as -1 for 1.
  EXPECT_TRUE(bytes.contains("Gel1994=\"1\"")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains("AvertirApres=\"2006-12-15T18:00:00\""));
  EXPECT_TRUE(bytes.contains("Avertissement=\"Attention :&#13;&#10;matériau gélif&#9;à surveiller\""));
  EXPECT_TRUE(bytes.contains("Poisson=\"0.35\""));

  const RowSet read = ReadBack(bytes);
  ASSERT_EQ(read.Columns(), rows.Columns());
  ASSERT_EQ(read.RowCount(), rows.RowCount());
  for (int r = 0; r < rows.RowCount(); ++r)
    for (int c = 0; c < rows.Columns().size(); ++c)
      ExpectSameValue(rows.Value(r, c), read.Value(r, c),
                      (rows.Value(r, "Cle").toString() + "." + rows.Columns()[c]).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Locales, RowsetRoundTrip,
                         ::testing::Values(text_test::TestLocale::C, text_test::TestLocale::French),
                         text_test::LocaleName);

TEST(RowsetFormat, TheRecordsetLayout) {
  RowSet rows({"Cle", "Gel1994", "HMin", "AvertirApres", "Modele", "Note libre"});
  rows.AppendRow({"EB-10", qlonglong(-1), 72.5, 39066.5, qlonglong(3), QStringLiteral("a\r\nb")});
  rows.AppendRow({"SOL", qlonglong(0), QVariant(), QVariant(), qlonglong(0), QString()});
  const QByteArray expected =
      "<?xml version=\"1.0\"?>\n"
      "<Materiaux>\n"
      "  <RS>\n"
      "    <xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
      "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
      "xmlns:z=\"#RowsetSchema\">\n"
      "      <s:Schema id=\"RowsetSchema\">\n"
      "        <s:ElementType name=\"row\" content=\"eltOnly\" rs:updatable=\"true\">\n"
      "          <s:AttributeType name=\"Cle\" rs:number=\"1\" rs:nullable=\"true\" rs:write=\"true\">\n"
      "            <s:datatype dt:type=\"string\" dt:maxLength=\"536870910\" rs:long=\"true\"/>\n"
      "          </s:AttributeType>\n"
      "          <s:AttributeType name=\"Gel1994\" rs:number=\"2\" rs:nullable=\"true\" rs:write=\"true\">\n"
      "            <s:datatype dt:type=\"boolean\" dt:maxLength=\"2\" rs:fixedlength=\"true\"/>\n"
      "          </s:AttributeType>\n"
      "          <s:AttributeType name=\"HMin\" rs:number=\"3\" rs:nullable=\"true\" rs:write=\"true\">\n"
      "            <s:datatype dt:type=\"float\" dt:maxLength=\"8\" rs:precision=\"15\" rs:fixedlength=\"true\"/>\n"
      "          </s:AttributeType>\n"
      "          <s:AttributeType name=\"AvertirApres\" rs:number=\"4\" rs:nullable=\"true\" rs:write=\"true\">\n"
      "            <s:datatype dt:type=\"dateTime\" rs:dbtype=\"variantdate\" dt:maxLength=\"16\" "
      "rs:fixedlength=\"true\"/>\n"
      "          </s:AttributeType>\n"
      "          <s:AttributeType name=\"Modele\" rs:number=\"5\" rs:nullable=\"true\" rs:write=\"true\">\n"
      "            <s:datatype dt:type=\"int\" dt:maxLength=\"4\" rs:precision=\"10\" rs:fixedlength=\"true\"/>\n"
      "          </s:AttributeType>\n"
      "          <s:AttributeType name=\"c5\" rs:name=\"Note libre\" rs:number=\"6\" rs:nullable=\"true\" "
      "rs:write=\"true\">\n"
      "            <s:datatype dt:type=\"string\" dt:maxLength=\"536870910\" rs:long=\"true\"/>\n"
      "          </s:AttributeType>\n"
      "          <s:extends type=\"rs:rowbase\"/>\n"
      "        </s:ElementType>\n"
      "      </s:Schema>\n"
      "      <rs:data>\n"
      "        <z:row Cle=\"EB-10\" Gel1994=\"True\" HMin=\"72.5\" AvertirApres=\"2006-12-15T12:00:00\" Modele=\"3\" "
      "c5=\"a&#13;&#10;b\"/>\n"
      "        <z:row Cle=\"SOL\" Gel1994=\"False\" Modele=\"0\" c5=\"\"/>\n"
      "      </rs:data>\n"
      "    </xml>\n"
      "  </RS>\n"
      "</Materiaux>\n";
  const QByteArray bytes = WriteFile(rows);
  EXPECT_EQ(bytes, expected);
  const RowSet read = ReadBack(bytes);
  EXPECT_EQ(read.Columns(), rows.Columns());
  EXPECT_EQ(read.Value(0, "Gel1994"), QVariant(qlonglong(-1)));
  EXPECT_EQ(read.Value(0, "AvertirApres"), QVariant(39066.5));
  EXPECT_EQ(read.Value(0, "Note libre"), QVariant(QStringLiteral("a\r\nb")));
  EXPECT_TRUE(read.Value(1, "HMin").isNull());
  EXPECT_EQ(read.Value(1, "Note libre"), QVariant(QString()));  // empty, not Null
  EXPECT_FALSE(read.Value(1, "Note libre").isNull());
}

TEST(RowsetFormat, AValueTheKindCannotCarryWidensTheColumnType) {
  struct Case {
    const char* what;
    std::optional<ColumnKind> kind;  // nothing: the column is not in the table
    QVariantList values;
    const char* writtenType;
    QVariantList readBack;
  };
  const QVariant null;
  const Case cases[] = {
      {"yes/no", ColumnKind::YesNo, {qlonglong(-1), qlonglong(0), true, null}, "boolean",
       {qlonglong(-1), qlonglong(0), qlonglong(-1), null}},
      {"yes/no holding codes", ColumnKind::YesNo, {qlonglong(1), qlonglong(-1), qlonglong(0)}, "int",
       {qlonglong(1), qlonglong(-1), qlonglong(0)}},
      {"whole beyond 32 bits", ColumnKind::WholeNumber, {qlonglong(3), qlonglong(5000000000)}, "i8",
       {qlonglong(3), qlonglong(5000000000)}},
      {"whole holding a fraction", ColumnKind::WholeNumber, {qlonglong(2), 2.5}, "float", {2.0, 2.5}},
      {"date before 1899", ColumnKind::Date, {-1.25, 0.0, 2958465.0}, "dateTime", {-1.25, 0.0, 2958465.0}},
      {"date beyond the year 9999", ColumnKind::Date, {39066.0, 1e7}, "float", {39066.0, 1e7}},
      {"number holding text", ColumnKind::Number, {0.1, QStringLiteral("abc")}, "string",
       {QStringLiteral("0.1"), QStringLiteral("abc")}},
      {"extreme numbers", ColumnKind::Number, {1e300, 5e-324, -0.1, qlonglong(7)}, "float",
       {1e300, 5e-324, -0.1, 7.0}},
      {"text holding a number", ColumnKind::Text, {qlonglong(12)}, "string", {QStringLiteral("12")}},
      {"unknown whole numbers", std::nullopt, {qlonglong(4), null}, "int", {qlonglong(4), null}},
      {"unknown numbers", std::nullopt, {qlonglong(4), 0.5}, "float", {4.0, 0.5}},
      {"unknown booleans", std::nullopt, {true, false}, "boolean", {qlonglong(-1), qlonglong(0)}},
      {"unknown text", std::nullopt, {QStringLiteral("x"), null}, "string", {QStringLiteral("x"), null}},
      {"only Nulls", std::nullopt, {null}, "string", {null}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RowsetColumns kinds = c.kind ? RowsetColumns({{"Valeur", *c.kind}}) : RowsetColumns();
    RowSet rows({"valeur"});  // kinds are found without regard to case
    for (const QVariant& v : c.values) rows.AppendRow({v});
    QDomDocument doc;
    const QDomElement root = project::RowsetToXml(doc, rows, kinds);
    EXPECT_EQ(XmlReadValue(root, "s:Schema/s:ElementType/s:AttributeType/s:datatype", "dt:type", "?"),
              QString::fromLatin1(c.writtenType));
    const RowSet read = project::RowsetFromXml(root, kinds);
    ASSERT_EQ(read.RowCount(), static_cast<int>(c.readBack.size()));
    for (int r = 0; r < read.RowCount(); ++r) ExpectSameValue(c.readBack[r], read.Value(r, 0), std::to_string(r));
  }
}

// A recordset as other writers of the format make it: other prefixes, columns in another
// order, aliases, types on either element or none, undeclared attributes, pending
// inserts, updates and deletes, every boolean spelling, dates with a fraction and a zone.
const char* kLegacyFile = R"(<?xml version="1.0"?>
<Materiaux NbCH="2" CH1="ESG-10" CH2="LEGACY-1">
<RS><xml xmlns:x="uuid:BDC6E3F0-6DA3-11D1-A2A3-00AA00C14882" xmlns:d="uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"
  xmlns:r="urn:schemas-microsoft-com:rowset" xmlns:y="#RowsetSchema">
<x:Schema id="RowsetSchema">
  <x:AttributeType name="Couches"><x:datatype d:type="string"/></x:AttributeType>
  <x:ElementType name="row" content="eltOnly" r:updatable="true">
    <x:AttributeType name="HMin" d:type="r4"/>
    <x:AttributeType name="c1" r:name="Cle" r:number="1"><x:datatype d:type="string" d:maxLength="255"/></x:AttributeType>
    <x:AttributeType name="Gel1994"/>
    <x:AttributeType name="c3" r:name="AvertirApres"><x:datatype d:type="dateTime" r:dbtype="variantdate"/></x:AttributeType>
    <x:AttributeType name="Avertissement"><x:datatype d:type="string"/></x:AttributeType>
    <x:AttributeType name="Materiau"/>
    <x:AttributeType name="Modele"><x:datatype d:type="i2"/></x:AttributeType>
    <x:attribute type="Couches"/>
    <x:extends type="r:rowbase"/>
  </x:ElementType>
</x:Schema>
<r:data>
  <y:row c1="ESG-10" HMin="45" Gel1994="false" Materiau="Nom du fichier" Modele="12" Inconnu="?" c3="2006-12-15T18:00:00.5Z"
    Avertissement="Ligne 1&#xD;&#xA;Ligne 2" Couches="12"/>
  <r:insert><y:row c1="LEGACY-1" HMin="72.5" Gel1994="True" Materiau="Ancien matériau" c3="2007-01-31"/></r:insert>
  <r:update><r:original><y:row c1="LEGACY-2" HMin="10" Gel1994="0" Modele="1"/></r:original><y:row HMin="20"/></r:update>
  <r:delete><y:row c1="LEGACY-3"/></r:delete>
  <y:row c1="LEGACY-4" Gel1994="-1"/>
  <y:row c1="LEGACY-5" Gel1994="1"/>
</r:data>
</xml></RS>
</Materiaux>)";

TEST_F(RowsetDb, ALegacyRecordsetIsReadAndMergedIntoTheWorkingTable) {
  const RowSet read = ReadBack(kLegacyFile);
  EXPECT_EQ(read.Columns(), QStringList({"HMin", "Cle", "Gel1994", "AvertirApres", "Avertissement", "Materiau",
                                          "Modele", "Couches"}));
  QStringList keys;
  for (int r = 0; r < read.RowCount(); ++r) keys << read.Value(r, "Cle").toString();
  EXPECT_EQ(keys, QStringList({"ESG-10", "LEGACY-1", "LEGACY-2", "LEGACY-4", "LEGACY-5"}));
  EXPECT_EQ(read.Value(0, "Gel1994"), QVariant(qlonglong(0)));  // untyped: the column's kind
  EXPECT_EQ(read.Value(1, "Gel1994"), QVariant(qlonglong(-1)));
  EXPECT_EQ(read.Value(2, "Gel1994"), QVariant(qlonglong(0)));
  EXPECT_EQ(read.Value(3, "Gel1994"), QVariant(qlonglong(-1)));
  EXPECT_EQ(read.Value(4, "Gel1994"), QVariant(qlonglong(-1)));
  EXPECT_EQ(read.Value(2, "HMin"), QVariant(20.0));  // the update's value
  EXPECT_EQ(read.Value(2, "Modele"), QVariant(qlonglong(1)));
  EXPECT_EQ(read.Value(0, "AvertirApres"), QVariant(39066.0 + (18 * 3600.0 + 0.5) / 86400.0));
  EXPECT_EQ(read.Value(1, "AvertirApres"), QVariant(39113.0));
  EXPECT_EQ(read.Value(0, "Avertissement"), QVariant(QStringLiteral("Ligne 1\r\nLigne 2")));
  EXPECT_EQ(read.Value(0, "Couches"), QVariant(QStringLiteral("12")));

  RowSet target = core::SelectAllMaterials(conn_, 1);
  const int before = target.RowCount();
  ASSERT_TRUE(core::MergeMaterials(read, target));
  EXPECT_EQ(core::SelectAllMaterials(conn_, 1).RowCount(), before + 4);
  // A known material keeps its name and description and takes the file's values.
  EXPECT_EQ(Stored("ESG-10", "Materiau"), QVariant(QStringLiteral("Enrobé ESG-10")));
  EXPECT_EQ(Stored("ESG-10", "HMin"), QVariant(45.0));
  EXPECT_EQ(Stored("ESG-10", "Modele"), QVariant(qlonglong(12)));
  EXPECT_EQ(Stored("ESG-10", "Avertissement"), QVariant(QStringLiteral("Ligne 1\r\nLigne 2")));
  // A new one comes whole, yes/no and dates as the database holds them.
  EXPECT_EQ(Stored("LEGACY-1", "Materiau"), QVariant(QStringLiteral("Ancien matériau")));
  EXPECT_EQ(Stored("LEGACY-1", "Gel1994"), QVariant(qlonglong(-1)));
  EXPECT_EQ(StoredType("LEGACY-1", "Gel1994"), QStringLiteral("integer"));
  EXPECT_EQ(Stored("LEGACY-1", "AvertirApres"), QVariant(39113.0));
  EXPECT_EQ(StoredType("LEGACY-1", "AvertirApres"), QStringLiteral("real"));
  EXPECT_TRUE(Stored("LEGACY-1", "HMax").isNull());
}

TEST_F(RowsetDb, ColumnNamesOfTheFileNeverReachTheDatabaseAsSql) {
  // Hostile names and values: only columns the working table has are written, under the
  // table's own spelling, with the values bound.
  const QByteArray file = R"(<Materiaux><RS><xml
    xmlns:s="uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882" xmlns:rs="urn:schemas-microsoft-com:rowset"
    xmlns:z="#RowsetSchema"><s:Schema id="RowsetSchema"><s:ElementType name="row">
    <s:AttributeType name="Cle"/>
    <s:AttributeType name="c1" rs:name="HMIN"/>
    <s:AttributeType name="c2" rs:name="Materiau&quot; = 'x'; DROP TABLE Materiaux; --"/>
    <s:AttributeType name="c3" rs:name="Nouvelle colonne"/>
    <s:AttributeType name="Description"/>
    </s:ElementType></s:Schema>
    <rs:data><z:row Cle="X'); DROP TABLE Materiaux1; --" c1="99" c2="pirate" c3="1"
      Description="'; DELETE FROM Materiaux; --"/></rs:data></xml></RS></Materiaux>)";
  const RowSet read = ReadBack(file);
  RowSet target = core::SelectAllMaterials(conn_, 1);
  const int before = target.RowCount();
  ASSERT_TRUE(core::MergeMaterials(read, target));
  const QString key = QStringLiteral("X'); DROP TABLE Materiaux1; --");
  EXPECT_EQ(Stored(key, "HMin"), QVariant(99.0));
  EXPECT_EQ(Stored(key, "Description"), QVariant(QStringLiteral("'; DELETE FROM Materiaux; --")));
  EXPECT_TRUE(Stored(key, "Materiau").isNull());
  EXPECT_EQ(core::SelectAllMaterials(conn_, 1).RowCount(), before + 1);
  EXPECT_FALSE(core::TableColumns(conn_, "Materiaux1").contains("Nouvelle colonne"));
  QSqlQuery q(conn_->Db());
  ASSERT_TRUE(q.exec("SELECT count(*) FROM main.Materiaux") && q.next());
  EXPECT_EQ(q.value(0).toInt(), 29);
}

TEST(RowsetRead, WhatIsNotARecordsetIsRefusedInFrench) {
  const QString ns = QStringLiteral(
      "xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
      "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"");
  auto recordset = [&](const QString& columns, const QString& rows) {
    return QStringLiteral("<RS><xml %1><s:Schema><s:ElementType name=\"row\">%2</s:ElementType></s:Schema>"
                          "<rs:data>%3</rs:data></xml></RS>")
        .arg(ns, columns, rows);
  };
  const QString typed = QStringLiteral("<s:AttributeType name=\"V\" dt:type=\"%1\"/>");
  struct Case {
    const char* what;
    QString rs;
    const char* says;
  };
  const Case cases[] = {
      {"empty RS", "<RS/>", "ne contient pas de jeu d'enregistrements"},
      {"no schema", QStringLiteral("<RS><xml %1><rs:data/></xml></RS>").arg(ns), "il lui manque le schéma"},
      {"no data", QStringLiteral("<RS><xml %1><s:Schema><s:ElementType/></s:Schema></xml></RS>").arg(ns),
       "il lui manque les données"},
      {"no row type", QStringLiteral("<RS><xml %1><s:Schema/><rs:data/></xml></RS>").arg(ns), "ne décrit pas"},
      {"column without a name", recordset("<s:AttributeType/>", ""), "n'a pas de nom"},
      {"column twice", recordset("<s:AttributeType name=\"a\" rs:name=\"Cle\"/><s:AttributeType name=\"CLE\"/>", ""),
       "deux fois"},
      {"column not described", recordset("<s:attribute type=\"Absente\"/>", ""), "« Absente »"},
      {"boolean", recordset(typed.arg("boolean"), "<z:row V=\"Oui\"/>"), "« Oui »"},
      {"decimal comma", recordset(typed.arg("float"), "<z:row V=\"1,5\"/>"), "« 1,5 »"},
      {"infinite number", recordset(typed.arg("r8"), "<z:row V=\"inf\"/>"), "« inf »"},
      {"whole number with a fraction", recordset(typed.arg("int"), "<z:row/><z:row V=\"1.5\"/>"),
       "(ligne 2 du jeu d'enregistrements) n'est pas un nombre entier"},
      {"month 13", recordset(typed.arg("dateTime"), "<z:row V=\"2006-13-01T00:00:00\"/>"), "n'est pas une date"},
      {"31 February", recordset(typed.arg("dateTime"), "<z:row V=\"2006-02-31\"/>"), "n'est pas une date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDomDocument doc;
    ASSERT_TRUE(XmlParse(c.rs.toUtf8(), &doc, nullptr));
    const auto raised =
        testsupport::Catch([&] { project::XmlReadRowset(doc.documentElement(), project::MaterialsColumns()); });
    EXPECT_EQ(raised.number, project::kRowsetErrInvalid);
    EXPECT_NE(raised.description.find(c.says), std::string::npos) << raised.description;
  }
}

TEST(RowsetRead, DamagedFilesAreRefusedOrReadNeverAnythingElse) {
  // Files damaged at random: the reader refuses them with its messages or reads them;
  // whatever it reads, the writer writes back and reads again the same.
  std::mt19937 random(20061215);
  const QByteArray original = kLegacyFile;
  const QByteArray pieces[] = {"<", ">", "&", "\"", "'", "/", "=", "&#0;", "&#xD;", "<![CDATA[", "<!DOCTYPE x>",
                               "xmlns:z=\"#RowsetSchema\"", "<y:row c1=\"K\"/>", "\xC3", "\xFF\xFE"};
  int read = 0;
  for (int i = 0; i < 3000; ++i) {
    QByteArray bytes = original;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const int at = static_cast<int>(random() % static_cast<unsigned>(bytes.size()));
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<char>(random() % 256); break;
        case 1: bytes.remove(at, 1 + static_cast<int>(random() % 40)); break;
        case 2: bytes.insert(at, pieces[random() % std::size(pieces)]); break;
        default: bytes.insert(at, bytes.mid(static_cast<int>(random() % static_cast<unsigned>(bytes.size())), 30)); break;
      }
    }
    SCOPED_TRACE(bytes.toStdString());
    QDomDocument doc;
    QString error;
    if (!XmlParse(bytes, &doc, &error)) {
      ASSERT_FALSE(error.isEmpty());
      continue;
    }
    const QByteArray written = XmlSerialize(doc);
    QDomDocument again;
    ASSERT_TRUE(XmlParse(written, &again, &error)) << error.toStdString();
    ASSERT_EQ(XmlSerialize(again), written);
    try {
      const RowSet rows = project::XmlReadRowset(doc.documentElement().firstChildElement("RS"),
                                                 project::MaterialsColumns());
      const RowSet back = ReadBack(WriteFile(rows));
      ASSERT_EQ(back.Columns(), rows.Columns());
      ASSERT_EQ(back.RowCount(), rows.RowCount());
      ++read;
    } catch (const base::Error& e) {
      ASSERT_EQ(e.Number(), project::kRowsetErrInvalid) << e.Description();
    }
  }
  EXPECT_GT(read, 100);  // the damage left many files readable
}

}  // namespace
