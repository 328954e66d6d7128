#include "controls/num_box.h"

#include <QDebug>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"
#include "core/storage/user_messages.h"
#include "controls/control_support.h"
#include "controls/display_format.h"
#include "controls/handler_guard.h"
#include "controls/input_codes.h"
#include "controls/ole_color.h"
#include "controls/reason_balloon.h"
#include "controls/tagged_number.h"
#include "controls/text_room.h"
#include "controls/twips.h"
#include "core/model/typed_values.h"

using controls::IsConvertingType;
using controls::NumberOf;

namespace {

constexpr int kMinLayoutHeightTwips = 225;
constexpr int kMouseDown = 0;
constexpr int kMouseUp = 1;
constexpr int kMouseMove = 2;

double Num(const QVariant& v) { return NumberOf(v).value_or(0.0); }

/// A number as the limit message writes it: two decimals at most, halves to even.
QString MessageNumber(double x) {
  if (!std::isfinite(x)) return controls::FormatNumber(x, QString());
  return controls::FormatNumber(base::Round(x, 2), QString());
}

Qt::CursorShape CursorOf(int pointer) {
  switch (pointer) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::IBeamCursor;  // a text box's own pointer
  }
}

/// Whether a focus change is one the box takes as leaving or entering: opening a context
/// menu or switching to another application keeps the typing where it is.
bool IsRealFocusChange(Qt::FocusReason reason) {
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

/// The largest number of an integer type; nothing for the floating types.
std::optional<double> IntegerTypeMax(int type) {
  if (type == controls::ntInteger) return 32767.0;
  if (type == controls::ntLong) return 2147483647.0;
  return std::nullopt;
}

}  // namespace

NumBox::NumBox(QWidget* parent) : NumBox(parent, 10.0, 90) {}

NumBox::NumBox(QWidget* parent, double defaultMax, int minLayoutWidthTwips)
    : QWidget(parent), minLayoutWidthTwips_(minLayoutWidthTwips), defaultMax_(defaultMax) {
  txt_ = new QLineEdit(this);
  txt_->setObjectName(QStringLiteral("txtNumbox"));
  txt_->setMouseTracking(true);
  txt_->installEventFilter(this);
  setFocusProxy(txt_);
  setSizePolicy(txt_->sizePolicy());
  value_ = QVariant(0.0);
  min_ = QVariant(0.0);
  max_ = QVariant(defaultMax);
  // Paste with the mouse, drag and drop and the context menu change the text without a
  // key: that is typing too, or the box would show a number it does not hold.
  connect(txt_, &QLineEdit::textEdited, this, [this] {
    if (!locked_) textEdited_ = true;
  });
  UpdateDecimalSeparator();
  ApplyColors();
}

NumBox::~NumBox() = default;

// --- Errors --------------------------------------------------------------------------------

void NumBox::Raise(int number, const QString& detail) const {
  controls::RaiseControlError(number, QString::fromLatin1(metaObject()->className()), detail);
}

// --- Display and commit ---------------------------------------------------------------------

void NumBox::UpdateDecimalSeparator() {
  // The locale's decimal separator, read afresh so that a change of the regional settings
  // applies at once.
  decimalSeparator_ = QLocale().decimalPoint().left(1);
}

QString NumBox::DisplayText() const {
  if (hideContentWhenDisabled_ && !Enabled()) return QString();
  const std::optional<double> n = NumberOf(value_);
  if (!value_.isValid()) return QString();
  if (!n) return value_.toString();
  // The box shows its number whole, never its last characters alone, and never a number
  // it would not take: a held value that the pattern rounds beyond a limit shows the
  // digits that keep it within; one too long for the box shows the digits the box has
  // room for, the last cut toward the value where rounding would pass a limit or the
  // type's largest.
  return controls::FittingNumber(
      *n, valueFormat_, QLocale(), value_.typeId() == QMetaType::Float, [this](double x) { return Takes(x); },
      [this](const QString& t) { return fit_.Fits(*txt_, t); });
}

bool NumBox::Takes(double number) const {
  switch (type_) {
    case controls::ntDouble:
      if (!std::isfinite(number)) return false;
      break;
    case controls::ntSingle:
      if (!base::FitsSingle(number)) return false;
      break;
    case controls::ntInteger:
    case controls::ntLong: {
      const double whole = base::RoundHalfEven(number);
      const double high = *IntegerTypeMax(type_);
      if (!(whole >= -high - 1 && whole <= high)) return false;
      break;
    }
    default:
      return true;
  }
  return !useMinMax_ || LimitPassed(number) == 0;
}

