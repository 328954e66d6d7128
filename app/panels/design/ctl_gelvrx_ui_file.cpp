// The frost-protection panel's section "Gel1994" of the project file and its report.
#include "panels/design/ctl_gelvrx_ui.h"

#include <QDomElement>
#include <QImage>
#include <QLocale>
#include <QPlainTextEdit>

#include <charconv>
#include <cmath>

#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "frimaz/gelvrx.h"
#include "panels/design/gelvrx_section.h"
#include "panels/design/mod_gelvrx.h"
#include "report/report_database.h"

namespace {

const QString kSection = QStringLiteral("Gel1994");
const QString kReportTable = QStringLiteral("GelVRXSynthese");

// The size of the report's chart picture, pixels: the template shows it 480 wide.
constexpr QSize kReportPictureSize(480, 330);

// A single as the report database takes it: the double it widens to, or Null.
QVariant DbSingle(const std::optional<double>& value) {
  return value ? QVariant(static_cast<double>(static_cast<float>(*value))) : QVariant();
}
QVariant DbSingle(float value) { return QVariant(static_cast<double>(value)); }

// ---- Report text ---------------------------------------------------------------------------

// A whole number of the report in the user's locale, halves rounded to even. From 10^15
// on its digits would no longer be the number's (and a 64-bit whole number holds none
// beyond 9,2E+18): it prints in the exponent form, with the digits of the single it is
// kept in, as the report prints its other numbers.
QString Whole(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  if (!std::isfinite(value)) return {};
  if (std::fabs(value) >= 1e15) {
    const bool single = base::FitsSingle(value) && static_cast<double>(static_cast<float>(value)) == value;
    return locale.toString(single ? base::ShortestDouble(static_cast<float>(value)) : value, 'E',
                           QLocale::FloatingPointShortest);
  }
  return locale.toString(static_cast<qlonglong>(base::RoundHalfEven(value)));
}

// A factor as it is stored, a single, with the user's decimal separator.
QString Factor(double value) {
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer)).toUpper();
  text.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return text;
}

}  // namespace

// ---- Project file --------------------------------------------------------------------------

std::optional<QDomDocument> ctlGelVRXui::XMLSave() {
  if (!object_) return std::nullopt;
  const bool calculated = Calculate(false);
  QDomDocument doc = gelvrx::SaveSection(*object_, calculated);
  dirty_ = false;
  return doc;
}

bool ctlGelVRXui::XMLLoad(const QDomDocument& Doc, const QString& Version) {
  if (Version.compare(QString::fromLatin1(kProjectFileVersion), Qt::CaseInsensitive) != 0) return false;
  if (!object_) return false;
  // Without its soil, the method takes its soil factor from the last layer it takes.
  if (!XMLLoadGelVRXData(Doc, *object_, SoilLeftOut())) return false;
  Calculate();
  return true;
}

bool ctlGelVRXui::XMLLoadGelVRXData(const QDomDocument& Doc, Frimaz::GelVRX& objGelVRX, const QString& soilLeftOut) {
  QString failure;
  if (gelvrx::LoadSection(Doc, objGelVRX, &failure, soilLeftOut)) return true;
  // The user reads why first; the project window then says that the reading failed.
  ShowMessage(QStringLiteral("La section « Gel1994 » du projet n'a pu être lue.\n\n") + failure, MsgButtons::Ok,
              MsgIcon::Critical);
  return false;
}

// ---- Report --------------------------------------------------------------------------------

void ctlGelVRXui::DBPrint(const core::Connection& Conn) {
  core::DeleteAllRows(Conn, kReportTable);
  core::RowSet sections = core::SelectRows(Conn, QStringLiteral("SelectionSections"));
  const bool calculated = object_ && Calculate(false);
  if (sections.RowCount() > 0) {
    sections.SetValue(0, QStringLiteral("GelVRX"), object_ != nullptr);
    sections.Update(0);
  }
  if (object_) PrintSummary(Conn, calculated);
}

