#include "project/placeholder_panels.h"

namespace placeholder {

bool KeptSection::Load(const QDomDocument& doc, const QString& version) {
  if (version != QLatin1String(kProjectFileVersion)) return false;
  doc_ = doc.cloneNode(true).toDocument();
  return true;
}

std::optional<QDomDocument> KeptSection::Save() const {
  if (!doc_ || doc_->documentElement().isNull()) return std::nullopt;
  return doc_->cloneNode(true).toDocument();
}

}  // namespace placeholder

PlaceholderObjectivesPanel::PlaceholderObjectivesPanel(QWidget* parent) : ObjectivesPanel(parent) {
  setMinimumSize(360, 160);
}

bool PlaceholderObjectivesPanel::ProjectNew(const core::Connection&, std::int32_t) {
  section_.Clear();
  return true;
}

bool PlaceholderObjectivesPanel::XMLLoad(const core::Connection&, std::int32_t, const QDomDocument& Doc,
                                         const QString& Version) {
  return section_.Load(Doc, Version);
}

PlaceholderClimatePanel::PlaceholderClimatePanel(QWidget* parent) : ClimatePanel(parent) {
  setMinimumSize(360, 160);
}
