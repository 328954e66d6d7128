// Help documents made into PDF: what the converter writes, and what it refuses without
// touching an earlier file.

#include "textpdf/text_to_pdf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

int PageCount(const QByteArray& pdf) {
  return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type /Page\\s"))));
}

class TextPdf : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(TextPdf, EachKindOfSourceBecomesAPdfWithItsTitle) {
  QByteArray longText = "# Épaisseurs\n\n";
  for (int i = 0; i < 200; ++i) longText += "Paragraphe " + QByteArray::number(i) + " : béton bitumineux, gélif.\n\n";
  struct Case {
    const char* source;
    QByteArray text;
    int minPages;
  };
  const Case cases[] = {
      {"guide.md", longText, 2},
      {"page.html", "<h1>Aide GEL</h1><p>Soulèvement au gel &amp; indice de gel</p>", 1},
      {"notes.txt", "Exemples de calcul\nligne 2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Write(Path(c.source), c.text);
    const QString out = Path(QString::fromLatin1(c.source) + ".pdf");
    EXPECT_EQ(ConvertTextToPdf(Path(c.source), out, QStringLiteral("Guide")), QString());
    const QByteArray pdf = Bytes(out);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GE(PageCount(pdf), c.minPages);
    EXPECT_TRUE(pdf.contains("/Title"));
  }
}

TEST_F(TextPdf, AFailedConversionLeavesTheEarlierFile) {
  const QString out = Path("guide.pdf");
  Write(out, "earlier");
  Write(Path("guide.doc"), "x");
  ASSERT_TRUE(QDir().mkpath(Path("dossier.pdf")));
  struct Case {
    const char* what;
    QString source;
    QString output;
    const char* says;
  };
  Write(Path("ok.md"), "# Titre");
  const Case cases[] = {
      {"missing source", Path("absent.md"), out, "ne peut pas être lu"},
      {"unknown kind", Path("guide.doc"), out, "n'est pas reconnu"},
      {"output is a folder", Path("ok.md"), Path("dossier.pdf"), "ne peut pas être écrit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString error = ConvertTextToPdf(c.source, c.output);
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    EXPECT_EQ(Bytes(out), QByteArray("earlier"));
  }
}

TEST(UserGuide, TheBuildMakesIt) {
  const QByteArray pdf = Bytes(QStringLiteral(ROULIERE_BINARY_DIR "/data/Rouliere2.pdf"));
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_GE(PageCount(pdf), 3);
}

}  // namespace
