#include "panels/design/aashto_section.h"

#include <QDomElement>

#include <algorithm>
#include <functional>
#include <vector>

#include "base/error.h"
#include "base/rounding.h"
#include "core/storage/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"

namespace aashto {

namespace {

using Flexura::AASHTO;
using Flexura::AASHTOLayer;

QVariant Sng(float v) { return QVariant::fromValue<float>(v); }
QVariant Dbl(double v) { return QVariant::fromValue<double>(v); }
QVariant OptSng(std::optional<double> v) { return v ? Sng(static_cast<float>(*v)) : QVariant(); }
QVariant OptSng(std::optional<float> v) { return v ? Sng(*v) : QVariant(); }

// The element children of `parent`, in order: comments between layers are not layers.
std::vector<QDomElement> ChildElements(const QDomNode& parent) {
  std::vector<QDomElement> children;
  for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) children.push_back(e);
  return children;
}

QString LayerName(int position) { return QStringLiteral("la couche %1 (CH%1)").arg(position); }

// A read that failed: the French reason, with the element or attribute it concerns.
struct ReadFailure {
  QString text;
};

[[noreturn]] void Fail(const QString& text) { throw ReadFailure{text}; }

// The typed value of `text`; a text that does not convert fails with `what` named.
QVariant Typed(const QString& text, const char* tag, const QString& what) {
  try {
    return TextToValue(text, QString::fromLatin1(tag));
  } catch (const base::Error&) {
    Fail(QStringLiteral("La valeur « %1 » de %2 n'est pas un nombre valide.").arg(text, what));
  }
}

std::optional<double> OptionalNumber(const QVariant& v) {
  if (IsEmpty(v)) return std::nullopt;
  return v.toDouble();
}

// An empty text gives 0 to the properties that are no Variant.
float SingleOr0(const QVariant& v) { return IsEmpty(v) ? 0.0f : v.toFloat(); }

// Runs a write into the design; the design's refusal fails the read with its own text.
void Apply(const QString& what, const std::function<void()>& write) {
  try {
    write();
  } catch (const base::Error& e) {
    Fail(QStringLiteral("%1 n'est pas acceptée par le calcul AASHTO : %2")
             .arg(what, QString::fromStdString(e.Description())));
  }
}

QString ElementText(const QDomNode& root, const char* name) {
  const QDomElement e = root.firstChildElement(QString::fromLatin1(name));
  if (e.isNull())
    Fail(QStringLiteral("L'élément « %1 » est absent de la section %2.").arg(QString::fromLatin1(name),
                                                                          QString::fromLatin1(kSectionName)));
  return e.text();
}

bool ReadBoolean(const QString& text, bool* value) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
    *value = false;
    return true;
  }
  if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
    *value = true;
    return true;
  }
  bool ok = false;
  const double n = t.toDouble(&ok);
  if (ok) *value = n != 0.0;
  return ok;
}

void ReadLayer(const QDomDocument& doc, const QDomElement& ch, int position, AASHTOLayer& layer) {
  const QString name = LayerName(position);
  const auto attr = [&](const char* attribute) {
    const QString a = QString::fromLatin1(attribute);
    if (!ch.hasAttribute(a)) Fail(QStringLiteral("L'attribut « %1 » de %2 est absent.").arg(a, name));
    return ch.attribute(a);
  };
  const auto what = [&](const char* attribute) {
    return QStringLiteral("l'attribut « %1 » de %2").arg(QString::fromLatin1(attribute), name);
  };
  const auto single = [&](const char* attribute, void (AASHTOLayer::*set)(float)) {
    const float v = SingleOr0(Typed(attr(attribute), "SNG", what(attribute)));
    Apply(QStringLiteral("La valeur de ") + what(attribute), [&] { (layer.*set)(v); });
  };

  single("amax", &AASHTOLayer::setaMax);
  single("amin", &AASHTOLayer::setaMin);
  single("Cvalue", &AASHTOLayer::setCvalue);
  single("FMR", &AASHTOLayer::setFMR);
  {
    // FAS came later than the other attributes: a layer without it has none (1). It is
    // looked up by the element's name, as written.
    const QString path = QStringLiteral("%1/Couches/CH%2").arg(QString::fromLatin1(kSectionName)).arg(position);
    const QString text = XmlReadValue(doc, path, QStringLiteral("FAS"), QStringLiteral("1"));
    const float v = SingleOr0(Typed(text, "SNG", what("FAS")));
    Apply(QStringLiteral("La valeur de ") + what("FAS"), [&] { layer.setFAS(v); });
  }
  single("FrEau", &AASHTOLayer::setFrEau);
  single("H", &AASHTOLayer::setH);
  single("K0", &AASHTOLayer::setK0);
  single("K1", &AASHTOLayer::setK1);
  single("K2", &AASHTOLayer::setK2);
  single("K3", &AASHTOLayer::setK3);
  single("K4", &AASHTOLayer::setK4);
  single("Ka", &AASHTOLayer::setKa);
  single("Kb", &AASHTOLayer::setKb);
  single("m", &AASHTOLayer::setm);
  {
    const QVariant v = Typed(attr("Modele"), "INT", what("Modele"));
    const auto modele = static_cast<Flexura::MRModeleEnum>(IsEmpty(v) ? 0 : static_cast<std::int32_t>(v.toInt()));
    Apply(QStringLiteral("La valeur de ") + what("Modele"), [&] { layer.setModele(modele); });
  }
  {
    const QVariant v = Typed(attr("MrMax"), "DBL", what("MrMax"));
    const double mrMax = IsEmpty(v) ? 0.0 : v.toDouble();
    Apply(QStringLiteral("La valeur de ") + what("MrMax"), [&] { layer.setMRMax(mrMax); });
  }
  {
    // Stored as a single in files of every version: read as one, then widened.
    const float mrMin = SingleOr0(Typed(attr("MrMin"), "SNG", what("MrMin")));
    Apply(QStringLiteral("La valeur de ") + what("MrMin"), [&] { layer.setMRMin(static_cast<double>(mrMin)); });
  }
  single("MVsec", &AASHTOLayer::setMVsec);
  single("Poisson", &AASHTOLayer::setPoisson);
  single("PrEffect", &AASHTOLayer::setPrEffect);
  single("Rcp", &AASHTOLayer::setRcp);
}

}  // namespace