void NumBox::DisplayValue() {
  if (holdingDisplay_) {
    displayHeld_ = true;
    return;
  }
  UpdateDecimalSeparator();
  const QString text = DisplayText();
  shownText_ = text;
  txt_->setText(text);
}

void NumBox::SelectAllText() { txt_->setSelection(0, static_cast<int>(txt_->text().size())); }

void NumBox::AnnounceChange() {
  DisplayValue();
  SelectAllText();
  Q_EMIT Change();
}

bool NumBox::CommitEntry() { return !textEdited_ || CommitText(); }

bool NumBox::CommitText() {
  UpdateDecimalSeparator();
  const QString typed = txt_->text();
  if (!textEdited_ || typed == shownText_) {
    // The box still shows the held number: reading the display back would only lose the
    // digits the pattern does not show (0.125 shown "0,13"), or misread its grouping.
    CommitStarting();
    textEdited_ = false;
    AnnounceChange();
    return true;
  }
  const QString s = controls::NormalizeNumberText(typed, decimalSeparator_);
  if (s != typed) txt_->setText(s);
  CommitStarting();
  bool tooLarge = false;
  const std::optional<double> number = controls::ReadNumberText(typed, &tooLarge);
  if (!number) {
    SelectAllText();
    Beep();
    if (tooLarge) ShowRefusal(QStringLiteral("Valeur refusée : nombre trop grand") + RangeText());
    else if (s.trimmed().isEmpty()) ShowRefusal(QStringLiteral("Valeur requise") + RangeText());
    else ShowRefusal(QStringLiteral("Nombre attendu") + RangeText());
    if (inFocusOut_) {
      // Taking the focus back while it is moving elsewhere would leave Qt's focus
      // bookkeeping half done: ask for it once the move is over.
      QTimer::singleShot(0, txt_, [this] { txt_->setFocus(); });
    } else {
      txt_->setFocus();
    }
    return false;
  }
  if (refusesBeyondLimits_ && useMinMax_ && IsConvertingType(type_) && LimitPassed(*number) != 0) {
    // Nothing is taken: the box shows its own number again and says what it accepts.
    Beep();
    ShowRefusal(QStringLiteral("Valeur refusée") + RangeText());
    textEdited_ = false;
    DisplayValue();
    SelectAllText();
    if (!inFocusOut_) txt_->setFocus();
    return false;
  }
  bool taken = HoldNumber(*number);
  if (useMinMax_) {
    ApplyLimits();
    if (limitHit_ != 0) {
      SelectAllText();
      Beep();
      ShowRefusal((*number > Num(value_) ? QStringLiteral("Valeur ramenée au maximum : ")
                                         : QStringLiteral("Valeur ramenée au minimum : ")) +
                  LimitText(Num(value_)));
      QVariant text(s);
      int which = limitHit_ == 1 ? 0 : 1;
      Q_EMIT LimitReach(text, which);
      if (!inFocusOut_) txt_->setFocus();
      DisplayValue();
      taken = false;
    }
  }
  textEdited_ = false;
  AnnounceChange();
  return taken;
}

bool NumBox::HoldNumber(double number) {
  if (!IsConvertingType(type_)) {
    value_ = QVariant(number);
    return true;
  }
  try {
    value_ = controls::ToNumericType(number, type_);
    return true;
  } catch (const base::Error&) {
    Beep();  // too large for the type: the number stays as it was
    // The limit it passed, when the box has one; else the type's own.
    const auto [low, high] = Bounds();
    if (high && number > *high) {
      ShowRefusal(QStringLiteral("Valeur refusée : le maximum est ") + LimitText(*high));
    } else if (low && number < *low) {
      ShowRefusal(QStringLiteral("Valeur refusée : le minimum est ") + LimitText(*low));
    } else if (const std::optional<double> typeMax = IntegerTypeMax(type_)) {
      ShowRefusal(number > 0 ? QStringLiteral("Valeur refusée : le maximum est ") + LimitText(*typeMax)
                             : QStringLiteral("Valeur refusée : le minimum est ") + LimitText(-*typeMax - 1));
    } else {
      ShowRefusal(QStringLiteral("Valeur refusée : nombre trop grand"));
    }
    return false;
  }
}

