#pragma once
// The project editor's widgets as a test or the bench reaches them: by the objectName each
// carries, the way an automation tool finds a window's controls, so that the editor keeps
// its widgets to itself. Only the editor's own widgets are searched, not those inside its
// panels (which carry names of their own, some the same). A name the editor no longer
// carries raises std::logic_error, which fails the test or the bench run that asked.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <array>

#include "controls/num_box.h"
#include "controls/up_down_num_box.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "project/module_panels.h"

struct ProjectWidgets {
  static constexpr int kRows = 8;
  template <class W>
  using Rows = std::array<W*, kRows + 1>;

  explicit ProjectWidgets(const ctlProject& editor);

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
