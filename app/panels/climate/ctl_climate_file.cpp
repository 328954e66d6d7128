// The climate panel's section "Climat" of the project file (written and read by
// climate_section) and its columns of the report summary.

#include <QDomDocument>
#include <QDomElement>

#include <memory>
#include <optional>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "core/storage/database.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_ordered.h"
#include "core/widgets/handler_tools.h"
#include "panels/climate/climate_section.h"
#include "panels/climate/ctl_climate.h"

namespace {

constexpr float kUnknown = -99.0f;

/// A single written to the report, widened as every single of the program is.
QVariant Sng(float value) { return static_cast<double>(value); }

}  // namespace

std::optional<QDomDocument> ctlClimate::XMLSave() {
  std::optional<XmlStreamedDocument> section = XMLSaveStreamed();
  if (!section) return std::nullopt;
  for (const XmlStreamedElement& part : section->streamed) XmlBuildChildren(part);
  return section->doc;
}

std::optional<XmlStreamedDocument> ctlClimate::XMLSaveStreamed() {
  if (!climateLoaded_ || !record_) return std::nullopt;
  Calculate();
  XmlStreamedDocument section = climate::SaveSection(record_, defaultPeriod_, winterList_);
  dirty_ = false;
  return section;
}

bool ctlClimate::XMLLoad(const QDomDocument& Doc, const QString& Version) {
  if (Version.compare(QLatin1String(kProjectFileVersion), Qt::CaseInsensitive) != 0) return false;

  // The section is read into a new record; the panel changes only once the whole
  // section was read and calculated.
  climate::Section read;
  read.record = std::make_shared<Clivane::ClimateData>();
  HeldMessages held;
  HoldMessages(*read.record, held);
  QString failure;
  if (!climate::LoadSection(Doc, read, &failure)) {
    // After what the calculation noted, each followed by an empty line, the reason is a
    // sentence of its own.
    const QString noted = HeldText(held);
    ShowMessage(QStringLiteral("La section Climat du fichier de projet ne peut être lue : ") + noted +
                    (noted.isEmpty() ? failure : Capitalized(failure)) +
                    QStringLiteral("\r\n\r\nLe climat du projet n'a pas été changé."),
                MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Lecture du projet"));
    return false;
  }
  // What the calculation of the climate as saved notes (a surface frost period the sine
  // model cannot fit) was told as the climate was entered: the project opens as it was.
  RouteMessages(*read.record, held);

  // The project editor answers the signals by handing back the return period of the
  // objectives: part of the reading, not an edit.
  FlagScope reading(readingSection_);
  defaultPeriod_ = read.defaultPeriod;
  maxHoursSteps_ = read.hours;
  {
    FlagScope filling(filling_);
    nmbMaxHoursSteps->setValue(QVariant::fromValue<short>(read.hours));
  }
  FillWinterList(read.winters);
  Clear();
  record_ = std::move(read.record);
  record_->Default().setPeriod(defaultPeriod_);
  ShowRecord();
  climateLoaded_ = true;
  Q_EMIT TBBChange();
  Q_EMIT CLMDataLoad();
  return true;
}

void ctlClimate::DBPrint(const core::Connection& Conn) {
  core::RowSet rows = core::SelectRows(Conn, QStringLiteral("SommaireGeneral"));
  if (rows.RowCount() == 0) return;
  const auto set = [&rows](const char* column, const QVariant& value) {
    rows.SetValue(0, QLatin1String(column), value);
  };
  if (record_) {
    const Clivane::ClimateData& r = *record_;
    set("NomStation", QString::fromStdString(r.NomStation()));
    set("FichierCLM", QString::fromStdString(r.FileAdress()));
    set("Latitude", Sng(r.Latitude() == kUnknown ? r.Default().Latitude() : r.Latitude()));
    set("Longitude", Sng(r.Longitude()));
    set("Elevation", Sng(r.Elevation()));
    set("NomHiver", QString::fromStdString(r.NomHiver()));
    set("Period", static_cast<int>(r.Period()));
    // The period the calculation used when the project gives none (Period -99).
    set("DefaultPeriod", static_cast<int>(r.Default().Period()));
    set("IGN", Sng(r.IGN()));
    set("IGsigma", Sng(r.IGsigma() == kUnknown ? r.Default().IGsigma(r.IGN()) : r.IGsigma()));
    set("Tma", Sng(r.Tma() == kUnknown ? r.Default().Tma(r.IGN()) : r.Tma()));
    set("IG", Sng(r.IG()));
    set("IGS", Sng(r.IGS()));
    set("nd", Sng(r.nd()));
    set("ng", Sng(r.ng()));
    set("OptIGS", static_cast<int>(r.OptIGS()));
    set("OptTa", static_cast<int>(r.OptTa()));
    set("TBB", Sng(r.TBB()));
    set("ZoneID", QString::fromStdString(r.ZoneID()));
  } else {
    for (const char* text : {"NomStation", "FichierCLM", "NomHiver", "ZoneID"}) set(text, QString());
    for (const char* number : {"Latitude", "Longitude", "Elevation", "Period", "DefaultPeriod", "IGN", "IGsigma",
                               "Tma", "IG", "IGS", "nd", "ng", "OptIGS", "OptTa", "TBB"})
      set(number, NullValue());
  }
  rows.Update(0);
}
