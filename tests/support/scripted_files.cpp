/*
 * Answers each open-file request from the front of a queue and records every request. An empty
 * queue answers as a cancelled dialog.
 */
#include "support/scripted_files.h"

namespace test_support {

std::optional<QString> ScriptedFiles::ShowOpen(const OpenFileRequest& request) {
  asked.push_back(request);
  if (answers.empty()) return std::nullopt;
  const auto answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace test_support
