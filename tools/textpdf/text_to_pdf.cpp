#include "textpdf/text_to_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

QString ConvertTextToPdf(const QString& sourcePath, const QString& pdfPath, const QString& title) {
  const QFileInfo source(sourcePath);
  const QString suffix = source.suffix().toLower();
  const bool markdown = suffix == QLatin1String("md") || suffix == QLatin1String("markdown");
  const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
  if (!markdown && !html && suffix != QLatin1String("txt"))
    return QStringLiteral("Le type du fichier source « %1 » n'est pas reconnu (Markdown, HTML ou texte).")
        .arg(sourcePath);
  QFile in(sourcePath);
  if (!in.open(QIODevice::ReadOnly))
    return QStringLiteral("Le fichier source « %1 » ne peut pas être lu : %2").arg(sourcePath, in.errorString());
  const QString text = QString::fromUtf8(in.readAll());

  QTextDocument doc;
  doc.setBaseUrl(QUrl::fromLocalFile(source.absolutePath() + QLatin1Char('/')));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  doc.setDefaultFont(font);
  if (markdown) {
    doc.setMarkdown(text);
  } else if (html) {
    doc.setHtml(text);
  } else {
    doc.setPlainText(text);
  }

  QSaveFile out(pdfPath);
  if (!out.open(QIODevice::WriteOnly))
    return QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2").arg(pdfPath, out.errorString());
  {
    QPdfWriter writer(&out);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);  // the layout sets its own
    writer.setResolution(300);
    writer.setTitle(title.isEmpty() ? source.fileName() : title);
    writer.setCreator(QStringLiteral("Roulière 2"));
    doc.print(&writer);
  }
  if (!out.commit())
    return QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2").arg(pdfPath, out.errorString());
  return QString();
}