std::pair<std::optional<double>, std::optional<double>> NumBox::Bounds() const {
  if (!useMinMax_ || !IsConvertingType(type_)) return {};
  const double a = Num(min_);
  const double b = Num(max_);
  // A limit at the type's own extreme is no limit the user needs to be told of.
  const double extreme = IntegerTypeMax(type_).value_or(type_ == controls::ntSingle ? FLT_MAX : DBL_MAX);
  const auto named = [extreme](double x) -> std::optional<double> {
    if (!std::isfinite(x) || std::fabs(x) >= extreme) return std::nullopt;
    return x;
  };
  return {named(std::min(a, b)), named(std::max(a, b))};
}

QString NumBox::LimitText(double limit, bool withUnit) const {
  // Grouped by thousands whatever the box shows, as every range of a reason is written.
  QString text = controls::ReasonNumber(limit, valueFormat_, QLocale(), type_ == controls::ntSingle);
  if (withUnit && !unit_.isEmpty())
    text += QChar(u' ') + (std::fabs(limit) < 2.0 && !unitSingular_.isEmpty() ? unitSingular_ : unit_);
  return text;
}

QString NumBox::RangeText() const {
  const auto [low, high] = Bounds();
  if (low && high) return QStringLiteral(" : de ") + LimitText(*low, false) + QStringLiteral(" à ") + LimitText(*high);
  if (low) return QStringLiteral(" : au moins ") + LimitText(*low);
  if (high) return QStringLiteral(" : au plus ") + LimitText(*high);
  return QString();
}

void NumBox::ShowRefusal(const QString& reason) { controls::ShowReason(txt_, reason); }

int NumBox::LimitPassed(double number) const {
  if (!IsConvertingType(type_)) return 0;
  double v = number;
  try {
    v = Num(controls::ToNumericType(number, type_));
  } catch (const base::Error&) {
    // Beyond the type itself, so beyond the limit on its side.
  }
  const double low = Num(min_);
  const double high = Num(max_);
  // Floating numbers pass a limit only by more than 1e-8, so that a limit that went
  // through a single or a sum is not refused for its last bits.
  const double tolerance = (type_ == controls::ntDouble || type_ == controls::ntSingle) ? 1e-8 : 0.0;
  const auto beyond = [tolerance](double a, double b) { return a > b && std::fabs(a - b) > tolerance; };
  if (!inverse_) {
    if (beyond(v, high)) return 1;
    if (beyond(low, v)) return 2;
  } else {
    if (beyond(v, low)) return 2;
    if (beyond(high, v)) return 1;
  }
  return 0;
}

void NumBox::ApplyLimits() {
  limitHit_ = LimitPassed(Num(value_));
  if (limitHit_ == 1) value_ = max_;
  if (limitHit_ == 2) value_ = min_;
}

// --- Run-time properties --------------------------------------------------------------------

void NumBox::setValue(const QVariant& value) {
  // The comparison is on the numbers, whatever their types; a value that is no number
  // never equals and fails its conversion below.
  double given = 0;
  if (!IsNull(value)) {
    const std::optional<double> g = NumberOf(value);
    const std::optional<double> held = NumberOf(value_);
    if (g) given = *g;
    if (g && held && *g == *held) return;
  }
  value_ = controls::ConvertToType(value, type_);
  if (useMinMax_) {
    ApplyLimits();
    if (limitHit_ != 0) {
      DisplayValue();
      // A limit at the type's own extreme is none: the domain is told by the other.
      const auto [low, high] = Bounds();
      QString domain;
      if (low && high) {
        domain = QStringLiteral("le domaine ") + MessageNumber(Num(min_)) + QStringLiteral(" - ") +
                 MessageNumber(Num(max_));
      } else if (low) {
        domain = QStringLiteral("le minimum ") + MessageNumber(*low);
      } else if (high) {
        domain = QStringLiteral("le maximum ") + MessageNumber(*high);
      }
      Raise(controls::errInvalidPropertyValue, QStringLiteral(" : Ne peut remplacer ") + MessageNumber(Num(value_)) +
                                                   QStringLiteral(" par ") + MessageNumber(given) +
                                                   QStringLiteral(" (ne respecte pas ") + domain + QStringLiteral(")"));
    }
  }
  AnnounceChange();
}

QVariant NumBox::Min() const {
  if (!useMinMax_) Raise(controls::errPropertyNotFound);
  return min_;
}

QVariant NumBox::Max() const {
  if (!useMinMax_) Raise(controls::errPropertyNotFound);
  return max_;
}

void NumBox::setMin(const QVariant& value) {
  if (!useMinMax_) Raise(controls::errPropertyNotFound);
  min_ = controls::ConvertToType(value, type_);
  inverse_ = Num(min_) > Num(max_);
  ApplyLimits();
  if (limitHit_ != 0) AnnounceChange();
}

