#pragma once
// A file dialog that answers from a list, for windows that ask the user for a file: each
// answer is a path, or nothing for a cancelled dialog; what was asked is kept.

#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "core/storage/globals.h"

namespace test_support {

class ScriptedFiles : public FileDialogService {
 public:
  std::optional<QString> ShowOpen(const OpenFileRequest& request) override;
  std::deque<std::optional<QString>> answers;
  std::vector<OpenFileRequest> asked;
};

}  // namespace test_support
