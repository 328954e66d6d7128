// Writes the typical sections delivered with the program (data/CoupesTypes): each is laid
// out as a small project file, opened in a project window with the program's own panels
// over the delivered reference database, given its modules and saved back by the
// program's project-file writer, so that the files are exactly what a user's save makes.
//
//   make_typical_sections <delivered ROULIERE2.db> <output folder>
//
// Nothing of the user's is read or written: the settings file and the working database
// are in a folder of the tool's own, removed at the end. The database path the save
// records (AccesBD) is that folder's, which no user has: it is replaced by the bare name of
// the delivered database, so a user's program opens the sections on its own default
// database (the setting LoadProjectDB, yes by default) or asks for "ROULIERE2.db".

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/storage/user_messages.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"

namespace {

struct Layer {
  const char* material;
  double H;  // mm
};

struct Section {
  const char* file;
  const char* segment;
  const char* localisation;
  const char* info;
  std::vector<Layer> layers;  // top layer first, the subgrade last
};

const std::vector<Section> kSections = {
    {"Autoroute.rou",
     "Coupe type : autoroute, chaussée neuve",
     "Autoroute à chaussées séparées, fort trafic lourd",
     "Enrobé SMA résistant à l'orniérage sur grave-bitume ; fondation granulaire en deux couches et "
     "sous-fondation épaisse sur sable silteux gélif.",
     {{"SMA-10", 50}, {"GB-20", 100}, {"MG-20", 250}, {"MG-56", 300}, {"MG-112", 600}, {"SOL-SM", 1000}}},
    {"Route régionale.rou",
     "Coupe type : route régionale",
     "Route régionale ou collectrice, trafic moyen",
     "Deux couches d'enrobé sur fondation MG-20 et sous-fondation MG-112, sur silt très gélif.",
     {{"ESG-14", 60}, {"EC-20", 60}, {"MG-20", 250}, {"MG-112", 450}, {"SOL-ML", 1000}}},
    {"Route locale sur argile.rou",
     "Coupe type : route locale",
     "Route locale ou rang, faible trafic",
     "Une couche d'enrobé sur fondation MG-20 et gravier naturel, sur argile peu plastique.",
     {{"EC-10", 50}, {"MG-20", 200}, {"GRAV-NAT", 300}, {"SOL-CL", 1000}}},
};

[[noreturn]] void Fail(const QString& text) {
  std::fprintf(stderr, "make_typical_sections: %s\n", text.toLocal8Bit().constData());
  std::exit(1);
}

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// The smallest project file the program reads: the layers with their materials' own
// values, the materials by their keys only (every other column comes from the database).
QByteArray ProjectFile(const Section& section, const core::Connection& conn, const QString& dbPath) {
  QString materials = QStringLiteral("<Materiaux NbCH=\"%1\"").arg(section.layers.size());
  QString rows;
  QString couches;
  int i = 0;
  for (const Layer& layer : section.layers) {
    ++i;
    const QString key = QString::fromLatin1(layer.material);
    const core::RowSet m = core::SelectRows(conn, QStringLiteral("Materiaux"), QStringLiteral("Cle"), key);
    if (m.RowCount() != 1) Fail(QStringLiteral("matériau introuvable : ") + key);
    const auto v = [&m](const char* column) { return m.Value(0, QLatin1String(column)).toString(); };
    materials += QStringLiteral(" CH%1=\"%2\"").arg(i).arg(key);
    rows += QStringLiteral("<z:row Cle=\"%1\"/>").arg(key);
    couches += QStringLiteral("<CH%1 Key=\"%1\" Materiau=\"%2\" H=\"%3\" HMin=\"%4\" HMax=\"%5\" MVsec=\"%6\" "
                              "FrEau=\"%7\" Poisson=\"%8\" CostPerUnit=\"%9\" CostUnits=\"%10\" CostFactor=\"1\" "
                              "LayerCost=\"0\"/>")
                   .arg(i)
                   .arg(key)
                   .arg(layer.H)
                   .arg(v("HMin"), v("HMax"), v("MVsecInitial"), v("FrEauInitial"), v("Poisson"), v("CoutUnitaire"),
                        Escaped(v("UnitesCout")));
  }
  const QString text =
      QStringLiteral(
          "<?xml version=\"1.0\"?>\n<Document Application=\"ROULIERE\" Version=\"2\" FichierVersion=\"1.0\" "
          "AccesBD=\"%1\" DateCreation=\"%2\">%3><RS><xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
          "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
          "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">"
          "<s:AttributeType name=\"Cle\"><s:datatype dt:type=\"string\"/></s:AttributeType></s:ElementType>"
          "</s:Schema><rs:data>%4</rs:data></xml></RS></Materiaux><Projet ModuleVisible=\"0\"><Identification>"
          "<Segment>%5</Segment><Localisation>%6</Localisation><Responsable/><AutreInfo>%7</AutreInfo>"
          "</Identification><Couches>%8</Couches></Projet></Document>\n")
          .arg(Escaped(dbPath), QDate::currentDate().toString(Qt::ISODate), materials, rows,
               Escaped(QString::fromUtf8(section.segment)), Escaped(QString::fromUtf8(section.localisation)),
               Escaped(QString::fromUtf8(section.info)), couches);
  return text.toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 3) Fail(QStringLiteral("usage: make_typical_sections <ROULIERE2.db livrée> <dossier>"));
  const QString delivered = args[1];
  const QString output = args[2];
  if (!QDir().mkpath(output)) Fail(QStringLiteral("dossier impossible à créer : ") + output);

