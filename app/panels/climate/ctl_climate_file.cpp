// The climate panel's section "Climat" of the project file and its columns of the report
// summary. The section keeps the record's values and its air-temperature series, so a
// project reopens with the same climate even when the climate file has moved; the file's
// path only serves later winter imports.

#include <QDate>
#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>
#include <QTime>

#include <exception>
#include <memory>
#include <optional>

#include "base/dates.h"
#include "base/error.h"
#include "clivane/climate_data.h"
#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "core/storage/database.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "core/widgets/handler_tools.h"
#include "core/storage/xml_section.h"
#include "panels/climate/ctl_climate.h"

namespace {

const QString kSectionName = QStringLiteral("Climat");
constexpr float kUnknown = -99.0f;

QDate DateOf(double serial) {
  const base::DateParts p = base::SplitDate(serial);
  return QDate(p.year, p.month, p.day);
}

/// A date as the project file writes it: "yyyy-mm-dd", with "Thh:mm:ss" when it has a
/// time of day (a winter may start at any hour; dropping it would shift the series).
QVariant DateTimeValue(double serial) {
  const base::DateParts p = base::SplitDate(serial);
  if (p.hour == 0 && p.minute == 0 && p.second == 0) return DateOf(serial);
  return QStringLiteral("%1T%2").arg(DateOf(serial).toString(QStringLiteral("yyyy-MM-dd")),
                                     QTime(p.hour, p.minute, p.second).toString(QStringLiteral("hh:mm:ss")));
}

/// "yyyy-mm-dd" or "yyyy-mm-ddThh:mm[:ss]" as a serial date; nothing for any other text.
std::optional<double> ParseDate(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
  const auto m = form.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime time = m.captured(4).isEmpty() ? QTime(0, 0)
                                             : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return base::DateSerial(date.year(), date.month(), date.day()) +
         base::TimeSerial(time.hour(), time.minute(), time.second());
}

/// A value of the section refused, with the French reason.
QString Refusal(const QString& name, const QString& text, const QString& why) {
  return QStringLiteral("la valeur « %1 » de l'élément « %2 » %3.").arg(text, name, why);
}

/// The section's words for a value it cannot read: an empty number is no number.
QString Wording(const XmlValueProblem& p) {
  if (p.kind == XmlValueProblem::Missing) return QStringLiteral("l'élément « %1 » manque.").arg(p.name);
  return Refusal(p.name, p.text,
                 p.overflow ? QStringLiteral("dépasse les limites du nombre attendu") : QStringLiteral("n'est pas un nombre"));
}

/// A date of the section.
double Date(const XmlSectionReader& s, const QString& name) {
  const QString text = s.Text(name);
  const auto date = ParseDate(text);
  if (!date) XmlSectionFail(Refusal(name, text, QStringLiteral("n'est pas une date (année-mois-jour)")));
  return *date;
}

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
  const Clivane::ClimateData& r = *record_;

