#pragma once
// Profile (INI) files: "[section]" lines open sections, "key=value" lines hold values.
//
// Reading follows the rules the program's files were written for: section and key names
// compare without regard to case, the first matching section and the first matching key
// in it win, values are trimmed and lose one pair of surrounding quotes. Files are read
// as UTF-8, or as Windows-1252 when they are not valid UTF-8, and written as UTF-8. No
// file is cached: every call reads the file again. An empty file name reads as missing
// and cannot be written.

#include <QString>
#include <QStringList>

#include <optional>

/// The value of `key` in `section`, or nothing when the file, section or key is missing.
/// A key line without "=" has no value (nothing); "key=" has the empty value.
std::optional<QString> ProfileValue(const QString& file, const QString& section, const QString& key);

/// The profile reader with a character buffer of `bufferSize`: the value cut to
/// bufferSize - 1 characters; `defaultValue` (cut the same way) when the key, section or
/// file is missing. A key present with an empty value gives the empty text.
QString ProfileGetString(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue, int bufferSize);

/// The value read as a whole number: optional sign then decimal digits, stopping at the
/// first other character (0 when there is no digit); `defaultValue` when the key is
/// missing or empty.
qint32 ProfileGetInt(const QString& file, const QString& section, const QString& key, qint32 defaultValue);

/// The names of every section, in file order (empty when the file is missing).
QStringList ProfileSectionNames(const QString& file);

/// The lines of the first section named `section`, as "key=value" (the raw trimmed
/// value) or the bare text of a line without "=", in file order; blank lines left out.
QStringList ProfileSectionLines(const QString& file, const QString& section);

/// The lines of a text file decoded as the profile reader does (UTF-8, else
/// Windows-1252), without their line ends; a final line end adds no empty line. Nothing
/// when the file cannot be read.
std::optional<QStringList> ReadTextFileLines(const QString& path);

/// Writes or replaces `key` in `section`, creating the section and the file when needed;
/// every other line of the file is kept as it was. False when the file name is empty or
/// the file cannot be written.
bool ProfileWriteString(const QString& file, const QString& section, const QString& key, const QString& value);
