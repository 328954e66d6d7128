/*
 * Routes the core's message boxes through ShowMessage. While a HeldMessages scope is open, OK-only
 * boxes are queued in the innermost scope; others go to the installed handler or, when none is
 * set, to a modal QMessageBox. The rest turns exceptions and calculation faults into French text,
 * joins reasons into failure messages and formats numbers in the user's locale.
 */
#include "core/storage/user_messages.h"

#include "core/storage/engine_texts.h"
#include "core/storage/globals.h"

#include "base/error.h"
#include "base/single.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

MsgResult ShowQtMessage(const MessageRequest& request) {
  QMessageBox box;
  box.setText(MessageDisplayText(request.text));
  box.setWindowTitle(request.title);
  switch (request.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (request.buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  if (request.defaultButton) {
    switch (*request.defaultButton) {
      case MsgResult::Ok: box.setDefaultButton(QMessageBox::Ok); break;
      case MsgResult::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
      case MsgResult::Yes: box.setDefaultButton(QMessageBox::Yes); break;
      case MsgResult::No: box.setDefaultButton(QMessageBox::No); break;
    }
  }
  // Any result other than Yes, No or Cancel, including Ok, is returned as Ok.
  switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return MsgResult::Ok;
  }
}

}  // namespace

QString MessageDisplayText(const QString& text) {
  QString shown = text;
  // CR LF is replaced before a lone CR; the other order would turn "a\r\nb" into two line breaks.
  // "a\r\nb\rc" gives "a\nb\nc".
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

namespace {

MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

}  // namespace

namespace {

// The innermost open HeldMessages, or null when none is open; each scope saves the previous one in
// outer_ and restores it when it ends.
HeldMessages*& Holder() {
  static HeldMessages* holder = nullptr;
  return holder;
}

}  // namespace

MsgResult ShowMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                      std::optional<MsgResult> defaultButton) {
  const MessageRequest request{text, title.isEmpty() ? ProgramTitle() : title, buttons, icon, defaultButton};
  // Only OK-only requests are held, since their answer is known to be Ok; questions must reach the
  // user at once to get an answer.
  if (Holder() && buttons == MsgButtons::Ok) {
    Holder()->held_.push_back(request);
    return MsgResult::Ok;
  }
  return Handler() ? Handler()(request) : ShowQtMessage(request);
}

HeldMessages::HeldMessages() : outer_(Holder()) { Holder() = this; }

HeldMessages::~HeldMessages() {
  // The scope is unlinked before replaying, so each held request is held again by the outer scope,
  // if any, or shown; otherwise it would be pushed back onto held_ while the loop reads it.
  Holder() = outer_;
  for (const MessageRequest& m : held_) {
    try {
      ShowMessage(m.text, m.buttons, m.icon, m.title, m.defaultButton);
    } catch (...) {
      // A destructor lets nothing out; a box that cannot be shown is lost.
    }
  }
}

std::vector<MessageRequest> HeldMessages::Take() { return std::exchange(held_, {}); }