void NumBox::setMax(const QVariant& value) {
  if (!useMinMax_) Raise(controls::errPropertyNotFound);
  max_ = controls::ConvertToType(value, type_);
  inverse_ = Num(min_) > Num(max_);
  ApplyLimits();
  if (limitHit_ != 0) AnnounceChange();
}

std::vector<NumBox::NumberField> NumBox::TypedNumbers() {
  return {{"Value", &value_}, {"Max", &max_}, {"Min", &min_}};
}

void NumBox::setNumericDataType(int type) {
  if (IsConvertingType(type)) {
    // Every number is converted before any is stored: a type change that fails on one of
    // them changes nothing.
    const std::vector<NumberField> fields = TypedNumbers();
    std::vector<QVariant> converted;
    converted.reserve(fields.size());
    for (const NumberField& f : fields) converted.push_back(controls::ConvertToType(*f.value, type));
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i].value = converted[i];
  }
  type_ = type;
  RedisplayIfVisible();
}

bool NumBox::UseMinMaxProperties() const { return useMinMax_; }

void NumBox::setUseMinMaxProperties(bool) { Raise(controls::errSetNotSupportedAtRunTime); }

void NumBox::setValueFormat(const QString& pattern) {
  if (!controls::IsValidNumberFormat(pattern)) Raise(controls::errInvalidPropertyValue);
  valueFormat_ = pattern;
  DisplayValue();
}

void NumBox::setHideContentWhenDisabled(bool hide) {
  hideContentWhenDisabled_ = hide;
  DisplayValue();
}

bool NumBox::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

void NumBox::setLocked(bool locked) {
  locked_ = locked;
  txt_->setReadOnly(locked);
}

// --- Forwarded text box properties ------------------------------------------------------------

int NumBox::Alignment() const {
  const Qt::Alignment a = txt_->alignment();
  if (a.testFlag(Qt::AlignRight)) return 1;
  if (a.testFlag(Qt::AlignHCenter)) return 2;
  return 0;
}

void NumBox::setAlignment(int alignment) {
  const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  txt_->setAlignment(h | Qt::AlignVCenter);
}

void NumBox::setBackColor(std::int32_t color) {
  backColor_ = color;
  ApplyColors();
}

void NumBox::setForeColor(std::int32_t color) {
  foreColor_ = color;
  ApplyColors();
}

void NumBox::ApplyColors() {
  if (holdingDisplay_) {
    colorsHeld_ = true;
    return;
  }
  // The system colours are left to the palette, so that they follow the desktop's theme.
  QPalette p = palette();
  if (backColor_ != kSysWindowBackground) p.setColor(QPalette::Base, controls::OleColorToQColor(backColor_));
  if (foreColor_ != kSysWindowText) {
    // A disabled box keeps the system's grey text.
    const QColor text = controls::OleColorToQColor(foreColor_);
    p.setColor(QPalette::Active, QPalette::Text, text);
    p.setColor(QPalette::Inactive, QPalette::Text, text);
  }
  if (!selectionShown_) {
    // HideSelection: a box that the program gave a value keeps it selected for the user's
    // next visit, without highlighting it meanwhile.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      p.setColor(group, QPalette::Highlight, p.color(group, QPalette::Base));
      p.setColor(group, QPalette::HighlightedText, p.color(group, QPalette::Text));
    }
  }
  // Setting a palette resolves it and tells the text box and its children: a form loads
  // hundreds of boxes whose colours stay the ones they were given.
  const QPalette& current = txt_->palette();
  if (txt_->testAttribute(Qt::WA_SetPalette) && current.resolveMask() == p.resolveMask() && current == p) return;
  txt_->setPalette(p);
}

int NumBox::BorderStyle() const { return txt_->hasFrame() ? 1 : 0; }

void NumBox::setBorderStyle(int style) { txt_->setFrame(style != 0); }

QFont NumBox::Font() const { return txt_->font(); }

bool NumBox::FontBold() const { return txt_->font().bold(); }
void NumBox::setFontBold(bool on) {
  QFont f = font();
  f.setBold(on);
  setFont(f);
}
bool NumBox::FontItalic() const { return txt_->font().italic(); }
void NumBox::setFontItalic(bool on) {
  QFont f = font();
  f.setItalic(on);
  setFont(f);
}
QString NumBox::FontName() const { return txt_->font().family(); }
void NumBox::setFontName(const QString& name) {
  QFont f = font();
  f.setFamily(name);
  setFont(f);
}
double NumBox::FontSize() const { return txt_->font().pointSizeF(); }
void NumBox::setFontSize(double points) {
  if (!(points > 0)) return;
  QFont f = font();
  f.setPointSizeF(points);
  setFont(f);
}
bool NumBox::FontStrikethru() const { return txt_->font().strikeOut(); }
void NumBox::setFontStrikethru(bool on) {
  QFont f = font();
  f.setStrikeOut(on);
  setFont(f);
}
bool NumBox::FontUnderline() const { return txt_->font().underline(); }
void NumBox::setFontUnderline(bool on) {
  QFont f = font();
  f.setUnderline(on);
  setFont(f);
}

