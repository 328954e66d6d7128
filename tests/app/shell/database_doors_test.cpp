// Values that reach a project from outside its boxes — the user's reference database, a
// project file's own material rows — are held to the bounds of the boxes that take the
// same values, at the door they come through, and so are the values typed. For each value
// and door: a value beyond its bound is refused there, the reason naming the value, and
// the project keeps what it showed; then the project saves, opens again and saves the same
// bytes. A refused project file opens no window. No door lets in a value that the project
// would save and then refuse to open, or that its calculations would take without showing.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editors/grid_typing.h"
#include "axlon/ecas_tool.h"
#include "controls/num_box.h"
#include "controls/reason_balloon.h"
#include "core/storage/database.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "editors/frm_edit_data.h"
#include "editors/materials_grid.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/opened_project.h"
#include "support/recorded_messages.h"
#include "support/project_widgets.h"
#include "support/worked_project.h"

namespace {

using test_support::Bytes;

using test_support::WorkedProject;

/// `text` without the blanks a French number groups its thousands with, so that a reason
/// is searched for "250000" whichever blank it uses.
QString Ungrouped(QString text) {
  for (const QChar blank : {QChar(0x00A0), QChar(0x202F)}) text.remove(blank);
  return text;
}

using test_support::FrenchUser;
using Messages = test_support::RecordedMessages;

// ---- Acting as the user ----------------------------------------------------------------------

/// The reasons shown at a box or a cell as the test typed, read before the window that
/// shows them closes.
QStringList typedReasons;

void Type(NumBox* box, const QString& text) {
  WorkedProject::Type(box, text);
  typedReasons << controls::ShownReason();
}

void Click(QAbstractButton* button) {
  if (qobject_cast<QCheckBox*>(button) != nullptr)
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  else
    QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
}

void ChooseText(QComboBox* combo, const QString& text) {
  const int line = combo->findText(text);
  ASSERT_GE(line, 0) << text.toStdString();
  combo->showPopup();
  combo->view()->setCurrentIndex(combo->model()->index(line, combo->modelColumn()));
  QTest::keyClick(combo->view(), Qt::Key_Return);
  QApplication::processEvents();
}

/// Changes the user's reference database, as another program or an older build did.
void InDatabase(const WorkedProject& worked, const QString& statement) {
  core::Execute(worked.Connection(), statement);
}

/// The traffic tool switched on and shown.
frmECAS* StartTraffic(const WorkedProject& worked) {
  ctlObjectives* panel = worked.ObjectivesCtl();
  Click(panel->chkECAS);
  Click(panel->cmdECAS);
  return panel->TrafficWindow();
}

/// Types `text` into the cell of column `column` of material `key` in the material
/// parameter editor opened on `fields`.
void TypeInParameterEditor(const WorkedProject& worked, const QString& fields, const QString& key,
                           const QString& column, const QString& text) {
  ctlProject& editor = *worked.Editor();
  editor.EditMetaData(fields, QStringLiteral("x"), QString(), QString());
  frmEditData* grid = editor.MaterialEditor();
  ASSERT_NE(grid, nullptr);
  const shell::MaterialsGridModel& model = *grid->Model();
  int row = -1;
  for (int r = 0; r < model.rowCount(); ++r)
    if (model.index(r, model.ColumnOf(QStringLiteral("Cle"))).data().toString() == key) row = r;
  ASSERT_GE(row, 0) << key.toStdString();
  ASSERT_TRUE(gridtest::TypeIntoCell(grid->dtgrdMaterials, row, model.ColumnOf(column), text));
  QApplication::processEvents();  // the reason shows once the edit is over
  typedReasons << controls::ShownReason();
}

/// The saved file of the worked project with `edit` applied, written beside it.
QString EditedFile(WorkedProject& worked, const std::function<void(QDomDocument&)>& edit) {
  EXPECT_TRUE(worked.Window()->FileSave());
  QDomDocument doc;
  EXPECT_TRUE(XmlParse(Bytes(worked.Window()->FileName()), &doc, nullptr));
  edit(doc);
  const QString path = worked.Folder() + QStringLiteral("/Modifie.rou");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(doc.toByteArray());
  return path;
}

/// The element of the file's material rows (z:row) of material `key`.
QDomElement MaterialRow(QDomDocument& doc, const QString& key) {
  const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
  for (int i = 0; i < rows.size(); ++i) {
    QDomElement row = rows.at(i).toElement();
    if (row.attribute(QStringLiteral("Cle")) == key) return row;
  }
  ADD_FAILURE() << "no row of " << key.toStdString() << " in the file's materials";
  return {};
}

// ---- The doors ----------------------------------------------------------------------------------

struct Door {
  const char* name;
  /// Brings the value through the door, on the worked project with its objectives and
  /// Québec. Returns the path of a project file to open instead, or an empty text.
  std::function<QString(WorkedProject&)> bring;
  /// Parts of the reason that refuses the value, the value among them as its digits.
  std::vector<const char*> reason;
  /// What the project shows and computes on once the value is refused; none to check.
  std::function<void(WorkedProject&)> check = {};
};

std::ostream& operator<<(std::ostream& os, const Door& d) { return os << d.name; }

// A column of a material from the database: chosen on the subbase row, it is refused and
// the row keeps its material.
Door DatabaseColumn(const char* name, const char* column, const char* value, std::vector<const char*> reason) {
  return {name,
          [column, value](WorkedProject& w) {
            InDatabase(w, QStringLiteral("UPDATE Materiaux SET %1 = %2 WHERE Cle = 'MR-5'").arg(column, value));
            // The project's copy of the materials is made as the project opens.
            w.SaveCloseAndReopen();
            w.ChooseMaterial(4, QStringLiteral("MR-5"));
            return QString();
          },
          std::move(reason),
          [](WorkedProject& w) {
            EXPECT_EQ(Widgets(w.Editor()).cboMaterial[4]->currentText(), w.MaterialName(QStringLiteral("MG-112")));
          }};
}
Door DatabaseCost(const char* name, const char* value, std::vector<const char*> reason) {
  return DatabaseColumn(name, "CoutUnitaire", value, std::move(reason));
}

// A column of a material of the structure in the database, restored with "Réinitialiser
// les matériaux": refused, every material stays as it was.
Door DatabaseRestored(const char* name, const char* key, const char* column, const char* value,
                      std::vector<const char*> reason) {
  return {name,
          [=](WorkedProject& w) {
            InDatabase(w, QStringLiteral("UPDATE Materiaux SET %1 = %2 WHERE Cle = '%3'").arg(column, value, key));
            Click(Widgets(w.Editor()).cmdRestore);
            return QString();
          },
          std::move(reason),
          [=](WorkedProject& w) {
            const core::RowSet copy = core::OpenReadOnly(
                w.Connection(), QStringLiteral("SELECT %1 FROM Materiaux%2 WHERE Cle = ?").arg(column).arg(w.Window()->ProjectId()),
                {QString::fromLatin1(key)});
            ASSERT_EQ(copy.RowCount(), 1);
            EXPECT_NE(copy.Value(0, 0).toString(), QString::fromLatin1(value)) << "the project's copy took it";
          }};
}

// A material row of the project file: the file is refused as it opens.
Door FileRow(const char* name, const char* key, const char* column, const char* value,
             std::vector<const char*> reason) {
  return {name,
          [=](WorkedProject& w) {
            return EditedFile(w, [&](QDomDocument& d) {
              MaterialRow(d, QString::fromLatin1(key)).setAttribute(QString::fromLatin1(column), value);
            });
          },
          std::move(reason)};
}

// The buses' truck factor `factor` (an SQL value) in the user's database, then the buses
// counted in the traffic window: named as `reason` says, and the type computes on the
// 0 its row shows.
Door BusFactor(const char* name, const char* factor, std::vector<const char*> reason) {
  return {name,
          [=](WorkedProject& w) {
            InDatabase(w,
                       QStringLiteral("UPDATE ClassesVL SET TF = %1 WHERE TypeVL = 'AUT'").arg(QLatin1String(factor)));
            frmECAS* traffic = StartTraffic(w);
            Click(traffic->cmdTFClassification);
            for (const frmECAS::TruckRow& row : traffic->TruckRows())
              if (row.lblTruckTypeName->text() == QStringLiteral("Autobus"))
                Type(row.nmbNbTrucks, QStringLiteral("10"));
            Click(traffic->cmdOK);
            return QString();
          },
          std::move(reason),
          [](WorkedProject& w) {
            frmECAS* traffic = w.ObjectivesCtl()->TrafficWindow();
            for (const frmECAS::TruckRow& row : traffic->TruckRows()) {
              if (row.lblTruckTypeName->text() != QStringLiteral("Autobus")) continue;
              ASSERT_TRUE(traffic->Tool()->TruckTypeExists("AUT"));
              EXPECT_EQ(traffic->Tool()->TruckType("AUT").TF(), row.nmbTFTruck->Value().toFloat());
              EXPECT_EQ(row.nmbTFTruck->Value().toDouble(), 0.0);
            }
          }};
}

// The columns the editor shows for a layer's modulus.
constexpr const char* kModulusFields = "Modele,Mrmin,Mrmax,K1,K2,K3,K4";

// A value typed in a cell of the material parameter editor, the editor showing `fields`.
Door TypedRow(const char* name, const char* fields, const char* key, const char* column, const char* value,
              std::vector<const char*> reason) {
  return {name,
          [=](WorkedProject& w) {
            TypeInParameterEditor(w, QString::fromLatin1(fields), QString::fromLatin1(key),
                                  QString::fromLatin1(column), QString::fromUtf8(value));
            return QString();
          },
          std::move(reason)};
}

// Material `key` on the subbase row, its layer's floor of the latent heat the largest single.
void ExpectLargestFloorOnRow4(WorkedProject& w, const QString& key) {
  EXPECT_EQ(Widgets(w.Editor()).cboMaterial[4]->currentText(), w.MaterialName(key));
  EXPECT_EQ(test_support::Frost(*w.Window())->Simulation()->Layer(4).Lfmin(), std::numeric_limits<float>::max());
}

const Door kDoors[] = {
    DatabaseCost("database unit cost 250000", "250000", {"MR-5", "CoutUnitaire", "250000", "100000"}),
    DatabaseCost("database unit cost 1e30", "1e30", {"MR-5", "CoutUnitaire", "1E+30", "100000"}),
    DatabaseCost("database unit cost -5", "-5", {"MR-5", "CoutUnitaire", "-5", "100000"}),
    // "Réinitialiser les matériaux" takes the database's rows again: one a layer cannot take
    // leaves every material as it was.
    {"database unit cost restored",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE Materiaux SET CoutUnitaire = 250000 WHERE Cle = 'MG-112'"));
       InDatabase(w, QStringLiteral("UPDATE Materiaux SET HMax = 1400 WHERE Cle = 'MG-20'"));
       Click(Widgets(w.Editor()).cmdRestore);
       return QString();
     },
     {"MG-112", "CoutUnitaire", "250000", "100000"},
     [](WorkedProject& w) {
       EXPECT_NE(Widgets(w.Editor()).udnH[3]->Max().toDouble(), 1400.0) << "another material was restored";
     }},
    // Every column a module reads is held to the rule of its column in the parameter grid.
    DatabaseColumn("database initial thermal conductivity 1e30", "ksInitial", "1e30",
                   {"MR-5", "ksInitial", "1E+30", "ksMax", "sur la couche 4"}),
    DatabaseColumn("database smallest thickness 1e30", "HMin", "1e30", {"MR-5", "HMin", "1E+30", "HInitial"}),
    DatabaseColumn("database initial segregation potential -1", "SPoInitial", "-1", {"MR-5", "SPoInitial", "-1"}),
    DatabaseColumn("database dry density 1e30", "MVsecInitial", "1e30", {"MR-5", "MVsecInitial", "1E+30"}),
    DatabaseColumn("database K2 1e30 of a K-theta material", "K2", "1e30", {"MR-5", "K2", "K1·theta^K2"}),
    DatabaseColumn("database heat capacity 0", "Cms", "0", {"MR-5", "Cms", "0"}),
    DatabaseColumn("database water content 1e30", "FrEauInitial", "1e30", {"MR-5", "FrEauInitial", "1E+30", "1"}),
    DatabaseColumn("database frozen conductivity of the stored model empty", "OptKf", "0",
                   {"MR-5", "Kf", "OptKf"}),
    // The upper bound of the specific surface is its box's maximum: one the simulation takes.
    DatabaseColumn("database specific surface bound 1000", "SsMax", "1000", {"MR-5", "SsMax", "1000"}),
    // A floor of the latent heat that becomes the largest single, from the database or
    // typed: the layer keeps it, and the file it saves opens again.
    {"database latent heat floor largest single",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE Materiaux SET Lfmin = 3.4028234E+38 WHERE Cle = 'MR-5'"));
       w.SaveCloseAndReopen();
       w.ChooseMaterial(4, QStringLiteral("MR-5"));
       return QString();
     },
     {},
     [](WorkedProject& w) { ExpectLargestFloorOnRow4(w, QStringLiteral("MR-5")); }},
    // Typed for the subbase's material, which a layer takes as it is put on the row again.
    {"typed latent heat floor largest single",
     [](WorkedProject& w) {
       TypeInParameterEditor(w, QStringLiteral("Lfmin"), QStringLiteral("MG-112"), QStringLiteral("Lfmin"),
                             QStringLiteral("3,4028235E+38"));
       w.ChooseMaterial(4, QStringLiteral("MR-5"));
       w.ChooseMaterial(4, QStringLiteral("MG-112"));
       return QString();
     },
     {},
     [](WorkedProject& w) {
       EXPECT_EQ(typedReasons.join(QString()).toStdString(), "");
       ExpectLargestFloorOnRow4(w, QStringLiteral("MG-112"));
     }},
    // A dry density beyond the frost simulation's box, where the material's dense solids
    // let the grid take it: no layer takes it, as no project file would.
    {"database dry density 12 of dense solids",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE Materiaux SET MVsolidesMax = 25, MVsolidesInitial = 20, MVsecInitial = 12 "
                                    "WHERE Cle = 'MR-5'"));
       w.SaveCloseAndReopen();
       w.ChooseMaterial(4, QStringLiteral("MR-5"));
       return QString();
     },
     {"MR-5", "MVsecInitial", "12", "le maximum est 10 (case de la masse volumique sèche d'une couche)"},
     [](WorkedProject& w) {
       EXPECT_EQ(Widgets(w.Editor()).cboMaterial[4]->currentText(), w.MaterialName(QStringLiteral("MG-112")));
     }},
    DatabaseRestored("database solids density restored", "MG-20", "MVsolidesInitial", "1e30",
                     {"La couche 3 : ", "MG-20", "MVsolidesInitial", "1E+30", "MVsolidesMax"}),
    DatabaseRestored("database bitumen content restored", "GB-20", "VbeInitial", "1e30",
                     {"GB-20", "VbeInitial", "1E+30", "VbeMax"}),
    {"database K1 of an asphalt",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE Materiaux SET K1 = 1000 WHERE Cle = 'SMA-10'"));
       w.SaveCloseAndReopen();
       w.ChooseMaterial(1, QStringLiteral("SMA-10"));
       return QString();
     },
     {"SMA-10", "K1 = 1000", "AASHTO"},
     [](WorkedProject& w) {
       EXPECT_EQ(Widgets(w.Editor()).cboMaterial[1]->currentText(), w.MaterialName(QStringLiteral("ESG-14")));
     }},
    {"database default truck factor 150",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE ObjectifsTrafic SET TF = 150"));
       frmECAS* traffic = StartTraffic(w);
       Type(traffic->nmbFractVL, QStringLiteral("12"));
       ChooseText(traffic->cboTraficType, QStringLiteral("Rural"));
       Click(traffic->cmdOK);
       return QString();
     },
     {"150", "0 à 100"},
     [](WorkedProject& w) {
       frmECAS* traffic = w.ObjectivesCtl()->TrafficWindow();
       EXPECT_FALSE(traffic->Tool()->TF()) << "no factor is taken";
       EXPECT_FALSE(traffic->nmbTF->isEnabled()) << "and none is shown";
       EXPECT_FALSE(traffic->GetECAS());
     }},
    BusFactor("database truck type factor 150", "150", {"Autobus", "150", "0 à 100"}),
    // The objectives of a class row are held to what the modules take, with the class's
    // other checks: chosen, the class is refused naming the value, and the project has no
    // class.
    {"database class PSIi 6",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE ObjectifsRoute SET PSIi = 6 WHERE TypeRoute = 1"));
       w.SaveCloseAndReopen();
       ChooseText(w.ObjectivesCtl()->cboRoadType, QStringLiteral("Autoroute"));
       ChooseText(w.ObjectivesCtl()->cboTraficClass, QStringLiteral("entre 20000 et 50000"));
       return QString();
     },
     {"PSIi (6)", "de 0 à 5"},
     [](WorkedProject& w) { EXPECT_FALSE(w.ObjectivesCtl()->ObjectivesData()->TraficClass()); }},
    {"database class PSIf not a number",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE ObjectifsRoute SET PSIf = 'x' WHERE TypeRoute = 1"));
       w.SaveCloseAndReopen();
       ChooseText(w.ObjectivesCtl()->cboRoadType, QStringLiteral("Autoroute"));
       ChooseText(w.ObjectivesCtl()->cboTraficClass, QStringLiteral("entre 20000 et 50000"));
       return QString();
     },
     {"PSIf « x »"},
     [](WorkedProject& w) { EXPECT_FALSE(w.ObjectivesCtl()->ObjectivesData()->TraficClass()); }},
    // A class whose bound is no number could not be found again by its key: it is not
    // offered, and the user is told which.
    {"database class bound not a number",
     [](WorkedProject& w) {
       InDatabase(w,
                  QStringLiteral("UPDATE ObjectifsRoute SET DJMAMin = 'abc' WHERE TypeRoute = 1 AND ClasseDJMA = 'lt'"));
       w.SaveCloseAndReopen();
       ChooseText(w.ObjectivesCtl()->cboRoadType, QStringLiteral("Autoroute"));
       return QString();
     },
     {"Autoroute", "DJMAMin « abc »"},
     [](WorkedProject& w) {
       EXPECT_EQ(w.ObjectivesCtl()->cboTraficClass->findText(QStringLiteral("inférieur à 20000")), -1);
       EXPECT_GE(w.ObjectivesCtl()->cboTraficClass->findText(QStringLiteral("entre 20000 et 50000")), 0);
     }},
    // Nor is a class whose bounds go the other way round, or whose reliability the AASHTO
    // box cannot show (the design would compute it as 50 %).
    {"database class DJMAMin above DJMAMax",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE ObjectifsRoute SET DJMAMin = 60000 WHERE TypeRoute = 1 AND "
                                    "ClasseDJMA = 'eq'"));
       w.SaveCloseAndReopen();
       ChooseText(w.ObjectivesCtl()->cboRoadType, QStringLiteral("Autoroute"));
       return QString();
     },
     {"Autoroute", "DJMAMin (60000) dépasse DJMAMax (50000)"},
     [](WorkedProject& w) {
       EXPECT_EQ(w.ObjectivesCtl()->cboTraficClass->findText(QStringLiteral("entre 60000 et 50000")), -1);
       EXPECT_EQ(w.ObjectivesCtl()->cboTraficClass->count(), 2);
     }},
    {"database class R 0.99999",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral("UPDATE ObjectifsRoute SET R = 0.99999 WHERE TypeRoute = 1 AND ClasseDJMA = 'eq'"));
       w.SaveCloseAndReopen();
       ChooseText(w.ObjectivesCtl()->cboRoadType, QStringLiteral("Autoroute"));
       return QString();
     },
     {"Autoroute", "la fiabilité R (0,99999)", "0,999"},
     [](WorkedProject& w) {
       EXPECT_EQ(w.ObjectivesCtl()->cboTraficClass->findText(QStringLiteral("entre 20000 et 50000")), -1);
       EXPECT_GE(w.ObjectivesCtl()->cboTraficClass->findText(QStringLiteral("inférieur à 20000")), 0);
     }},
    // A truck factor missing from the user's database, as one beyond its bounds: named,
    // and the type computes on the 0 its row shows.
    BusFactor("database truck type factor empty", "''", {"Autobus", "TF vide"}),
    // The heavy-traffic type of a project whose default factors the database no longer
    // has: the project opens saying so, with no type and no factor, as the window would
    // give them.
    {"database heavy-traffic type without factors",
     [](WorkedProject& w) {
       frmECAS* traffic = StartTraffic(w);
       Type(traffic->nmbFractVL, QStringLiteral("12"));
       ChooseText(traffic->cboTraficType, QStringLiteral("Rural"));
       Click(traffic->cmdOK);
       InDatabase(w, QStringLiteral("DELETE FROM ObjectifsTrafic WHERE TypeRoute = 2 AND TypeTrafic = 2"));
       w.SaveCloseAndReopen();
       return QString();
     },
     {"OutilECAS/Selection/Agressivite/TypeTrafic", "Route nationale"},
     [](WorkedProject& w) {
       frmECAS* traffic = w.ObjectivesCtl()->TrafficWindow();
       EXPECT_FALSE(traffic->Tool()->TF());
       EXPECT_EQ(traffic->cboTraficType->currentIndex(), -1);
     }},
    // No default factor for the share of heavy vehicles of the file: said, naming it.
    {"database default factor missing for the share",
     [](WorkedProject& w) {
       InDatabase(w, QStringLiteral(
                         "DELETE FROM ObjectifsTrafic WHERE TypeRoute = 2 AND TypeTrafic = 2 AND FractVLMax > 10"));
       frmECAS* traffic = StartTraffic(w);
       Type(traffic->nmbFractVL, QStringLiteral("12"));
       ChooseText(traffic->cboTraficType, QStringLiteral("Rural"));
       Click(traffic->cmdOK);
       w.SaveCloseAndReopen();
       return QString();
     },
     {"12,0 %", "TypeTrafic", "FractVL"},
     [](WorkedProject& w) {
       frmECAS* traffic = w.ObjectivesCtl()->TrafficWindow();
       EXPECT_FALSE(traffic->Tool()->TF());
       EXPECT_EQ(traffic->cboTraficType->currentText(), QStringLiteral("Rural"));
     }},
    // A heavy-traffic type the database offers without any share bound: no default factor
    // for the share typed, said, and the project keeps its type, opened again as saved.
    {"database heavy-traffic type without share bounds",
     [](WorkedProject& w) {
       InDatabase(w,
                  QStringLiteral("UPDATE ObjectifsTrafic SET FractVLMax = NULL WHERE TypeRoute = 2 AND TypeTrafic = 2"));
       frmECAS* traffic = StartTraffic(w);
       Type(traffic->nmbFractVL, QStringLiteral("12"));
       ChooseText(traffic->cboTraficType, QStringLiteral("Rural"));
       Click(traffic->cmdOK);
       return QString();
     },
     {"Aucun coefficient d'agressivité par défaut", "12,0 %"},
     [](WorkedProject& w) {
       frmECAS* traffic = w.ObjectivesCtl()->TrafficWindow();
       EXPECT_FALSE(traffic->Tool()->TF());
       EXPECT_EQ(traffic->cboTraficType->currentText(), QStringLiteral("Rural"));
     }},
    FileRow("material rows unit cost 1e30", "GB-20", "CoutUnitaire", "1e30", {"GB-20", "CoutUnitaire", "1E+30"}),
    FileRow("material rows unit cost -5", "GB-20", "CoutUnitaire", "-5", {"GB-20", "CoutUnitaire", "-5"}),
    FileRow("material rows K1 of an asphalt", "ESG-14", "K1", "1000", {"ESG-14", "K1 = 1000", "AASHTO"}),
    FileRow("material rows initial thermal conductivity 1e30", "MG-20", "ksInitial", "1e30",
            {"MG-20", "ksInitial", "1E+30", "ksMax"}),
    FileRow("material rows specific surface beyond its box", "SOL-SM", "SsMax", "1000.5",
            {"SOL-SM", "SsMax", "1000"}),
    FileRow("material rows smallest thickness NaN", "MG-112", "HMin", "NaN", {"MG-112", "HMin", "NaN"}),
    {"material rows truck type factor 150",
     [](WorkedProject& w) {
       frmECAS* traffic = StartTraffic(w);
       Click(traffic->cmdTFClassification);
       Type(traffic->TruckRows().front().nmbNbTrucks, QStringLiteral("10"));
       Click(traffic->cmdOK);
       return EditedFile(w, [](QDomDocument& d) {
         const QDomNodeList rows = d.elementsByTagName(QStringLiteral("z:row"));
         for (int i = 0; i < rows.size(); ++i)
           if (rows.at(i).toElement().hasAttribute(QStringLiteral("TypeVL")))
             rows.at(i).toElement().setAttribute(QStringLiteral("TF"), QStringLiteral("150"));
       });
     },
     {"TypesVLRS", "150"}},
    TypedRow("typed unit cost 250000", "CoutUnitaire,UnitesCout", "MG-20", "CoutUnitaire", "250000", {"100000"}),
    TypedRow("typed K1 of an asphalt", kModulusFields, "ESG-14", "K1", "1000", {"10^(K1-K2·T^K3)"}),
    // What the design or the simulation cannot take is refused in the grid as at the other doors.
    TypedRow("typed K2 1e30 of a K-theta material", kModulusFields, "MG-20", "K2", "1E30", {"K1·theta^K2"}),
    TypedRow("typed smallest modulus 0", kModulusFields, "MG-20", "MRmin", "0", {"dépasser 0"}),
    TypedRow("typed heat capacity 0", "Cms", "SOL-SM", "Cms", "0", {"dépasser 0"}),
    // Limits moved in the parameter editor move the layer's with them, and its thickness
    // within them: the project saves a file that opens as it was.
    {"typed largest thickness below the layer's",
     [](WorkedProject& w) {
       TypeInParameterEditor(w, QStringLiteral("Hmin,HInitial,Hmax,Hincrement"), QStringLiteral("MG-20"),
                             QStringLiteral("HInitial"), QStringLiteral("200"));
       TypeInParameterEditor(w, QStringLiteral("Hmin,HInitial,Hmax,Hincrement"), QStringLiteral("MG-20"),
                             QStringLiteral("HMax"), QStringLiteral("200"));
       return QString();
     },
     {},
     [](WorkedProject& w) {
       EXPECT_EQ(Widgets(w.Editor()).udnH[3]->Max().toDouble(), 200.0);
       EXPECT_EQ(Widgets(w.Editor()).udnH[3]->Value().toDouble(), 200.0);
       EXPECT_EQ(typedReasons.join(QString()).toStdString(), "");
     }},
    {"typed truck factor 150",
     [](WorkedProject& w) {
       frmECAS* traffic = StartTraffic(w);
       Click(traffic->cmdTFClassification);
       Type(traffic->TruckRows().front().nmbTFTruck, QStringLiteral("150"));
       Click(traffic->cmdOK);
       return QString();
     },
     {"100"}},
};

