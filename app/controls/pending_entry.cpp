#include "controls/pending_entry.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace controls {

bool CommitPendingEntries(const QWidget* root) {
  if (!root) return true;
  // A value taken may rebuild widgets (a layer's rows): those that go are skipped.
  QList<QPointer<QWidget>> entries;
  if (dynamic_cast<const PendingEntry*>(root)) entries.append(const_cast<QWidget*>(root));
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (dynamic_cast<PendingEntry*>(w)) entries.append(w);
  }
  for (const QPointer<QWidget>& w : entries) {
    // Controls out of view (a hidden window's) keep their typing: it shows again with them.
    if (!w || !w->isVisible()) continue;
    auto* entry = dynamic_cast<PendingEntry*>(w.data());
    if (entry->EntryPending() && !entry->CommitEntry()) return false;
  }
  return true;
}

}  // namespace controls