void NumBox::setMouseIcon(const QPixmap& icon) {
  mouseIcon_ = icon;
  setMousePointer(mousePointer_);
}

void NumBox::setMousePointer(int pointer) {
  mousePointer_ = pointer;
  if (pointer == 99 && !mouseIcon_.isNull()) {
    txt_->setCursor(QCursor(mouseIcon_));
  } else {
    txt_->setCursor(CursorOf(pointer));
  }
}

QString NumBox::SelText() const { return txt_->selectedText(); }

void NumBox::setSelText(const QString& text) {
  txt_->insert(text);
  textEdited_ = true;
}

int NumBox::SelStart() const {
  return txt_->hasSelectedText() ? txt_->selectionStart() : txt_->cursorPosition();
}

void NumBox::setSelStart(int start) {
  txt_->setCursorPosition(qBound(0, start, static_cast<int>(txt_->text().size())));
}

int NumBox::SelLength() const { return static_cast<int>(txt_->selectedText().size()); }

void NumBox::setSelLength(int length) {
  const int start = SelStart();
  const int available = static_cast<int>(txt_->text().size()) - start;
  txt_->setSelection(start, qBound(0, length, available));
}

// --- Saved settings ---------------------------------------------------------------------------

void NumBox::storeNumericDataType(int type) { type_ = type; }

void NumBox::storeValue(const QVariant& value) {
  value_ = value;
  RedisplayIfVisible();
}

void NumBox::storeMax(const QVariant& value) { max_ = value; }

void NumBox::storeMin(const QVariant& value) { min_ = value; }

void NumBox::storeUseMinMaxProperties(bool on) { useMinMax_ = on; }

void NumBox::storeValueFormat(const QString& pattern) {
  if (!controls::IsValidNumberFormat(pattern)) {
    qWarning().noquote() << metaObject()->className() << objectName() << ": ValueFormat refused:" << pattern;
    return;
  }
  valueFormat_ = pattern;
  RedisplayIfVisible();
}

void NumBox::RedisplayIfVisible() {
  if (isVisible()) DisplayValue();
}

QVariant NumBox::TypedDefault(double number) const {
  return IsConvertingType(type_) ? controls::ToNumericType(number, type_) : QVariant(number);
}

std::vector<NumBox::SettingKey> NumBox::SettingKeys() const {
  return {
      {"NumericDataType", 0},
      {"Value", TypedDefault(0)},
      {"Max", TypedDefault(defaultMax_)},
      {"Min", TypedDefault(0)},
      {"UseMinMaxProperties", false},
      {"InverseMinMax", false},
      {"Enabled", true},
      {"HideContentWhenDisabled", false},
      {"Locked", false},
      {"ValueFormat", QString()},
      {"Alignment", 0},
      {"Appearance", 1},
      {"BackColor", kSysWindowBackground},
      {"BorderStyle", 1},
      {"Font", QVariant()},
      {"FontBold", QVariant()},
      {"FontItalic", QVariant()},
      {"FontName", QVariant()},
      {"FontSize", QVariant()},
      {"FontStrikethru", QVariant()},
      {"FontUnderline", QVariant()},
      {"ForeColor", kSysWindowText},
      {"MouseIcon", QPixmap()},
      {"MousePointer", 0},
      {"SelText", QString()},
      {"SelStart", 0},
      {"SelLength", 0},
  };
}

std::vector<const char*> NumBox::ReadOrder() const {
  return {"NumericDataType", "Value",     "Max",        "Min",          "InverseMinMax", "Enabled",
          "HideContentWhenDisabled", "Locked", "ValueFormat", "UseMinMaxProperties", "Alignment",
          "Appearance",     "BackColor", "BorderStyle", "Font",         "FontBold",      "FontItalic",
          "FontSize",       "FontStrikethru", "FontUnderline", "ForeColor", "MouseIcon", "MousePointer",
          "SelText",        "SelStart",  "SelLength"};
}

