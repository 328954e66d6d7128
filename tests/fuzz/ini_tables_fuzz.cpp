// The INI tools that read climate files, on any file content and any table symbols:
// sections, keys, vectors and tables. A reader may refuse a file with its error; it may
// not crash, hang or read outside what it was given.

#include <QString>
#include <QStringList>

#include <cstdint>

#include "base/error.h"
#include "core/storage/ini_file_tools.h"
#include "fuzz_input.h"
#include "qt_fuzz_support.h"

namespace {

QString Text(fuzz::Input& in, std::size_t maxLength) { return QString::fromUtf8(in.Text(maxLength)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::AnswerMessagesSilently();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  g_INIFileTools tools;
  // Mostly the usual symbols of a climate file, sometimes others.
  if (in.Bool()) tools.setSymbolsDelimiters(Text(in, 3));
  if (in.Bool()) tools.setSymbolsBeginOfTable(Text(in, 2));
  if (in.Bool()) tools.setSymbolsEndOfTable(Text(in, 3));
  if (in.Bool()) tools.setSymbolsIgnoreComment(Text(in, 2));
  try {
    if (in.Bool()) tools.setNbSpacesAsTab(Text(in, 6));
  } catch (const base::Error&) {
  }
  const QString section = Text(in, 16);
  const QString name = Text(in, 16);
  const QString line = Text(in, 64);
  const QString delimiters = Text(in, 3);
  const auto width = static_cast<qint16>(in.Int(-2, 8));
  fuzz::WriteScratch(QByteArray::fromStdString(in.Rest()));
  const QString& file = fuzz::ScratchFile();

  g_INIFileTools::Split2(line, delimiters, width);
  try {
    tools.LoadString(section, name, QStringLiteral("défaut"), file);
    tools.LoadInteger(section, name, -1, file);
    tools.LoadHVector(section, name, QStringLiteral("a\tb"), file);
    const QString sections = tools.ListSections(file, QStringLiteral(";"));
    tools.ListVariables(section, file, QStringLiteral(";"));
    for (const QString& s : sections.split(QLatin1Char(';')).mid(0, 4)) {
      const TextTable table = tools.LoadTable(s, name, file);
      // Every cell the table says it has can be read.
      for (int c = 0; c < table.ColumnCount(); ++c) {
        for (int r = 0; r < table.RowCount(); ++r) table.Cell(c, r);
      }
    }
    tools.LoadTable(section, name, file);
  } catch (const base::Error&) {
    // A file the tools refuse.
  }
  return 0;
}
