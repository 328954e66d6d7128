// Renders every SVG icon of a folder to PNG files of 16, 24 and 32 pixels beside it
// (NAME-16.png ...). The program ships the PNG files, so that it needs no SVG support
// at run time; run this (target "icons") after editing an SVG source.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_icons FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const QStringList sources = folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
  if (sources.isEmpty()) {
    std::fprintf(stderr, "render_icons: no SVG file in %s\n", argv[1]);
    return 1;
  }
  for (const QString& name : sources) {
    QSvgRenderer renderer(folder.filePath(name));
    if (!renderer.isValid()) {
      std::fprintf(stderr, "render_icons: %s is not a valid SVG file\n", qPrintable(name));
      return 1;
    }
    for (const int size : {16, 24, 32}) {
      QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      renderer.render(&painter);
      painter.end();
      const QString out = folder.filePath(QStringLiteral("%1-%2.png").arg(name.chopped(4)).arg(size));
      if (!image.save(out, "PNG")) {
        std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(out));
        return 1;
      }
    }
  }
  return 0;
}
