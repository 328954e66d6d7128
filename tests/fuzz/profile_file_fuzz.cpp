// The profile-file layer (settings file, climate files) on any file content: the readers
// agree with each other, and a write followed by a read gives back what was written and
// leaves every other value of the file as it was.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "core/storage/profile_file.h"
#include "fuzz_input.h"
#include "qt_fuzz_support.h"

namespace {

QString Unquote(const QString& value) {
  if (value.size() >= 2) {
    const QChar q = value.front();
    if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q) return value.mid(1, value.size() - 2);
  }
  return value;
}

QString Text(fuzz::Input& in, std::size_t maxLength) { return QString::fromUtf8(in.Text(maxLength)); }

struct Entry {
  QString section;
  QString key;
  std::optional<QString> value;
};
using Values = std::map<std::pair<QString, QString>, Entry>;

// Every (section, key) of the file as the readers see it (up to a bound, for speed), each
// checked against its section's lines: the first line of a key decides its value.
Values ReadAll(const QString& file) {
  Values values;
  const QStringList sections = ProfileSectionNames(file);
  for (int s = 0; s < sections.size() && s < 16; ++s) {
    const QString& section = sections[s];
    const QStringList lines = ProfileSectionLines(file, section);
    QStringList seen;
    for (int l = 0; l < lines.size() && l < 32; ++l) {
      const qsizetype eq = lines[l].indexOf(QLatin1Char('='));
      const QString key = eq < 0 ? lines[l] : lines[l].left(eq);
      bool first = true;
      for (const QString& k : seen) first = first && k.compare(key, Qt::CaseInsensitive) != 0;
      if (!first) continue;
      seen << key;
      const std::optional<QString> expected =
          eq < 0 ? std::nullopt : std::optional<QString>(Unquote(lines[l].mid(eq + 1)));
      const std::optional<QString> read = ProfileValue(file, section, key);
      if (read != expected) fuzz::Fail("a key reads otherwise than its section lists it");
      values[{section.toCaseFolded(), key.toCaseFolded()}] = Entry{section, key, read};
    }
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::AnswerMessagesSilently();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const QString section = Text(in, 24);
  const QString key = Text(in, 24);
  const QString value = Text(in, 48);
  const int buffer = static_cast<int>(in.Int(-1, 300));
  fuzz::WriteScratch(QByteArray::fromStdString(in.Rest()));
  const QString& file = fuzz::ScratchFile();

  const Values before = ReadAll(file);
  ProfileGetString(file, section, key, QStringLiteral("défaut"), buffer);
  ProfileGetInt(file, section, key, -7);
  ReadTextFileLines(file);

  if (!ProfileWriteString(file, section, key, value)) return 0;
  // What was written reads back, trimmed and without one pair of quotes.
  if (ProfileValue(file, section, key) != std::optional<QString>(Unquote(value.trimmed()))) {
    fuzz::Fail("a written value does not read back");
  }
  // Nothing else changed.
  const std::pair<QString, QString> written{section.trimmed().toCaseFolded(), key.trimmed().toCaseFolded()};
  for (const auto& [name, entry] : before) {
    if (name == written) continue;
    if (ProfileValue(file, entry.section, entry.key) != entry.value) {
      fuzz::Fail("a write changed another value of the file");
    }
  }
  ReadAll(file);
  return 0;
}
