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

QString ProjectPanel::SelText() { return controls::SelectedText(ActiveControl(this)); }

void ProjectPanel::setSelText(const QString& value) { controls::ReplaceSelectedText(ActiveControl(this), value); }

std::optional<XmlStreamedDocument> ProjectPanel::XMLSaveStreamed() {
  std::optional<QDomDocument> doc = XMLSave();
  if (!doc) return std::nullopt;
  return XmlStreamedDocument{*doc, {}};
}

std::optional<float> AASHTOPanel::SeekLayerThickness(std::int16_t index, float H, float Hmin, float Hmax,
                                                     std::optional<float> step) {
  base::ThicknessSearch search;
  search.min = Hmin;
  search.max = Hmax;
  if (step) search.step = *step;
  search.rounding = base::ThicknessRounding::Bisection;
  search.start = H;
  search.moved = [&](double h) { setH(index, static_cast<float>(h)); };
  // An inactive panel answers Empty: not valid.
  const auto valid = [&](double) {
    return W18Valid(index).value_or(false) ? base::Verdict::Sufficient : base::Verdict::Insufficient;
  };
  const base::ThicknessAnswer answer = base::SeekThickness(valid, search);
  return answer.Found() ? std::optional<float>(answer.thickness) : std::nullopt;
}
