#pragma once
// Stand-ins for the method panels that are not in the program yet. They hold no record
// and calculate nothing: module panels keep their activation, focus and the layers they
// receive; a section read from a project file is kept and written back unchanged, so a
// file saved meanwhile loses nothing; nothing is written to the report.

#include <QDomDocument>

#include <map>
#include <optional>

#include "project/module_panels.h"

namespace placeholder {

/// A project-file section kept as read.
class KeptSection {
 public:
  /// Keeps a copy of `doc` when `version` is the file version the program reads.
  bool Load(const QDomDocument& doc, const QString& version);
  /// A copy of the kept section, or nothing.
  std::optional<QDomDocument> Save() const;
  void Clear() { doc_.reset(); }

 private:
  std::optional<QDomDocument> doc_;
};

/// A layer as a module received it.
struct Layer {
  QString material;
  LayerValues values;
};

/// The members every module panel shares.
template <class Base>
class Module : public Base {
 public:
  explicit Module(QWidget* parent) : Base(parent) { this->setMinimumSize(420, 300); }

  bool IsDirty() override { return false; }
  std::optional<QDomDocument> XMLSave() override { return activated_ ? section_.Save() : std::nullopt; }
  void DBPrint(const core::Connection&) override {}

  bool Activated() override { return activated_; }
  /// Either way the layers and the kept section go: an activation starts afresh.
  void setActivated(bool value) override {
    activated_ = value;
    layers_.clear();
    section_.Clear();
  }
  bool Focused() override { return focused_; }
  void setFocused(bool value) override { focused_ = value; }
  void ShowParameters(bool) override {}

  void LayerAdd(std::int16_t index, const core::RowSet& rsLayers, const LayerValues& values) override {
    if (!activated_) return;
    QString material;
    if (rsLayers.RowCount() > 0 && rsLayers.FieldExists(QStringLiteral("Cle")))
      material = rsLayers.Value(0, QStringLiteral("Cle")).toString();
    layers_[index] = Layer{material, values};
  }
  void LayerDelete(std::int16_t index) override {
    if (activated_) layers_.erase(index);
  }
  void UpdateLayersFromDB(const QString&, const QString&, const core::RowSet&) override {}
  void setH(std::int16_t index, float value) override {
    if (Layer* l = Find(index)) l->values.H = value;
  }
  bool XMLLoad(const QDomDocument& Doc, const QString& Version) override { return section_.Load(Doc, Version); }

  /// The layer of a row, or none.
  const Layer* LayerOfRow(std::int16_t index) const {
    const auto it = layers_.find(index);
    return it == layers_.end() ? nullptr : &it->second;
  }

 protected:
  Layer* Find(std::int16_t index) {
    const auto it = layers_.find(index);
    return activated_ && it != layers_.end() ? &it->second : nullptr;
  }

 private:
  bool activated_ = false;
  bool focused_ = false;
  std::map<std::int16_t, Layer> layers_;
  KeptSection section_;
};

}  // namespace placeholder

class PlaceholderObjectivesPanel final : public ObjectivesPanel {
 public:
  explicit PlaceholderObjectivesPanel(QWidget* parent);
  bool IsDirty() override { return false; }
  std::optional<QDomDocument> XMLSave() override { return section_.Save(); }
  void DBPrint(const core::Connection&) override {}
  bool ProjectNew(const core::Connection& NewConnection, std::int32_t NewProjectId) override;
  void ProjectClose() override {}
  std::shared_ptr<const Objectives> ObjectivesData() override { return nullptr; }
  bool XMLLoad(const core::Connection& NewConnection, std::int32_t NewProjectId, const QDomDocument& Doc,
               const QString& Version) override;

 private:
  placeholder::KeptSection section_;
};

class PlaceholderClimatePanel final : public ClimatePanel {
 public:
  explicit PlaceholderClimatePanel(QWidget* parent);
  bool IsDirty() override { return false; }
  std::optional<QDomDocument> XMLSave() override { return section_.Save(); }
  void DBPrint(const core::Connection&) override {}
  std::shared_ptr<const Clivane::ClimateData> CLMData() override { return nullptr; }
  /// The reference asphalt temperature of a climate panel without a record.
  std::optional<double> TBB() override { return 20.5; }
  void setDefaultPeriod(std::int16_t) override {}
  void SetUserLevel() override {}
  void ShowParameters(bool) override {}
  bool XMLLoad(const QDomDocument& Doc, const QString& Version) override { return section_.Load(Doc, Version); }

 private:
  placeholder::KeptSection section_;
};

class PlaceholderAASHTOPanel final : public placeholder::Module<AASHTOPanel> {
 public:
  using Module::Module;
  void SetParameters(std::optional<float>, std::optional<float>, std::optional<float>, std::optional<float>,
                     std::optional<float>, std::optional<std::int16_t>, std::optional<float>) override {}
  void setECAS(std::optional<double>) override {}
  void setTBB(std::optional<double>) override {}
  void setMVsec(std::int16_t index, float value) override {
    if (placeholder::Layer* l = Find(index)) l->values.MVsec = value;
  }
  void setFrEau(std::int16_t index, float value) override {
    if (placeholder::Layer* l = Find(index)) l->values.FrEau = value;
  }
  std::optional<bool> W18Valid(std::int16_t) override { return std::nullopt; }
};

class PlaceholderSSRPanel final : public placeholder::Module<SSRPanel> {
 public:
  using Module::Module;
  void setOwnerProjectName(const QString&) override {}
  void SetUserLevel() override {}
  void SetCLMData(std::shared_ptr<const Clivane::ClimateData>) override {}
  void sethadmis(std::optional<double>) override {}
  void setFR(std::optional<float>) override {}
  float MVsec(std::int16_t index) override {
    const placeholder::Layer* l = Find(index);
    return l ? l->values.MVsec : 0.0f;
  }
  float FrEau(std::int16_t index) override {
    const placeholder::Layer* l = Find(index);
    return l ? l->values.FrEau : 0.0f;
  }
  void setMVsec(std::int16_t index, float value) override {
    if (placeholder::Layer* l = Find(index)) l->values.MVsec = value;
  }
  void setFrEau(std::int16_t index, float value) override {
    if (placeholder::Layer* l = Find(index)) l->values.FrEau = value;
  }
  float SeekLayerThickness(std::int16_t, float, float, float) override { return 0.0f; }
};

class PlaceholderGelVRXPanel final : public placeholder::Module<GelVRXPanel> {
 public:
  using Module::Module;
  void setFR(std::optional<float>) override {}
  void setIGN(std::optional<float>) override {}
  std::optional<float> Htransition() override { return std::nullopt; }
  float SeekLayerThickness(std::int16_t, float, float, float) override { return 0.0f; }
};
