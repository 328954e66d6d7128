#pragma once
// The project editor's own sections of the project file: "Materiaux", the materials of the
// structure with their rows of the working table, and "Projet", the structure and the
// identification texts.

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/storage/database.h"
#include "core/model/list_refs.h"
#include "project/module_panels.h"

class LayerTable;
class Project;
class ProjectLayer;
class ProjectIdentification;

class ProjectSections {
 public:
  /// A project file the program cannot use: the same number as a damaged recordset.
  static const std::int32_t kErrBadFile;

  ProjectSections(LayerTable& table, const ProjectIdentification& identification);

  /// Raises the error of a project file the program cannot use, with `description`.
  [[noreturn]] static void Fail(const QString& description);
  /// Whether the program reads project files of version `version`.
  static bool IsProjectFileVersion(const QString& version);

  /// The section "Materiaux", or nothing for a project without layers.
  std::optional<QDomDocument> XMLSaveMateriaux();
  /// The section "Projet", `tab` the module tab in view.
  QDomDocument XMLSaveProjet(const Project& project, std::int16_t tab);
  /// Reads the layer list of "Materiaux" and merges its recordset into Materiaux<n>.
  /// Raise a French error when the section cannot be used.
  void XMLLoadMateriaux(const QDomDocument& Doc, const QString& Version, std::vector<clsLayerLoadRef>& layers);
  /// What the last XMLLoadMateriaux and XMLLoadProjet brought within the rules of the
  /// materials' rows (a value an earlier parameter editor left beyond a bound another
  /// column, or a layer's box, gives it), or made follow a material's row (a layer's
  /// Poisson's ratio that an earlier editor left as it was when the row's was edited), one
  /// French line each, naming the material, the column or the layer, and the values; empty
  /// when the file needed none.
  const QStringList& MaterialNotes() const { return materialNotes_; }
  /// The values of the file's material rows, and the structure's layers' Poisson's ratios,
  /// that the reading changed so, as the file gave them: the modules' copies of them in
  /// the file may be those.
  const std::vector<FiledMaterialValue>& FiledMaterialValues() const { return filed_; }
  /// Reads "Projet" into the layers of the structure (`layers` as read from "Materiaux")
  /// and the four identification texts.
  void XMLLoadProjet(const QDomDocument& Doc, const std::vector<clsLayerLoadRef>& layers, QString& segment,
                     QString& localisation, QString& responsable, QString& autreInfo);

 private:
  QDomDocument XMLSaveMateriauxData(const Project& project, const core::RowSet& rsMaterials);
  core::RowSet XMLLoadMateriauxData(const QDomDocument& Doc, std::vector<clsLayerLoadRef>& layers);

  /// Brings the values of the structure's material rows that an earlier editor left beyond
  /// a bound of another column, or of a layer's box, to that bound, in the working table,
  /// with a note each.
  void BringMaterialRowsWithin(const std::vector<clsLayerLoadRef>& layers);
  /// The Poisson's ratio of a structure's layer read from the file takes its material's
  /// `row`'s, with a note, when an earlier editor left it behind an edit of the row.
  void FollowEditedPoisson(ProjectLayer& layer, const core::RowSet& row, const QString& layerName);

  LayerTable& table_;
  const ProjectIdentification& identification_;
  QStringList materialNotes_;
  std::vector<FiledMaterialValue> filed_;
};
