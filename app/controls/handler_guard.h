#pragma once
// Event handlers of the controls run host code (the hosts' slots are called from inside
// them). An exception that left a Qt handler would end the program with every unsaved
// project, so each handler runs its work through GuardHandler, which reports the error
// to the user instead.

#include <exception>

#include <QString>

#include "base/error.h"
#include "core/storage/user_messages.h"

namespace controls {

template <class Work>
void GuardHandler(Work&& work) noexcept {
  try {
    work();
  } catch (const base::Error& e) {
    ShowMessage(FailureMessageText(ErrorDescriptionText(e), QString(), ErrorDetailsLine(e)), MsgButtons::Ok,
                MsgIcon::Critical);
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("Erreur inattendue : %1").arg(QString::fromLocal8Bit(e.what())),
                MsgButtons::Ok, MsgIcon::Critical);
  } catch (...) {
    ShowMessage(QStringLiteral("Erreur inattendue."), MsgButtons::Ok, MsgIcon::Critical);
  }
}

}  // namespace controls