  QDir work(QDir::tempPath() + QStringLiteral("/rouliere2-coupes-types"));
  work.removeRecursively();
  if (!QDir().mkpath(work.path())) Fail(QStringLiteral("dossier de travail impossible à créer"));
  setSettingsFilePath(work.filePath(QStringLiteral("ROULIERE2.ini")));
  setUserDataFolder(work.path());
  setProgramFolder(QFileInfo(delivered).absolutePath());
  if (!core::InstallUserDatabase(delivered, core::UserDatabasePath()))
    Fail(QStringLiteral("base de données introuvable : ") + delivered);
  // Any message means something went wrong: it is printed, and the tool stops.
  setMessageHandler([](const MessageRequest& m) -> MsgResult { Fail(m.text); });

  int id = 0;
  for (const Section& section : kSections) {
    const QString path = QDir(output).filePath(QString::fromUtf8(section.file));
    {
      core::Connection conn = core::OpenDatabase(core::UserDatabasePath());
      QFile f(path);
      if (!f.open(QIODevice::WriteOnly)) Fail(QStringLiteral("écriture impossible : ") + path);
      f.write(ProjectFile(section, conn, core::UserDatabasePath()));
    }
    frmProject window;
    window.setProjectId(++id);
    window.show();
    if (!window.FileLoad(path)) Fail(QStringLiteral("lecture impossible : ") + path);
    window.SetModuleActivation(kModuleAASHTO, true);
    window.SetModuleActivation(kModuleGelVRX, true);
    if (!window.FileSave()) Fail(QStringLiteral("enregistrement impossible : ") + path);
    window.close();
    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly)) Fail(QStringLiteral("lecture impossible : ") + path);
    QByteArray bytes = saved.readAll();
    saved.close();
    const QByteArray recorded = "AccesBD=\"" + Escaped(core::UserDatabasePath()).toUtf8() + "\"";
    if (!bytes.contains(recorded)) Fail(QStringLiteral("AccesBD absent : ") + path);
    bytes.replace(recorded, "AccesBD=\"ROULIERE2.db\"");
    if (!saved.open(QIODevice::WriteOnly | QIODevice::Truncate) || saved.write(bytes) != bytes.size())
      Fail(QStringLiteral("écriture impossible : ") + path);
    std::printf("%s\n", path.toLocal8Bit().constData());
  }
  work.removeRecursively();
  return 0;
}