  QDomDocument doc;
  QDomElement root = XmlAddElement(doc, doc, kSectionName, QVariant());
  const auto add = [&](const char* name, const QVariant& value) {
    return XmlAddElement(doc, root, QLatin1String(name), value);
  };
  add("NomStation", QString::fromStdString(r.NomStation()));
  add("FileAdress", QString::fromStdString(r.FileAdress()));
  add("DateCreation", DateOf(r.DateCreation()));
  add("IGN", r.IGN());
  add("Tma", r.Tma());
  add("DateDebutTa", DateTimeValue(r.DateDebutTa()));
  add("DateDebutGel", DateOf(r.DateDebutGel()));
  add("ZoneID", QString::fromStdString(r.ZoneID()));
  add("TBB", r.TBB());
  add("DateFinTa", DateOf(r.DateFinTa()));
  add("DeltaIG", r.DeltaIG());
  add("DeltaT", r.DeltaT());
  add("Elevation", r.Elevation());
  add("IG", r.IG());
  add("IGS", r.IGS());
  add("IGsigma", r.IGsigma());
  add("Latitude", r.Latitude());
  add("Longitude", r.Longitude());
  add("MaxHoursInterval", QVariant::fromValue<short>(r.MaxHoursInterval()));
  add("nd", r.nd());
  add("ng", r.ng());
  add("OptIGS", static_cast<int>(r.OptIGS()));
  add("OptTa", static_cast<int>(r.OptTa()));
  add("Period", QVariant::fromValue<short>(r.Period()));
  add("DefaultPeriod", QVariant::fromValue<short>(defaultPeriod_));
  add("NomHiver", QString::fromStdString(r.NomHiver()));
  add("NbHivers", static_cast<int>(winterList_.size()));
  QDomElement winters = add("HiverList", QVariant());
  for (qsizetype i = 0; i < winterList_.size(); ++i) {
    QDomElement winter = XmlAddElement(doc, winters, QStringLiteral("Hiver"), QVariant());
    XmlAddAttribute(doc, winter, QStringLiteral("no"), static_cast<int>(i + 1));
    XmlAddAttribute(doc, winter, QStringLiteral("NomHiver"), winterList_[i]);
  }
  add("NbIntervals", QVariant::fromValue<short>(r.NbIntervals()));
  // The series, up to tens of thousands of intervals, is written as the file is rather
  // than built in the document.
  QDomElement series = add("CLM", QVariant());
  const std::shared_ptr<const Clivane::ClimateData> record = record_;
  XmlStreamedElement intervals{series, [record](XmlChildWriter& w) {
                                 const Clivane::ClimateData& c = *record;
                                 // Hours of the same day share their date's text.
                                 std::optional<base::DateParts> day;
                                 QString date;
                                 for (int i = 1; i <= c.NbIntervals(); ++i) {
                                   const base::DateParts p = base::SplitDate(c.DateTa(i));
                                   if (!day || p.year != day->year || p.month != day->month || p.day != day->day) {
                                     day = p;
                                     date = ValueToText(QDate(p.year, p.month, p.day));
                                   }
                                   w.Element("Donnee");
                                   w.Attribute("index", i);
                                   w.Attribute("DateTa", date);
                                   w.Attribute("dt", c.dt(i));
                                   w.Attribute("Ta", c.Ta(i));
                                   w.Attribute("Tp", c.Tp(i));
                                 }
                               }};
  dirty_ = false;
  return XmlStreamedDocument{doc, {intervals}};
}

