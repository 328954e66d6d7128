#include "shell/toolbar_icons.h"

#include "core/platform/sized_icon.h"

static void InitToolbarIcons() { Q_INIT_RESOURCE(toolbar_icons); }

const QStringList& ToolbarIconKeys() {
  static const QStringList keys = {"New", "NewOpenCoupeType", "Open", "Save", "Print",
                                   "Preview", "Cut", "Copy", "Paste", "Help"};
  return keys;
}

QIcon ToolbarIcon(const QString& key) {
  InitToolbarIcons();
  for (const QString& known : ToolbarIconKeys()) {
    if (known.compare(key, Qt::CaseInsensitive) != 0) continue;
    QList<std::pair<int, QString>> files;
    for (const int size : {16, 24, 32}) files.append({size, QStringLiteral(":/shell/icons/%1-%2.png").arg(known).arg(size)});
    return SizedIcon(std::move(files));
  }
  return QIcon();
}
