#pragma once
// File names, the open-file dialog and file searches. The path cutters understand both
// separators, so paths written on Windows ("C:\a\b.txt") work as well as local ones.

#include <QString>

/// Shows the shared open-file dialog. `InitDir` "APPDIR" (any case) becomes the program
/// folder, in the caller's variable too. With `CheckName`, the dialog comes back until the
/// chosen path ends with `FileName` (without regard to case). Returns the chosen path;
/// on cancel `FileName` (the empty text when `CancelError` is set).
QString BrowseForFile(const QString& Filter, QString& InitDir, const QString& FileName, const QString& DialogTitle,
                      bool CancelError, bool CheckName);

/// True when the path names something that is not a folder; a Windows-style path is
/// tried with "/" separators too.
bool FileExists(const QString& path);
/// The characters after the last separator ("\" or "/"); the whole path without one.
QString FileNameOfPath(const QString& path);
/// The path (keepFolder) or the file name (not keepFolder) without its extension.
QString BaseNameOfPath(const QString& path, bool keepFolder);
/// Everything before the last separator; up to and with a drive colon met first; the
/// empty text when there is neither.
QString FolderOfPath(const QString& path);
/// The path with its middle folders replaced one by one by "..." until it has at most
/// `maxLen` characters (the first and last pieces are kept).
QString ShortenPath(const QString& path, qint32 maxLen);
/// The full, canonical form of an existing path; the empty text when it does not exist.
QString LongPathName(const QString& path);
/// Whether two paths name the same file: by their canonical forms (links, "." and ".."
/// resolved) when both exist, else by their cleaned absolute forms. Empty paths name none.
bool SameFilePath(const QString& a, const QString& b);
/// The full path of a file named `fileName` (without regard to case) in `root` or any
/// folder below it; the empty text when there is none.
QString SearchFileInTree(const QString& root, const QString& fileName);

/// A path with "\" separators turned into "/" (paths recorded on Windows).
QString LocalPath(const QString& path);

/// The existing file or folder that `path` names when its letters' case is ignored, as
/// it is spelt on disk ("/data/ROULIERE2.DB" finds "/data/Rouliere2.db"); "\" separators
/// are read as "/". `path` unchanged when nothing matches.
QString ResolvePathCase(const QString& path);
