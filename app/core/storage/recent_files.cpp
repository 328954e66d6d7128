/*
 * Keeps the recent-files entries in the settings file and holds no copy of them. Items reads
 * entries 1 to lMax on every call, and AddNewItem and MoveItemToTop rebuild the list with one item
 * first through PutOnTop. WriteItems then stores only the entries that changed, and RecentFiles
 * hands out the one shared instance.
 */
#include "core/storage/recent_files.h"

#include "core/storage/globals.h"
#include "core/storage/settings.h"

clsHistory::clsHistory() : sAppName(SettingsFilePath()) {}

QStringList clsHistory::Items() const {
  QStringList items;
  for (qint32 i = 1; i <= lMax; ++i) items << ReadIniString(sAppName, sSection, sKey + QString::number(i), QString());
  return items;
}

bool clsHistory::OnList(const QString& sItem) const {
  return Items().contains(sItem, Qt::CaseSensitive);
}

void clsHistory::AddNewItem(const QString& sNewItem) {
  if (sNewItem.isEmpty()) return;
  PutOnTop(sNewItem, Items());
}

void clsHistory::MoveItemToTop(const QString& sExistingItem) {
  const QStringList before = Items();
  if (sExistingItem.isEmpty() || !before.contains(sExistingItem, Qt::CaseSensitive)) return;
  PutOnTop(sExistingItem, before);
}

// With ten entries "a", "b" then empties, putting "b" on top gives "b", "a" padded back to ten
// empties; adding an eleventh distinct file drops the last one.
void clsHistory::PutOnTop(const QString& sExistingItem, const QStringList& before) {
  // Rebuilt without gaps and without repeats, so that no file is ever listed twice.
  QStringList after{sExistingItem};
  for (const QString& item : before)
    if (!item.isEmpty() && !after.contains(item, Qt::CaseSensitive)) after << item;
  while (after.size() > before.size()) after.removeLast();
  while (after.size() < before.size()) after << QString();
  WriteItems(before, after);
}

void clsHistory::WriteItems(const QStringList& before, const QStringList& after) {
  // after always has before's size here, so index i pairs the same key in both, and keys whose
  // text did not change are not rewritten.
  for (qsizetype i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) {
      const QString key = sKey + QString::number(i + 1);
      // The settings file goes through the writer that tells the user when it fails.
      if (sAppName == SettingsFilePath()) WriteSetting(sSection, key, after[i]);
      else WriteIniString(sAppName, sSection, key, after[i]);
    }
}

clsHistory& RecentFiles() {
  static clsHistory history;
  return history;
}
