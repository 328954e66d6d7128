/*
 * Whole-file byte helpers for tests, names for the per-locale test instances, and a scope that
 * sets Qt's default locale and the C library's for one test.
 */
#include "text_test_support.h"

#include <QFile>

#include <clocale>

namespace text_test {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

std::string LocaleName(const ::testing::TestParamInfo<TestLocale>& info) {
  return info.param == TestLocale::C ? "C" : "French";
}

LocaleScope::LocaleScope(TestLocale locale) : previousQt_(QLocale()) {
  if (locale == TestLocale::French) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Falls back to the plain name when the UTF-8 one is missing; if both fail, the C library
    // locale is left unchanged.
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) std::setlocale(LC_ALL, "fr_FR");
  } else {
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
  }
}

LocaleScope::~LocaleScope() {
  QLocale::setDefault(previousQt_);
  std::setlocale(LC_ALL, "C");
}

}  // namespace text_test