class DatabaseDoors : public ::testing::TestWithParam<Door> {};

TEST_P(DatabaseDoors, ABoundedValueIsRefusedAtItsDoorOrSavesAndOpensTheSame) {
  const Door& door = GetParam();
  FrenchUser french;
  {
    Messages messages;
    WorkedProject worked(WorkedProject::kEveryModule);
    worked.ChooseObjectives();
    worked.LoadQuebec();
    messages.Clear();
    typedReasons.clear();
    const QString file = door.bring(worked);

    if (file.isEmpty()) {
      // The reason: in a message, or at the box or cell the value was typed in.
      const QString said = Ungrouped(messages.All() + QStringLiteral(" | ") + typedReasons.join(QStringLiteral(" | ")));
      for (const char* part : door.reason)
        EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << part << " in: " << said.toStdString();
    } else {
      frmProject opened;
      opened.setProjectId(9);
      opened.show();
      messages.Clear();
      EXPECT_FALSE(opened.FileLoad(file)) << "the file opened";
      const QString refusal = Ungrouped(messages.All());
      for (const char* part : door.reason)
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(part))) << part << " in: " << refusal.toStdString();
      EXPECT_TRUE(refusal.contains(QStringLiteral("La lecture a échoué"))) << refusal.toStdString();
      return;
    }
    if (door.check) door.check(worked);

    // What the project holds saves, opens again and saves the same.
    frmProject& window = *worked.Window();
    messages.Clear();
    ASSERT_TRUE(window.FileSave()) << messages.All().toStdString();
    EXPECT_TRUE(messages.Empty()) << messages.All().toStdString();
    const QByteArray saved = Bytes(window.FileName());
    frmProject reopened;
    reopened.setProjectId(9);
    reopened.resize(1200, 800);
    reopened.show();
    ASSERT_TRUE(reopened.FileLoad(window.FileName())) << messages.All().toStdString();
    // The database still holds the value: opening may tell of it again, never of another.
    for (const QString& text : messages.Texts())
      for (const char* part : door.reason)
        EXPECT_TRUE(Ungrouped(text).contains(QString::fromUtf8(part))) << text.toStdString();
    ASSERT_TRUE(reopened.FileSave());
    EXPECT_EQ(Bytes(window.FileName()), saved) << "the project opened again is not the one saved";
  }
}

