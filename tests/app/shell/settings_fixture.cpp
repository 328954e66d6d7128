#include "settings_fixture.h"

#include <QFile>

SettingsFixture::SettingsFixture() = default;
SettingsFixture::~SettingsFixture() = default;

void SettingsFixture::SetUp() {
  ini_ = dir_.path() + "/ROULIERE2.ini";
  setSettingsFilePath(ini_);
}

void SettingsFixture::TearDown() { setSettingsFilePath(QString()); }

void SettingsFixture::WriteIni(const QByteArray& text) {
  QFile f(ini_);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}
