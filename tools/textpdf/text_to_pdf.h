#pragma once
// A text document (Markdown, HTML or plain text) made into a PDF file, for the help
// documents the program opens: the sources are kept as text, the PDF is built.

#include <QString>

/// Lays out `sourcePath` on Letter pages with page numbers and writes `pdfPath`, whose
/// title is `title` (the file name of the source when empty). The kind of the source
/// follows its extension: ".md" or ".markdown" Markdown, ".html" or ".htm" HTML, ".txt"
/// plain text. Images named by relative paths are found beside the source. The PDF is
/// written under a temporary name and renamed: a failed conversion leaves any earlier
/// file as it was. Returns the empty text on success, else a French description.
QString ConvertTextToPdf(const QString& sourcePath, const QString& pdfPath, const QString& title = QString());
