// Every project the program saves opens again as it was. The worked project (every module,
// the traffic tool, Québec) is brought to an edge of what its boxes and tables accept (an
// empty value, the smallest or largest number a box takes, a material without a cost
// unit, a structure far thicker than 32 767 mm), saved, opened in a new window and saved
// from there: the second file must be the first to the byte, since the file holds the
// whole state. A save may also refuse with a message; then the file on disk is untouched.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "controls/num_box.h"
#include "controls/reason_balloon.h"
#include "controls/up_down_num_box.h"
#include "core/storage/database.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "frimaz/gelvrx.h"
#include "panels/climate/ctl_climate.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "app/panels/frost/ssr_widgets.h"
#include "panels/objectives/ctl_objectives.h"
#include "panels/objectives/frm_ecas.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "report/report_database.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/recorded_messages.h"
#include "support/project_widgets.h"
#include "support/screens.h"
#include "support/worked_project.h"

namespace {

using test_support::Bytes;
using test_support::FirstDifference;

using test_support::WorkedProject;

using test_support::FrenchUser;
using Messages = test_support::RecordedMessages;

/// The worked project with every module, its objectives, its traffic count and Québec.
std::unique_ptr<WorkedProject> FullProject() {
  auto worked = std::make_unique<WorkedProject>(WorkedProject::kEveryModule);
  worked->ChooseObjectives();
  worked->CountTraffic();
  worked->LoadQuebec();
  return worked;
}

/// Saves the worked project; when the save went through, opens the file in a new window,
/// saves it from there and expects the same bytes. Returns the file's text as saved
/// first (empty when the save refused, after checking that the file did not change).
/// `bytes` with the text of the elements `element` of section `section` taken out.
QByteArray WithoutResult(QByteArray bytes, const QByteArray& section, const QByteArray& element) {
  const qsizetype from = bytes.indexOf("<" + section + ">");
  const qsizetype to = bytes.indexOf("</" + section + ">", from);
  if (from < 0 || to < 0) return bytes;
  QByteArray part = bytes.mid(from, to - from);
  const qsizetype open = part.indexOf("<" + element + ">");
  const qsizetype close = part.indexOf("</" + element + ">", open);
  if (open < 0 || close < 0) return bytes;
  part.replace(open, close - open, "<" + element + ">");
  return bytes.replace(from, to - from, part);
}

/// A result element of a section that opening a file does not read but recalculates.
struct NotReadBack {
  QByteArray section;
  QByteArray element;
};

QByteArray SaveReopenSaveAgain(WorkedProject& worked, Messages& messages, int& windowNumber,
                               const std::function<void(frmProject&)>& checkReopened = {},
                               const std::vector<NotReadBack>& notReadBack = {}) {
  frmProject& window = *worked.Window();
  const QString file = window.FileName();
  const QByteArray before = Bytes(file);
  messages.Clear();
  if (!window.FileSave()) {
    // In a message, or at the box whose typed value stopped the save.
    QApplication::processEvents();
    EXPECT_FALSE(messages.Texts().isEmpty() && controls::ShownReason().isEmpty()) << "a save that fails says why";
    EXPECT_EQ(Bytes(file), before) << "a refused save leaves the file as it was";
    return QByteArray();
  }
  const QByteArray first = Bytes(file);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(" | ").toStdString();

  frmProject reopened;
  reopened.setProjectId(++windowNumber);
  reopened.resize(1200, 800);
  reopened.show();
  const bool opened = reopened.FileLoad(file);
  EXPECT_TRUE(opened) << "the program's own file does not open: " << messages.Texts().join(" | ").toStdString();
  if (!opened) return first;
  EXPECT_FALSE(reopened.ctlProject1->IsDirty()) << "a project just opened has nothing to save";
  if (checkReopened) checkReopened(reopened);
  EXPECT_TRUE(reopened.FileSave());
  const QByteArray second = Bytes(file);
  QByteArray a = second;
  QByteArray b = first;
  for (const NotReadBack& result : notReadBack) {
    a = WithoutResult(a, result.section, result.element);
    b = WithoutResult(b, result.section, result.element);
  }
  EXPECT_EQ(FirstDifference(a, b).toStdString(), "") << "the reopened project is not the one saved";
  if (second != first) {
    // Both files kept in the build folder for a closer look.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString stem = QStringLiteral(ROULIERE_BINARY_DIR "/round-trip/%1-%2")
                             .arg(QString::fromLatin1(test->name()).replace(QLatin1Char('/'), QLatin1Char('-')))
                             .arg(windowNumber);
    QDir().mkpath(QStringLiteral(ROULIERE_BINARY_DIR "/round-trip"));
    for (const auto& [suffix, bytes] : {std::pair{"-saved.rou", first}, std::pair{"-reopened.rou", second}}) {
      QFile out(stem + QLatin1String(suffix));
      if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
  }
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(" | ").toStdString();
  return first;
}

/// The text of `attribute` of the node `path` selects (the node's text without one).
QString FileValue(const QByteArray& file, const QString& path, const QString& attribute = QString()) {
  QDomDocument doc;
  EXPECT_TRUE(XmlParse(file, &doc, nullptr));
  return XmlReadValue(doc, path, attribute, QStringLiteral("<absent>"));
}

/// Types `text` over a box's content and presses Enter, as a user enters a value; the
/// empty text clears the box.
void Type(NumBox* box, const QString& text) {
  QLineEdit* t = box->TextBox();
  t->setFocus();
  QApplication::processEvents();
  t->selectAll();
  if (text.isEmpty())
    QTest::keyClick(t, Qt::Key_Delete);
  else
    QTest::keyClicks(t, text);
  QTest::keyClick(t, Qt::Key_Return);
  QApplication::processEvents();
}

/// A box's limit as the user types it, when it has one a user could type.
std::optional<QString> LimitText(const QVariant& limit) {
  if (!limit.isValid() || limit.isNull()) return std::nullopt;
  const double x = limit.toDouble();
  if (!std::isfinite(x) || std::fabs(x) >= 1e12) return std::nullopt;
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(x, 'g', 15);
}

// The program's own panels of the worked project.
template <typename Panel, typename Base>
Panel* PanelOf(Base* panel) {
  auto* p = dynamic_cast<Panel*>(panel);
  EXPECT_NE(p, nullptr);
  return p;
}

ctlClimate* Climate(WorkedProject& w) { return w.ClimateCtl(); }
ctlObjectives* ObjectivesPanel(WorkedProject& w) { return w.ObjectivesCtl(); }
frmECAS* Traffic(WorkedProject& w) { return w.ObjectivesCtl()->TrafficWindow(); }
ctlAASHTOui* Aashto(WorkedProject& w) { return PanelOf<ctlAASHTOui>(Widgets(w.Editor()).ctlAASHTOui1); }
ctlGelVRXui* GelVRX(WorkedProject& w) { return PanelOf<ctlGelVRXui>(Widgets(w.Editor()).ctlGelVRXui1); }
ctlSSRui* SSR(WorkedProject& w) { return PanelOf<ctlSSRui>(Widgets(w.Editor()).ctlSSRui1); }

/// Picks the material `key` in the list of `row`, as the user picks it, and checks the row took it.
void ChooseMaterial(WorkedProject& worked, int row, const QString& key) {
  worked.ChooseMaterial(row, key);
  ASSERT_EQ(Widgets(worked.Editor()).cboMaterial[static_cast<std::size_t>(row)]->currentText(),
            worked.MaterialName(key));
}

// ---- The worked project, and structures at the edges ---------------------------------------

// The frost protection reads its freezing index with its decimals: a reopened project
// shows the thicknesses it had when saved, and a second save writes the same file.
TEST(ProjectRoundTrip, TheWorkedProjectOpensWithTheResultsItWasSavedWith) {
  FrenchUser french;
  Messages messages;
  int windowNumber = 1;
  std::unique_ptr<WorkedProject> worked = FullProject();
  ctlGelVRXui* gel = GelVRX(*worked);
  ASSERT_NE(gel, nullptr);
  ASSERT_TRUE(gel->IGN());
  ASSERT_NE(*gel->IGN(), std::nearbyint(*gel->IGN())) << "Québec's index has decimals";
  gel->Calculate();
  const std::optional<double> ign = gel->IGN();
  const double hb = gel->nmbHB->Value().toDouble();
  const double hr = gel->nmbHR->Value().toDouble();
  ASSERT_GT(hb, 0.0);
  SaveReopenSaveAgain(*worked, messages, windowNumber, [&](frmProject& reopened) {
    ctlGelVRXui* again = PanelOf<ctlGelVRXui>(Widgets(reopened.ctlProject1).ctlGelVRXui1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->IGN(), ign);
    again->Calculate();
    EXPECT_EQ(again->nmbHB->Value().toDouble(), hb);
    EXPECT_EQ(again->nmbHR->Value().toDouble(), hr);
  });
}

// The worked project changed as a user changes it on its STRUCTURAL tab: what the file and
// the report give is what the inputs in force compute, never the results of former ones,
// so that the project opened again saves the same file. Choosing the road type again
// clears the traffic class and its FR, which the frost protection needs; a station whose
// freezing index is below the chart's leaves it without results; a design traffic of 0
// leaves the AASHTO design without results.
struct InputsCase {
  const char* name;
  std::function<void(WorkedProject&)> change;
  /// The frost protection calculates on the new inputs; else its results are 0 in the
  /// file and blank in the report (no row at all without FR).
  bool protection;
  bool protectionRow;
  /// The AASHTO design calculates; else its layers' results are blank in the report (no
  /// rows at all without a traffic class).
  bool aashto;
  bool aashtoRows;
  /// Why the AASHTO design has no results, as the report prints it.
  const char* aashtoWhy = nullptr;
};

class InputsInForce : public ::testing::TestWithParam<InputsCase> {};

TEST_P(InputsInForce, TheFileAndTheReportGiveWhatTheyCompute) {
  const InputsCase& c = GetParam();
  FrenchUser french;
  Messages messages;
  int windowNumber = 1;
  std::unique_ptr<WorkedProject> worked = FullProject();
  ASSERT_EQ(worked->Editor()->Tab(), kModuleAASHTO);
  ctlGelVRXui* gel = GelVRX(*worked);
  ASSERT_NE(gel, nullptr);
  ASSERT_TRUE(gel->Calculate()) << "the worked project's frost protection has results";
  c.change(*worked);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(gel->Calculate(), c.protection);
  const float hr = gel->GelVRXObject()->HRequise();

  const QByteArray file = SaveReopenSaveAgain(*worked, messages, windowNumber);
  ASSERT_FALSE(file.isEmpty());
  const auto saved = [&file](const char* element) {
    return FileValue(file, QStringLiteral("Document/Gel1994/") + QLatin1String(element));
  };
  if (c.protection) {
    EXPECT_EQ(saved("HRequise").toFloat(), hr);
    EXPECT_EQ(saved("HTotaleValide"), "True");
  } else {
    for (const char* result : {"HBase", "HTransition", "HRequise", "HTotale"}) EXPECT_EQ(saved(result), "0") << result;
    EXPECT_EQ(saved("HTotaleValide"), "False");
  }

  // The report, as the print command fills it.
  ASSERT_TRUE(worked->Window()->FilePrint());
  core::Connection report = report::OpenReportDatabase();
  const core::RowSet protection = core::SelectRows(report, QStringLiteral("GelVRXSynthese"));
  EXPECT_EQ(protection.RowCount(), c.protectionRow ? 1 : 0);
  if (c.protectionRow && protection.RowCount() == 1) {
    for (const char* result : {"HB", "HR", "HPTransition", "HT", "Valide"})
      EXPECT_EQ(protection.Value(0, QLatin1String(result)).isNull(), !c.protection) << result;
    if (c.protection) {
      EXPECT_EQ(protection.Value(0, QStringLiteral("HR")).toDouble(), static_cast<double>(hr));
    }
  }
  const core::RowSet layers = core::SelectRows(report, QStringLiteral("AASHTOCouches"));
  EXPECT_EQ(layers.RowCount(), c.aashtoRows ? 6 : 0);
  // The subgrade's row has no results of its own.
  for (int row = 0; row + 1 < layers.RowCount(); ++row) {
    SCOPED_TRACE(row + 1);
    EXPECT_FALSE(layers.Value(row, QStringLiteral("H")).isNull()) << "the inputs are printed";
    EXPECT_FALSE(layers.Value(row, QStringLiteral("Materiau")).isNull());
    for (const char* result : {"Mr", "ModeleEq", "a", "SN", "W18", "Valide"})
      EXPECT_EQ(layers.Value(row, QLatin1String(result)).isNull(), !c.aashto) << result;
  }
  // Without results, the parameters say why, as the report prints it.
  const QVariant word = core::SelectRows(report, QStringLiteral("AASHTOParametres")).Value(0, QStringLiteral("RapportMSG"));
  EXPECT_EQ(word.toString().toStdString(), c.aashtoWhy ? c.aashtoWhy : "");
  core::CloseDatabase(report);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, InputsInForce,
    ::testing::Values(
        InputsCase{"road type chosen again",
                   [](WorkedProject& w) {
                     WorkedProject::Choose(w.ObjectivesCtl()->cboRoadType, WorkedProject::kRoadType);
                   },
                   false, false, false, false,
                   "Le calcul AASHTO ne peut se faire : aucun trafic de conception ; aucune classe de trafic "
                   "(fiabilité, écart type, perte de viabilité)."},
        InputsCase{"station below the chart",
                   [](WorkedProject& w) {
                     w.ClimateCtl()->setFileAdress(QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations/Halifax.clm"));
                   },
                   false, true, true, true},
        InputsCase{"design traffic of 0",
                   [](WorkedProject& w) {
                     ctlObjectives* objectives = w.ObjectivesCtl();
                     WorkedProject::Click(objectives->chkECAS);
                     WorkedProject::Type(objectives->nmbECAS, QStringLiteral("0"));
                   },
                   true, true, false, true, "Le calcul AASHTO ne peut se faire : aucun trafic de conception."}),
    [](const ::testing::TestParamInfo<InputsCase>& info) { return test_support::CaseName(info.param.name); });

// Four layers of the subgrade soil at 10 000 mm: a total of 40 120 mm is shown, saved and
// read back, where a 16-bit total overflowed at every edit and blocked every save.
TEST(ProjectRoundTrip, AStructureFarThickerThanASixteenBitTotalSavesAndOpens) {
  FrenchUser french;
  Messages messages;
  int windowNumber = 1;
  std::unique_ptr<WorkedProject> worked = FullProject();
  ctlProject* editor = worked->Editor();
  for (int row = 3; row <= 6; ++row) {
    ChooseMaterial(*worked, row, QStringLiteral("SOL-SM"));
    Type(Widgets(editor).udnH[static_cast<std::size_t>(row)], QStringLiteral("10000"));
    ASSERT_EQ(Widgets(editor).udnH[static_cast<std::size_t>(row)]->Value().toFloat(), 10000.0f);
  }
  for (const QString& text : messages.Texts())
    EXPECT_FALSE(text.contains(QStringLiteral("capacité"))) << text.toStdString();
  EXPECT_EQ(editor->Htotal(), 40120.0);
  EXPECT_EQ(Widgets(editor).txtHtot->text(), QStringLiteral("Total = 40120"));
  test_support::SaveScreen(editor, QStringLiteral("ctlProject-40m"));
  // Frost-susceptible soil above the subgrade: the frost protection does not apply. Its
  // object keeps the total of its last calculation (1120 mm), which a reopened project,
  // calculating afresh, has never made: the file takes no results of it.
  const QByteArray file = SaveReopenSaveAgain(*worked, messages, windowNumber, [](frmProject& reopened) {
    EXPECT_EQ(reopened.ctlProject1->Htotal(), 40120.0);
    EXPECT_EQ(Widgets(reopened.ctlProject1).txtHtot->text(), QStringLiteral("Total = 40120"));
  });
  ASSERT_FALSE(file.isEmpty()) << "the save went through";
  EXPECT_EQ(FileValue(file, QStringLiteral("Document/Gel1994/HTotale")), "0");
  EXPECT_EQ(FileValue(file, QStringLiteral("Document/Projet/Couches/CH6"), QStringLiteral("H")), "10000");
}

// A material of the user's database may have an empty cost unit: the layer's empty unit
// is written as an empty attribute and read back as the same empty text. Empty texts of
// the identification and of the materials' rows travel the same way.
TEST(ProjectRoundTrip, EmptyTextsOfTheStructureAndTheMaterialsOpenAgain) {
  FrenchUser french;
  Messages messages;
  int windowNumber = 1;
  std::unique_ptr<WorkedProject> worked = FullProject();
  ctlProject* editor = worked->Editor();
  const QString table = QStringLiteral("Materiaux%1").arg(worked->Window()->ProjectId());
  core::Execute(worked->Connection(),
                QStringLiteral("UPDATE %1 SET UnitesCout = '', Avertissement = '', K4 = NULL "
                               "WHERE Cle = 'SABLE-SF'")
                    .arg(table));
  ChooseMaterial(*worked, 6, QStringLiteral("SABLE-SF"));
  for (QLineEdit* box : {Widgets(editor).txtProjectId, Widgets(editor).txtRoadId, Widgets(editor).txtUserId}) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
  }
  Widgets(editor).txtInfo->setFocus();
  Widgets(editor).txtInfo->selectAll();
  QTest::keyClicks(Widgets(editor).txtInfo, QStringLiteral("Ligne 1"));
  QTest::keyClick(Widgets(editor).txtInfo, Qt::Key_Return);
  QTest::keyClicks(Widgets(editor).txtInfo, QStringLiteral("Ligne 2"));

  const QByteArray file = SaveReopenSaveAgain(*worked, messages, windowNumber, [](frmProject& reopened) {
    EXPECT_EQ(Widgets(reopened.ctlProject1).txtProjectId->text(), QString());
    EXPECT_EQ(Widgets(reopened.ctlProject1).txtInfo->toPlainText(), QStringLiteral("Ligne 1\nLigne 2"));
  });
  ASSERT_FALSE(file.isEmpty()) << "the save went through";
  EXPECT_EQ(FileValue(file, QStringLiteral("Document/Projet/Couches/CH6"), QStringLiteral("CostUnits")), "");
  EXPECT_EQ(FileValue(file, QStringLiteral("Document/Projet/Identification/Segment")), "");
}

// A file whose layer holds an empty value: a text stays empty, a number is refused with
// its name, as the program never writes one empty.
TEST(ProjectRoundTrip, AnEmptyLayerTextStaysEmptyAndAnEmptyNumberIsRefused) {
  FrenchUser french;
  Messages messages;
  std::unique_ptr<WorkedProject> worked = FullProject();
  ASSERT_TRUE(worked->Window()->FileSave());
  const QString saved = worked->Window()->FileName();
  const QByteArray bytes = Bytes(saved);
  struct Case {
    const char* attribute;
    bool opens;
  };
  const Case cases[] = {{"CostUnits", true}, {"FrEau", false}, {"CostPerUnit", false},
                        {"H", false},        {"MVsec", false}, {"Materiau", false}};
  int windowNumber = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    QDomDocument doc;
    ASSERT_TRUE(XmlParse(bytes, &doc, nullptr));
    QDomElement layer = XmlSelectSingleNode(doc, QStringLiteral("Document/Projet/Couches/CH4")).toElement();
    ASSERT_TRUE(layer.hasAttribute(QLatin1String(c.attribute)));
    layer.setAttribute(QLatin1String(c.attribute), QString());
    const QString path = worked->Folder() + QStringLiteral("/Vide-%1.rou").arg(QLatin1String(c.attribute));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc.toByteArray());
    f.close();
    messages.Clear();
    frmProject w;
    w.setProjectId(++windowNumber);
    w.show();
    EXPECT_EQ(w.FileLoad(path), c.opens);
    if (c.opens) {
      EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(" | ").toStdString();
    } else {
      ASSERT_FALSE(messages.Texts().isEmpty());
      EXPECT_TRUE(messages.Texts().join(" ").contains(QLatin1String(c.attribute))) << messages.Texts().join(" | ").toStdString();
    }
  }
}

