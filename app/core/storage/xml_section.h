#pragma once
// Reading a section of the project file into a record: the one reader every panel's
// section goes through, and the one error a section that cannot be read raises.
//
// A value is the text of a child element or an attribute. The writers put an empty text
// for a value that is not set (an empty optional), and nothing else: so an empty text
// reads as no value. A read that needs a value (a number that is no optional, a yes/no)
// refuses an empty text, as it refuses a missing element or a text that is no value of
// its type. A refusal is an XmlSectionError whose French text names the element or the
// attribute; each section words it in its own terms through an XmlWording, so that the
// messages users know stay as they are.
//
// A section is read whole into a record before anything is applied: a refused file
// leaves the panel as it was.

#include <QDomElement>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

/// Why a section cannot be read; Text() is the French message for the user.
class XmlSectionError : public std::runtime_error {
 public:
  explicit XmlSectionError(const QString& text);
  QString Text() const { return text_; }

 private:
  QString text_;
};

/// Raises XmlSectionError with `text`.
[[noreturn]] void XmlSectionFail(const QString& text);

/// Runs a section's `load` and says why it failed: a refusal (XmlSectionError) gives its
/// own text, any other error `prefix` followed by the error's French description. True
/// when `load` returned true; `failure` is set only on an error.
bool XmlSectionLoad(const std::function<bool()>& load, QString* failure, const QString& prefix = {});

/// What is wrong with one value of a section.
struct XmlValueProblem {
  enum Kind {
    Missing,     ///< no such element or attribute
    Empty,       ///< an empty text where a value is needed
    NotNumber,   ///< a text that is no number, or one beyond the type's range (`overflow`)
    NotWhole,    ///< a text that is no whole number, or one beyond the type's range
    NotBoolean,  ///< neither True nor False nor a number
  };
  Kind kind = Missing;
  QString name;            ///< the element's or the attribute's name
  QString owner;           ///< for an attribute: how the section names its element
  QString text;            ///< the text read, as it stands
  bool attribute = false;  ///< an attribute rather than a child element
  QString element;         ///< the name of the element that holds the value
  bool overflow = false;   ///< a number, but beyond the range of its type
};

/// The French message of a problem, in a section's own words.
using XmlWording = std::function<QString(const XmlValueProblem&)>;

/// The common wording: « L'élément « FilterTp » est vide. », « L'attribut « H » de la
/// couche 1 (« 0,x ») n'est pas un nombre. » …
QString XmlCommonWording(const XmlValueProblem& problem);

/// How a copy is compared with its source, and so how the messages below show both: as
/// singles (the file keeps a single: the fewest digits that read back to the same single)
/// or as doubles. Either way, two values the comparison tells apart never read alike.
enum class XmlKept { Single, Double };

/// Refuses a layer element whose copy of a value of the project's structure (its
/// thickness, dry density …), `read`, is not the structure's `own`: « La couche 3 (CH3)
/// donne l'épaisseur H = 400 mm, alors que la structure du projet lui donne 250 mm. »
/// `what` names the value in French, `unit` follows its numbers (" mm", or empty).
[[noreturn]] void XmlRefuseStructureCopy(int position, const QDomElement& layer, const QString& what,
                                         const QString& attribute, const QString& unit, double read, double own,
                                         XmlKept kept);

/// Refuses a layer element whose copy of a value of its material (a column of the
/// material's row, which the module took when the layer was made), `read`, is not the
/// material's `own`: « La couche 3 (CH3) donne « Chi » = 1E+30, alors que son matériau
/// « MG-20 » lui donne 1,7. » `column` names the material's column when the file names it
/// otherwise (other than by case); empty, the value is one the module gives every layer.
[[noreturn]] void XmlRefuseMaterialCopy(int position, const QDomElement& layer, const QString& attribute,
                                        const QString& material, const QString& column, double read, double own,
                                        XmlKept kept);

