// rouliere2_textpdf SOURCE OUTPUT.pdf [TITLE]: makes a help document's source into PDF.

#include <QGuiApplication>

#include <cstdio>

#include "textpdf/text_to_pdf.h"

int main(int argc, char** argv) {
  // The build runs without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() < 3 || args.size() > 4) {
    std::fprintf(stderr, "usage : rouliere2_textpdf SOURCE SORTIE.pdf [TITRE]\n");
    return 2;
  }
  const QString error = ConvertTextToPdf(args[1], args[2], args.size() == 4 ? args[3] : QString());
  if (!error.isEmpty()) {
    std::fprintf(stderr, "rouliere2_textpdf : %s\n", error.toUtf8().constData());
    return 1;
  }
  return 0;
}
