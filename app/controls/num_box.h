#pragma once
// NumBox: the numeric entry box of every window.
//
// A single-line text box (child "txtNumbox") that holds one number, `Value`, of a chosen
// type, shows it through a display pattern (controls/display_format.h) with the user's
// decimal separator, whole (a text too long for the box shows the digits it has room
// for, controls::FittingNumber), reads typed text back when the user commits it (Enter,
// or leaving the box after typing), keeps it within the optional limits `Min` and `Max`,
// and announces every change with the signal `Change`. Esc drops the typed text.
//
// Two ways to give a box its properties:
//
// - Saved settings, what a window designer would have stored with the window: the Qt
//   properties named as the keys below (setProperty("Max", 100)) or, several at once,
//   LoadSettings(). A setting is stored as given: nothing is converted, no limit is
//   applied and no `Change` is raised; a visible box redisplays. Set them when the window
//   is built. Keys: NumericDataType, Value, Max, Min, UseMinMaxProperties, InverseMinMax,
//   Enabled, HideContentWhenDisabled, Locked, ValueFormat, Alignment, Appearance,
//   BackColor, BorderStyle, Font, FontBold, FontItalic, FontName, FontSize,
//   FontStrikethru, FontUnderline, ForeColor, MouseIcon, MousePointer, SelText, SelStart,
//   SelLength.
//
// - The run-time members below (setValue, setMin, setNumericDataType ...), which check,
//   convert, limit, display and announce. They raise base::Error with the platform's
//   numbers (controls::ControlError, base::PlatformError): an invalid property value, a
//   property not settable at run time, a property not found (Min/Max while the limits are
//   off), an overflow, a type mismatch, an invalid use of Null. A member that raises keeps
//   the previous value, unless said.
//
// Typing: Enter commits (unless `Locked`) and Esc drops the typing; the box takes both
// keys, so a dialog's default and cancel buttons do not fire from inside it. Leaving the
// box commits typed text; opening a context menu or switching to another application
// does not. A command that saves, prints or closes commits it first, as leaving the box
// would (CommitEntry, controls/pending_entry.h). A commit whose text is still what the
// box showed keeps the number held: the display may round it (0.125 under "0.00") or
// group it. A text that is no number beeps and keeps the focus in the box. Every
// refusal, and every number moved to a limit, also says why in a balloon at the box
// (controls/reason_balloon.h), with the allowed range.
//
// Signals with reference arguments let a handler change what the box does next: connect
// them directly (the default within one thread), never queued.
//
// Key codes in KeyDown/KeyUp are the platform's virtual-key numbers (8 Backspace, 13
// Enter, 27 Esc, 33/34 PageUp/PageDown, 37-40 arrows, 46 Delete, 48-57 digits, 65-90
// letters, 96-105 keypad digits, 110 keypad decimal, 112- F1 ...); shift states add 1
// Shift, 2 Ctrl, 4 Alt; mouse buttons are 1 left, 2 right, 4 middle; positions are twips
// (1/1440 inch) from the text box's corner.
//
// The class lives at global scope so that its meta-object class name is "NumBox": the
// caption loader finds the boxes by that name.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "controls/ole_color.h"
#include "controls/pending_entry.h"
#include "controls/text_room.h"

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;

