#pragma once
// Message boxes shown by the core's helpers go through one handler, so that tests can
// record them and answer them instead of blocking on a modal window.

#include <QString>

#include <exception>
#include <functional>
#include <optional>

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRequest {
  QString text;
  QString title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
  /// The button that Enter presses; nothing leaves the box's own choice (the first).
  std::optional<MsgResult> defaultButton;
};

using MessageHandler = std::function<MsgResult(const MessageRequest&)>;

/// Shows a modal message box through the current handler and returns the button pressed.
/// `defaultButton` is the one Enter presses (a question whose safe answer is No or Cancel).
MsgResult ShowMessage(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None, const QString& title = QString(),
                      std::optional<MsgResult> defaultButton = std::nullopt);

/// The text as the message box shows it: the program's texts break their lines with CR
/// LF or a lone CR, as message boxes always have; Qt breaks them at LF only.
QString MessageDisplayText(const QString& text);

/// Installs a handler (an empty function restores the QMessageBox one). Returns the
/// previous handler.
MessageHandler setMessageHandler(MessageHandler handler);

/// The platform's beep, through one handler so that tests can count the beeps.
void Beep();
using BeepHandler = std::function<void()>;
/// Installs a beep handler (an empty function restores the platform's). Returns the
/// previous handler.
BeepHandler setBeepHandler(BeepHandler handler);

/// The text of an error for the user: the program's own errors carry a French
/// description; the platform's run-time errors (5, 6, 9, 11, 13) get their French text.
/// The error's number follows in parentheses.
QString ErrorDescriptionText(const std::exception& error);

/// For Qt slots and event handlers, which no exception may leave (it would end the
/// program with every unsaved project): runs `body`; an error it raises is shown with the
/// critical icon, `what` (what could not be done) then the error's text. Returns false
/// when an error was shown.
bool ReportErrors(const QString& what, const std::function<void()>& body);