namespace {

/// The property of that name, without regard to case; the box's own before QWidget's
/// ("Enabled" is the box's own state, "enabled" Qt's effective one).
QMetaProperty FindProperty(const QMetaObject* meta, const QString& lower) {
  // A form loads the settings of dozens of boxes, each asking for some thirty properties
  // among the hundred a widget has: each class's names are lowered once, in a table.
  static QHash<const QMetaObject*, QHash<QString, int>> classes;
  auto names = classes.find(meta);
  if (names == classes.end()) {
    QHash<QString, int> table;
    // From QWidget's to the box's own: a name the box redefines ends on the box's own.
    for (int i = 0; i < meta->propertyCount(); ++i)
      table.insert(QString::fromLatin1(meta->property(i).name()).toLower(), i);
    names = classes.insert(meta, table);
  }
  const auto found = names->constFind(lower);
  return found == names->cend() ? QMetaProperty() : meta->property(*found);
}

/// A setting's name in lower case. The names are the classes' own literals: each is
/// lowered once. Callers keep the references while other names are added, so the table is
/// one whose elements never move as it grows.
const QString& LowerName(const char* name) {
  static std::unordered_map<const char*, QString> lowered;
  auto it = lowered.find(name);
  if (it == lowered.end()) it = lowered.emplace(name, QString::fromLatin1(name).toLower()).first;
  return it->second;
}

/// A given setting's name in lower case. The forms give the same few dozen names to
/// hundreds of boxes: each is lowered once, and a name never seen before (a stored
/// file's) past a bound is lowered each time rather than kept.
QString LowerKey(const QString& name) {
  static QHash<QString, QString> lowered;
  if (const auto it = lowered.constFind(name); it != lowered.cend()) return *it;
  QString lower = name.toLower();
  if (lowered.size() < 512) lowered.insert(name, lower);
  return lower;
}

}  // namespace

std::vector<QString> NumBox::TypedNumberNames() const {
  std::vector<QString> names;
  // TypedNumbers() hands out pointers for the type change; only the names are read here.
  for (const NumberField& f : const_cast<NumBox*>(this)->TypedNumbers()) {
    names.push_back(LowerName(f.name));  // the classes' literals
  }
  return names;
}

void NumBox::LoadSettings(const QVariantMap& settings) {
  // A form loads the settings of dozens of boxes: the names are lowered once each and the
  // few given settings searched in a list.
  struct Given {
    QString name;  // lower case
    QVariant value;
  };
  std::vector<Given> given;
  const auto find = [&given](const QString& lower) {
    return std::find_if(given.begin(), given.end(), [&lower](const Given& g) { return g.name == lower; });
  };
  for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
    QString lower = LowerKey(it.key());
    if (const auto g = find(lower); g != given.end()) g->value = it.value();
    else given.push_back({std::move(lower), it.value()});
  }
  const auto lowerOf = [](const char* key) { return LowerName(key); };
  const QString dataType = lowerOf("NumericDataType");
  if (const auto g = find(dataType); g != given.end()) storeNumericDataType(g->value.toInt());
  else storeNumericDataType(0);
  // The keys with the defaults of the type now set. Their names are the same whatever the
  // type: the unknown settings are told from them too.
  const std::vector<SettingKey> typedKeys = SettingKeys();
  std::vector<const QString*> typedKeyNames;
  for (const SettingKey& k : typedKeys) typedKeyNames.push_back(&LowerName(k.name));
  for (const Given& g : given) {
    const bool known =
        std::any_of(typedKeyNames.begin(), typedKeyNames.end(), [&g](const QString* k) { return *k == g.name; });
    if (!known) qWarning().noquote() << metaObject()->className() << objectName() << ": unknown setting" << g.name;
  }
  const std::vector<QString> typedNames = TypedNumberNames();

  // The settings before the selection each may redisplay the number or recolour the box:
  // both are done once, before the selection, which a display would clear.
  struct HeldDisplay {
    NumBox& box;
    explicit HeldDisplay(NumBox& b) : box(b) { box.holdingDisplay_ = true; }
    ~HeldDisplay() { Release(); }
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;
    void Release() {
      if (!box.holdingDisplay_) return;
      box.holdingDisplay_ = false;
      if (box.displayHeld_) box.DisplayValue();
      if (box.colorsHeld_) box.ApplyColors();
      box.displayHeld_ = false;
      box.colorsHeld_ = false;
    }
  } held(*this);

  for (const char* key : ReadOrder()) {
    const QString& lower = lowerOf(key);
    if (lower == dataType) continue;
    const bool typed = std::find(typedNames.begin(), typedNames.end(), lower) != typedNames.end();
    if (typed && !IsConvertingType(type_)) continue;
    QVariant v;
    if (const auto g = find(lower); g != given.end()) {
      v = g->value;
    } else {
      const auto k = std::find_if(typedKeyNames.begin(), typedKeyNames.end(),
                                  [&](const QString* name) { return *name == lower; });
      if (k == typedKeyNames.end()) continue;
      const SettingKey& key = typedKeys[static_cast<std::size_t>(k - typedKeyNames.begin())];
      if (!key.defaultValue.isValid()) continue;  // the widget's own font
      v = key.defaultValue;
    }
    if (lower.startsWith(QLatin1String("sel"))) held.Release();
    // The selection goes to the text box as it is: loading it is no typing.
    if (lower == QLatin1String("seltext")) {
      // An empty text where nothing is selected changes nothing.
      const QString text = v.toString();
      if (text.isEmpty() && !txt_->hasSelectedText()) continue;
      const bool edited = textEdited_;
      txt_->insert(text);
      textEdited_ = edited;
    } else if (lower == QLatin1String("selstart")) {
      setSelStart(v.toInt());
    } else if (lower == QLatin1String("sellength")) {
      setSelLength(v.toInt());
    } else if (const QMetaProperty p = FindProperty(metaObject(), lower); p.isValid()) {
      p.write(this, v);
    }
  }
  // A saved font name is read back from the font itself.
  const auto fontName = find(lowerOf("FontName"));
  if (fontName != given.end() && find(lowerOf("Font")) == given.end()) setFontName(fontName->value.toString());
}

