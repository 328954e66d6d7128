// Files the program writes open, and only they: a project saved after a reopen keeps some
// copies at the precision the file reads them with (the frost protection's freezing index
// as a whole number, a layer's minimum modulus as a single widened to a double), and a
// project saved after a material's limit was moved in the parameter editor keeps the
// value the user set beyond it. Such a file opens, computes on the sources of its copies,
// brings a value beyond its moved limit to the limit with a word naming the layer and the
// value, and saves a file that opens again without a word and saves to the same bytes.
// A value no such file could hold is refused, naming it, and the project is not opened.

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clivane/climate_data.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "cryomod/ssr.h"
#include "flexura/aashto.h"
#include "flexura/aashto_layer.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/opened_project.h"
#include "support/recorded_messages.h"
#include "support/worked_project.h"

namespace {

using test_support::Aashto;
using test_support::Bytes;
using test_support::Climate;
using test_support::ExpectComputedAsShown;
using test_support::FirstDifference;
using test_support::Frost;
using test_support::Protection;
using test_support::WorkedProject;
using test_support::WriteBytes;

/// The element at `path` below the root ("Gel2005/Couches/CH3"), or the material row of
/// key `path` when it starts with "z:row/" ("z:row/MG-20").
QDomElement At(const QDomDocument& doc, const QString& path) {
  if (path.startsWith(QLatin1String("z:row/"))) {
    const QString key = path.mid(6);
    const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
    for (int i = 0; i < rows.size(); ++i)
      if (rows.at(i).toElement().attribute(QStringLiteral("Cle")) == key) return rows.at(i).toElement();
    return {};
  }
  return XmlSelectSingleNode(doc, QStringLiteral("Document/") + path).toElement();
}

/// The value at `path`: its attribute `attribute`, or its text without one.
QString ValueAt(const QDomDocument& doc, const QString& path, const QString& attribute = {}) {
  const QDomElement e = At(doc, path);
  return attribute.isEmpty() ? e.text() : e.attribute(attribute);
}

void Set(QDomDocument& doc, const QString& path, const QString& attribute, const QString& value) {
  QDomElement e = At(doc, path);
  ASSERT_FALSE(e.isNull()) << path.toStdString();
  if (!attribute.isEmpty()) {
    e.setAttribute(attribute, value);
    return;
  }
  while (e.hasChildNodes()) e.removeChild(e.firstChild());
  e.appendChild(doc.createTextNode(value));
}

double Number(const QString& text) { return QLocale::c().toDouble(text); }

/// A value as a file keeps it after it was read as a single and widened to a double.
QString WidenedSingle(double value) {
  return QString::number(static_cast<double>(static_cast<float>(value)), 'g', 17);
}

struct WrittenFile {
  const char* name;
  /// Edits the worked project's file as the program would have written it.
  std::function<void(QDomDocument&)> edit;
  /// Parts of the word said as the file opens; none when nothing is said.
  std::vector<const char*> word;
  /// Parts of the one message of a refusal; none when the file opens.
  std::vector<const char*> refusal;
  /// What the window computes on, as the file opens.
  std::function<void(const frmProject&, const QDomDocument& edited)> check = {};
};

class WrittenFiles : public ::testing::TestWithParam<WrittenFile> {
 public:
  static void SetUpTestSuite() {
    french_ = new test_support::FrenchUser();
    worked_ = new WorkedProject(WorkedProject::kEveryModule);
    saved_ = new QByteArray(worked_->FillAndSave());
    worked_->CloseWindow();
  }
  static void TearDownTestSuite() {
    delete worked_;
    delete saved_;
    delete french_;
  }

 protected:
  std::unique_ptr<frmProject> Open(const QString& file) {
    auto w = std::make_unique<frmProject>();
    w->setProjectId(++windowNumber_);
    w->resize(1200, 800);
    if (!w->FileLoad(file)) return nullptr;
    return w;
  }

