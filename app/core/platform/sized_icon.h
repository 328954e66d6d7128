#pragma once
// An icon drawn at a few fixed sizes, one picture file per size, read only when a size is
// first painted or asked for. QIcon::addFile reads every file at once: the program's icon
// (six sizes up to 256 px) and the toolbar's (three sizes each) were all decoded before the
// main window could show, for the one or two sizes a window actually shows.

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <utility>

/// An icon of `files`, each a picture of the given size (square, in pixels), smallest
/// first. A size asked for is drawn from the smallest file at least as large, or the
/// largest one; Qt scales it down when they differ. Files are read on first use, once,
/// as the format their name ends with: no image-format plugin is asked whether it knows
/// the file, which would load every plugin Qt has.
QIcon SizedIcon(QList<std::pair<int, QString>> files);

/// The icon `make` returns, made only when it is first painted or asked for its sizes or
/// pictures, once for the icon and its copies; until then it is not null. For the icons
/// a style gives widgets as they are built, which Qt reads from their files at once,
/// probing every image-format plugin, though most of them are never shown.
QIcon DeferredIcon(std::function<QIcon()> make);
