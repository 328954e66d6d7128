#pragma once
// What every window of the program shares, whatever the desktop it runs on: Qt's own
// texts in French, the style and the program's icon.

#include <QIcon>
#include <QString>

class QCoreApplication;

/// The name of the program's icon in the desktop's icon theme (hicolor): the desktop
/// entry and the project files' MIME type name it.
inline constexpr const char* kProgramIconName = "rouliere2";
/// The sizes, in pixels, the icon is drawn at besides its scalable drawing.
inline constexpr int kProgramIconSizes[] = {16, 32, 48, 64, 128, 256};

/// The largest size the windows' icon carries. A window hands its window manager every size
/// its icon has, decoded and copied to the display before it first shows; title bars,
/// task bars and window switchers show at most this, and launchers take the larger sizes
/// from the icon theme, where the program installs every size.
inline constexpr int kWindowIconLargestSize = 64;

/// The resource of the icon drawn at `size` pixels (one of kProgramIconSizes), or of the
/// scalable drawing (SVG) when `size` is 0; readable once this has been called.
QString ProgramIconResource(int size);
/// The program's icon as its windows carry it: every size it is drawn at up to
/// kWindowIconLargestSize, each read when first shown.
QIcon ProgramIcon();
/// Sets the program's icon on the application, so that every window shows it.
void InstallProgramIcon();

/// Wraps the application's style (the desktop's, or the one the command line names) so
/// that the arrows of the menu bar's and the toolbars' extension buttons, which each bar
/// makes as it is built and shows only when its entries do not fit, are read from their
/// files when first shown. Qt reads such an icon at once, loading every image-format
/// plugin to ask each whether it reads the file: a cost the main window would pay before
/// it first shows. Only once per application; call before the first window is built.
void InstallDeferredStyleIcons();

/// Loads Qt's French translation (qtbase_fr from Qt's translations folder) into `app`,
/// whatever the user's locale: the interface is French, and so must be the buttons and
/// texts of the standard dialogs (messages, files, printing). False when the translation
/// is not installed: those dialogs then keep Qt's English texts.
bool InstallQtFrenchTranslation(QCoreApplication& app);