// Every traffic input at the largest value its box takes: a design traffic far beyond a
// single's range, which the project computes, saves and opens again as it was.
TEST(ProjectRoundTrip, TrafficAtTheLargestValuesItsBoxesTakeSavesAndOpensTheSame) {
  FrenchUser french;
  Messages messages;
  int windowNumber = 1;
  std::unique_ptr<WorkedProject> worked = FullProject();
  frmECAS* traffic = Traffic(*worked);
  ASSERT_NE(traffic, nullptr);
  QTest::mouseClick(worked->ObjectivesCtl()->cmdECAS, Qt::LeftButton);
  const auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); };
  Type(traffic->udnCountingYear, QStringLiteral("1900"));
  Type(traffic->udnProjectYear, QStringLiteral("2100"));
  Type(traffic->nmbCountingTrafic, QStringLiteral("1000000"));
  Type(traffic->nmbLifeSpan, QStringLiteral("100"));
  Type(traffic->nmbNjrs, QStringLiteral("365"));
  Type(traffic->nmbg, QStringLiteral("100"));
  Type(traffic->nmbFractVL, QStringLiteral("100"));
  click(traffic->optTF[2]);
  Type(traffic->nmbTF, QStringLiteral("100"));
  click(traffic->optNbLanes[3]);
  Type(traffic->nmbFS[0][3], QStringLiteral("9"));
  click(traffic->optLaneOf[0][3]);
  QTest::mouseClick(traffic->cmdOK, Qt::LeftButton);
  const std::optional<double> ecas = traffic->GetECAS();
  ASSERT_TRUE(ecas);
  ASSERT_GT(*ecas, 1e39) << "beyond a single";
  EXPECT_EQ(worked->ObjectivesCtl()->ObjectivesData()->ECAS(), ecas);
  const QByteArray file = SaveReopenSaveAgain(*worked, messages, windowNumber);
  ASSERT_FALSE(file.isEmpty());
  EXPECT_EQ(FileValue(file, QStringLiteral("Document/AASHTO1993/ECAS")),
            FileValue(file, QStringLiteral("Document/Objectifs/Selection/ECAS")));
}

