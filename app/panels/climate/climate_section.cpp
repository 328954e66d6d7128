/*
 * Reads and writes the project file's "Climat" section for a climate record. SaveSection builds
 * the scalar elements and the winter list in a DOM document, and attaches the interval series as a
 * streamed element whose callback holds the shared record until it runs. LoadSection hands its
 * record to Read, which fills it element by element and holds each ruled value to the table in
 * climate_rules. Read then rebuilds the series, calculates the record, and refuses a climate that
 * cannot be calculated, runs past the year 9999 or cannot be timed by the frost simulation. Each
 * refusal goes through XmlSectionFail with a French reason, and loading stops at the first one.
 */
#include "panels/climate/climate_section.h"

#include <QDate>
#include <QDomElement>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <exception>

#include "base/dates.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_section.h"
#include "cryomod/design_rules.h"
#include "panels/climate/climate_rules.h"

namespace climate {

namespace {

// Only the calendar date is kept: any time of day in the serial is dropped.
QDate DateOf(double serial) {
  const base::DateParts p = base::SplitDate(serial);
  return QDate(p.year, p.month, p.day);
}

/// A date as the project file writes it: "yyyy-mm-dd", with "Thh:mm:ss" when it has a
/// time of day (a winter may start at any hour, a climate file was made at one; dropping
/// it would shift the series or change the date the project shows once reopened).
QVariant DateTimeValue(double serial) {
  const base::DateParts p = base::SplitDate(serial);
  // At exactly midnight the value is a QDate and is written as a plain date; otherwise it is text,
  // e.g. 06:30 on 2004-03-01 gives "2004-03-01T06:30:00".
  if (p.hour == 0 && p.minute == 0 && p.second == 0) return DateOf(serial);
  return QStringLiteral("%1T%2").arg(DateOf(serial).toString(QStringLiteral("yyyy-MM-dd")),
                                     QTime(p.hour, p.minute, p.second).toString(QStringLiteral("hh:mm:ss")));
}

/// "yyyy-mm-dd" or "yyyy-mm-ddThh:mm[:ss]" as a serial date; nothing for any other text.
std::optional<double> ParseDate(const QString& text) {
  // Built once and shared by every call. It takes "T" or a space before the time, one- or
  // two-digit month, day and hour, and optional seconds.
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
  const auto m = form.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // Missing seconds capture as empty text, which toInt turns into 0: "2004-3-1 6:30" gives
  // 2004-03-01 06:30:00.
  const QTime time = m.captured(4).isEmpty() ? QTime(0, 0)
                                             : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  // The pattern alone lets through dates like 2004-02-30 or times like 25:00; QDate and QTime
  // refuse those here.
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
  // Given to the section reader at its construction, so its own failures (missing element, bad or
  // overflowing number) use these words.
  if (p.kind == XmlValueProblem::Missing) return QStringLiteral("l'élément « %1 » manque.").arg(p.name);
  return Refusal(p.name, p.text,
                 p.overflow ? QStringLiteral("dépasse les limites du nombre attendu") : QStringLiteral("n'est pas un nombre"));
}

/// A date of the section: one the file can hold again, from the year 100 to 9999.
double Date(const XmlSectionReader& s, const QString& name) {
  const QString text = s.Text(name);
  const auto date = ParseDate(text);
  // The form is checked first, then the range, so each failure gives its own reason.
  if (!date) XmlSectionFail(Refusal(name, text, QStringLiteral("n'est pas une date (année-mois-jour)")));
  if (!base::IsCalendarDate(*date))
    XmlSectionFail(Refusal(name, text, QStringLiteral("n'est pas une date de l'an 100 à l'an 9999")));
  return *date;
}

/// A number of the section held to its rule.
float Ruled(const XmlSectionReader& s, const char* name) {
  const QString element = QString::fromLatin1(name);
  // The float overload of ClimateRefusal shows the single's own digits in the message.
  const float value = s.Single(element);
  if (const auto why = ClimateRefusal(name, value, element)) XmlSectionFail(*why);
  return value;
}

/// The whole section into `r` and the returned fields (whose record is `r`'s owner).
Section Read(const QDomDocument& doc, Clivane::ClimateData& r) {
  Section read;
  const QDomElement root = doc.documentElement();
  // A document whose root is another element is refused before any value is read.
  if (root.tagName() != QLatin1String(kSectionName))
    XmlSectionFail(QStringLiteral("la section « Climat » est absente du document."));
  const XmlSectionReader s(root, QString(), Wording);
  const auto name = [](const char* n) { return QString::fromLatin1(n); };
  const auto text = [&](const char* n) { return s.Text(name(n)); };
  const auto single = [&](const char* n) { return s.Single(name(n)); };
  const auto whole = [&](const char* n) { return s.Whole(name(n)); };
  const auto date = [&](const char* n) { return Date(s, name(n)); };
  r.setNomStation(text("NomStation").toStdString());
  r.setFileAdress(text("FileAdress").toStdString());
  r.setDateCreation(date("DateCreation"));
  const float ign = single("IGN");
  // Tested before the rule check, with a message quoting the file's own text. Written as !(ign >
  // 0), it also refuses a NaN.
  if (!(ign > 0.0f))
    XmlSectionFail(QStringLiteral("l'indice de gel normal IGN (%1) doit être supérieur à 0.").arg(text("IGN")));
  r.setIGN(Ruled(s, "IGN"));
  r.setTma(Ruled(s, "Tma"));
  r.setDateDebutTa(date("DateDebutTa"));
  r.setDateDebutGel(date("DateDebutGel"));
  r.setZoneID(text("ZoneID").toStdString());
  r.setTBB(Ruled(s, "TBB"));
  r.setDeltaIG(Ruled(s, "DeltaIG"));
  r.setDeltaT(Ruled(s, "DeltaT"));
  // Elevation, Longitude, nd and ng are taken as read, with no rule.
  r.setElevation(single("Elevation"));
  r.setIGsigma(Ruled(s, "IGsigma"));
  r.setLatitude(Ruled(s, "Latitude"));
  r.setLongitude(single("Longitude"));
  r.setMaxHoursInterval(whole("MaxHoursInterval"));
  r.setnd(single("nd"));
  r.setng(single("ng"));
  const std::int16_t method = whole("OptIGS");
  // Checked before the cast, so the record never holds a method outside SunModeling..TaFactor.
  if (method < Clivane::SunModeling || method > Clivane::TaFactor)
    XmlSectionFail(Refusal(name("OptIGS"), text("OptIGS"), QStringLiteral("n'est pas une méthode (0, 1 ou 2)")));
  r.setOptIGS(static_cast<Clivane::HeatTransferMethod>(method));
  const std::int16_t source = whole("OptTa");
  if (source != Clivane::Sinus && source != Clivane::Table)
    XmlSectionFail(Refusal(name("OptTa"), text("OptTa"), QStringLiteral("n'est pas une source (1 ou 2)")));
  r.setOptTa(static_cast<Clivane::AirTemperatureMethod>(source));
  const std::int16_t period = whole("Period");
  // Period is read as a whole number and widened to use the double overload. The rule's marker
  // lets -99 ("not given") through.
  if (const auto why = ClimateRefusal("Period", static_cast<double>(period), name("Period"))) XmlSectionFail(*why);
  r.setPeriod(period);
  // Not checked here. It reaches the record only at the default period's setPeriod below.
  read.defaultPeriod = whole("DefaultPeriod");
  r.setNomHiver(text("NomHiver").toStdString());

  // Winter names keep their file order. A Hiver element without NomHiver stops the load.
  for (QDomElement w = s.Child(name("HiverList")).firstChildElement(QStringLiteral("Hiver")); !w.isNull();
       w = w.nextSiblingElement(QStringLiteral("Hiver"))) {
    if (!w.hasAttribute(QStringLiteral("NomHiver")))
      XmlSectionFail(QStringLiteral("un élément « Hiver » n'a pas d'attribut « NomHiver »."));
    read.winters << w.attribute(QStringLiteral("NomHiver"));
  }
  // An hourly series holds thousands of intervals: the names are made once, the rule of
  // their temperature found once, and each attribute is looked up once.
  const QString donnee = QStringLiteral("Donnee");
  const QString dtName = QStringLiteral("dt");
  const QString taName = QStringLiteral("Ta");
  const QString tpName = QStringLiteral("Tp");
  const controls::ValueRule& taRule = ClimateRule("Ta");
  int index = 0;
  // index counts from 1 and only serves to name the interval in messages.
  for (QDomElement d = s.Child(name("CLM")).firstChildElement(donnee); !d.isNull(); d = d.nextSiblingElement(donnee)) {
    ++index;
    // Fails naming both the interval and the attribute. textRead returns the raw text, so the dt
    // message can quote what the file says.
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
    // Refuses zero, negative and NaN durations.
    if (!(dt > 0.0f))
      XmlSectionFail(QStringLiteral("l'intervalle %1 de la série (« Donnee ») dure dt = %2 h : une durée doit être "
                                    "positive.")
                         .arg(index)
                         .arg(dtText));
    // A measured winter is the series itself; the sine model's is made again below.
    if (r.OptTa() == Clivane::Table && !taRule.Keeps(static_cast<double>(ta))) {
      // Only reached once Keeps has failed, so the message is built only for a refused
      // temperature. A sine-model series is computed again and is not checked.
      if (const auto why = ClimateRefusal("Ta", ta, taName))
        XmlSectionFail(QStringLiteral("l'intervalle %1 de la série (« Donnee ») : %2").arg(index).arg(*why));
    }
    // Checked before adding, so the record never holds more than kMaxIntervals intervals.
    if (r.NbIntervals() >= Clivane::ClimateData::kMaxIntervals)
      XmlSectionFail(QStringLiteral("la série compte plus de %1 intervalles.").arg(Clivane::ClimateData::kMaxIntervals));
    r.AddNewTemperature(dt, ta, tp);
  }
  // A measured winter is its series: without one, there is no winter to simulate.
  if (r.OptTa() == Clivane::Table && r.NbIntervals() == 0)
    XmlSectionFail(QStringLiteral("la série mesurée (« CLM ») n'a aucun intervalle (« Donnee »), alors que la source "
                                  "« OptTa » (2) est une table de températures."));
  // Run once the whole record is filled: it checks the values the panel's boxes show, taken from
  // the record.
  if (const auto outside = OutsideShownLimits(r)) XmlSectionFail(*outside);

  // The interval length of the series comes back with the record.
  const std::int16_t saved = r.MaxHoursInterval();
  // A stored length outside 1..750 falls back to 24: 0 gives 24, 168 stays 168.
  read.hours = saved >= 1 && saved <= 750 ? saved : 24;
  // Set before Calculate, so the calculation already uses the project's default period.
  r.Default().setPeriod(read.defaultPeriod);
  try {
    // A throw here becomes a refusal that names IGN, Tma and, for the factor methods, the terms
    // they use.
    r.Calculate(read.hours);
  } catch (const std::exception& e) {
    // A climate no box of the panel keeps (the box refuses a value the climate cannot be
    // computed with): the refusal names the values the calculation took.
    QString method;
    // SunModeling adds no method text.
    if (r.OptIGS() == Clivane::IGFactor)
      method = QStringLiteral(", la méthode « OptIGS » 1 (IGs = ng × IG + DeltaIG) avec ng = %1 et DeltaIG = %2")
                   .arg(UserSingle(r.ng()), UserSingle(r.DeltaIG()));
    else if (r.OptIGS() == Clivane::TaFactor)
      method = QStringLiteral(", la méthode « OptIGS » 2 (Tp = n × Ta + DeltaT) avec ng = %1, nd = %2 et DeltaT = %3")
                   .arg(UserSingle(r.ng()), UserSingle(r.nd()), UserSingle(r.DeltaT()));
    XmlSectionFail(QStringLiteral("le climat ne peut être calculé avec IGN = %1, Tma = %2%3 : %4")
                       .arg(UserSingle(r.IGN()), UserSingle(r.Tma()), method, ErrorDescriptionText(e)));
  }
  // The file holds every interval's date: the series must end within the calendar.
  if (!base::IsCalendarDate(r.DateFinTa()))
    XmlSectionFail(QStringLiteral("la série, qui commence le %1 (« DateDebutTa ») et dont les intervalles durent "
                                  "ensemble %2 h (attributs « dt »), finit au-delà de l'an 9999.")
                       .arg(text("DateDebutTa"))
                       .arg(QLocale::c().toString((r.DateFinTa() - r.DateDebutTa()) * 24.0, 'g', 7)));
  if (r.OptTa() == Clivane::Table) {
    // IG exists only after Calculate, so a measured winter's index is checked here against its
    // 0..5000 rule.
    if (const auto why = ClimateRefusal("IG", r.IG(), QStringLiteral("IG")))
      XmlSectionFail(QStringLiteral("l'indice de gel de la série mesurée (« CLM ») : %1").arg(*why));
  }
  // The frost simulation must be able to time the winter, or each of its runs would fail.
  if (!Cryomod::FrostStartDatable(r))
    XmlSectionFail(FrostStartUndatedText(QStringLiteral("« DateDebutTa »"), text("DateDebutTa")));
  // record stays empty here; LoadSection sets it.
  return read;
}

}  // namespace

// The shared pointer lets the series callback outlive this call; the record must not change before
// the document is written.
XmlStreamedDocument SaveSection(std::shared_ptr<const Clivane::ClimateData> record, std::int16_t defaultPeriod,
                                const QStringList& winters) {
  const Clivane::ClimateData& r = *record;
  QDomDocument doc;
  QDomElement root = XmlAddElement(doc, doc, QString::fromLatin1(kSectionName), QVariant());
  const auto add = [&](const char* name, const QVariant& value) {
    return XmlAddElement(doc, root, QLatin1String(name), value);
  };
  add("NomStation", QString::fromStdString(r.NomStation()));
  add("FileAdress", QString::fromStdString(r.FileAdress()));
  add("DateCreation", DateTimeValue(r.DateCreation()));
  add("IGN", r.IGN());
  add("Tma", r.Tma());
  add("DateDebutTa", DateTimeValue(r.DateDebutTa()));
  add("DateDebutGel", DateTimeValue(r.DateDebutGel()));
  add("ZoneID", QString::fromStdString(r.ZoneID()));
  add("TBB", r.TBB());
  // DateFinTa, IG, IGS, NbHivers and NbIntervals are written but never read back: Read recomputes
  // them or counts the elements.
  add("DateFinTa", DateOf(r.DateFinTa()));
  add("DeltaIG", r.DeltaIG());
  add("DeltaT", r.DeltaT());
  add("Elevation", r.Elevation());
  add("IG", r.IG());
  add("IGS", r.IGS());
  add("IGsigma", r.IGsigma());
  add("Latitude", r.Latitude());
  add("Longitude", r.Longitude());
  // Wrapped as short, so the value keeps the record's 16-bit type.
  add("MaxHoursInterval", QVariant::fromValue<short>(r.MaxHoursInterval()));
  add("nd", r.nd());
  add("ng", r.ng());
  add("OptIGS", static_cast<int>(r.OptIGS()));
  add("OptTa", static_cast<int>(r.OptTa()));
  add("Period", QVariant::fromValue<short>(r.Period()));
  add("DefaultPeriod", QVariant::fromValue<short>(defaultPeriod));
  add("NomHiver", QString::fromStdString(r.NomHiver()));
  add("NbHivers", static_cast<int>(winters.size()));
  QDomElement winterList = add("HiverList", QVariant());
  for (qsizetype i = 0; i < winters.size(); ++i) {
    QDomElement winter = XmlAddElement(doc, winterList, QStringLiteral("Hiver"), QVariant());
    // "no" counts from 1, in the order of `winters`.
    XmlAddAttribute(doc, winter, QStringLiteral("no"), static_cast<int>(i + 1));
    XmlAddAttribute(doc, winter, QStringLiteral("NomHiver"), winters[i]);
  }
  add("NbIntervals", QVariant::fromValue<short>(r.NbIntervals()));
  QDomElement series = add("CLM", QVariant());
  // Runs only when the document is streamed out, one Donnee element per interval.
  XmlStreamedElement intervals{series, [record](XmlChildWriter& w) {
                                 const Clivane::ClimateData& c = *record;
                                 // Hours of the same day share their date's text.
                                 std::optional<base::DateParts> day;
                                 QString date;
                                 // The record's intervals count from 1 to NbIntervals.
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
  return XmlStreamedDocument{doc, {intervals}};
}

bool LoadSection(const QDomDocument& doc, Section& section, QString* failure) {
  // With no record supplied, a fresh one is made; the caller's notifier is then absent.
  if (!section.record) section.record = std::make_shared<Clivane::ClimateData>();
  return XmlSectionLoad(
      [&] {
        // A refusal leaves this partly filled record in section, while the other fields keep their
        // old values: read is local until the move.
        Section read = Read(doc, *section.record);
        read.record = section.record;
        // The record pointer is copied into read first, so the move does not lose it.
        section = std::move(read);
        return true;
      },
      failure);
}

}  // namespace climate
