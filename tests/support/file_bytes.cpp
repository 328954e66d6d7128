/*
 * Reads and writes whole files under test expectations, and finds the first line where two byte
 * arrays part.
 */
#include "support/file_bytes.h"

#include <QFile>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>

namespace test_support {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  // EXPECT rather than ASSERT, as a function returning a value cannot use ASSERT; a file that does
  // not open gives empty bytes.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

QString FirstDifference(const QByteArray& a, const QByteArray& b) {
  if (a == b) return QString();
  const QList<QByteArray> la = a.split('\n');
  const QList<QByteArray> lb = b.split('\n');
  for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
    const QByteArray x = i < la.size() ? la[i] : QByteArray("<end>");
    const QByteArray y = i < lb.size() ? lb[i] : QByteArray("<end>");
    if (x == y) continue;
    qsizetype at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
    // First difference at byte 100: both lines are shown from byte 20, at most 240 bytes of each.
    const qsizetype from = std::max<qsizetype>(0, at - 80);
    return QStringLiteral("line %1:\n  %2\n  %3")
        .arg(i + 1)
        .arg(QString::fromUtf8(x.mid(from, 240)), QString::fromUtf8(y.mid(from, 240)));
  }
  return QStringLiteral("same lines, different bytes");
}

}  // namespace test_support
