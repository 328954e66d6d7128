// The numbers of a refusal: when a value is refused for not being the one it should be (a
// project file's copy of its material's value, a material's column beyond its limit, a
// temperature beyond its rule), the message names both the value read and the other, and
// the user must be able to tell them apart. Each is shown in the user's locale with the
// digits that read back to it at the precision it was compared at, so two values that
// differ never read alike, however close they are.

#include <QDomDocument>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "core/model/objectives.h"
#include "core/storage/xml_helpers.h"
#include "panels/climate/climate_rules.h"
#include "panels/objectives/objectives_texts.h"
#include "panels/objectives/traffic_texts.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"
#include "support/recorded_messages.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

/// A number of the message, as the comparison took it.
struct Compared {
  double value;
  bool single;  ///< compared as a single: it must read back to the same single
};

struct NumbersCase {
  const char* name;
  /// The refusal, from the worked project's saved file (`saved`) that the case may edit
  /// and open in `folder`.
  std::function<QString(const QByteArray& saved, const QString& folder)> refusal;
  /// Where the message names the two numbers: the value read, then the other.
  const char* pattern;
  Compared read;
  Compared other;
};

std::ostream& operator<<(std::ostream& os, const NumbersCase& c) { return os << c.name; }

/// The one message shown as `file` fails to open in a project window.
QString RefusalOfFile(const QString& file) {
  static int windowNumber = 300;
  test_support::RecordedMessages messages;
  auto window = std::make_unique<frmProject>();
  window->setProjectId(++windowNumber);
  window->show();
  EXPECT_FALSE(window->FileLoad(file)) << "the file opened";
  EXPECT_EQ(messages.Texts().size(), 1) << messages.All().toStdString();
  return messages.All();
}

/// The saved file with `edit` applied, opened: the message of its refusal.
QString RefusalOfEditedFile(const QByteArray& saved, const QString& folder,
                            const std::function<void(QDomDocument&)>& edit) {
  QDomDocument doc;
  EXPECT_TRUE(XmlParse(saved, &doc, nullptr));
  edit(doc);
  const QString file = folder + QStringLiteral("/Chiffres.rou");
  test_support::WriteBytes(file, doc.toByteArray());
  return RefusalOfFile(file);
}

/// The element at `path` below Document.
QDomElement At(QDomDocument& doc, const char* path) {
  const QDomElement e = XmlSelectSingleNode(doc, QStringLiteral("Document/") + QLatin1String(path)).toElement();
  EXPECT_FALSE(e.isNull()) << path;
  return e;
}

/// The file's own row of material `key` (its copy of the materials).
QDomElement MaterialRow(QDomDocument& doc, const char* key) {
  const QDomNodeList rows = doc.elementsByTagName(QStringLiteral("z:row"));
  for (int i = 0; i < rows.size(); ++i)
    if (rows.at(i).toElement().attribute(QStringLiteral("Cle")) == QLatin1String(key)) return rows.at(i).toElement();
  ADD_FAILURE() << "no row of " << key;
  return {};
}

class RefusalNumbers : public ::testing::TestWithParam<NumbersCase> {
 public:
  static void SetUpTestSuite() {
    previousLocale_ = new QLocale();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    worked_ = new WorkedProject(WorkedProject::kEveryModule);
    saved_ = new QByteArray(worked_->FillAndSave());
  }
  static void TearDownTestSuite() {
    delete worked_;
    delete saved_;
    QLocale::setDefault(*previousLocale_);
    delete previousLocale_;
  }

 protected:
  inline static WorkedProject* worked_ = nullptr;
  inline static QByteArray* saved_ = nullptr;
  inline static QLocale* previousLocale_ = nullptr;
};

TEST_P(RefusalNumbers, TheValueReadAndTheOtherReadApartAndBackInTheUsersFormat) {
  const NumbersCase& c = GetParam();
  const QString message = c.refusal(*saved_, worked_->Folder());
  const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(c.pattern)).match(message);
  ASSERT_TRUE(m.hasMatch()) << message.toStdString();
  const QString read = m.captured(1), other = m.captured(2);
  EXPECT_NE(read, other) << message.toStdString();
  // Read back in the user's locale (a "." is no decimal separator of it), at the
  // precision of the comparison.
  for (const auto& [text, number] : {std::pair{read, c.read}, std::pair{other, c.other}}) {
    bool ok = false;
    const double back = QLocale().toDouble(text, &ok);
    ASSERT_TRUE(ok) << text.toStdString() << " in " << message.toStdString();
    if (number.single)
      EXPECT_EQ(static_cast<float>(back), static_cast<float>(number.value)) << text.toStdString();
    else
      EXPECT_EQ(back, number.value) << text.toStdString();
  }
}

