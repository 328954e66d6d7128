#include "core/platform/web_links.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

namespace {

HyperlinkOpener& Opener() {
  static HyperlinkOpener opener;
  return opener;
}

// A web address as it stands; anything that names an existing file as a file URL, so
// that a file name is never read as a host name.
QUrl TargetUrl(const QString& target) {
  const QString t = target.trimmed();
  const QFileInfo file(t);
  if (!t.isEmpty() && file.exists()) return QUrl::fromLocalFile(file.absoluteFilePath());
  return QUrl::fromUserInput(t, QDir::currentPath(), QUrl::AssumeLocalFile);
}

}  // namespace

int OpenHyperlink(const QString& target, bool /*viaBrowser*/) {
  bool ok = false;
  if (Opener()) {
    ok = Opener()(target);
  } else {
    const QUrl url = TargetUrl(target);
    ok = url.isValid() && QDesktopServices::openUrl(url);
  }
  return ok ? 33 : 0;
}

HyperlinkOpener setHyperlinkOpener(HyperlinkOpener opener) {
  HyperlinkOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

QString WindowsVersionText() {
  return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion() +
         QStringLiteral(").  ") + QSysInfo::kernelType().trimmed();
}
