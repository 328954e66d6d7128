#pragma once
// The worked project of the panels' tests: a project window on a copy of the delivered
// reference database, holding a flexible pavement of five layers on a silty-sand subgrade.
//
//   row  material   H (mm)
//   1    ESG-14       50    surface course
//   2    GB-20        70    asphalt base
//   3    MG-20       250    granular base
//   4    MG-112      450    subbase
//   5    SABLE-SF    300    frost-protection sand
//   8    SOL-SM     1000    subgrade (its initial thickness)
//
// Every other layer value is the material's own (dry density, water content, Poisson's
// ratio, unit cost and limits); the project is opened from a project file written here,
// as a user would open it, so it goes through the program's own loading. The modules
// named (AASHTO and the frost simulation by default) are then switched on, the AASHTO tab
// current. The panels are whatever the panel factory makes: the program's own unless the
// test installs others.
//
// The settings file, the user data folder (the working reference database and the report
// database) and the program folder are the fixture's own for its lifetime and restored
// afterwards. Messages go through whatever handler the test installed; a project that does
// not open fails the test with the reason.
//
//   test_support::WorkedProject worked;
//   ctlProject* editor = worked.Editor();
//   ... drive editor->ctlAASHTOui1 ...

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/database.h"
#include "core/globals.h"
#include "core/working_tables.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"

namespace test_support {

class WorkedProject {
 public:
  struct Layer {
    const char* material;
    float H;
  };
  /// The structure, top layer first, the subgrade last.
  static constexpr Layer kLayers[] = {{"ESG-14", 50.0f},   {"GB-20", 70.0f},    {"MG-20", 250.0f},
                                      {"MG-112", 450.0f},  {"SABLE-SF", 300.0f}, {"SOL-SM", 1000.0f}};

  explicit WorkedProject(std::initializer_list<std::int16_t> modules = {kModuleSSR, kModuleAASHTO}) {
    previousSettings_ = SettingsFilePath();
    setSettingsFilePath(dir_.filePath(QStringLiteral("ROULIERE2.ini")));
    setUserDataFolder(dir_.path());
    setProgramFolder(QStringLiteral(ROULIERE_SOURCE_DIR "/data"));
    EXPECT_TRUE(core::InstallUserDatabase(core::DeliveredDatabasePath(), core::UserDatabasePath()))
        << "the delivered reference database is built with the data";

    const QString file = dir_.filePath(QStringLiteral("Projet-type.rou"));
    WriteProjectFile(file);
    window_ = std::make_unique<frmProject>();
    window_->setProjectId(1);
    window_->resize(1200, 800);
    window_->show();
    const bool opened = window_->FileLoad(file);
    EXPECT_TRUE(opened) << "the worked project does not open"
                        << (window_->ctlProject1->LoadError()
                                ? ": " + window_->ctlProject1->LoadError()->Description()
                                : std::string());
    if (!opened) return;
    for (const std::int16_t module : modules) window_->SetModuleActivation(module, true);
  }

  ~WorkedProject() {
    window_.reset();
    setSettingsFilePath(previousSettings_ == DefaultSettingsFilePath() ? QString() : previousSettings_);
    setUserDataFolder(QString());
    setProgramFolder(QString());
  }

  WorkedProject(const WorkedProject&) = delete;
  WorkedProject& operator=(const WorkedProject&) = delete;

  frmProject* Window() const { return window_.get(); }
  ctlProject* Editor() const { return window_->ctlProject1; }
  /// The project's connection to its reference database (the user's working copy).
  const core::Connection& Connection() const { return window_->Connection(); }
  /// The fixture's folder (settings, databases, the project file).
  QString Folder() const { return dir_.path(); }

 private:
  // The project file: the layers with their materials' own values. The materials travel
  // with their keys only; every other column comes from the database.
  void WriteProjectFile(const QString& path) const {
    core::Connection conn = core::OpenDatabase(core::UserDatabasePath());
    QString materials = QStringLiteral("<Materiaux NbCH=\"6\"");
    QString rows;
    QString couches;
    int i = 0;
    for (const Layer& layer : kLayers) {
      ++i;
      const QString key = QString::fromLatin1(layer.material);
      const core::RowSet m = core::SelectRows(conn, QStringLiteral("Materiaux"), QStringLiteral("Cle"), key);
      EXPECT_EQ(m.RowCount(), 1) << layer.material;
      if (m.RowCount() != 1) continue;
      const auto v = [&m](const char* column) { return m.Value(0, QLatin1String(column)).toString(); };
      materials += QStringLiteral(" CH%1=\"%2\"").arg(i).arg(key);
      rows += QStringLiteral("<z:row Cle=\"%1\"/>").arg(key);
      couches += QStringLiteral("<CH%1 Key=\"%1\" Materiau=\"%2\" H=\"%3\" HMin=\"%4\" HMax=\"%5\" MVsec=\"%6\" "
                                "FrEau=\"%7\" Poisson=\"%8\" CostPerUnit=\"%9\" CostUnits=\"%10\" CostFactor=\"1\" "
                                "LayerCost=\"0\"/>")
                     .arg(i)
                     .arg(key)
                     .arg(static_cast<double>(layer.H))
                     .arg(v("HMin"), v("HMax"), v("MVsecInitial"), v("FrEauInitial"), v("Poisson"),
                          v("CoutUnitaire"), v("UnitesCout"));
    }
    core::CloseDatabase(conn);
    const QString text =
        QStringLiteral(
            "<?xml version=\"1.0\"?>\n<Document Application=\"ROULIERE\" Version=\"2\" FichierVersion=\"1.0\" "
            "AccesBD=\"%1\" DateCreation=\"2007-01-15\">%2><RS><xml "
            "xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
            "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
            "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" "
            "content=\"eltOnly\"><s:AttributeType name=\"Cle\"><s:datatype dt:type=\"string\"/></s:AttributeType>"
            "</s:ElementType></s:Schema><rs:data>%3</rs:data></xml></RS></Materiaux><Projet ModuleVisible=\"0\">"
            "<Identification><Segment>Projet type</Segment><Localisation>Route 175, km 12 à 14</Localisation>"
            "<Responsable>Ingénieur</Responsable><AutreInfo/></Identification><Couches>%4</Couches></Projet>"
            "</Document>\n")
            .arg(core::UserDatabasePath().toHtmlEscaped(), materials, rows, couches);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  }

  QTemporaryDir dir_;
  QString previousSettings_;
  std::unique_ptr<frmProject> window_;
};

}  // namespace test_support
