/*
 * Collects the project editor's named descendants into a name table, breadth first, and then casts
 * each expected name to its member's type. Children of a ProjectPanel or of any window are
 * recorded but not searched. This keeps same-named controls inside those panels from shadowing the
 * editor's own. Row widgets are looked up as a base name plus the row number.
 */
#include "support/project_widgets.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>
#include <type_traits>

ProjectWidgets::ProjectWidgets(const ctlProject& editor) {
  // Breadth first, as findChild looks: the nearest of two same names wins. A panel or
  // a window of its own (the material parameter editor) is taken by name, not searched.
  QHash<QString, QObject*> byName;
  // The list holds non-const QObject pointers. The editor is only read, never changed.
  QList<QObject*> level{const_cast<ctlProject*>(&editor)};
  while (!level.isEmpty()) {
    QList<QObject*> next;
    for (QObject* parent : level) {
      for (QObject* child : parent->children()) {
        // The first object met under a name keeps it, so a nearer object wins over a deeper one
        // with the same name. Objects with no name are never recorded.
        if (!child->objectName().isEmpty() && !byName.contains(child->objectName()))
          byName.insert(child->objectName(), child);
        const auto* widget = qobject_cast<QWidget*>(child);
        // The panel or window itself has already been recorded above. Only its children are left
        // out of the next level.
        if (qobject_cast<ProjectPanel*>(child) || (widget && widget->isWindow())) continue;
        next.append(child);
      }
    }
    level = next;
  }
  // Sets a member of any pointer type from the table. A missing name and an object of another type
  // both give null from qobject_cast, and both throw.
  const auto one = [&byName](auto*& member, const QString& name) {
    using W = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
    member = qobject_cast<W*>(byName.value(name));
    if (!member) throw std::logic_error("the project editor has no " + name.toStdString());
  };
  const auto rows = [&one](auto& boxes, const char* name) {
    boxes.fill(nullptr);
    // Element 0 stays null. For example, "udnH" fills elements 1 to 8 from the names udnH1 through
    // udnH8, and throws at the first one missing.
    for (int r = 1; r <= kRows; ++r)
      one(boxes[static_cast<std::size_t>(r)], QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(r));
  };
  one(ctlObjectives1, QStringLiteral("ctlObjectives1"));
  one(ctlClimate1, QStringLiteral("ctlClimate1"));
  one(stbModules, QStringLiteral("stbModules"));
  one(ctlAASHTOui1, QStringLiteral("ctlAASHTOui1"));
  one(ctlSSRui1, QStringLiteral("ctlSSRui1"));
  one(ctlGelVRXui1, QStringLiteral("ctlGelVRXui1"));
  one(cmdParameters, QStringLiteral("cmdParameters"));
  one(lblParameters, QStringLiteral("lblParameters"));
  one(lblHRO, QStringLiteral("lblHRO"));
  one(lblHROBack, QStringLiteral("lblHROBack"));
  one(tmrHRO, QStringLiteral("tmrHRO"));
  one(txtProjectId, QStringLiteral("txtProjectId"));
  one(txtRoadId, QStringLiteral("txtRoadId"));
  one(txtUserId, QStringLiteral("txtUserId"));
  one(txtInfo, QStringLiteral("txtInfo"));
  one(cmdCloseInfo, QStringLiteral("cmdCloseInfo"));
  one(fraLayers, QStringLiteral("fraLayers"));
  one(fraCosts, QStringLiteral("fraCosts"));
  rows(lblMaterial, "lblMaterial");
  rows(CmdMaterial, "CmdMaterial");
  rows(cboMaterial, "cboMaterial");
  rows(udnH, "udnH");
  rows(nmbCost, "nmbCost");
  rows(cmdAdjustThickness, "cmdAdjustThickness");
  one(imgAdjustThickness, QStringLiteral("imgAdjustThickness"));
  one(lblChooseSoilFirst, QStringLiteral("lblChooseSoilFirst"));
  one(nmbTotalCost, QStringLiteral("nmbTotalCost"));
  one(txtHtot, QStringLiteral("txtHtot"));
  one(cmdRestore, QStringLiteral("cmdRestore"));
}
