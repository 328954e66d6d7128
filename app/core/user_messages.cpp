#include "core/user_messages.h"

#include "core/globals.h"

#include "base/error.h"

#include <QApplication>
#include <QMessageBox>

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

MsgResult ShowMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                      std::optional<MsgResult> defaultButton) {
  const MessageRequest request{text, title.isEmpty() ? ProgramTitle() : title, buttons, icon, defaultButton};
  return Handler() ? Handler()(request) : ShowQtMessage(request);
}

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
  if (!e) return QString::fromUtf8(error.what());
  QString text;
  switch (e->Number()) {
    case base::errInvalidArgument: text = QStringLiteral("Appel de procédure ou argument incorrect"); break;
    case base::errOverflow: text = QStringLiteral("Dépassement de capacité"); break;
    case base::errSubscript: text = QStringLiteral("L'indice n'appartient pas à la sélection"); break;
    case base::errDivisionByZero: text = QStringLiteral("Division par zéro"); break;
    case base::errTypeMismatch: text = QStringLiteral("Type incompatible"); break;
    default: text = QString::fromStdString(e->Description()).trimmed(); break;
  }
  return QStringLiteral("%1 (erreur %2)").arg(text).arg(e->Number());
}

bool ReportErrors(const QString& what, const std::function<void()>& body) {
  QString detail;
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    detail = ErrorDescriptionText(e);
  } catch (...) {
    detail = QStringLiteral("Erreur inattendue");
  }
  ShowMessage(what + QStringLiteral("\n\n") + detail, MsgButtons::Ok, MsgIcon::Critical);
  return false;
}
