#include "controls/pending_entry.h"

#include <QWidget>

namespace controls {

bool CommitPendingEntries(const QWidget* root) {
  if (!root) return true;
  // Controls out of view (a hidden window's) keep their typing: it shows again with them.
  // The list is taken first: a value taken may rebuild widgets.
  for (QWidget* w : root->findChildren<QWidget*>()) {
    auto* entry = dynamic_cast<PendingEntry*>(w);
    if (!entry || !w->isVisible() || !entry->EntryPending()) continue;
    if (!entry->CommitEntry()) return false;
  }
  return true;
}

}  // namespace controls
