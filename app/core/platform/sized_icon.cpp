#include "core/platform/sized_icon.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

class SizedIconEngine : public QIconEngine {
 public:
  explicit SizedIconEngine(QList<std::pair<int, QString>> files) : files_(std::move(files)) {
    std::sort(files_.begin(), files_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    pictures_.resize(files_.size());
  }

  QIconEngine* clone() const override { return new SizedIconEngine(*this); }
  QString key() const override { return QStringLiteral("SizedIconEngine"); }
  bool isNull() override { return files_.isEmpty(); }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const auto& f : files_) sizes.append(QSize(f.first, f.first));
    return sizes;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    if (files_.isEmpty()) return {};
    const int side = files_[Best(size)].first;
    return QSize(side, side).scaled(size, Qt::KeepAspectRatio).boundedTo(QSize(side, side));
  }

  // `size` in device pixels: QIcon multiplies by the screen's pixel ratio before asking.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    if (files_.isEmpty()) return {};
    const qsizetype i = Best(size);
    QPixmap picture = Picture(i);
    if (picture.isNull()) return picture;
    if (picture.width() > size.width() || picture.height() > size.height())
      picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Normal || mode == QIcon::Active) return picture;
    // Disabled and selected forms as the style draws them for any icon.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QStyleOption option;
      option.palette = QApplication::palette();
      const QPixmap generated = app->style()->generatedIconPixmap(mode, picture, &option);
      if (!generated.isNull()) return generated;
    }
    return picture;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    if (!picture.isNull()) painter->drawPixmap(rect, picture);
  }

 private:
  // The smallest file at least as large as `size`, else the largest.
  qsizetype Best(const QSize& size) const {
    const int side = std::max(size.width(), size.height());
    for (qsizetype i = 0; i < files_.size(); ++i)
      if (files_[i].first >= side) return i;
    return files_.size() - 1;
  }

  QPixmap Picture(qsizetype i) {
    QPixmap& picture = pictures_[i];
    if (picture.isNull()) {
      // Read as what its name says: asked to find the format itself, the reader would load
      // every image-format plugin to ask each whether it reads the file.
      QImageReader reader(files_[i].second, QFileInfo(files_[i].second).suffix().toLower().toLatin1());
      reader.setAutoDetectImageFormat(false);
      picture = QPixmap::fromImage(reader.read());
    }
    return picture;
  }

  QList<std::pair<int, QString>> files_;
  QList<QPixmap> pictures_;
};

/// Makes its icon when first used; every copy of the icon shares the one made.
class DeferredIconEngine : public QIconEngine {
 public:
  struct Shared {
    std::function<QIcon()> make;
    std::optional<QIcon> made;
  };

  explicit DeferredIconEngine(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  QIconEngine* clone() const override { return new DeferredIconEngine(shared_); }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  // Before it is made the icon counts as one: widgets ask while they are laid out, long
  // before they paint, and asking must not make it.
  bool isNull() override { return shared_->made && shared_->made->isNull(); }
  QString iconName() override { return Icon().name(); }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  // `size` in device pixels, as the engine of the icon made is asked.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    if (!(scale > 0)) scale = 1.0;
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }

 private:
  const QIcon& Icon() {
    if (!shared_->made) {
      shared_->made = shared_->make ? shared_->make() : QIcon();
      shared_->make = nullptr;
    }
    return *shared_->made;
  }

  std::shared_ptr<Shared> shared_;
};

}  // namespace

QIcon SizedIcon(QList<std::pair<int, QString>> files) { return QIcon(new SizedIconEngine(std::move(files))); }

QIcon DeferredIcon(std::function<QIcon()> make) {
  auto shared = std::make_shared<DeferredIconEngine::Shared>();
  shared->make = std::move(make);
  return QIcon(new DeferredIconEngine(std::move(shared)));
}