// The doors' rules are those the delivered database keeps: every one of its materials goes
// on a layer, the thickness brought within its limits at most.
TEST(DeliveredDatabase, EveryMaterialGoesOnALayer) {
  FrenchUser french;
  std::vector<MessageRequest> said;
  const MessageHandler previous = setMessageHandler([&said](const MessageRequest& m) {
    said.push_back(m);
    return MsgResult::Ok;
  });
  {
    WorkedProject worked(WorkedProject::kEveryModule);
    worked.ChooseObjectives();
    worked.LoadQuebec();
    // Every material offered on every row, and no notice due (a notice is a window of its own).
    ASSERT_TRUE(WriteSetting(QStringLiteral("OPTIONS"), QStringLiteral("LibererCouches"), QStringLiteral("OUI")));
    InDatabase(worked, QStringLiteral("UPDATE Materiaux SET AvertirApres = 100000"));
    worked.SaveCloseAndReopen();
    const core::RowSet all = core::SelectRows(worked.Connection(), QStringLiteral("Materiaux"));
    ASSERT_GE(all.RowCount(), 28);
    for (int r = 0; r < all.RowCount(); ++r) {
      const QString key = all.Value(r, QStringLiteral("Cle")).toString();
      SCOPED_TRACE(key.toStdString());
      said.clear();
      worked.ChooseMaterial(3, key);
      EXPECT_EQ(Widgets(worked.Editor()).cboMaterial[3]->currentText().toStdString(),
                worked.MaterialName(key).toStdString());
      for (const MessageRequest& m : said)
        EXPECT_EQ(m.icon, MsgIcon::Information) << m.text.toStdString();
    }
  }
  setMessageHandler(previous);
}

INSTANTIATE_TEST_SUITE_P(Doors, DatabaseDoors, ::testing::ValuesIn(kDoors),
                         [](const ::testing::TestParamInfo<Door>& info) {
                           return test_support::CaseName(info.param.name);
                         });

}  // namespace