  inline static WorkedProject* worked_ = nullptr;
  inline static QByteArray* saved_ = nullptr;
  inline static test_support::FrenchUser* french_ = nullptr;
  inline static int windowNumber_ = 300;
  test_support::RecordedMessages messages_;
};

TEST_P(WrittenFiles, OpenOrAreRefusedNamingTheValue) {
  const WrittenFile& c = GetParam();
  QDomDocument doc;
  ASSERT_TRUE(XmlParse(*saved_, &doc, nullptr));
  c.edit(doc);
  const QString file = worked_->Folder() + QStringLiteral("/Ecrit-%1.rou").arg(windowNumber_);
  WriteBytes(file, doc.toByteArray());
  std::unique_ptr<frmProject> window = Open(file);
  const QString said = messages_.All();

  if (!c.refusal.empty()) {
    EXPECT_EQ(window, nullptr) << "the file opened";
    EXPECT_EQ(messages_.Texts().size(), 1) << said.toStdString();
    for (const char* part : c.refusal) EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << said.toStdString();
    return;
  }
  ASSERT_NE(window, nullptr) << "the file did not open: " << said.toStdString();
  if (c.word.empty()) {
    EXPECT_TRUE(messages_.Empty()) << said.toStdString();
  } else {
    EXPECT_EQ(messages_.Texts().size(), 1) << said.toStdString();
    for (const char* part : c.word) EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << said.toStdString();
    EXPECT_TRUE(window->ctlProject1->IsDirty()) << "the project no longer is its file";
  }
  messages_.Clear();
  ExpectComputedAsShown(*window);
  if (c.check) c.check(*window, doc);

  // Saved, opened again without a word, saved again: the same bytes.
  ASSERT_TRUE(window->FileSave()) << messages_.All().toStdString();
  const QByteArray first = Bytes(file);
  window.reset();
  std::unique_ptr<frmProject> again = Open(file);
  ASSERT_NE(again, nullptr) << "the program's own file does not open: " << messages_.All().toStdString();
  EXPECT_TRUE(messages_.Empty()) << messages_.All().toStdString();
  if (c.check) c.check(*again, doc);
  ASSERT_TRUE(again->FileSave());
  EXPECT_EQ(FirstDifference(Bytes(file), first).toStdString(), "") << "one project, two files";
}

/// A limit of a frost simulation layer's box moved by the user in the parameter editor,
/// below the value the layer holds: the material's initial value and upper limit lowered
/// in the material's row (the initial first, as the grid's rules ask), the layer's copy
/// of the limit with them, the layer's value left where it was.
struct MovedLimit {
  const char* attribute;  ///< the layer's value, as the section names it ("SPo")
  const char* layer;      ///< its layer element ("CH3")
  const char* material;   ///< the layer's material ("MG-20")
  const char* minColumn;  ///< the material's columns of the box's limits and initial value
  const char* initialColumn;
  const char* maxColumn;
  const char* minAttribute;  ///< the layer's attributes of the limits
  const char* maxAttribute;
};

WrittenFile LimitMovedBelow(const char* name, const MovedLimit& m) {
  return WrittenFile{
      name,
      [m](QDomDocument& doc) {
        const QString layer = QStringLiteral("Gel2005/Couches/") + QLatin1String(m.layer);
        const QString row = QStringLiteral("z:row/") + QLatin1String(m.material);
        const double value = Number(ValueAt(doc, layer, QLatin1String(m.attribute)));
        const double min = Number(ValueAt(doc, layer, QLatin1String(m.minAttribute)));
        ASSERT_GT(value, min) << "the layer's value must stand above its lower limit";
        const QString moved = QString::number(static_cast<float>((min + value) / 2.0), 'g', 7);
        Set(doc, row, QLatin1String(m.initialColumn), ValueAt(doc, row, QLatin1String(m.minColumn)));
        Set(doc, row, QLatin1String(m.maxColumn), moved);
        Set(doc, layer, QLatin1String(m.maxAttribute), moved);
      },
      {m.layer, m.attribute, m.material, "hors des limites de son matériau", "la valeur est ramenée à"},
      {},
      [m](const frmProject& w, const QDomDocument& edited) {
        const QString layer = QStringLiteral("Gel2005/Couches/") + QLatin1String(m.layer);
        const float max = static_cast<float>(Number(ValueAt(edited, layer, QLatin1String(m.maxAttribute))));
        const Cryomod::SSRLayer& l = Frost(w)->Simulation()->Layer(static_cast<std::int16_t>(QString::fromLatin1(m.layer).mid(2).toInt()));
        const float held = QString::fromLatin1(m.attribute) == QLatin1String("Vbe")   ? l.Vbe()
                           : QString::fromLatin1(m.attribute) == QLatin1String("SPo") ? l.SPo()
                           : QString::fromLatin1(m.attribute) == QLatin1String("aSP") ? l.aSP()
                           : QString::fromLatin1(m.attribute) == QLatin1String("ks")  ? l.ks()
                           : QString::fromLatin1(m.attribute) == QLatin1String("Ss")  ? l.Ss()
                                                                                     : l.MVsolides();
        EXPECT_EQ(held, max) << "the value is not at its moved limit";
      }};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, WrittenFiles,
    ::testing::Values(
        // Copies kept at the precision their file reads them with.
        WrittenFile{"frost protection index kept whole",
                    [](QDomDocument& doc) {
                      const double ign = Number(ValueAt(doc, QStringLiteral("Climat/IGN")));
                      ASSERT_NE(ign, std::nearbyint(ign)) << "the worked project's index has decimals";
                      Set(doc, QStringLiteral("Gel1994/IGN"), {}, QString::number(std::nearbyint(ign)));
                    },
                    {}, {},
                    [](const frmProject& w, const QDomDocument&) {
                      // The method computes on the climate's index, decimals included.
                      EXPECT_EQ(static_cast<float>(*Protection(w)->IGN()), Climate(w)->CLMData()->IGN());
                    }},
        WrittenFile{"minimum modulus kept as a single",
                    [](QDomDocument& doc) {
                      Set(doc, QStringLiteral("z:row/MG-20"), QStringLiteral("MRMin"), QStringLiteral("12.3"));
                      Set(doc, QStringLiteral("AASHTO1993/Couches/CH3"), QStringLiteral("MrMin"), WidenedSingle(12.3));
                    },
                    {}, {},
                    [](const frmProject& w, const QDomDocument&) {
                      EXPECT_EQ(Aashto(w)->Design()->Layer(3).MRMin(), 12.3);
                    }},
        // A value set, then its material's limit moved past it in the parameter editor.
        WrittenFile{"modulus factor beyond a moved limit",
                    [](QDomDocument& doc) {
                      Set(doc, QStringLiteral("z:row/MG-20"), QStringLiteral("FMRMax"), QStringLiteral("1.2"));
                      Set(doc, QStringLiteral("AASHTO1993/Couches/CH3"), QStringLiteral("FMR"), QStringLiteral("1.4"));
                    },
                    {"La couche 3 (CH3) donne « FMR » = 1,4, hors des limites de son matériau « MG-20 »",
                     "(FMRMax) ; la valeur est ramenée à 1,2."},
                    {},
                    [](const frmProject& w, const QDomDocument&) {
                      EXPECT_EQ(Aashto(w)->Design()->Layer(3).FMR(), 1.2f);
                    }},
        LimitMovedBelow("frost susceptibility beyond a moved limit",
                        {"SPo", "CH3", "MG-20", "SPomin", "SPoInitial", "SPomax", "SPoMin", "SPoMax"}),
        LimitMovedBelow("pressure coefficient beyond a moved limit",
                        {"aSP", "CH3", "MG-20", "aSPmin", "aSPInitial", "aSPmax", "aSPMin", "aSPMax"}),
        LimitMovedBelow("solids conductivity beyond a moved limit",
                        {"ks", "CH3", "MG-20", "ksMin", "ksInitial", "ksMax", "ksMin", "ksMax"}),
        LimitMovedBelow("solids density beyond a moved limit",
                        {"MVsolides", "CH3", "MG-20", "MVsolidesMin", "MVsolidesInitial", "MVsolidesMax",
                         "MVsolidesMin", "MVsolidesMax"}),
        LimitMovedBelow("bitumen volume beyond a moved limit",
                        {"Vbe", "CH2", "GB-20", "VbeMin", "VbeInitial", "VbeMax", "VbeMin", "VbeMax"}),
        LimitMovedBelow("specific surface beyond a moved limit",
                        {"Ss", "CH6", "SOL-SM", "SsMin", "SsInitial", "SsMax", "SsMin", "SsMax"}),
        // A latent heat floor above water's own: the grid takes any positive number.
        WrittenFile{"latent heat floor above water's",
                    [](QDomDocument& doc) {
                      Set(doc, QStringLiteral("z:row/MG-20"), QStringLiteral("Lfmin"), QStringLiteral("150000"));
                      Set(doc, QStringLiteral("Gel2005/Couches/CH3"), QStringLiteral("Lfmin"), QStringLiteral("150000"));
                    },
                    {}, {},
                    [](const frmProject& w, const QDomDocument&) {
                      EXPECT_EQ(Frost(w)->Simulation()->Layer(3).Lfmin(), 150000.0f);
                    }},
        // What no file of the program holds.
        WrittenFile{"frost protection index of another climate",
                    [](QDomDocument& doc) {
                      const double ign = Number(ValueAt(doc, QStringLiteral("Climat/IGN")));
                      Set(doc, QStringLiteral("Gel1994/IGN"), {}, QString::number(std::nearbyint(ign) + 1));
                    },
                    {}, {"La section Gel1994 donne IGN = «", "alors que le climat du projet lui donne 1\u00a0153,3."}},
        WrittenFile{"minimum modulus of another material",
                    [](QDomDocument& doc) {
                      Set(doc, QStringLiteral("AASHTO1993/Couches/CH3"), QStringLiteral("MrMin"), QStringLiteral("100.5"));
                    },
                    {}, {"La couche 3 (CH3) donne « MrMin » = 100,5, alors que son matériau « MG-20 » lui donne 100"}},
        WrittenFile{"modulus factor of 0",
                    [](QDomDocument& doc) {
                      Set(doc, QStringLiteral("AASHTO1993/Couches/CH3"), QStringLiteral("FMR"), QStringLiteral("0"));
                    },
                    {}, {"« FMR »", "couche 3 (CH3)"}},
        WrittenFile{"frost susceptibility beyond any material's",
                    [](QDomDocument& doc) {
                      Set(doc, QStringLiteral("Gel2005/Couches/CH3"), QStringLiteral("SPo"), QStringLiteral("25.5"));
                    },
                    {}, {"Gel2005/Couches/CH3 (couche 3)", "SPo = « 25.5 »", "hors des limites permises (de 0 à 25)"}}),
    test_support::NameField());
// clang-format on

}  // namespace