// ---- Edited files: refused naming the element, or opened and saved the same twice -------

/// Opens `file` in a new window; when it opens, saves it, opens the saved file in another
/// window, without a word, and saves it again, expecting the same bytes. The first save's
/// bytes, empty when the file did not open; what was said is left in `messages`.
QByteArray OpenSaveReopenSave(const QString& file, int& windowNumber, Messages& messages) {
  QByteArray first;
  QStringList said;
  {
    frmProject window;
    window.setProjectId(++windowNumber);
    window.resize(1200, 800);
    window.show();
    if (!window.FileLoad(file)) return QByteArray();
    said = messages.Texts();
    messages.Clear();
    EXPECT_TRUE(window.FileSave());
    first = Bytes(file);
  }
  frmProject again;
  again.setProjectId(++windowNumber);
  again.resize(1200, 800);
  again.show();
  EXPECT_TRUE(again.FileLoad(file)) << messages.Texts().join(" | ").toStdString();
  EXPECT_TRUE(again.FileSave());
  EXPECT_EQ(FirstDifference(Bytes(file), first).toStdString(), "") << "one project, two files";
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(" | ").toStdString();
  messages.Clear();
  for (const QString& text : said) messages.Add(text);
  return first;
}

/// The node `path` of `doc` as an element.
QDomElement Node(QDomDocument& doc, const char* path) {
  const QDomElement e = XmlSelectSingleNode(doc, QString::fromLatin1(path)).toElement();
  EXPECT_FALSE(e.isNull()) << path;
  return e;
}
void SetText(QDomDocument& doc, const char* path, const char* text) {
  QDomElement e = Node(doc, path);
  while (e.hasChildNodes()) e.removeChild(e.firstChild());
  if (*text != '\0') e.appendChild(doc.createTextNode(QString::fromLatin1(text)));
}
void Remove(QDomDocument& doc, const char* path) {
  QDomElement e = Node(doc, path);
  e.parentNode().removeChild(e);
}

