#pragma once
// A file or a folder that the program cannot write, as a user without the right to write
// it meets it: its write permissions are taken away while the object lives, then given
// back.
//
// Permissions do not stop root, and the tests may run as root: for the same time, this
// thread gives up root's power to write past them (CAP_DAC_OVERRIDE), keeping it in its
// permitted set to take it back at the end. Capabilities belong to a thread, and the
// program opens its files on the thread of the test: other threads keep theirs.

#include <QFileDevice>
#include <QString>

#include <linux/capability.h>

#include <cstdint>

namespace test_support {

class WriteProtected {
 public:
  explicit WriteProtected(QString path);
  ~WriteProtected();
  WriteProtected(const WriteProtected&) = delete;
  WriteProtected& operator=(const WriteProtected&) = delete;

 private:
  static constexpr std::uint32_t kOverride = 1u << CAP_DAC_OVERRIDE;

  // Reads (set false) or sets (true) this thread's capabilities; false when refused.
  bool Capabilities(bool set);

  QString path_;
  QFileDevice::Permissions permissions_;
  __user_cap_header_struct header_{};
  __user_cap_data_struct data_[2]{};
  bool dropped_ = false;
};

}  // namespace test_support
