#pragma once
// The project editor's part of the report: the identification, the activated modules and
// one summary row per layer, then each panel's own tables.

#include "core/storage/database.h"

class AASHTOPanel;
class ClimatePanel;
class GelVRXPanel;
class LayerTable;
class ObjectivesPanel;
class ProjectIdentification;
class SSRPanel;

class ProjectReport {
 public:
  ProjectReport(LayerTable& table, const ProjectIdentification& identification, ObjectivesPanel* objectives,
                ClimatePanel* climate, AASHTOPanel* aashto, SSRPanel* ssr, GelVRXPanel* gelvrx);

  /// Writes the project into the report database `Conn`: the identification of the single
  /// SommaireIdProjet row, the activated modules, one SommaireCouches row per layer and the
  /// notices flag of SelectionSections; then each panel writes its own (climate,
  /// objectives, AASHTO, frost protection, frost simulation). Errors go to the caller.
  void DBPrint(const core::Connection& Conn);

 private:
  void DBPrintIdentification(const core::Connection& Conn);
  void DBPrintModules(const core::Connection& Conn);
  void DBPrintLayers(const core::Connection& Conn);

  LayerTable& table_;
  const ProjectIdentification& identification_;
  ObjectivesPanel* ctlObjectives1;
  ClimatePanel* ctlClimate1;
  AASHTOPanel* ctlAASHTOui1;
  SSRPanel* ctlSSRui1;
  GelVRXPanel* ctlGelVRXui1;
};