QVariantMap NumBox::Settings() const {
  QVariantMap out;
  const std::vector<QString> typedNames = TypedNumberNames();
  for (const SettingKey& k : SettingKeys()) {
    const QString name = QString::fromLatin1(k.name);
    const QString lower = name.toLower();
    const bool typed = std::find(typedNames.begin(), typedNames.end(), lower) != typedNames.end();
    if (typed && !IsConvertingType(type_)) continue;
    const QMetaProperty p = FindProperty(metaObject(), lower);
    if (!p.isValid()) continue;
    const QVariant current = p.read(this);
    if (!k.defaultValue.isValid()) {
      if (testAttribute(Qt::WA_SetFont)) out.insert(name, current);  // fonts: only a font of its own
      continue;
    }
    if (k.defaultValue.typeId() == QMetaType::QPixmap) {
      if (!current.value<QPixmap>().isNull()) out.insert(name, current);
      continue;
    }
    if (typed) {
      // A number of another type than its default is written: it is not the default.
      if (current.typeId() == k.defaultValue.typeId() && current == k.defaultValue) continue;
    } else if (current == k.defaultValue) {
      continue;
    }
    out.insert(name, current);
  }
  return out;
}

// --- Events -----------------------------------------------------------------------------------

bool NumBox::LargeEnoughForLayout() const {
  return width() * controls::kTwipsPerPixel >= minLayoutWidthTwips_ &&
         height() * controls::kTwipsPerPixel >= kMinLayoutHeightTwips;
}

void NumBox::LayoutParts() { txt_->setGeometry(0, 0, width(), height()); }

void NumBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Too small a box keeps its previous inner layout rather than a text box of no size.
  if (LargeEnoughForLayout()) LayoutParts();
}

void NumBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  DisplayValue();
}

void NumBox::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // Only the box's own state counts: a disabled parent does not hide the number.
    if (Enabled() != shownEnabled_) {
      shownEnabled_ = Enabled();
      DisplayValue();
    }
  } else if (event->type() == QEvent::PaletteChange) {
    ApplyColors();
  } else if (event->type() == QEvent::StyleChange) {
    fit_.Forget();  // another style frames the text otherwise
  }
}

QSize NumBox::sizeHint() const { return txt_->sizeHint(); }

QSize NumBox::minimumSizeHint() const { return txt_->minimumSizeHint(); }

bool NumBox::HandleStepKey(int, int) { return false; }

void NumBox::HandleEnter() {
  if (!locked_) CommitText();
  SelectAllText();
}

void NumBox::HandleEscape() {
  textEdited_ = false;
  DisplayValue();
  SelectAllText();
}

