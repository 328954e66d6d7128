#pragma once
// Opening the program's PDF documents.

#include <QString>

#include <functional>

/// Opens `file` in the PDF reader named by "EditeurPDF" of "OPTIONS" (started with the
/// file as its one argument, no shell), else with the desktop's default application.
/// A missing file is named to the user with its folder. When no viewer answers, the user
/// is told which document could not be opened, where it is and that a PDF viewer must be
/// installed, and may pick a viewer program, which is stored and started.
void OpenPdfDocument(const QString& file);

/// Lets the user choose the PDF reader program; the empty text on cancel.
QString BrowseForPdfReader();

/// Opens a document with the desktop's default application; true when it was handed
/// over. Tests replace it; an empty function restores the desktop one. Returns the
/// previous opener.
using DesktopOpener = std::function<bool(const QString& file)>;
DesktopOpener setDesktopOpener(DesktopOpener opener);