/// The word said of a layer element whose value `read` lies outside the range its
/// material gives it now (the limits of its box, which the user may have moved in the
/// parameter editor after the value was set), brought to `kept`, the nearest limit: « La
/// couche 3 (CH3) donne « FMR » = 1,4, hors des limites de son matériau « MG-20 » : de 0,5
/// (FMRMin) à 1,2 (FMRMax) ; la valeur est ramenée à 1,2. » The values are singles.
QString XmlBroughtWithinMaterialRange(int position, const QDomElement& layer, const QString& attribute,
                                      const QString& material, float read, float min, const QString& minName,
                                      float max, const QString& maxName, float kept);

/// Refuses the value `name` of the section `section` (its text `text`, quoted as the file
/// writes it), a copy of a value another part of the project holds (`source`, "le climat
/// du projet"), which gives `own` (none: it gives no value), compared as `kept`: « La
/// section Gel1994 donne IGN = « 2000 », alors que le climat du projet lui donne 1 153,3. »
/// A `source` in the plural ("les objectifs du projet") takes its verb in the plural:
/// « … lui donnent 0,95. »
[[noreturn]] void XmlRefuseCopy(const QString& section, const QString& name, const QString& text,
                                const QString& source, std::optional<double> own, XmlKept kept,
                                bool pluralSource = false);

/// The values of one element of a section: its child elements' texts and, through
/// Attributes(), the attributes of an element below it. Every read either returns the
/// value or raises XmlSectionError.
///
/// Texts are converted locale-free, as the writers write them ("." decimals; "True" and
/// "False", any case, or a number, 0 being false, for a yes/no). Singles are read as
/// singles, whole numbers in the range of a 16-bit integer ("INT") unless said otherwise.
class XmlSectionReader {
 public:
  /// The children of `element`; `owner` names the element in messages about its
  /// attributes.
  explicit XmlSectionReader(QDomElement element, QString owner = {}, XmlWording wording = XmlCommonWording);

  const QDomElement& Element() const { return element_; }
  /// A reader of `element`'s attributes (and children) in the same wording.
  XmlSectionReader Attributes(QDomElement element, QString owner) const;

  bool Has(const QString& name) const;
  /// The child `name`; missing, it is refused.
  QDomElement Child(const QString& name) const;

  /// The text as it stands; missing, it is refused.
  QString Text(const QString& name) const;
  /// The text as it stands, or `fallback` when the value is missing (an older file).
  QString TextOr(const QString& name, const QString& fallback) const;

  /// Values that may be unset: an empty text is none.
  std::optional<float> OptionalSingle(const QString& name) const;
  std::optional<double> OptionalDouble(const QString& name) const;
  std::optional<std::int16_t> OptionalWhole(const QString& name) const;

  /// The value converted with the type tag `tag` of TextToValue ("INT", "LNG", "SNG",
  /// "DBL", "STR" …): an empty text is Empty.
  QVariant Typed(const QString& name, const char* tag) const;
  QVariant ToTyped(const QString& text, const QString& name, const char* tag) const;

  /// Values that must be set: an empty text is refused.
  float Single(const QString& name) const;
  double Double(const QString& name) const;
  std::int16_t Whole(const QString& name) const;
  std::int32_t Long(const QString& name) const;
  bool Boolean(const QString& name) const;

  /// The same, with `fallback` when the value is missing (a value later versions added).
  float SingleOr(const QString& name, float fallback) const;
  bool BooleanOr(const QString& name, bool fallback) const;

  /// The conversions themselves, for a text the section found otherwise: `name` names the
  /// value in the message.
  std::optional<float> ToOptionalSingle(const QString& text, const QString& name) const;
  float ToSingle(const QString& text, const QString& name) const;
  bool ToBoolean(const QString& text, const QString& name) const;

  /// Raises the problem `kind` about the value `name` with its `text`.
  [[noreturn]] void Refuse(XmlValueProblem::Kind kind, const QString& name, const QString& text = {}) const;

 private:
  [[noreturn]] void RefuseConversion(XmlValueProblem::Kind kind, const QString& name, const QString& text,
                                     bool overflow) const;
  /// The value's text; missing, it is refused.
  QString Read(const QString& name) const;
  std::optional<QString> Find(const QString& name) const;

  QDomElement element_;
  QString owner_;
  XmlWording wording_;
  bool attributes_ = false;
};
