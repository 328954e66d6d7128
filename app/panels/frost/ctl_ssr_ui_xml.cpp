// The section "Gel2005" of the project file, as the panel saves and loads it: the section
// itself is gel2005_section's.

#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "clivane/climate_data.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "cryomod/ssr.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "panels/frost/gel2005_section.h"

// ---- Saving --------------------------------------------------------------------------------------

std::optional<QDomDocument> ctlSSRui::XMLSave() {
  std::optional<XmlStreamedDocument> section = XMLSaveStreamed();
  if (!section) return std::nullopt;
  for (const XmlStreamedElement& part : section->streamed) XmlBuildChildren(part);
  return section->doc;
}

std::optional<XmlStreamedDocument> ctlSSRui::XMLSaveStreamed() {
  if (!ssr_) return std::nullopt;
  Recalculate(Origin::Save);
  XmlStreamedDocument section = BuildSSRXml();
  dirty_ = false;
  return section;
}

XmlStreamedDocument ctlSSRui::BuildSSRXml() {
  // The results of the last run are written only when it ran on the inputs in force.
  return gel2005::SaveSection(*ssr_, hadmis_, results_.Measures(), ranOnInputs_);
}

// ---- Loading -------------------------------------------------------------------------------------

bool ctlSSRui::XMLLoad(const QDomDocument& Doc, const QString& Version) {
  if (Version.compare(QLatin1String(kProjectFileVersion), Qt::CaseInsensitive) != 0) {
    ShowMessage(QStringLiteral("La section « Gel2005 » du fichier est de la version « %1 », que le programme ne "
                               "lit pas.")
                    .arg(Version),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
  if (!ssr_) return false;
  if (!XMLLoadSSRData(Doc)) return false;
  Recalculate(Origin::Load);
  return true;
}

bool ctlSSRui::XMLLoadSSRData(const QDomDocument& Doc) {
  if (!ssr_) return false;
  gel2005::Loaded loaded;
  QString failure;
  if (!gel2005::LoadSection(Doc, *ssr_, &loaded, &failure, FiledMaterialValues())) {
    ShowMessage(QStringLiteral("La section « Gel2005 » du fichier ne peut être lue.\n\n%1").arg(failure),
                MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
  hadmis_ = loaded.hadmis;
  if (loaded.measures) results_.setMeasures(std::move(*loaded.measures));
  if (!loaded.notes.isEmpty()) {
    // The project now differs from its file: closing it asks about it.
    ShowMessage(QStringLiteral("Dans la section « Gel2005 » du fichier :\n\n") + loaded.notes.join(QLatin1Char('\n')),
                MsgButtons::Ok, MsgIcon::Information);
    dirty_ = true;
  }
  return true;
}
