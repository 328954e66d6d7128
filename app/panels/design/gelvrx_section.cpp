#include "panels/design/gelvrx_section.h"

#include <QDomElement>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/error.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_section.h"
#include "panels/design/gelvrx_rules.h"

namespace gelvrx {

namespace {

// A value stored as a single, written as one ("0.95", not the double's digits).
QVariant Sng(const std::optional<double>& value) {
  return value ? QVariant(static_cast<float>(*value)) : QVariant();
}

std::optional<double> Widened(std::optional<float> value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

// What the section gives the method back.
struct Record {
  std::optional<double> FR, FS, FP;
  bool chkFP = false, SolHomogene = false, ILfaible = false;
  std::int16_t OptIG = 0;
  std::optional<double> IGN;
};

// How a copy is kept in the file: as a single, or as a whole number (the freezing index,
// which a reopened project may have written without its decimals).
enum class Kept { Single, Whole };

// Whether `file` and `own` are the same value kept as `kept`: empty both, or equal at
// that precision (a whole number rounded half to even, as the index is read back).
bool SameAsKept(const std::optional<double>& file, const std::optional<double>& own, Kept kept) {
  if (!file || !own) return file.has_value() == own.has_value();
  if (kept == Kept::Single) return static_cast<float>(*file) == static_cast<float>(*own);
  const double a = std::nearbyint(*file), b = std::nearbyint(*own);
  return std::isfinite(a) && a == b;
}

// The copies the section holds of values other parts of the project give the method (the
// objectives' road factor, the soil's factor, the climate's index): the method was given
// them as the project was opened, and a file giving others would compute another project
// than the one the windows show. A copy kept at the precision the file keeps it is the
// same value; the method computes on its source either way.
void RequireCopies(const XmlSectionReader& section, const Record& read, const Frimaz::GelVRX& given,
                   const QString& soilLeftOut) {
  const QString name = QString::fromLatin1(kSectionName);
  const auto require = [&](const char* value, const std::optional<double>& file, const std::optional<double>& own,
                           const QString& source, Kept kept = Kept::Single, bool plural = false) {
    if (!SameAsKept(file, own, kept))
      // Named as the method keeps it, a single, whichever way it is compared.
      XmlRefuseCopy(name, QLatin1String(value), section.Text(QLatin1String(value)), source, own, XmlKept::Single,
                    plural);
  };
  require("FR", read.FR, given.FR(), QStringLiteral("les objectifs du projet (type de route et classe de trafic)"),
          Kept::Single, true);
  const QString last =
      given.NbLayers() > 0 ? QString::fromStdString(given.Layer(given.NbLayers()).Material()) : QString();
  QString soil = last.isEmpty() ? QStringLiteral("la structure, sans sol,")
                                : QStringLiteral("le sol de la structure (matériau « %1 », colonne FS)").arg(last);
  if (!soilLeftOut.isEmpty())
    soil = QStringLiteral("la dernière couche que la méthode prend (matériau « %1 »), le sol de la structure (matériau "
                          "« %2 ») étant laissé hors de la méthode par les colonnes Gel1994 et FS de son matériau,")
               .arg(last, soilLeftOut);
  require("FS", read.FS, given.FS(), soil);
  require("IGN", read.IGN, given.IGN(), QStringLiteral("le climat du projet"), Kept::Whole);
}

Record Read(const QDomDocument& doc, const Frimaz::GelVRX& given, const QString& soilLeftOut) {
  const QString name = QString::fromLatin1(kSectionName);
  const QDomElement root = doc.firstChildElement(name);
  if (root.isNull()) XmlSectionFail(QStringLiteral("La section « %1 » est absente.").arg(name));
  const XmlSectionReader section(root);
  Record r;
  r.FR = Widened(section.OptionalSingle(QStringLiteral("FR")));
  r.FS = Widened(section.OptionalSingle(QStringLiteral("FS")));
  r.FP = Widened(section.OptionalSingle(QStringLiteral("FP")));
  r.chkFP = section.Boolean(QStringLiteral("ConfirmFP"));
  r.SolHomogene = section.Boolean(QStringLiteral("SolHomogene"));
  r.ILfaible = section.Boolean(QStringLiteral("ILfaible"));
  r.OptIG = section.Whole(QStringLiteral("OptIG"));
  r.IGN = Widened(section.OptionalSingle(QStringLiteral("IGN")));
  // The values a box of the panel shows keep its rule, judged on their text as written (a
  // single widens beyond a bound it was typed at).
  for (const controls::ValueRule& rule : kRules)
    if (const std::optional<QString> why = controls::RuleRefusal(rule, name, section.Text(QLatin1String(rule.name))))
      XmlSectionFail(*why);
  RequireCopies(section, r, given, soilLeftOut);
  // The copies agree with their sources: the method computes on the sources, as it was
  // given them (the climate's index with its decimals).
  r.FR = given.FR();
  r.FS = given.FS();
  r.IGN = given.IGN();
  return r;
}

Record Take(const Frimaz::GelVRX& g) {
  return Record{g.FR(), g.FS(), g.FP(), g.chkFP(), g.SolHomogene(), g.ILfaible(), g.OptIG(), g.IGN()};
}

// Runs a write into the method; the method's refusal fails the load with the value's name
// and the method's own text.
void Accepted(const char* name, const std::function<void()>& write) {
  try {
    write();
  } catch (const base::Error& e) {
    XmlSectionFail(QStringLiteral("La valeur de %1 n'est pas acceptée par le calcul de la protection contre le gel : %2")
                       .arg(QLatin1String(name), ErrorDescriptionText(e)));
  }
}

void Apply(const Record& r, Frimaz::GelVRX& g) {
  Accepted("FR", [&] { g.setFR(r.FR); });
  Accepted("FS", [&] { g.setFS(r.FS); });
  Accepted("FP", [&] { g.setFP(r.FP); });
  g.setchkFP(r.chkFP);
  g.setSolHomogene(r.SolHomogene);
  g.setILfaible(r.ILfaible);
  Accepted("OptIG", [&] { g.setOptIG(r.OptIG); });
  Accepted("IGN", [&] { g.setIGN(r.IGN); });
}

}  // namespace

QDomDocument SaveSection(const Frimaz::GelVRX& g, bool calculated) {
  QDomDocument doc;
  QDomElement section = XmlAddElement(doc, doc, QString::fromLatin1(kSectionName), QVariant());
  const auto add = [&](const char* name, const QVariant& value) {
    XmlAddElement(doc, section, QString::fromLatin1(name), value);
  };
  add("FR", Sng(g.FR()));
  add("FS", Sng(g.FS()));
  add("FP", Sng(g.FP()));
  add("ConfirmFP", g.chkFP());
  add("SolHomogene", g.SolHomogene());
  add("ILfaible", g.ILfaible());
  add("FSExistsOverSoil", g.FSExistsOverSoil());
  add("OptIG", QVariant::fromValue<short>(g.OptIG()));
  add("IGN", Sng(g.IGN()));
  add("NbLayers", QVariant::fromValue<short>(g.NbLayers()));
  // Without a calculation of the current inputs, the method still holds what an earlier
  // one left (the results of a former traffic class, of a former climate): none is written.
  const auto result = [calculated](float value) { return QVariant(calculated ? value : 0.0f); };
  add("HBase", result(g.HBase()));
  add("HTransition", result(g.HTransit()));
  add("HRequise", result(g.HRequise()));
  add("HTotale", result(g.HTotale()));
  add("HTotaleValide", calculated && g.HTotaleValide());
  return doc;
}

bool LoadSection(const QDomDocument& doc, Frimaz::GelVRX& method, QString* failure, const QString& soilLeftOut) {
  return XmlSectionLoad(
      [&] {
        const Record read = Read(doc, method, soilLeftOut);
        const Record before = Take(method);
        try {
          Apply(read, method);
        } catch (...) {
          Apply(before, method);
          throw;
        }
        return true;
      },
      failure);
}

}  // namespace gelvrx
