// Typed values and number texts, as the project and settings files write and read them:
// any text read with any type tag, under a French or the C locale; every number written
// reads back as the same number.

#include <QLocale>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <optional>

#include "base/error.h"
#include "core/storage/settings.h"
#include "core/model/typed_values.h"
#include "fuzz_input.h"
#include "qt_fuzz_support.h"

namespace {

const char* const kTags[] = {"INT", "LNG", "SNG", "DBL", "STR", "int", "Sng", "XYZ", ""};

bool IsNumber(const QVariant& v) {
  const int id = v.metaType().id();
  return id == QMetaType::Short || id == QMetaType::Int || id == QMetaType::Float || id == QMetaType::Double;
}

// A value written as text reads back, with its type's tag, as the same value.
void RoundTrip(const QVariant& value, const char* tag) {
  QString text;
  try {
    text = ValueToText(value);
  } catch (const base::Error&) {
    // Only an infinite or undefined number has no text.
    if (std::isfinite(value.toDouble())) fuzz::Fail("a finite number has no text", value.toDouble());
    return;
  }
  QVariant back;
  try {
    back = TextToValue(text, QString::fromLatin1(tag));
  } catch (const base::Error&) {
    fuzz::Fail("a written number does not read back", value.toDouble());
  }
  if (back != value) fuzz::Fail("a written number reads back as another", value.toDouble());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::AnswerMessagesSilently();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  QLocale::setDefault(in.Bool() ? QLocale(QLocale::French, QLocale::France) : QLocale::c());

  // Written values read back.
  const double number = in.Number();
  RoundTrip(QVariant::fromValue(number), "DBL");
  RoundTrip(QVariant::fromValue(fuzz::Input::ToSingle(number)), "SNG");
  RoundTrip(QVariant::fromValue(static_cast<short>(in.Int(-32768, 32767))), "INT");
  RoundTrip(QVariant::fromValue(static_cast<int>(in.Int(INT32_MIN, INT32_MAX))), "LNG");
  if (std::isfinite(number)) {
    const std::optional<double> back = IniTextToNumber(IniNumberText(number));
    if (!back || *back != number) fuzz::Fail("a settings number does not read back", number);
  }

  // Any text with any tag: a value, or the type-mismatch or overflow error.
  const char* tag = kTags[in.Int(0, sizeof kTags / sizeof kTags[0] - 1)];
  const QString text = QString::fromUtf8(in.Rest());
  try {
    const QVariant value = TextToValue(text, QString::fromLatin1(tag));
    if (IsNumber(value)) {
      if (!std::isfinite(value.toDouble())) fuzz::Fail("a text read as an infinite number");
      RoundTrip(value, tag);
    } else if (value.metaType().id() == QMetaType::QString && QString::fromLatin1(tag).toUpper() == "STR") {
      if (LfToCrLf(value.toString()) != value.toString()) fuzz::Fail("line ends made twice");
    }
  } catch (const base::Error& e) {
    if (e.Number() != base::errTypeMismatch && e.Number() != base::errOverflow) fuzz::Fail("unexpected error");
  }
  IniTextToNumber(text);
  return 0;
}
