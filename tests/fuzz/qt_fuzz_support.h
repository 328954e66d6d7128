#pragma once
// What the fuzz targets of the application core share: messages answered without a
// window, Qt's own warnings kept quiet, and one scratch file per process.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include "core/storage/user_messages.h"

namespace fuzz {

/// Every message box the readers would show is answered OK at once.
inline void AnswerMessagesSilently() {
  setMessageHandler([](const MessageRequest&) { return MsgResult::Ok; });
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

/// A file of this process in the temporary folder, rewritten by each input.
inline const QString& ScratchFile() {
  static const QString path =
      QDir::tempPath() + QStringLiteral("/rouliere2-fuzz-%1.txt").arg(static_cast<qint64>(::getpid()));
  return path;
}

inline void WriteScratch(const QByteArray& bytes) {
  QFile file(ScratchFile());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(bytes);
}

}  // namespace fuzz