bool ctlClimate::XMLLoad(const QDomDocument& Doc, const QString& Version) {
  if (Version.compare(QLatin1String(kProjectFileVersion), Qt::CaseInsensitive) != 0) return false;

  // Everything is read into a new record and local lists; the panel changes only once
  // the whole section was read and calculated.
  auto record = std::make_shared<Clivane::ClimateData>();
  RouteMessages(*record);
  std::int16_t defaultPeriod = 10;
  std::int16_t hours = 24;
  QStringList winters;
  try {
    const QDomElement root = Doc.documentElement();
    if (root.tagName() != kSectionName) XmlSectionFail(QStringLiteral("la section « Climat » est absente du document."));
    const XmlSectionReader s(root, QString(), Wording);
    const auto name = [](const char* n) { return QString::fromLatin1(n); };
    const auto text = [&](const char* n) { return s.Text(name(n)); };
    const auto single = [&](const char* n) { return s.Single(name(n)); };
    const auto whole = [&](const char* n) { return s.Whole(name(n)); };
    const auto date = [&](const char* n) { return Date(s, name(n)); };
    Clivane::ClimateData& r = *record;
    r.setNomStation(text("NomStation").toStdString());
    r.setFileAdress(text("FileAdress").toStdString());
    r.setDateCreation(date("DateCreation"));
    const float ign = single("IGN");
    if (!(ign > 0.0f))
      XmlSectionFail(QStringLiteral("l'indice de gel normal IGN (%1) doit être supérieur à 0.").arg(text("IGN")));
    r.setIGN(ign);
    r.setTma(single("Tma"));
    r.setDateDebutTa(date("DateDebutTa"));
    r.setDateDebutGel(date("DateDebutGel"));
    r.setZoneID(text("ZoneID").toStdString());
    r.setTBB(single("TBB"));
    r.setDeltaIG(single("DeltaIG"));
    r.setDeltaT(single("DeltaT"));
    r.setElevation(single("Elevation"));
    r.setIGsigma(single("IGsigma"));
    r.setLatitude(single("Latitude"));
    r.setLongitude(single("Longitude"));
    r.setMaxHoursInterval(whole("MaxHoursInterval"));
    r.setnd(single("nd"));
    r.setng(single("ng"));
    const std::int16_t method = whole("OptIGS");
    if (method < Clivane::SunModeling || method > Clivane::TaFactor)
      XmlSectionFail(Refusal(name("OptIGS"), text("OptIGS"), QStringLiteral("n'est pas une méthode (0, 1 ou 2)")));
    r.setOptIGS(static_cast<Clivane::HeatTransferMethod>(method));
    const std::int16_t source = whole("OptTa");
    if (source != Clivane::Sinus && source != Clivane::Table)
      XmlSectionFail(Refusal(name("OptTa"), text("OptTa"), QStringLiteral("n'est pas une source (1 ou 2)")));
    r.setOptTa(static_cast<Clivane::AirTemperatureMethod>(source));
    r.setPeriod(whole("Period"));
    defaultPeriod = whole("DefaultPeriod");
    r.setNomHiver(text("NomHiver").toStdString());

    for (QDomElement w = s.Child(name("HiverList")).firstChildElement(QStringLiteral("Hiver")); !w.isNull();
         w = w.nextSiblingElement(QStringLiteral("Hiver"))) {
      if (!w.hasAttribute(QStringLiteral("NomHiver")))
        XmlSectionFail(QStringLiteral("un élément « Hiver » n'a pas d'attribut « NomHiver »."));
      winters << w.attribute(QStringLiteral("NomHiver"));
    }
    // An hourly series holds thousands of intervals: the names are made once, and each
    // attribute is looked up once.
    const QString donnee = QStringLiteral("Donnee");
    const QString dtName = QStringLiteral("dt");
    const QString taName = QStringLiteral("Ta");
    const QString tpName = QStringLiteral("Tp");
    int index = 0;
    for (QDomElement d = s.Child(name("CLM")).firstChildElement(donnee); !d.isNull(); d = d.nextSiblingElement(donnee)) {
      ++index;
      const auto attribute = [&](const QString& attributeName, QString* textRead = nullptr) {
        const QDomAttr node = d.attributeNode(attributeName);
        if (node.isNull())
          XmlSectionFail(QStringLiteral("l'intervalle %1 de la série (« Donnee ») n'a pas d'attribut « %2 ».")
                             .arg(index)
                             .arg(attributeName));
        const QString value = node.value();
        if (textRead) *textRead = value;
        return s.ToSingle(value, attributeName);
      };
      QString dtText;
      const float dt = attribute(dtName, &dtText);
      const float ta = attribute(taName);
      const float tp = attribute(tpName);
      if (!(dt > 0.0f))
        XmlSectionFail(QStringLiteral("l'intervalle %1 de la série dure %2 h : une durée doit être positive.")
                           .arg(index)
                           .arg(dtText));
      if (r.NbIntervals() >= Clivane::ClimateData::kMaxIntervals)
        XmlSectionFail(
            QStringLiteral("la série compte plus de %1 intervalles.").arg(Clivane::ClimateData::kMaxIntervals));
      r.AddNewTemperature(dt, ta, tp);
    }
    if (const auto outside = OutsideShownLimits(r)) XmlSectionFail(*outside);

    // The interval length of the series comes back with the record.
    const std::int16_t saved = r.MaxHoursInterval();
    hours = saved >= 1 && saved <= 750 ? saved : 24;
    r.Default().setPeriod(defaultPeriod);
    r.Calculate(hours);
  } catch (const XmlSectionError& e) {
    ShowMessage(QStringLiteral("La section Climat du fichier de projet ne peut être lue : ") + e.Text() +
                    QStringLiteral("\r\n\r\nLe climat du projet n'a pas été changé."),
                MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Lecture du projet"));
    return false;
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("La section Climat du fichier de projet ne peut être lue : ") + ErrorDescriptionText(e) +
                    QStringLiteral("\r\n\r\nLe climat du projet n'a pas été changé."),
                MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Lecture du projet"));
    return false;
  }

  // The project editor answers the signals by handing back the return period of the
  // objectives: part of the reading, not an edit.
  FlagScope reading(readingSection_);
  defaultPeriod_ = defaultPeriod;
  maxHoursSteps_ = hours;
  {
    FlagScope filling(filling_);
    nmbMaxHoursSteps->setValue(QVariant::fromValue<short>(hours));
  }
  FillWinterList(winters);
  Clear();
  record_ = std::move(record);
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
