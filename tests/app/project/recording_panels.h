#pragma once
// Panels that record every call the project editor makes on them, in one log shared by
// the five of them, so that a test sees the calls and their order across panels. A call
// whose entry begins with `throwOn` raises a base::Error after it is logged.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "core/model/objectives.h"
#include "project/module_panels.h"
#include "project/panel_factory.h"

namespace fakes {

struct CallLog {
  std::vector<std::string> calls;
  /// Entries beginning with this text raise (empty: none).
  std::string throwOn;

  void Add(const std::string& entry);
  /// The calls whose entry begins with `prefix`.
  std::vector<std::string> Only(const std::string& prefix) const;
  void Clear() { calls.clear(); }
};

// Shortest texts that read back as the same number at their own width.
std::string Num(double v);
std::string Num(float v);
template <class T>
std::string Opt(const std::optional<T>& v) {
  if (!v) return "Empty";
  if constexpr (std::is_floating_point_v<T>) return Num(*v);
  else return std::to_string(*v);
}
std::string Bool(bool v);

/// A copy of a kept section: XMLSave hands out a document of its own, which the editor
/// takes the element of.
std::optional<QDomDocument> Copy(const std::optional<QDomDocument>& section);

class Objectives final : public ObjectivesPanel {
 public:
  Objectives(QWidget* parent, CallLog& log);

  std::shared_ptr<::Objectives> record;
  bool projectNewResult = true;
  bool dirty = false;
  /// The section XMLSave gives and XMLLoad keeps; XMLLoad's answer.
  std::optional<QDomDocument> section;
  bool xmlLoadResult = true;

  bool IsDirty() override;
  QString SelText() override;
  void setSelText(const QString& value) override;
  std::optional<QDomDocument> XMLSave() override;
  void DBPrint(const core::Connection&) override;
  bool ProjectNew(const core::Connection& conn, std::int32_t id) override;
  void ProjectClose() override;
  std::shared_ptr<const ::Objectives> ObjectivesData() override;
  bool XMLLoad(const core::Connection& conn, std::int32_t id, const QDomDocument& doc,
               const QString& version) override;

 private:
  CallLog& log_;
};

class Climate final : public ClimatePanel {
 public:
  Climate(QWidget* parent, CallLog& log);

  std::shared_ptr<Clivane::ClimateData> record;
  std::optional<double> tbb = 20.5;
  bool dirty = false;
  std::optional<QDomDocument> section;
  bool xmlLoadResult = true;

  bool IsDirty() override;
  std::optional<QDomDocument> XMLSave() override;
  void DBPrint(const core::Connection&) override;
  std::shared_ptr<const Clivane::ClimateData> CLMData() override;
  std::optional<double> TBB() override;
  void setDefaultPeriod(std::int16_t value) override;
  void SetUserLevel() override;
  void ShowParameters(bool value) override;
  bool XMLLoad(const QDomDocument& doc, const QString& version) override;

 private:
  CallLog& log_;
};

template <class Base>
class Module : public Base {
 public:
  Module(QWidget* parent, CallLog& log, std::string name) : Base(parent), log_(log), name_(std::move(name)) {
    this->setMinimumSize(420, 300);
  }

  bool dirty = false;
  std::optional<QDomDocument> section;
  bool xmlLoadResult = true;

