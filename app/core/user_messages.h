#pragma once
// Message boxes shown by the core's helpers go through one handler, so that tests can
// record them and answer them instead of blocking on a modal window.

#include <QString>

#include <functional>

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRequest {
  QString text;
  QString title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
};

using MessageHandler = std::function<MsgResult(const MessageRequest&)>;

/// Shows a modal message box through the current handler and returns the button pressed.
MsgResult ShowMessage(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None, const QString& title = QString());

/// Installs a handler (an empty function restores the QMessageBox one). Returns the
/// previous handler.
MessageHandler setMessageHandler(MessageHandler handler);
