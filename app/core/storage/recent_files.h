#pragma once
// The list of the project files most recently opened or saved, most recent first, kept as
// "Fichier1" ... "Fichier10" in the section "FICHIERS RECENTS" of the settings file.

#include <QString>
#include <QStringList>

class clsHistory {
 public:
  clsHistory();  ///< sAppName = SettingsFilePath() at creation

  qint32 lMax = 10;
  QString sAppName;
  QString sSection = QStringLiteral("FICHIERS RECENTS");
  QString sKey = QStringLiteral("Fichier");

  /// Puts `sNewItem` at the top; an empty item is ignored, a listed one moves to the top.
  /// The list is kept without gaps and without the same file twice; the entry beyond
  /// lMax drops out.
  void AddNewItem(const QString& sNewItem);
  /// Moves a listed entry to the top (nothing when it is not listed).
  void MoveItemToTop(const QString& sExistingItem);
  /// True when one of the entries 1 to lMax equals `sItem` exactly (case respected).
  bool OnList(const QString& sItem) const;

  /// Entries 1 to lMax as read (empty texts for empty entries).
  QStringList Items() const;

 private:
  void PutOnTop(const QString& item, const QStringList& before);
  void WriteItems(const QStringList& before, const QStringList& after);
};

/// The program-wide list, created on first use.
clsHistory& RecentFiles();
