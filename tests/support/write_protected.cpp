#include "support/write_protected.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace test_support {

WriteProtected::WriteProtected(QString path) : path_(std::move(path)), permissions_(QFile::permissions(path_)) {
  constexpr QFileDevice::Permissions kWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  EXPECT_TRUE(QFile::setPermissions(path_, permissions_ & ~kWrite)) << path_.toStdString();
  if (Capabilities(false)) {
    dropped_ = (data_[0].effective & kOverride) != 0;
    data_[0].effective &= ~kOverride;
    EXPECT_TRUE(Capabilities(true)) << "the power to write past permissions could not be given up";
  }
}

WriteProtected::~WriteProtected() {
  if (dropped_) {
    data_[0].effective |= kOverride;
    Capabilities(true);
  }
  QFile::setPermissions(path_, permissions_);
}

bool WriteProtected::Capabilities(bool set) {
  header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(set ? SYS_capset : SYS_capget, &header_, data_) == 0;
}

}  // namespace test_support