// Small edits of a delivered typical section and of the worked project (traffic tool,
// every module, Québec): a number the program would not write, or could not save and open
// again, refuses the file naming the element; any other file opens, and what it saves is
// what it saves again once reopened, the AASHTO design with the project's own traffic.
TEST(ProjectRoundTrip, EditedFilesAreRefusedNamingTheElementOrSaveTheSameTwice) {
  FrenchUser french;
  Messages messages;
  std::unique_ptr<WorkedProject> worked = FullProject();
  ASSERT_TRUE(worked->Window()->FileSave());
  const QByteArray workedBytes = Bytes(worked->Window()->FileName());
  const QByteArray typicalBytes = Bytes(QStringLiteral(ROULIERE_BINARY_DIR "/data/CoupesTypes/Route régionale.rou"));
  ASSERT_FALSE(typicalBytes.isEmpty());

  const char* const tool = "Document/Objectifs/OutilECAS/Selection/";
  const auto in = [tool](const char* rest) { return std::string(tool) + rest; };
  struct Case {
    const char* name;
    bool typical;  ///< the typical section, else the worked project
    std::function<void(QDomDocument&)> edit;
    /// Parts of the message of a refused file; empty: the file opens.
    std::vector<const char*> refusal;
    /// A part of what the user is told as the file opens; none: nothing is said.
    const char* told = nullptr;
  };
  const std::string aadt = in("Prevision/DJMAComptage"), days = in("Prevision/Njrs"),
                    share = in("Agressivite/FractVL"), method = in("Agressivite/OptTF");
  const Case cases[] = {
      {"empty water content", true,
       [](QDomDocument& d) { Node(d, "Document/Projet/Couches/CH3").setAttribute("FrEau", ""); },
       {"FrEau", "couche 3", "vide"}},
      {"empty largest thickness", true,
       [](QDomDocument& d) { Node(d, "Document/Projet/Couches/CH2").setAttribute("HMax", ""); },
       {"HMax", "couche 2", "vide"}},
      {"empty cost factor", true,
       [](QDomDocument& d) { Node(d, "Document/Projet/Couches/CH1").setAttribute("CostFactor", ""); },
       {"CostFactor", "couche 1", "vide"}},
      {"unit cost beyond the grids'", true,
       [](QDomDocument& d) { Node(d, "Document/Projet/Couches/CH1").setAttribute("CostPerUnit", "1e9"); },
       {"CostPerUnit", "couche 1"}},
      {"empty cost unit", true,
       [](QDomDocument& d) { Node(d, "Document/Projet/Couches/CH1").setAttribute("CostUnits", ""); }, {}},
      {"AADT of 1e37", false, [&](QDomDocument& d) { SetText(d, aadt.c_str(), "1e37"); },
       {"DJMAComptage", "hors des limites permises"}},
      {"no AADT", false, [&](QDomDocument& d) { Remove(d, aadt.c_str()); }, {"DJMAComptage", "manque"}},
      {"no days of heavy traffic", false, [&](QDomDocument& d) { Remove(d, days.c_str()); }, {"Njrs", "manque"}},
      {"no heavy-vehicle share", false, [&](QDomDocument& d) { Remove(d, share.c_str()); }, {"FractVL", "manque"}},
      {"no truck-factor method", false, [&](QDomDocument& d) { Remove(d, method.c_str()); }, {"OptTF", "manque"}},
      {"negative design traffic", false,
       [](QDomDocument& d) { SetText(d, "Document/Objectifs/Selection/ECAS", "-5"); },
       {"Objectifs/Selection/ECAS", "doit être positive ou nulle"}},
      // The tool, calculating again as it reads its part, gives no traffic: the AASHTO
      // section's traffic and results are those of a former save.
      {"tool without traffic", false, [&](QDomDocument& d) { SetText(d, days.c_str(), "0"); }, {}},
      // Without the tool, the traffic typed, to its last digits.
      {"typed traffic", false,
       [](QDomDocument& d) {
         SetText(d, "Document/Objectifs/Selection/UtiliserOutilECAS", "False");
         Remove(d, "Document/Objectifs/OutilECAS");
       },
       {}},
      {"AASHTO traffic of its own", true,
       [](QDomDocument& d) { SetText(d, "Document/AASHTO1993/ECAS", "2500000"); }, {}},
      // A design life the life-span box refuses: the file is refused naming it, before
      // any module computes with it.
      {"design life of 1e9 years", false,
       [](QDomDocument& d) {
         SetText(d, "Document/Objectifs/Selection/UtiliserOutilECAS", "False");
         Remove(d, "Document/Objectifs/OutilECAS");
         SetText(d, "Document/Objectifs/Selection/DureeVie", "1e9");
       },
       {"Objectifs/Selection/DureeVie", "hors des limites permises"}},
  };
  int windowNumber = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDomDocument doc;
    ASSERT_TRUE(XmlParse(c.typical ? typicalBytes : workedBytes, &doc, nullptr));
    c.edit(doc);
    const QString path = worked->Folder() + QStringLiteral("/Cas-%1.rou").arg(windowNumber);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc.toByteArray());
    f.close();
    messages.Clear();
    const QByteArray saved = OpenSaveReopenSave(path, windowNumber, messages);
    if (!c.refusal.empty()) {
      EXPECT_TRUE(saved.isEmpty()) << "the file opened";
      const QString said = messages.Texts().join(QStringLiteral(" | "));
      for (const char* part : c.refusal) EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << said.toStdString();
      EXPECT_FALSE(said.contains(QStringLiteral("E+308"))) << said.toStdString();
      continue;
    }
    ASSERT_FALSE(saved.isEmpty()) << "the file did not open: " << messages.Texts().join(" | ").toStdString();
    if (c.told != nullptr) {
      ASSERT_EQ(messages.Texts().size(), 1) << messages.Texts().join(" | ").toStdString();
      EXPECT_TRUE(messages.Texts().front().contains(QString::fromUtf8(c.told))) << "[" << messages.Texts().front().toStdString() << "]";
    } else {
      EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(" | ").toStdString();
    }
    // One design traffic for the project: the objectives' own.
    EXPECT_EQ(FileValue(saved, QStringLiteral("Document/AASHTO1993/ECAS")),
              FileValue(saved, QStringLiteral("Document/Objectifs/Selection/ECAS")));
  }
}

