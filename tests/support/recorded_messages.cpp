/*
 * Swaps in a handler that records each text and answers OK, then restores the previous handler on
 * destruction.
 */
#include "support/recorded_messages.h"

namespace test_support {

RecordedMessages::RecordedMessages()
    : previous_(setMessageHandler([this](const MessageRequest& m) {
        texts_ << m.text;
        return MsgResult::Ok;
      })) {}

RecordedMessages::~RecordedMessages() { setMessageHandler(previous_); }

}  // namespace test_support
