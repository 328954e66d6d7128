#pragma once
// Shared pieces of the settings and text tests: a scratch folder, file writing and the
// two locales every locale-sensitive test runs under.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/qt_print.h"

namespace text_test {

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

/// A test with its own empty folder.
class ScratchTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

/// The locales under which number texts must stay the same.
enum class TestLocale { C, French };

inline std::string LocaleName(const ::testing::TestParamInfo<TestLocale>& info) {
  return info.param == TestLocale::C ? "C" : "French";
}

/// Switches the program's locale (Qt's default and, when the system has it, the C
/// library's) for one test and restores it afterwards.
class LocaleScope {
 public:
  explicit LocaleScope(TestLocale locale) : previousQt_(QLocale()) {
    if (locale == TestLocale::French) {
      QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
      if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) std::setlocale(LC_ALL, "fr_FR");
    } else {
      QLocale::setDefault(QLocale::c());
      std::setlocale(LC_ALL, "C");
    }
  }
  ~LocaleScope() {
    QLocale::setDefault(previousQt_);
    std::setlocale(LC_ALL, "C");
  }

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
