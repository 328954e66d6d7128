#pragma once
// The project editor's widgets as a test or the bench reaches them: by the objectName each
// carries, the way an automation tool finds a window's controls, so that the editor keeps
// its widgets to itself. Only the editor's own widgets are searched, not those inside its
// panels (which carry names of their own, some the same). A name the editor no longer
// carries raises std::logic_error, which fails the test or the bench run that asked.

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <array>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "project/module_panels.h"

struct ProjectWidgets {
  static constexpr int kRows = 8;
  template <class W>
  using Rows = std::array<W*, kRows + 1>;

  explicit ProjectWidgets(const ctlProject& editor) {
    // Breadth first, as findChild looks: the nearest of two same names wins. A panel or
    // a window of its own (the material parameter editor) is taken by name, not searched.
    QHash<QString, QObject*> byName;
    QList<QObject*> level{const_cast<ctlProject*>(&editor)};
    while (!level.isEmpty()) {
      QList<QObject*> next;
      for (QObject* parent : level) {
        for (QObject* child : parent->children()) {
          if (!child->objectName().isEmpty() && !byName.contains(child->objectName()))
            byName.insert(child->objectName(), child);
          const auto* widget = qobject_cast<QWidget*>(child);
          if (qobject_cast<ProjectPanel*>(child) || (widget && widget->isWindow())) continue;
          next.append(child);
        }
      }
      level = next;
    }
    const auto one = [&byName](auto*& member, const QString& name) {
      using W = std::remove_pointer_t<std::remove_reference_t<decltype(member)>>;
      member = qobject_cast<W*>(byName.value(name));
      if (!member) throw std::logic_error("the project editor has no " + name.toStdString());
    };
    const auto rows = [&one](auto& boxes, const char* name) {
      boxes.fill(nullptr);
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

  ObjectivesPanel* ctlObjectives1 = nullptr;
  ClimatePanel* ctlClimate1 = nullptr;
  QTabWidget* stbModules = nullptr;
  AASHTOPanel* ctlAASHTOui1 = nullptr;
  SSRPanel* ctlSSRui1 = nullptr;
  GelVRXPanel* ctlGelVRXui1 = nullptr;
  QPushButton* cmdParameters = nullptr;
  QLabel* lblParameters = nullptr;
  QLabel* lblHRO = nullptr;
  QFrame* lblHROBack = nullptr;
  QTimer* tmrHRO = nullptr;
  QLineEdit* txtProjectId = nullptr;
  QLineEdit* txtRoadId = nullptr;
  QLineEdit* txtUserId = nullptr;
  QPlainTextEdit* txtInfo = nullptr;
  QPushButton* cmdCloseInfo = nullptr;
  QWidget* fraLayers = nullptr;
  QWidget* fraCosts = nullptr;
  // Rows 1 to 8 (8 the subgrade); element 0 unused.
  Rows<QLabel> lblMaterial{};
  Rows<QPushButton> CmdMaterial{};
  Rows<MaterialList> cboMaterial{};
  Rows<UpDownNumBox> udnH{};
  Rows<NumBox> nmbCost{};
  Rows<QPushButton> cmdAdjustThickness{};
  QLabel* imgAdjustThickness = nullptr;
  QLabel* lblChooseSoilFirst = nullptr;
  NumBox* nmbTotalCost = nullptr;
  QLineEdit* txtHtot = nullptr;
  QPushButton* cmdRestore = nullptr;
};

/// The widgets of `editor`, looked up anew: cheap enough to call where a widget is used.
inline ProjectWidgets Widgets(const ctlProject& editor) { return ProjectWidgets(editor); }
template <class Pointer>
ProjectWidgets Widgets(const Pointer& editor) {
  return ProjectWidgets(*editor);
}
