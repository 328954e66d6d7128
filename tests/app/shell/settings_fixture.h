#pragma once
// A settings file of its own in a temporary folder for each test of a window.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/storage/globals.h"

class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = dir_.path() + "/ROULIERE2.ini";
    setSettingsFilePath(ini_);
  }
  void TearDown() override { setSettingsFilePath(QString()); }

  void WriteIni(const QByteArray& text) {
    QFile f(ini_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  QTemporaryDir dir_;
  QString ini_;
};
