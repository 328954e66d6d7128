#include "project/module_panels.h"

#include <QApplication>

#include "base/thickness_search.h"
#include "controls/selected_text.h"

namespace {

// The control of `panel` that has the keyboard focus, or none.
QWidget* ActiveControl(QWidget* panel) {
  QWidget* focus = QApplication::focusWidget();
  return focus && panel->isAncestorOf(focus) ? focus : nullptr;
}

}  // namespace

SoughtThickness SoughtThickness::Of(const base::ThicknessAnswer& answer) {
  switch (answer.outcome) {
    case base::SearchOutcome::Found:
      return {answer.thickness, true};
    case base::SearchOutcome::NoneWithinBounds:
      return {answer.thickness, false};
    case base::SearchOutcome::TrialFailed:
      break;
  }
  return SoughtThickness::NotCalculated(QStringList{});
}

QString AsCause(QString word) {
  word = word.trimmed();
  if (word.endsWith(QLatin1Char('.'))) word.chop(1);
  if (!word.isEmpty()) word[0] = word[0].toLower();
  return word;
}

QString ProjectPanel::SelText() { return controls::SelectedText(ActiveControl(this)); }

void ProjectPanel::setSelText(const QString& value) { controls::ReplaceSelectedText(ActiveControl(this), value); }

std::optional<XmlStreamedDocument> ProjectPanel::XMLSaveStreamed() {
  std::optional<QDomDocument> doc = XMLSave();
  if (!doc) return std::nullopt;
  return XmlStreamedDocument{*doc, {}};
}

SoughtThickness AASHTOPanel::SeekLayerThickness(std::int16_t index, float H, float Hmin, float Hmax,
                                                std::optional<float> step) {
  if (!Activated()) return SoughtThickness::NotAsked(SoughtThickness::kModuleOff);
  base::ThicknessSearch search;
  search.min = Hmin;
  search.max = Hmax;
  if (step) search.step = *step;
  search.rounding = base::ThicknessRounding::Bisection;
  search.start = H;
  search.moved = [&](double h) { setH(index, static_cast<float>(h)); };
  // An inactive panel, or one without a layer on the row, answers Empty: no verdict.
  const auto valid = [&](double) {
    const std::optional<bool> v = W18Valid(index);
    if (!v) return base::Verdict::Failed;
    return *v ? base::Verdict::Sufficient : base::Verdict::Insufficient;
  };
  return SoughtThickness::Of(base::SeekThickness(valid, search));
}

std::optional<QString> ModulePanel::MaterialRefusal(const core::RowSet&) { return std::nullopt; }

void ModulePanel::LayerMadeAgain(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) {
  LayerAdd(index, rsLayers, values);
}

std::vector<MaterialColumn> ModulePanel::MaterialColumns(const core::RowSet&) { return {}; }

std::optional<double> ModulePanel::MaterialCopy(std::int16_t, const QString&) const { return std::nullopt; }

std::optional<QString> ModulePanel::MaterialTrial(const core::RowSet&,
                                                  const std::vector<std::pair<std::int16_t, LayerValues>>&) {
  return std::nullopt;
}

QString RowLayer(std::int16_t row) {
  return row == 8 ? QStringLiteral("le sol de support") : QStringLiteral("la couche %1").arg(row);
}

QString OfRowLayer(std::int16_t row) {
  return row == 8 ? QStringLiteral("du sol de support") : QStringLiteral("de la couche %1").arg(row);
}

std::int16_t RowOfLayerKey(std::int16_t key, std::int16_t count) {
  return key == count ? std::int16_t{8} : key;
}

QString Capitalized(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}