bool NumBox::HandleKeyPress(QKeyEvent* event) {
  const int key = event->key();
  // Enter commits and Esc drops the typing; the box takes both, so that a dialog's
  // default and cancel buttons stay where they are.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    HandleEnter();
    return true;
  }
  if (key == Qt::Key_Escape) {
    HandleEscape();
    return true;
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;

  const int vk = controls::KeyCode(*event);
  int shift = controls::ShiftCode(event->modifiers());
  if (vk == 46 && (shift & 1) != 0) {
    // Shift+Delete would cut: swallowed.
    int code = 46;
    Q_EMIT KeyDown(code, shift);
    return true;
  }
  if (vk == 46 && (shift & 4) == 0) {
    // A locked box deletes nothing: no typing to commit when the user leaves it.
    if (!locked_) textEdited_ = true;
    int code = 46;
    Q_EMIT KeyDown(code, shift);
  } else {
    if (HandleStepKey(vk, shift)) return true;
    if (vk != 0) {
      int code = vk;
      Q_EMIT KeyDown(code, shift);
      if (code == 0) return true;  // the host swallowed the key
    }
  }

  const int ch = controls::CharacterCode(event);
  if (ch == 0) return false;
  if (ch == 24) {
    // Ctrl+X would cut: swallowed.
    int code = 24;
    Q_EMIT KeyPress(code);
    return true;
  }
  if (!locked_) textEdited_ = true;
  int code = ch;
  Q_EMIT KeyPress(code);
  if (code == ch) return false;
  if (code >= 0x20 && !locked_) txt_->insert(QString(QChar(static_cast<char16_t>(code))));
  return true;
}

void NumBox::HandleFocusOut(QFocusEvent* event) {
  if (!IsRealFocusChange(event->reason())) return;
  if (textEdited_) {
    inFocusOut_ = true;
    CommitText();
    inFocusOut_ = false;
  }
  Q_EMIT LostFocus();
}

void NumBox::EmitMouse(QMouseEvent* event, int kind) {
  const int button = kind == kMouseMove ? controls::MouseButtonCode(event->buttons()) : controls::MouseButtonCode(event->button());
  const int shift = controls::ShiftCode(event->modifiers());
  const float x = controls::Twips(event->position().x());
  const float y = controls::Twips(event->position().y());
  if (kind == kMouseDown) Q_EMIT MouseDown(button, shift, x, y);
  if (kind == kMouseUp) Q_EMIT MouseUp(button, shift, x, y);
  if (kind == kMouseMove) Q_EMIT MouseMove(button, shift, x, y);
}

bool NumBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != txt_) return QWidget::eventFilter(watched, event);
  bool taken = false;
  controls::GuardHandler([&] {
    switch (event->type()) {
      case QEvent::ShortcutOverride: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
          event->accept();
          taken = true;
        }
        break;
      }
      case QEvent::KeyPress:
        taken = HandleKeyPress(static_cast<QKeyEvent*>(event));
        break;
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = controls::KeyCode(*key);
        int shift = controls::ShiftCode(key->modifiers());
        Q_EMIT KeyUp(code, shift);
        break;
      }
      case QEvent::FocusIn:
        selectionShown_ = true;
        ApplyColors();
        if (IsRealFocusChange(static_cast<QFocusEvent*>(event)->reason())) {
          SelectAllText();
          Q_EMIT GotFocus();
        }
        break;
      case QEvent::FocusOut:
        if (IsRealFocusChange(static_cast<QFocusEvent*>(event)->reason())) {
          selectionShown_ = false;
          ApplyColors();
        }
        HandleFocusOut(static_cast<QFocusEvent*>(event));
        break;
      case QEvent::MouseButtonPress:
        EmitMouse(static_cast<QMouseEvent*>(event), kMouseDown);
        break;
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        EmitMouse(mouse, kMouseUp);
        if (mouse->button() == Qt::LeftButton && txt_->rect().contains(mouse->position().toPoint())) {
          Q_EMIT Click();
        }
        break;
      }
      case QEvent::MouseButtonDblClick:
        Q_EMIT DblClick();
        break;
      case QEvent::Resize:
        // What fits the box may have changed with its width (a spinner shown beside it);
        // typing stays as it is, and a whole selection stays whole.
        if (!textEdited_ && !holdingDisplay_ && txt_->text() == shownText_ && DisplayText() != shownText_) {
          const bool allSelected = !shownText_.isEmpty() && txt_->selectedText() == shownText_;
          DisplayValue();
          if (allSelected) SelectAllText();
        }
        break;
      case QEvent::MouseMove:
        // The host's tooltip shows over the text box.
        if (txt_->toolTip() != toolTip()) txt_->setToolTip(toolTip());
        EmitMouse(static_cast<QMouseEvent*>(event), kMouseMove);
        break;
      default:
        break;
    }
  });
  return taken;
}