MessageHandler setMessageHandler(MessageHandler handler) {
  MessageHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

namespace {

BeepHandler& BeepHandlerRef() {
  static BeepHandler handler;
  return handler;
}

}  // namespace

void Beep() {
  if (BeepHandlerRef()) BeepHandlerRef()();
  else QApplication::beep();
}

BeepHandler setBeepHandler(BeepHandler handler) {
  BeepHandler previous = std::move(BeepHandlerRef());
  BeepHandlerRef() = std::move(handler);
  return previous;
}

QString ErrorDescriptionText(const std::exception& error) {
  const auto* e = dynamic_cast<const base::Error*>(&error);
  // An exception other than base::Error keeps its what() text, trimmed.
  if (!e) return QString::fromUtf8(error.what()).trimmed();
  // A calculation library's refusal, in the words of its interface, some of them English.
  if (const std::optional<QString> engine = EngineErrorText(*e)) return *engine;
  // A run-time error told in the program's own words keeps them; the platform's standard
  // English text gets its French one.
  const std::string& description = e->Description();
  // An empty description, or one equal to the platform's text for the number, is replaced by the
  // French text of the numbers below; other numbers keep their description.
  const bool standard = description.empty() || description == base::PlatformDescription(e->Number());
  if (!standard) return QString::fromStdString(description).trimmed();
  switch (e->Number()) {
    case base::errInvalidArgument: return QStringLiteral("Appel de procédure ou argument incorrect");
    case base::errOverflow: return QStringLiteral("Dépassement de capacité");
    case base::errSubscript: return QStringLiteral("L'indice n'appartient pas à la sélection");
    case base::errDivisionByZero: return QStringLiteral("Division par zéro");
    case base::errTypeMismatch: return QStringLiteral("Type incompatible");
    default: return QString::fromStdString(e->Description()).trimmed();
  }
}

QString FaultDescriptionText(const base::CalcFault& fault) {
  // A value a layer refused as it was derived, in the engines' words "Paramètre matériau
  // invalide: n(5) = -50.42857": the sentence the fault is told in names the layer by its
  // row already, and its other numbers are in the user's locale.
  static const QRegularExpression refused(
      QStringLiteral("^(Paramètre matériau invalide):\\s*(\\w+)\\(\\d+\\) = (\\S+)(.*)$"));
  // For "Paramètre matériau invalide: n(5) = -50.42857" the captures are the sentence, "n",
  // "-50.42857" and an empty rest. The row "(5)" is dropped, and the result reads "Paramètre
  // matériau invalide : n = " followed by the value in the user's locale.
  const QRegularExpressionMatch m = refused.match(QString::fromStdString(fault.description).trimmed());
  if (m.hasMatch()) {
    float value = 0.0f;
    const std::string number = m.captured(3).toStdString();
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number is rewritten only when from_chars reads all of it as a float; otherwise its text
    // is kept as found.
    const bool read = error == std::errc() && end == number.data() + number.size();
    return QStringLiteral("%1 : %2 = %3%4")
        .arg(m.captured(1), m.captured(2), read ? UserSingle(value) : m.captured(3), m.captured(4));
  }
  return ErrorDescriptionText(base::Error(fault.number, std::string(), fault.description));
}

QString ErrorDetailsLine(const std::exception& error) {
  const auto* e = dynamic_cast<const base::Error*>(&error);
  if (!e) return QString();
  const QString source = QString::fromStdString(e->Source()).trimmed();
  const QString number = QStringLiteral("erreur %1").arg(e->Number());
  // Number 5 with source "frm" gives "Détails : frm, erreur 5"; with no source it gives "Détails :
  // erreur 5".
  return QStringLiteral("Détails : ") + (source.isEmpty() ? number : source + QStringLiteral(", ") + number);
}

QString FailureMessageText(const QString& reason, const QString& outcome, const QString& details) {
  QStringList parts;
  // Empty parts are skipped, so ("A", "", "D") gives "A", an empty line, then "D".
  for (const QString& part : {reason, outcome, details})
    if (!part.isEmpty()) parts << part;
  return parts.join(QStringLiteral("\n\n"));
}

QString UserNumber(double value, int precision) {
  if (!std::isfinite(value) || value == 0.0) return QLocale().toString(value, 'g', precision);
  // The shortest digits that read back to the value: "d.ddde+XX", sign aside.
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  int digits = 0;
  // Counts the digits of the shortest scientific text, leaving out the sign, the point and the
  // exponent. 0.1 + 0.2 prints "3.0000000000000004e-01", 17 digits, so 'g' runs at 17; 1e6 prints
  // "1e+06", 1 digit, so 'g' runs at the default 7.
  for (const char* c = buffer; c != written.ptr && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') ++digits;
  // Rounded to at least as many digits, the value gives back exactly those digits.
  return QLocale().toString(value, 'g', std::max(digits, precision));
}

QString UserSingle(float value) { return UserNumber(base::ShortestDouble(value)); }

bool ReportErrors(const QString& what, const std::function<void()>& body) {
  QString reason;
  QString details;
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    reason = ErrorDescriptionText(e);
    details = ErrorDetailsLine(e);
  } catch (...) {
    reason = QStringLiteral("Erreur inattendue");
  }
  // Sent with an OK button alone, so inside a HeldMessages scope this box is held like any other
  // that only informs; an exception not derived from std::exception gives "Erreur inattendue" and
  // no details line.
  ShowMessage(FailureMessageText(what, reason, details), MsgButtons::Ok, MsgIcon::Critical);
  return false;
}
