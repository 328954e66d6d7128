#pragma once
// The objectives panel's section of the project file, "Objectifs": the objectives rows
// of the chosen road type, the panel's selection and, in tool mode, the traffic tool's
// section "OutilECAS".
//
//   <Objectifs>
//     <ObjectifsRouteRS NomTypeRoute="…"><RS>…</RS></ObjectifsRouteRS>
//     <Selection> <TypeRoute>2</TypeRoute> <ClasseTrafic>…</ClasseTrafic> … </Selection>
//     <OutilECAS>
//       <TypesVLRS NbTypesVL="…" TypeVL1="…"><RS>…</RS></TypesVLRS>
//       <Selection> <Prevision>…</Prevision> <Agressivite>…</Agressivite>
//                   <Repartition>…</Repartition> </Selection>
//     </OutilECAS>
//   </Objectifs>
//
// Every value is checked as the box that shows it would check it; a refused value ends
// the reading with a French message naming the element by its path. The whole section,
// the traffic tool's part included, is read into records before the panel, the tool or
// the project's tables take any of it.

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/objectives.h"
#include "core/storage/database.h"
#include "project/rowset_xml.h"

namespace objectives {

inline constexpr const char* kSectionName = "Objectifs";
inline constexpr const char* kToolSectionName = "OutilECAS";

/// The traffic tool's section as read.
struct ToolSection {
  struct Forecast {
    std::int32_t countingYear = 0;
    double countingTrafic = 0.0;
    std::int32_t projectYear = 0;
    std::optional<double> lifeSpan;
    float Njrs = 0.0f;
    float g = 0.0f;
    std::optional<std::int32_t> DJMAMax, DJMAMin;
  };
  struct Truck {
    QString key;
    QString path;  ///< the element's path, for the message about a truck type the tool lacks
    std::int32_t count = 0;
    float TF = 0.0f;
  };
  struct Factor {
    std::optional<double> TF;
    float fractVL = 0.0f;
    std::int16_t optTF = 0;
    std::optional<std::int16_t> roadType;
    QString roadTypeName;
    std::optional<std::int16_t> traficType;
    std::vector<Truck> trucks;
  };
  struct Direction {
    std::int16_t lanes = 1;
    float fraction = 0.0f;
    std::array<float, 3> FS{};
  };
  struct Lanes {
    std::int16_t optDir = 0;
    std::int16_t optLane = 0;
    std::array<Direction, 2> directions;
  };

  /// "TypesVLRS": the file's truck types in their order, and their rows.
  bool hasTruckTypes = false;
  QStringList truckTypes;
  core::RowSet vehicleClasses;
  /// "Selection" and its three parts (always, once read).
  bool hasSelection = false;
  std::optional<Forecast> forecast;
  std::optional<Factor> factor;
  std::optional<Lanes> lanes;
};

/// The section as read: each part when the file has it.
struct Section {
  std::optional<core::RowSet> roadObjectives;
  std::optional<Objectives> selection;
  std::optional<ToolSection> tool;
};

/// A new document whose only child is the section of `o`, with the objectives rows of
/// its road type (`roadObjectives`, when it has one) and the traffic tool's section.
QDomDocument SaveSection(const Objectives& o, const core::RowSet* roadObjectives,
                         const std::optional<QDomDocument>& tool);

/// Reads the section of `doc` (whose root element is the section) into `section`: the
/// selection over `current` (a file of an earlier version lacks some values). A tool's
/// section is refused unless the project uses the tool once the selection is taken. False on the first failure, with the French
/// `*failure` the user is shown (empty for a section that is merely empty); `section` is
/// then as it was. `failure` may be null.
bool LoadSection(const QDomDocument& doc, const Objectives& current, Section& section, QString* failure);

/// Reads the traffic tool's section of `doc` (whose root element is "OutilECAS") into
/// `tool`. False as LoadSection. The parts the window always writes (the selection, its
/// forecast with the design life, its truck factor with, by classification, the
/// classification, its distribution) are required: a missing one is refused naming it.
bool LoadToolSection(const QDomDocument& doc, ToolSection& tool, QString* failure);

/// The objectives rows of a road type and the traffic tool's truck types, as the
/// project file carries them.
const project::RowsetColumns& RoadObjectivesColumns();
const project::RowsetColumns& VehicleClassColumns();

}  // namespace objectives