  bool IsDirty() override {
    Log("IsDirty");
    return dirty;
  }
  std::optional<QDomDocument> XMLSave() override {
    dirty = false;
    return Copy(section);
  }
  void DBPrint(const core::Connection&) override { Log("DBPrint"); }
  bool Activated() override { return activated_; }
  void setActivated(bool value) override {
    Log("Activated=" + Bool(value));
    activated_ = value;
  }
  bool Focused() override { return focused_; }
  void setFocused(bool value) override {
    Log("Focused=" + Bool(value));
    focused_ = value;
  }
  void ShowParameters(bool value) override { Log("ShowParameters(" + Bool(value) + ")"); }
  void LayerAdd(std::int16_t index, const core::RowSet& rs, const LayerValues& v) override {
    const std::string key = rs.RowCount() == 1 ? rs.Value(0, QStringLiteral("Cle")).toString().toStdString() : "?";
    Log("LayerAdd(" + std::to_string(index) + "," + key + ",H=" + Num(v.H) + ",Poisson=" + Num(v.Poisson) +
        ",MVsec=" + Num(v.MVsec) + ",FrEau=" + Num(v.FrEau) + ")");
    h[index] = v.H;
  }
  void LayerDelete(std::int16_t index) override {
    Log("LayerDelete(" + std::to_string(index) + ")");
    h.erase(index);
  }
  void UpdateLayersFromDB(const QString& material, const QString& field, const core::RowSet&) override {
    Log("UpdateLayersFromDB(" + material.toStdString() + "," + field.toStdString() + ")");
  }
  void setH(std::int16_t index, float value) override {
    Log("H(" + std::to_string(index) + ")=" + Num(value));
    h[index] = value;
  }

  /// The thickness of each row's layer as last received (LayerAdd or H).
  std::map<std::int16_t, float> h;
  bool XMLLoad(const QDomDocument& doc, const QString& version) override {
    Log("XMLLoad(" + version.toStdString() + ")");
    section = doc;
    return xmlLoadResult;
  }

 protected:
  void Log(const std::string& what) { log_.Add(name_ + "." + what); }

 private:
  CallLog& log_;
  std::string name_;
  bool activated_ = false;
  bool focused_ = false;
};

// The three modules' fakes are compiled once, with the fakes.
extern template class Module<AASHTOPanel>;
extern template class Module<SSRPanel>;
extern template class Module<GelVRXPanel>;

class AASHTO final : public Module<AASHTOPanel> {
 public:
  AASHTO(QWidget* parent, CallLog& log);

  void SetParameters(std::optional<float> LifeSpan, std::optional<float> PSIi, std::optional<float> PSIf,
                     std::optional<float> So, std::optional<float> R, std::optional<std::int16_t> Vitesse,
                     std::optional<float> ParachevementHBB) override;
  void setECAS(std::optional<double> value) override;
  void setTBB(std::optional<double> value) override;
  void setMVsec(std::int16_t index, float value) override;
  void setFrEau(std::int16_t index, float value) override;
  /// A layer is valid for the design traffic from this thickness up (a threshold that
  /// the thickness search finds); Empty when not set, as an inactive panel answers.
  std::optional<float> validFrom;

  std::optional<bool> W18Valid(std::int16_t index) override;
};

class SSR final : public Module<SSRPanel> {
 public:
  SSR(QWidget* parent, CallLog& log);

  /// What MVsec(row) and FrEau(row) answer.
  std::map<std::int16_t, float> mvsec;
  std::map<std::int16_t, float> frEau;

  void setOwnerProjectName(const QString& value) override;
  void SetUserLevel() override;
  void SetCLMData(std::shared_ptr<const Clivane::ClimateData> clm) override;
  void sethadmis(std::optional<double> value) override;
  void setFR(std::optional<float> value) override;
  float MVsec(std::int16_t index) override;
  float FrEau(std::int16_t index) override;
  void setMVsec(std::int16_t index, float value) override;
  void setFrEau(std::int16_t index, float value) override;
  /// What SeekLayerThickness answers; the panel's layer is left at it.
  SoughtThickness seekAnswer;
  SoughtThickness SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) override;
};

class GelVRX final : public Module<GelVRXPanel> {
 public:
  GelVRX(QWidget* parent, CallLog& log);

  void setFR(std::optional<float> value) override;
  void setIGN(std::optional<float> value) override;
  /// What Htransition and SeekLayerThickness answer.
  std::optional<float> htransition;
  SoughtThickness seekAnswer;
  std::optional<float> Htransition() override;
  SoughtThickness SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) override;
};

/// The five fakes of the last editor made while installed.
struct Panels {
  CallLog log;
  fakes::Objectives* objectives = nullptr;
  fakes::Climate* climate = nullptr;
  fakes::AASHTO* aashto = nullptr;
  fakes::SSR* ssr = nullptr;
  fakes::GelVRX* gelvrx = nullptr;

  PanelFactory Factory();
};

}  // namespace fakes