QDomDocument SaveSection(const AASHTO& design, std::optional<float> PSIi, std::optional<float> PSIf) {
  QDomDocument doc;
  QDomElement root = doc.createElement(QString::fromLatin1(kSectionName));
  doc.appendChild(root);
  const auto add = [&](const char* name, const QVariant& value) {
    XmlAddElement(doc, root, QString::fromLatin1(name), value);
  };
  add("PSIi", OptSng(PSIi));
  add("PSIf", OptSng(PSIf));
  add("DPSI", OptSng(design.DPSI()));
  add("So", OptSng(design.So()));
  add("R", OptSng(design.R()));
  add("ZR", Sng(design.ZR()));
  add("ECAS", design.ECAS() ? Dbl(*design.ECAS()) : QVariant());
  add("TBB", OptSng(design.TBB()));
  add("Vitesse", design.Vitesse() ? QVariant::fromValue<short>(base::CInt(*design.Vitesse())) : QVariant());
  add("MEE", design.UseMEE());
  add("FW18", Sng(design.FW18()));
  QDomElement layers = XmlAddElement(doc, root, QStringLiteral("Couches"), QVariant());
  for (std::int16_t k = 1; k <= design.NbLayers(); ++k) {
    const AASHTOLayer& l = design.Layer(k);
    QDomElement ch = XmlAddElement(doc, layers, QStringLiteral("CH%1").arg(k), QVariant());
    const auto attr = [&](const char* name, const QVariant& value) {
      XmlAddAttribute(doc, ch, QString::fromLatin1(name), value);
    };
    attr("Key", QVariant::fromValue<short>(k));
    attr("a", Sng(l.a()));
    attr("amax", Sng(l.aMax()));
    attr("amin", Sng(l.aMin()));
    attr("Cvalue", Sng(l.Cvalue()));
    attr("Emax", Dbl(l.EMax()));
    attr("Emin", Dbl(l.EMin()));
    attr("FAS", Sng(l.FAS()));
    attr("FMR", Sng(l.FMR()));
    attr("FMR_Cvalue", Sng(l.FMR_Cvalue()));
    attr("FrEau", Sng(l.FrEau()));
    attr("H", Sng(l.H()));
    attr("K0", Sng(l.K0()));
    attr("K1", Sng(l.K1()));
    attr("K2", Sng(l.K2()));
    attr("K3", Sng(l.K3()));
    attr("K4", Sng(l.K4()));
    attr("Ka", Sng(l.Ka()));
    attr("Kb", Sng(l.Kb()));
    attr("m", Sng(l.m()));
    attr("MateriauNom", QString::fromStdString(l.Material()));
    attr("MateriauCode", QVariant::fromValue<int>(l.MaterialCode()));
    attr("Modele", QVariant::fromValue<int>(l.Modele()));
    attr("Mr", Dbl(l.MR()));
    attr("MrMax", Dbl(l.MRMax()));
    attr("MrMin", Dbl(l.MRMin()));
    attr("MVsec", Sng(l.MVsec()));
    attr("Poisson", Sng(l.Poisson()));
    attr("PrEffect", Sng(l.PrEffect()));
    attr("Rcp", Sng(l.Rcp()));
    attr("SN", Sng(l.SN()));
    attr("W18", Dbl(l.W18()));
    attr("W18Valide", l.W18Valide());
  }
  return doc;
}

