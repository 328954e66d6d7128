#pragma once
// The images of the main window's toolbar buttons, drawn for this program in one style
// (sources: icons/*.svg, rendered to 16, 24 and 32 pixels by the "icons" target).

#include <QIcon>
#include <QString>
#include <QStringList>

/// The keys of the buttons that carry an image, in toolbar order: New,
/// NewOpenCoupeType, Open, Save, Print, Preview, Cut, Copy, Paste, Help.
const QStringList& ToolbarIconKeys();

/// The image of the button with key `key` (compared without regard to case), at 16, 24
/// and 32 pixels, each read when first shown; a null icon for any other key.
QIcon ToolbarIcon(const QString& key);
