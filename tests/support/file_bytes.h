#pragma once
// A file's bytes, read and written whole, and where two of them part: the tests that save a
// project and open it again compare files byte for byte.

#include <QByteArray>
#include <QString>

namespace test_support {

QByteArray Bytes(const QString& path);

void WriteBytes(const QString& path, const QByteArray& bytes);

/// The first line where `a` and `b` differ, both shown from a little before the first
/// byte that differs; empty when they are the same.
QString FirstDifference(const QByteArray& a, const QByteArray& b);

}  // namespace test_support