void ctlGelVRXui::PrintSummary(const core::Connection& Conn, bool calculated) {
  // The chart as the panel shows it, drawn for the report; a chart that does not apply
  // shows nothing.
  QImage picture;
  if (chtGraph->Enabled()) {
    picture = chtGraph->RenderImage(kReportPictureSize);
  } else {
    picture = QImage(kReportPictureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
  }
  report::SaveReportPicture(kSection, picture);

  const Frimaz::GelVRX& g = *object_;
  if (!g.IGN() || !g.FR() || !g.FP() || g.NbLayers() < 2) return;
  core::RowSet rows = core::SelectRows(Conn, kReportTable);
  const int r = rows.AddRow();
  rows.SetValue(r, QStringLiteral("FR"), DbSingle(g.FR()));
  rows.SetValue(r, QStringLiteral("FS"), DbSingle(g.FS()));
  rows.SetValue(r, QStringLiteral("FP"), DbSingle(g.FP()));
  // The results as the panel shows them: blank when the method does not apply to the
  // current inputs, never those of an earlier calculation.
  const auto result = [calculated](const QVariant& value) { return calculated ? value : QVariant(); };
  rows.SetValue(r, QStringLiteral("HB"), result(DbSingle(g.HBase())));
  rows.SetValue(r, QStringLiteral("HR"), result(DbSingle(g.HRequise())));
  rows.SetValue(r, QStringLiteral("HPTransition"), result(DbSingle(g.HTransit())));
  rows.SetValue(r, QStringLiteral("HT"), result(DbSingle(g.HTotale())));
  rows.SetValue(r, QStringLiteral("Valide"), result(g.HTotaleValide()));
  rows.SetValue(r, QStringLiteral("optIG"), g.OptIG() == 0 ? QStringLiteral("NORMAL") : QStringLiteral("RIGOUREUX"));
  rows.SetValue(r, QStringLiteral("IGN"), DbSingle(g.IGN()));
  rows.SetValue(r, QStringLiteral("RapportMSG"), RapportMSG());
  rows.SetValue(r, QStringLiteral("chkFP"), g.chkFP());
  rows.SetValue(r, QStringLiteral("FSExistsOverSoil"), g.FSExistsOverSoil());
  rows.SetValue(r, QStringLiteral("ILfaible"), g.ILfaible());
  rows.SetValue(r, QStringLiteral("SolHomogene"), g.SolHomogene());
  rows.Update(r);
}

QString ctlGelVRXui::RapportMSG() const {
  if (!txtMessage->isHidden()) return message_;
  if (!object_) return {};
  // A calculation that failed has no thickness to judge: the report says why instead.
  if (object_->Fault()) return FailureText();
  const Frimaz::GelVRX& g = *object_;
  const QString br = QStringLiteral("\r\n");
  const double depth = base::CSng(1000.0 * static_cast<double>(g.HTransit()));
  QString text;
  if (g.SolHomogene()) {
    // The required thickness always starts from IGN: so does the base it is printed with,
    // whatever index the chart's base curve uses. FP is printed as it was applied.
    const float base = g.OptIG() == 0 ? g.HBase()
                                      : modGelVRX::BaseThickness(static_cast<float>(g.IGN().value_or(0.0)));
    const QString fp = g.chkFP() && g.FP() ? Factor(*g.FP()) : QStringLiteral("1");
    text = QStringLiteral("Protection partielle (sol homogène):") + br +
           QStringLiteral("   HR = Hbase · Froute · Fsol · Fponderation") + br + QStringLiteral("   HR =   ") +
           Whole(base) + QStringLiteral("   ·   ") + Factor(g.FR().value_or(0.0)) + QStringLiteral("   ·   ") +
           Factor(g.FS().value_or(0.0)) + QStringLiteral("   ·   ") + fp + QStringLiteral("   =   ") +
           Whole(g.HRequise()) + QStringLiteral(" mm") + br + br;
  } else {
    text = QStringLiteral("Sol hétérogène:") + br;
  }
  text += QStringLiteral("Profondeur P (transitions gélif / non-gélif) = ") + Whole(depth) + QStringLiteral(" mm");
  const bool sufficient = g.HTotale() >= g.HRequise();
  text += br + br + QStringLiteral("Épaisseur actuelle = ") + Whole(g.HTotale()) + QStringLiteral(" mm ") +
          (sufficient ? QStringLiteral(" [ ok ]") : QStringLiteral(" -- INSUFFISANTE --"));
  if (sufficient && depth > static_cast<double>(g.HTotale())) {
    text += br + br + QStringLiteral("Attention aux différentiels de gélivité, appliquer les transitions au besoin.") +
            br + QStringLiteral("Il est recommandé de vérifier les soulèvements au gel.");
  }
  return text;
}
