#pragma once
// Message boxes shown by the core's helpers go through one handler, so that tests can
// record them and answer them instead of blocking on a modal window.

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "base/error.h"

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

/// The text of an error for the user, in French: the program's own errors carry a French
/// description; the calculation libraries' refusals (core/storage/engine_texts.h) and the
/// platform's run-time errors (base::PlatformError) get their French text. Neither the
/// error's source nor its number is part of it (see ErrorDetailsLine).
QString ErrorDescriptionText(const std::exception& error);

/// The last line of a message about an error, for whoever looks into the failure: the
/// error's source and number, "Détails : frmProject, erreur -2147467259". Empty for an
/// error that carries neither.
QString ErrorDetailsLine(const std::exception& error);

/// The error that stopped a calculation (base::CalcFault), in the user's words as
/// ErrorDescriptionText gives them.
QString FaultDescriptionText(const base::CalcFault& fault);

/// A message about a failure as the user reads it: the French reason first, then what
/// follows from it (`outcome`, may be empty), then the details line (may be empty), each
/// part separated from the next by an empty line.
QString FailureMessageText(const QString& reason, const QString& outcome, const QString& details);

/// A number as a message shows it, in the user's locale (decimal separator, grouped
/// thousands): the fewest significant digits that read back to `value`, but never fewer
/// than `precision` before the exponent form takes over ("1 000 000", "1E+07" at 7;
/// "1 234,5679"; "0,30000000000000004"). Two different numbers never read alike, which a
/// refusal that names the value read and the one it should have been relies on.
QString UserNumber(double value, int precision = 7);

/// A single as a message shows it: the fewest digits that read back to the same single
/// ("15,369121"), otherwise as UserNumber.
QString UserSingle(float value);

/// For Qt slots and event handlers, which no exception may leave (it would end the
/// program with every unsaved project): runs `body`; an error it raises is shown with the
/// critical icon, `what` (what could not be done), the error's text, then its details
/// line. Returns false when an error was shown.
bool ReportErrors(const QString& what, const std::function<void()>& body);

/// While it lives, the message boxes that only inform (an OK button alone) are held
/// instead of shown; questions are still asked at once. A task made of several steps
/// that may each say why they failed (a project file read section by section) gathers
/// them so that the user gets one box for one failure. What is still held when the
/// scope ends is shown then, in order. Scopes nest: an inner one hands what it still
/// holds to the outer one.
class HeldMessages {
 public:
  HeldMessages();
  ~HeldMessages();
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  /// Takes the messages held so far: they will not be shown.
  std::vector<MessageRequest> Take();

 private:
  friend MsgResult ShowMessage(const QString&, MsgButtons, MsgIcon, const QString&, std::optional<MsgResult>);
  HeldMessages* outer_ = nullptr;
  std::vector<MessageRequest> held_;
};