bool LoadSection(const QDomDocument& doc, AASHTO& design, std::optional<float>& PSIi, std::optional<float>& PSIf,
                 QString* failure) {
  const QString section = QString::fromLatin1(kSectionName);
  try {
    const QDomElement root = doc.firstChildElement(section);
    if (root.isNull()) Fail(QStringLiteral("La section %1 est absente.").arg(section));
    const QDomElement couches = root.firstChildElement(QStringLiteral("Couches"));
    if (couches.isNull()) Fail(QStringLiteral("L'élément « Couches » est absent de la section %1.").arg(section));

    // The layers are matched by position: a file made for another structure would put
    // one material's values into another's layer.
    const std::vector<QDomElement> layers = ChildElements(couches);
    const int n = design.NbLayers();
    const int common = std::min(n, static_cast<int>(layers.size()));
    for (int i = 1; i <= common; ++i) {
      const QDomElement& ch = layers[static_cast<std::size_t>(i - 1)];
      const QString expected = QString::fromStdString(design.Layer(static_cast<std::int16_t>(i)).Material());
      if (!ch.hasAttribute(QStringLiteral("MateriauNom")))
        Fail(QStringLiteral("L'attribut « MateriauNom » de %1 est absent.").arg(LayerName(i)));
      const QString saved = ch.attribute(QStringLiteral("MateriauNom"));
      if (saved.compare(expected, Qt::CaseInsensitive) != 0)
        Fail(QStringLiteral("La couche %1 du fichier est du matériau « %2 », celle de la structure du matériau « %3 ».")
                 .arg(i)
                 .arg(saved, expected));
    }
    if (static_cast<int>(layers.size()) > n)
      Fail(QStringLiteral("La couche %1 du fichier (%2) n'existe pas dans la structure, qui compte %3 couche(s).")
               .arg(n + 1)
               .arg(layers[static_cast<std::size_t>(n)].tagName())
               .arg(n));
    if (static_cast<int>(layers.size()) < n)
      Fail(QStringLiteral("La couche %1 de la structure (matériau « %2 ») n'est pas décrite dans le fichier.")
               .arg(layers.size() + 1)
               .arg(QString::fromStdString(design.Layer(static_cast<std::int16_t>(layers.size() + 1)).Material())));

    const auto element = [&](const char* name, const char* tag) {
      return Typed(ElementText(root, name), tag, QStringLiteral("l'élément « %1 »").arg(QString::fromLatin1(name)));
    };
    const auto optionalSingle = [](const QVariant& v) -> std::optional<float> {
      if (IsEmpty(v)) return std::nullopt;
      return v.toFloat();
    };
    PSIi = optionalSingle(element("PSIi", "SNG"));
    PSIf = optionalSingle(element("PSIf", "SNG"));
    const QVariant so = element("So", "SNG");
    Apply(QStringLiteral("La valeur de So"), [&] { design.setSo(OptionalNumber(so)); });
    const QVariant r = element("R", "SNG");
    Apply(QStringLiteral("La valeur de R"), [&] { design.setR(OptionalNumber(r)); });
    const QVariant ecas = element("ECAS", "SNG");
    Apply(QStringLiteral("La valeur de ECAS"), [&] { design.setECAS(OptionalNumber(ecas)); });
    const QVariant tbb = element("TBB", "SNG");
    Apply(QStringLiteral("La valeur de TBB"), [&] { design.setTBB(OptionalNumber(tbb)); });
    const QVariant vitesse = element("Vitesse", "INT");
    Apply(QStringLiteral("La valeur de Vitesse"), [&] { design.setVitesse(OptionalNumber(vitesse)); });
    bool mee = false;
    const QString meeText = ElementText(root, "MEE");
    if (!ReadBoolean(meeText, &mee))
      Fail(QStringLiteral("La valeur « %1 » de l'élément « MEE » n'est ni True ni False.").arg(meeText));
    design.setUseMEE(mee);
    const QString fw18 = XmlReadValue(doc, section + QStringLiteral("/FW18"), QString(), QStringLiteral("1"));
    design.setFW18(SingleOr0(Typed(fw18, "SNG", QStringLiteral("l'élément « FW18 »"))));

    for (int i = 1; i <= n; ++i)
      ReadLayer(doc, layers[static_cast<std::size_t>(i - 1)], i, design.Layer(static_cast<std::int16_t>(i)));
    return true;
  } catch (const ReadFailure& f) {
    if (failure) *failure = f.text;
  } catch (const std::exception& e) {
    if (failure) *failure = ErrorDescriptionText(e);
  }
  return false;
}

}  // namespace aashto