// ---- Every box of every section: empty, then at each of its limits ------------------------

struct BoxCase {
  const char* section;
  const char* box;
  std::function<NumBox*(WorkedProject&)> find;
  /// The traffic window's boxes are typed in the open window, then OK.
  bool trafficWindow = false;
};

std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << c.section << "/" << c.box; }

class BoxRoundTrip : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxRoundTrip, EmptyAndAtEachLimitTheSavedProjectOpensTheSame) {
  FrenchUser french;
  const BoxCase& c = GetParam();
  Messages messages;
  int windowNumber = 1;
  std::unique_ptr<WorkedProject> worked = FullProject();
  NumBox* box = c.find(*worked);
  ASSERT_NE(box, nullptr);

  std::vector<QString> values = {QString()};
  // Read as the form keeps it: a spinner refuses the run-time read.
  if (box->property("UseMinMaxProperties").toBool()) {
    if (const auto low = LimitText(box->Min())) values.push_back(*low);
    if (const auto high = LimitText(box->Max())) values.push_back(*high);
  }
  for (const QString& value : values) {
    SCOPED_TRACE(value.isEmpty() ? std::string("empty") : value.toStdString());
    frmECAS* traffic = c.trafficWindow ? Traffic(*worked) : nullptr;
    if (traffic != nullptr) QTest::mouseClick(worked->ObjectivesCtl()->cmdECAS, Qt::LeftButton);
    const bool typed = box->isEnabled() && !box->Locked() && box->isVisibleTo(box->window());
    if (typed) Type(box, value);
    if (traffic != nullptr) QTest::mouseClick(traffic->cmdOK, Qt::LeftButton);
    if (!typed) continue;
    SaveReopenSaveAgain(*worked, messages, windowNumber);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, BoxRoundTrip,
    ::testing::Values(
        BoxCase{"Projet", "udnH3", [](WorkedProject& w) -> NumBox* { return Widgets(w.Editor()).udnH[3]; }},
        BoxCase{"Projet", "udnH5", [](WorkedProject& w) -> NumBox* { return Widgets(w.Editor()).udnH[5]; }},
        BoxCase{"Climat", "nmbTBB", [](WorkedProject& w) -> NumBox* { return Climate(w)->nmbTBB; }},
        BoxCase{"Climat", "nmbLatitude", [](WorkedProject& w) -> NumBox* { return Climate(w)->nmbLatitude; }},
        BoxCase{"Climat", "nmbDeltaIG", [](WorkedProject& w) -> NumBox* { return Climate(w)->nmbDeltaIG; }},
        BoxCase{"Climat", "nmbDeltaT", [](WorkedProject& w) -> NumBox* { return Climate(w)->nmbDeltaT; }},
        BoxCase{"Climat", "nmbIGrecurence", [](WorkedProject& w) -> NumBox* { return Climate(w)->nmbIGrecurence; }},
        BoxCase{"Climat", "nmbMaxHoursSteps",
                [](WorkedProject& w) -> NumBox* { return Climate(w)->nmbMaxHoursSteps; }},
        BoxCase{"Objectifs", "nmbBB_differed",
                [](WorkedProject& w) -> NumBox* { return ObjectivesPanel(w)->nmbBB_differed; }},
        BoxCase{"OutilECAS", "udnCountingYear", [](WorkedProject& w) -> NumBox* { return Traffic(w)->udnCountingYear; },
                true},
        BoxCase{"OutilECAS", "udnProjectYear", [](WorkedProject& w) -> NumBox* { return Traffic(w)->udnProjectYear; },
                true},
        BoxCase{"OutilECAS", "nmbCountingTrafic",
                [](WorkedProject& w) -> NumBox* { return Traffic(w)->nmbCountingTrafic; }, true},
        BoxCase{"OutilECAS", "nmbLifeSpan", [](WorkedProject& w) -> NumBox* { return Traffic(w)->nmbLifeSpan; }, true},
        BoxCase{"OutilECAS", "nmbg", [](WorkedProject& w) -> NumBox* { return Traffic(w)->nmbg; }, true},
        BoxCase{"OutilECAS", "nmbFractTraficPerDir1",
                [](WorkedProject& w) -> NumBox* { return Traffic(w)->nmbFractTraficPerDir1; }, true},
        BoxCase{"AASHTO1993", "nmbPSIi", [](WorkedProject& w) -> NumBox* { return Aashto(w)->nmbPSIi; }},
        BoxCase{"AASHTO1993", "nmbPSIf", [](WorkedProject& w) -> NumBox* { return Aashto(w)->nmbPSIf; }},
        BoxCase{"AASHTO1993", "nmbR", [](WorkedProject& w) -> NumBox* { return Aashto(w)->nmbR; }},
        BoxCase{"AASHTO1993", "nmbSo", [](WorkedProject& w) -> NumBox* { return Aashto(w)->nmbSo; }},
        BoxCase{"AASHTO1993", "nmbVitesse", [](WorkedProject& w) -> NumBox* { return Aashto(w)->nmbVitesse; }},
        BoxCase{"Gel1994", "nmbFP", [](WorkedProject& w) -> NumBox* { return GelVRX(w)->nmbFP; }},
        BoxCase{"Gel1994", "nmbFR", [](WorkedProject& w) -> NumBox* { return GelVRX(w)->nmbFR; }},
        BoxCase{"Gel1994", "nmbFS", [](WorkedProject& w) -> NumBox* { return GelVRX(w)->nmbFS; }},
        BoxCase{"Gel2005", "nmbhadmis", [](WorkedProject& w) -> NumBox* { return ssrtest::Ui(*SSR(w)).nmbhadmis; }},
        BoxCase{"Gel2005", "udnFrozenTemp", [](WorkedProject& w) -> NumBox* { return ssrtest::Ui(*SSR(w)).udnFrozenTemp; }},
        BoxCase{"Gel2005", "nmbFilterTp", [](WorkedProject& w) -> NumBox* { return ssrtest::Ui(*SSR(w)).nmbFilterTp; }},
        BoxCase{"Gel2005", "udnFlowConst", [](WorkedProject& w) -> NumBox* { return ssrtest::Ui(*SSR(w)).udnFlowConst; }},
        BoxCase{"Gel2005", "udnGradTplusInitial",
                [](WorkedProject& w) -> NumBox* { return ssrtest::Ui(*SSR(w)).udnGradTplusInitial; }}),
    [](const ::testing::TestParamInfo<BoxCase>& info) {
      return std::string(info.param.section) + "_" + info.param.box;
    });

}  // namespace
