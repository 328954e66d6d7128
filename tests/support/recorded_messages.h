#pragma once
// The messages the program shows while the recorder lives, each answered with OK.

#include <QString>
#include <QStringList>

#include "core/storage/user_messages.h"

namespace test_support {

class RecordedMessages {
 public:
  RecordedMessages();
  ~RecordedMessages();
  RecordedMessages(const RecordedMessages&) = delete;
  RecordedMessages& operator=(const RecordedMessages&) = delete;

  const QStringList& Texts() const { return texts_; }
  QString All() const { return texts_.join(QStringLiteral(" | ")); }
  bool Empty() const { return texts_.isEmpty(); }
  void Clear() { texts_.clear(); }
  void Add(const QString& text) { texts_ << text; }

 private:
  QStringList texts_;
  MessageHandler previous_;
};

}  // namespace test_support
