#pragma once
// A settings file of its own in a temporary folder for each test of a window.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/storage/globals.h"

class SettingsFixture : public ::testing::Test {
 protected:
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  SettingsFixture();
  ~SettingsFixture() override;

  void SetUp() override;
  void TearDown() override;

  void WriteIni(const QByteArray& text);

  QTemporaryDir dir_;
  QString ini_;
};
