#pragma once
// A report database of its own for each test, in a temporary user folder, and a project's
// report written straight into every table, as the project editor and the panels would.

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/startup/startup.h"
#include "core/storage/user_messages.h"
#include "report/report_database.h"

namespace test_report {

/// A single widened to a double, as the layer objects' values reach the database.
inline QVariant Sng(float value) { return QVariant(static_cast<double>(value)); }

using Row = std::vector<std::pair<const char*, QVariant>>;

/// Appends one row to `table`.
void Insert(const core::Connection& conn, const char* table, const Row& row);

/// A chart-like picture: axes and a curve on white.
QImage Chart(QColor curve);

/// Runs a program of poppler-utils (no shell) and returns its standard output.
QString Run(const QString& program, const QStringList& arguments);

/// Every unit the report prints after a value: those of the template (its formats, the
/// text after its values, its column headers) and those of the texts the program writes
/// into the report database (the frost protection's calculation, the frost simulation's
/// surface index and gradient, the cost units of the materials); with the parts they are
/// made of (« jours », « $ », « ÉCAS ») and the kPa of the panels' notes, so that none of
/// them goes unseen should a value come to print it alone.
const QStringList& ReportUnits();

/// The lines of a report's text (pdftotext -layout) where a value left blank kept what
/// goes with it: a unit right after a label's colon or an equals sign (« Fiabilité (R) :
/// % »), parentheses with nothing in them or nothing after their own colon (« (appliqué
/// : ) »), a separator alone after a label (« Facteurs n (gel, dégel) : , »). A unit in
/// parentheses is a column's header, not a value's: it is not looked for.
QStringList LoneUnits(const QString& text);

/// A temporary user data folder (so Rpt/ is the test's own), the delivered template read
/// from the sources, and the messages recorded instead of shown.
class ReportFixture : public ::testing::Test {
 protected:
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  ReportFixture();
  ~ReportFixture() override;

  void SetUp() override;
  void TearDown() override;

  /// The working report database, made from the schema.
  core::Connection Open() { return report::OpenReportDatabase(); }

  /// A highway project with every module on: rows in every report table, every section
  /// flag set, and the two chart pictures.
  void FillProject();

  static void SetFlag(const core::Connection& conn, const char* flag, bool on);

  QTemporaryDir dir_;
  std::vector<MessageRequest> messages_;
  MessageHandler previousHandler_;
};

}  // namespace test_report