const float kAboveAMillion = std::nextafter(1000000.0f, 2000000.0f);  // 1000000.0625
const float kAboveFive = std::nextafter(5.0f, 6.0f);                   // 5.0000005
const double kAboveAHundred = std::nextafter(100.0, 101.0);           // 100.00000000000001

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalNumbers,
    ::testing::Values(
        // A layer's limit, the material's by a hair (7 digits read "150" for both).
        NumbersCase{"layer HMin beside its materials",
                    [](const QByteArray& saved, const QString& folder) {
                      return RefusalOfEditedFile(saved, folder, [](QDomDocument& d) {
                        At(d, "Projet/Couches/CH3").setAttribute("HMin", "150.00002");
                      });
                    },
                    "vaut (.+?) mm, alors que son matériau « MG-20 » lui donne (.+?) mm",
                    {150.00002, true}, {150.0, true}},
        // A design's copy of a coefficient that its material holds with eight digits.
        NumbersCase{"AASHTO K1 beside its materials",
                    [](const QByteArray& saved, const QString& folder) {
                      return RefusalOfEditedFile(saved, folder, [](QDomDocument& d) {
                        MaterialRow(d, "MG-20").setAttribute("K1", "15.369121");
                        At(d, "AASHTO1993/Couches/CH3").setAttribute("K1", "15.36912");
                      });
                    },
                    "« K1 » = (.+?), alors que son matériau « MG-20 » lui donne (.+?)\\.",
                    {15.36912, true}, {15.369121, true}},
        // A material's column at the first double that becomes no single (the midpoint
        // above the largest single, its bound), named with the digits that read back to
        // it; the bound, which a value is compared with as the single it becomes, is named
        // as that single.
        NumbersCase{"material Lfmin beyond the largest single",
                    [](const QByteArray& saved, const QString& folder) {
                      return RefusalOfEditedFile(saved, folder, [](QDomDocument& d) {
                        MaterialRow(d, "MG-20").setAttribute("Lfmin", "3.4028235677973366E+38");
                      });
                    },
                    "sa colonne Lfmin vaut (.+?) : le maximum est (.+?)\\.",
                    {3.4028235677973366e38, false}, {static_cast<double>(FLT_MAX), true}},
        // An air temperature one single above its bound (7 digits read "1000000").
        NumbersCase{"Ta beyond a million degrees",
                    [](const QByteArray&, const QString&) {
                      return climate::ClimateRefusal("Ta", kAboveAMillion, QStringLiteral("Ta")).value_or(QString());
                    },
                    "Ta = (.+?), hors des limites permises \\(de .+? à (.+?)\\)\\.",
                    {static_cast<double>(kAboveAMillion), true}, {1000000.0, false}},
        // A class's serviceability one single above the scale's top (7 digits read "5").
        NumbersCase{"objectives PSIi beyond its scale",
                    [](const QByteArray&, const QString&) {
                      Objectives objectives;
                      objectives.setPSIi(QVariant(kAboveFive));
                      return objtexts::RefusedObjectivesReason(objectives);
                    },
                    "PSIi \\((.+?)\\) doit être de .+? à (.+)$",
                    {static_cast<double>(kAboveFive), true}, {5.0, false}},
        // A truck factor one double above its bound (15 digits read "100").
        NumbersCase{"truck factor beyond its bound",
                    [](const QByteArray&, const QString&) {
                      return traffic::OutOfLimitsText(QStringLiteral("OutilECAS/RS, TF du type AUT"), kAboveAHundred,
                                                      0.0, 100.0);
                    },
                    "la valeur (.+?), hors des limites permises \\(.+? à (.+?)\\)\\.",
                    {kAboveAHundred, false}, {100.0, false}}),
    [](const ::testing::TestParamInfo<NumbersCase>& info) { return test_support::CaseName(info.param.name); });
// clang-format on

}  // namespace
