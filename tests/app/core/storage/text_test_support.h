#pragma once
// Shared pieces of the settings and text tests: a scratch folder, file writing and the
// two locales every locale-sensitive test runs under.

#include <QByteArray>
#include <QDir>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "support/qt_print.h"

namespace text_test {

void WriteBytes(const QString& path, const QByteArray& bytes);

QByteArray ReadBytes(const QString& path);

/// A test with its own empty folder.
class ScratchTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

/// The locales under which number texts must stay the same.
enum class TestLocale { C, French };

std::string LocaleName(const ::testing::TestParamInfo<TestLocale>& info);

/// Switches the program's locale (Qt's default and, when the system has it, the C
/// library's) for one test and restores it afterwards.
class LocaleScope {
 public:
  explicit LocaleScope(TestLocale locale);
  ~LocaleScope();

 private:
  QLocale previousQt_;
};

/// A scratch-folder test run once per locale.
class LocaleTest : public ::testing::TestWithParam<TestLocale> {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
  LocaleScope scope_{GetParam()};
};

}  // namespace text_test
