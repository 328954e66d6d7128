/*
 * Splits and rebuilds paths, treating "\" and "/" both as separators, and finds files on disk.
 * When a Windows-style path does not exist as written, FileExists, LongPathName, ResolvePathCase
 * and SearchFileInTree try it again in its LocalPath form. ResolvePathCase walks the path one
 * piece at a time, listing each folder to find its spelling. BrowseForFile asks for a file through
 * SharedFileDialog() and repeats the same request until the name fits.
 */
#include "core/storage/file_names.h"

#include "core/storage/globals.h"
#include "core/storage/user_messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

}  // namespace

QString BrowseForFile(const QString& Filter, QString& InitDir, const QString& FileName, const QString& DialogTitle,
                      bool CancelError, bool CheckName) {
  if (InitDir.compare(QLatin1String("APPDIR"), Qt::CaseInsensitive) == 0) InitDir = ProgramFolder();
  // Filter index 1 selects the first description/pattern pair, because the dialog service
  // subtracts one.
  const OpenFileRequest request{DialogTitle, Filter, 1, InitDir, FileName};
  // Both cancel exits, first dialog or a repeated one, give this same value.
  const QString cancelled = CancelError ? QString() : FileName;
  try {
    auto chosen = SharedFileDialog()->ShowOpen(request);
    if (!chosen) return cancelled;
    // The comparison trims and ignores case, so FileName "ROULIERE2.db" accepts "/x/rouliere2.DB"
    // but refuses "/x/other.db".
    while (CheckName && !chosen->trimmed().endsWith(FileName, Qt::CaseInsensitive)) {
      ShowMessage(QStringLiteral("Le nom du fichier est différent de ") + FileName, MsgButtons::Ok, MsgIcon::None,
                  ProgramTitle());
      chosen = SharedFileDialog()->ShowOpen(request);
      if (!chosen) return cancelled;
    }
    return *chosen;
  } catch (...) {
    return QString();
  }
}

QString LocalPath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

QString ResolvePathCase(const QString& path) {
  if (path.isEmpty() || QFileInfo::exists(path)) return path;
  const QString local = LocalPath(path);
  if (QFileInfo::exists(local)) return local;
  // An absolute path is walked from "/" and a relative one from ".". The result of a relative path
  // gets no "./" in front.
  const bool absolute = local.startsWith(QLatin1Char('/'));
  QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
  QString result = absolute ? QStringLiteral("/") : QString();
  for (const QString& part : local.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    QString match;
    const QDir dir(current);
    // ".", ".." and pieces already spelt as on disk need no folder listing.
    if (part == QLatin1String(".") || part == QLatin1String("..") || dir.exists(part)) {
      match = part;
    } else {
      // Hidden and system entries are listed too, so names that begin with a dot can match.
      const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      for (const QString& entry : entries) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
          match = entry;
          break;
        }
      }
      // One piece with no match makes the whole answer the original path, not its "/" form.
      if (match.isEmpty()) return path;
    }
    current = dir.filePath(match);
    // A "/" is added only between pieces: "/" + "data" gives "/data", then "/data" + "/" +
    // "Rouliere2.db".
    result += (result.isEmpty() || result.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + match;
  }
  return result;
}

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (info.exists()) return !info.isDir();
  // Only a path that holds "\" gets the second try.
  if (!path.contains(QLatin1Char('\\'))) return false;
  const QFileInfo local(LocalPath(path));
  return local.exists() && !local.isDir();
}

QString FileNameOfPath(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (IsSeparator(path[i])) return path.mid(i + 1);
  return path;
}

QString BaseNameOfPath(const QString& path, bool keepFolder) {
  if (keepFolder) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
      if (path[i] == QLatin1Char('.')) return path.left(i);
      // Meeting a separator or drive colon before any dot means there is no extension, so
      // "C:\a.b\c" stays whole.
      if (IsSeparator(path[i]) || path[i] == QLatin1Char(':')) return path;
    }
    return path;
  }
  QString name = path;
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    if (IsSeparator(path[i]) || path[i] == QLatin1Char(':')) {
      name = path.mid(i + 1);
      break;
    }
  }
  // Only the last extension goes: "a.tar.gz" gives "a.tar".
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 ? name.left(dot) : name;
}

QString FolderOfPath(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    if (IsSeparator(path[i])) return path.left(i);
    // A drive colon met before any separator keeps the colon: "C:file.txt" gives "C:".
    if (path[i] == QLatin1Char(':')) return path.left(i + 1);
  }
  return QString();
}

QString ShortenPath(const QString& path, qint32 maxLen) {
  if (path.size() <= maxLen) return path;
  QChar separator = QLatin1Char('\\');
  for (const QChar c : path) {
    if (IsSeparator(c)) {
      // The first separator found is the one used to rejoin the pieces.
      separator = c;
      break;
    }
  }
  QStringList pieces;
  QString piece;
  for (const QChar c : path) {
    if (IsSeparator(c)) {
      pieces << piece;
      piece.clear();
    } else {
      piece += c;
    }
  }
  pieces << piece;
  // With fewer than three pieces there is no middle folder to replace.
  if (pieces.size() < 3) return path;
  QString joined = path;
  // The replacements accumulate from the left. For "/home/user/projets/f.txt" with maxLen 20, the
  // steps give 23, then 22, then 18 characters, so "/.../.../.../f.txt" is returned. If no step
  // fits, the path with every middle piece replaced comes back, even though it is longer than
  // maxLen.
  for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
    pieces[i] = QStringLiteral("...");
    joined = pieces.join(separator);
    if (joined.size() <= maxLen) return joined;
  }
  return joined;
}

QString LongPathName(const QString& path) {
  if (path.isEmpty()) return QString();
  QFileInfo info(path);
  if (!info.exists() && path.contains(QLatin1Char('\\'))) info = QFileInfo(LocalPath(path));
  if (!info.exists()) return QString();
  return info.canonicalFilePath();
}

bool SameFilePath(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  const QFileInfo fa(a);
  const QFileInfo fb(b);
  const QString ca = fa.canonicalFilePath();
  const QString cb = fb.canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist, so the comparison of canonical
  // forms needs both paths to exist.
  if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString SearchFileInTree(const QString& root, const QString& fileName) {
  if (root.isEmpty() || fileName.isEmpty()) return QString();
  QString folder = root;
  if (!QFileInfo(folder).isDir()) folder = LocalPath(root);
  if (!QFileInfo(folder).isDir()) return QString();
  // Only the name part of `fileName` is compared; any folder in it is ignored.
  const QString wanted = FileNameOfPath(fileName);
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    // Among several matches, the first one the iterator yields is returned.
    if (it.fileName().compare(wanted, Qt::CaseInsensitive) == 0) return it.fileInfo().absoluteFilePath();
  }
  return QString();
}