class NumBox : public QWidget, public controls::PendingEntry {
  Q_OBJECT
  Q_PROPERTY(int NumericDataType READ NumericDataType WRITE storeNumericDataType)
  Q_PROPERTY(QVariant Value READ Value WRITE storeValue)
  Q_PROPERTY(QVariant Max READ storedMax WRITE storeMax)
  Q_PROPERTY(QVariant Min READ storedMin WRITE storeMin)
  Q_PROPERTY(bool UseMinMaxProperties READ storedUseMinMaxProperties WRITE storeUseMinMaxProperties)
  Q_PROPERTY(bool InverseMinMax READ InverseMinMax WRITE storeInverseMinMax)
  Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
  Q_PROPERTY(bool HideContentWhenDisabled READ HideContentWhenDisabled WRITE setHideContentWhenDisabled)
  Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
  Q_PROPERTY(QString ValueFormat READ ValueFormat WRITE storeValueFormat)
  Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
  Q_PROPERTY(int Appearance READ Appearance WRITE setAppearance)
  Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
  Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
  Q_PROPERTY(QFont Font READ Font WRITE setFont)
  Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
  Q_PROPERTY(bool FontItalic READ FontItalic WRITE setFontItalic)
  Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
  Q_PROPERTY(double FontSize READ FontSize WRITE setFontSize)
  Q_PROPERTY(bool FontStrikethru READ FontStrikethru WRITE setFontStrikethru)
  Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE setFontUnderline)
  Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
  Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE setMouseIcon)
  Q_PROPERTY(int MousePointer READ MousePointer WRITE setMousePointer)
  Q_PROPERTY(QString SelText READ SelText WRITE setSelText)
  Q_PROPERTY(int SelStart READ SelStart WRITE setSelStart)
  Q_PROPERTY(int SelLength READ SelLength WRITE setSelLength)

 public:
  /// The system colours of a text box: window background and window text.
  static constexpr std::int32_t kSysWindowBackground = controls::kSysWindowBackground;
  static constexpr std::int32_t kSysWindowText = controls::kSysWindowText;

  explicit NumBox(QWidget* parent = nullptr);
  ~NumBox() override;

  // --- The number ----------------------------------------------------------------------

  /// The held number as stored (a tagged number, see controls/tagged_number.h).
  QVariant Value() const { return value_; }
  /// Sets the number. The same number as held: nothing. Otherwise it is converted to
  /// `NumericDataType` (base::errOverflow, base::errTypeMismatch for no number,
  /// controls::errInvalidUseOfNull for null), limited when the limits are on, displayed,
  /// and `Change` is raised. A value beyond a limit: the box holds and shows the limit and
  /// raises errInvalidPropertyValue (no `Change`), its description naming both values and
  /// the range.
  void setValue(const QVariant& value);

  /// The lower limit (the upper one when `InverseMinMax`). Reading or writing it while the
  /// limits are off raises errPropertyNotFound. A set converts to the type, recomputes `InverseMinMax`,
  /// applies the limits and raises `Change` when that moved `Value`.
  QVariant Min() const;
  void setMin(const QVariant& value);
  /// The upper limit (the lower one when `InverseMinMax`); as `Min`.
  QVariant Max() const;
  void setMax(const QVariant& value);

  /// 0 Double, 1 Integer (16-bit), 2 Long (32-bit), 3 Single (controls::NumericType);
  /// other codes are kept and disable conversion and limits.
  int NumericDataType() const { return type_; }
  /// Converts the held numbers (Value, Max, Min, and the spinner's increments) to the new
  /// type; the type and the numbers change only when every conversion succeeds, else
  /// the conversion's error (base::errOverflow, base::errTypeMismatch) is raised and nothing changes.
  void setNumericDataType(int type);

  /// Whether the limits apply. Set only as a saved setting: the run-time set raises errSetNotSupportedAtRunTime.
  virtual bool UseMinMaxProperties() const;
  void setUseMinMaxProperties(bool on);
  /// `Min` > `Max`: the roles of the limits are swapped.
  bool InverseMinMax() const { return inverse_; }

  /// The display pattern; a set refused by controls::IsValidNumberFormat raises errInvalidPropertyValue.
  QString ValueFormat() const { return valueFormat_; }
  void setValueFormat(const QString& pattern);

  /// The unit a reason names after a limit ("mm", "%"): a box that refuses a value or
  /// moves it to a limit says why in a balloon at the box ("Valeur ramenée au maximum :
  /// 450 mm"). `singular` is the unit after a number below 2 ("1 an", "0 jour") when it
  /// is not the same. Not a saved setting.
  QString Unit() const { return unit_; }
  void setUnit(const QString& unit, const QString& singular = QString()) {
    unit_ = unit;
    unitSingular_ = singular;
  }

  /// A typed number beyond the limits is refused rather than moved to the limit: the box
  /// beeps, keeps and shows its number and says the range in its balloon ("Valeur refusée
  /// : de 1 à 100 ans"). For values of which the limit would be no better a guess than
  /// the number held. Not a saved setting; the program's own sets are limited as ever.
  bool RefusesBeyondLimits() const { return refusesBeyondLimits_; }
  void setRefusesBeyondLimits(bool refuses) { refusesBeyondLimits_ = refuses; }

  /// Result of the last limit application: 0 nothing changed, 1 `Value` set to `Max`,
  /// 2 set to `Min`.
  int LimitHit() const { return limitHit_; }
  /// The text box holds typing that is not committed yet.
  bool TextEdited() const { return textEdited_; }
  /// The same, for the commands that commit typing before they act.
  bool EntryPending() const override { return textEdited_; }
  /// Commits the typing as leaving the box does, with the same beep and reason when the
  /// box refuses the text or moves the number to a limit; nothing when nothing was typed.
  /// True when the box holds the number typed; false when the text is no number (it
  /// stays in the box, which keeps the focus), too large for the type, refused beyond
  /// the limits, or moved to a limit.
  bool CommitEntry() override;
  /// The user's decimal separator, as of the last commit or display.
  QString DecimalSeparator() const { return decimalSeparator_; }

  // --- State and appearance -------------------------------------------------------------

  /// A disabled box shows an empty text box.
  bool HideContentWhenDisabled() const { return hideContentWhenDisabled_; }
  void setHideContentWhenDisabled(bool hide);
  /// The box's own enabled state (QWidget::setEnabled sets it; a disabled parent does not
  /// change it).
  bool Enabled() const;
  /// A locked box shows its number and takes no typing; the spinner still steps.
  bool Locked() const { return locked_; }
  void setLocked(bool locked);

  /// Text box properties, forwarded. Alignment 0 left, 1 right, 2 centre; Appearance 0
  /// flat, 1 3D; BorderStyle 0 none, 1 single line; colours as 32-bit numbers
  /// (controls/ole_color.h), by default the system's window background 0x80000005 and
  /// window text 0x80000008; MousePointer 0 default, 1 arrow, 2 cross, 3 I-beam, 11
  /// hourglass, 12 no drop, 99 the picture `MouseIcon` ...
  int Alignment() const;
  void setAlignment(int alignment);
  int Appearance() const { return appearance_; }
  void setAppearance(int appearance) { appearance_ = appearance; }
  std::int32_t BackColor() const { return backColor_; }
  void setBackColor(std::int32_t color);
  int BorderStyle() const;
  void setBorderStyle(int style);
  QFont Font() const;
  bool FontBold() const;
  void setFontBold(bool on);
  bool FontItalic() const;
  void setFontItalic(bool on);
  QString FontName() const;
  void setFontName(const QString& name);
  double FontSize() const;
  void setFontSize(double points);
  bool FontStrikethru() const;
  void setFontStrikethru(bool on);
  bool FontUnderline() const;
  void setFontUnderline(bool on);
  std::int32_t ForeColor() const { return foreColor_; }
  void setForeColor(std::int32_t color);
  /// The selection is hidden while the box does not have the focus (always, read only).
  bool HideSelection() const { return true; }
  QPixmap MouseIcon() const { return mouseIcon_; }
  void setMouseIcon(const QPixmap& icon);
  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int pointer);
  /// The selected text; a set replaces the selection and marks the text as typed.
  QString SelText() const;
  void setSelText(const QString& text);
  int SelStart() const;
  void setSelStart(int start);
  int SelLength() const;
  void setSelLength(int length);

  /// The text box itself ("txtNumbox").
  QLineEdit* TextBox() const { return txt_; }

  // --- Saved settings -------------------------------------------------------------------

  /// Gives the box its saved settings: every key (matched without regard to case) that
  /// `settings` holds; a key it does not hold takes its default. Nothing is converted,
  /// limited or announced. An unknown key is reported on the debug output.
  void LoadSettings(const QVariantMap& settings);
  /// The settings that differ from their defaults, by key: what a copy of this box
  /// needs (newBox->LoadSettings(box->Settings())).
  QVariantMap Settings() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  /// After every commit of typed text (also when the number did not change), every step,
  /// every run-time set of a different `Value`, and every limit set that moved `Value`;
  /// always after the text box shows the new value.
  void Change();
  void Click();
  void DblClick();
  /// A key is released; by reference.
  void KeyUp(int& keyCode, int& shift);
  /// A character is typed (8 Backspace, 1-26 Ctrl+letter, else the character); set it to
  /// 0 to swallow it or to another character to type that one. Ctrl+X is passed as a copy
  /// and never cuts.
  void KeyPress(int& keyAscii);
  /// A key goes down; set the code to 0 to swallow the key. Shift+Delete and Delete are
  /// passed as copies; Shift+Delete never cuts.
  void KeyDown(int& keyCode, int& shift);
  void MouseDown(int button, int shift, float x, float y);
  void MouseUp(int button, int shift, float x, float y);
  void MouseMove(int button, int shift, float x, float y);
  /// A commit (or a step) had to move the number to a limit: `text` is the committed text
  /// (for a step, the number the step aimed at); `which` 0 when `Max` was applied, 1 when
  /// `Min` was.
  void LimitReach(QVariant& text, int& which);
  /// The text box got or lost the keyboard focus.
  void GotFocus();
  void LostFocus();

 protected:
  /// For UpDownNumBox: the default `Max` and the minimum size of the layout (twips).
  NumBox(QWidget* parent, double defaultMax, int minLayoutWidthTwips);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

  /// Puts the parts in place (only called when the box is large enough).
  virtual void LayoutParts();
  /// A key the spinner variant steps with; true when it was taken.
  virtual bool HandleStepKey(int keyCode, int shift);
  /// Called at every commit, right after the typed text's separators were replaced.
  virtual void CommitStarting() {}

  struct NumberField {
    const char* name;
    QVariant* value;
  };
  /// The numbers a type change converts, in order.
  virtual std::vector<NumberField> TypedNumbers();

  struct SettingKey {
    const char* name;
    QVariant defaultValue;  ///< invalid: the default is the widget's own (fonts, colours)
  };
  /// The saved settings in their write order, with their defaults.
  virtual std::vector<SettingKey> SettingKeys() const;
  /// The saved settings in their read order (NumericDataType first).
  virtual std::vector<const char*> ReadOrder() const;
  /// The default of a number key for the stored type.
  QVariant TypedDefault(double number) const;

  /// Commits the text in the box, typed or not; true when the box then holds the number
  /// typed (see CommitEntry).
  bool CommitText();
  /// Holds `number` as a tagged number of the box's type; a number beyond the type beeps
  /// and the held number stays as it was (false). Limits are not applied.
  bool HoldNumber(double number);
  void ApplyLimits();
  /// The limit `number`, held in the box's type, would pass: 0 none, 1 `Max`, 2 `Min`.
  int LimitPassed(double number) const;
  void AnnounceChange();
  void SelectAllText();
  void DisplayValue();
  /// The text the box shows for its value.
  QString DisplayText() const;
  /// Whether the box would hold `number`: within its type and, when on, its limits.
  bool Takes(double number) const;
  void UpdateDecimalSeparator();
  /// The box's size in twips reaches `minWidth` by 225.
  bool LargeEnoughForLayout() const;
  /// The limits the user is told of, lower then upper: none while the limits are off,
  /// nor a limit at the type's own extreme.
  std::pair<std::optional<double>, std::optional<double>> Bounds() const;
  /// A limit as the box shows it, with its unit unless told otherwise.
  QString LimitText(double limit, bool withUnit = true) const;
  /// The allowed range for a reason (" : de 150 à 450 mm"), empty without limits.
  QString RangeText() const;
  /// Shows why the typed value was refused or changed, at the text box.
  void ShowRefusal(const QString& reason);

  QLineEdit* txt_ = nullptr;
  QVariant value_;
  QVariant min_;
  QVariant max_;
  int type_ = 0;
  bool useMinMax_ = false;
  bool inverse_ = false;
  bool textEdited_ = false;
  int limitHit_ = 0;

 private:
  void storeNumericDataType(int type);
  void storeValue(const QVariant& value);
  QVariant storedMax() const { return max_; }
  void storeMax(const QVariant& value);
  QVariant storedMin() const { return min_; }
  void storeMin(const QVariant& value);
  bool storedUseMinMaxProperties() const { return useMinMax_; }
  void storeUseMinMaxProperties(bool on);
  void storeInverseMinMax(bool on) { inverse_ = on; }
  void storeValueFormat(const QString& pattern);
  void RedisplayIfVisible();
  bool HandleKeyPress(QKeyEvent* event);
  void HandleEnter();
  void HandleEscape();
  void HandleFocusOut(QFocusEvent* event);
  void EmitMouse(QMouseEvent* event, int kind);
  void ApplyColors();
  /// The names of TypedNumbers(), lower case.
  std::vector<QString> TypedNumberNames() const;
  [[noreturn]] void Raise(int number, const QString& detail = QString()) const;

  QString valueFormat_;
  QString unit_;
  QString unitSingular_;
  bool refusesBeyondLimits_ = false;
  QString decimalSeparator_;
  bool hideContentWhenDisabled_ = false;
  bool locked_ = false;
  int appearance_ = 1;
  std::int32_t backColor_ = kSysWindowBackground;
  std::int32_t foreColor_ = kSysWindowText;
  QPixmap mouseIcon_;
  int mousePointer_ = 0;
  int minLayoutWidthTwips_ = 90;
  double defaultMax_ = 10;
  QString shownText_;       ///< what the last display put in the text box
  /// The room the text box gives its text.
  mutable controls::TextRoom fit_;
  bool shownEnabled_ = true;
  bool inFocusOut_ = false;
  /// Set while LoadSettings stores the settings: the display and the colours, which
  /// several settings change, are brought up to date once, after them.
  bool holdingDisplay_ = false;
  bool displayHeld_ = false;
  bool colorsHeld_ = false;
  /// The box has the keyboard focus (or lent it to a context menu or another window): its
  /// selection is drawn. Otherwise the selection is kept but not shown.
  bool selectionShown_ = false;
};
