#pragma once
// Panels that record every call the project editor makes on them, in one log shared by
// the five of them, so that a test sees the calls and their order across panels. A call
// whose entry begins with `throwOn` raises a base::Error after it is logged.

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

  void Add(const std::string& entry) {
    calls.push_back(entry);
    if (!throwOn.empty() && entry.rfind(throwOn, 0) == 0)
      throw base::Error(base::kComponentBase + 1024, "Fake", "Valeur refusée par le module");
  }
  /// The calls whose entry begins with `prefix`.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  void Clear() { calls.clear(); }
};

// Shortest texts that read back as the same number at their own width.
inline std::string Num(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
inline std::string Num(float v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
template <class T>
std::string Opt(const std::optional<T>& v) {
  if (!v) return "Empty";
  if constexpr (std::is_floating_point_v<T>) return Num(*v);
  else return std::to_string(*v);
}
inline std::string Bool(bool v) { return v ? "True" : "False"; }

/// A copy of a kept section: XMLSave hands out a document of its own, which the editor
/// takes the element of.
inline std::optional<QDomDocument> Copy(const std::optional<QDomDocument>& section) {
  if (!section) return std::nullopt;
  return section->cloneNode(true).toDocument();
}

class Objectives final : public ObjectivesPanel {
 public:
  Objectives(QWidget* parent, CallLog& log) : ObjectivesPanel(parent), log_(log) { setMinimumSize(360, 160); }

  std::shared_ptr<::Objectives> record;
  bool projectNewResult = true;
  bool dirty = false;
  /// The section XMLSave gives and XMLLoad keeps; XMLLoad's answer.
  std::optional<QDomDocument> section;
  bool xmlLoadResult = true;

  bool IsDirty() override {
    log_.Add("Objectives.IsDirty");
    return dirty;
  }
  QString SelText() override {
    log_.Add("Objectives.SelText");
    return QStringLiteral("choisie");
  }
  void setSelText(const QString& value) override { log_.Add("Objectives.SelText=" + value.toStdString()); }
  std::optional<QDomDocument> XMLSave() override {
    dirty = false;
    return Copy(section);
  }
  void DBPrint(const core::Connection&) override { log_.Add("Objectives.DBPrint"); }
  bool ProjectNew(const core::Connection& conn, std::int32_t id) override {
    log_.Add("Objectives.ProjectNew(" + std::to_string(id) + (conn ? "" : ",none") + ")");
    return projectNewResult;
  }
  void ProjectClose() override { log_.Add("Objectives.ProjectClose"); }
  std::shared_ptr<const ::Objectives> ObjectivesData() override { return record; }
  bool XMLLoad(const core::Connection& conn, std::int32_t id, const QDomDocument& doc,
               const QString& version) override {
    log_.Add("Objectives.XMLLoad(" + std::to_string(id) + (conn ? "" : ",none") + "," + version.toStdString() + ")");
    section = doc;
    return xmlLoadResult;
  }

 private:
  CallLog& log_;
};

class Climate final : public ClimatePanel {
 public:
  Climate(QWidget* parent, CallLog& log) : ClimatePanel(parent), log_(log) { setMinimumSize(360, 160); }

  std::shared_ptr<Clivane::ClimateData> record;
  std::optional<double> tbb = 20.5;
  bool dirty = false;
  std::optional<QDomDocument> section;
  bool xmlLoadResult = true;

  bool IsDirty() override {
    log_.Add("Climate.IsDirty");
    return dirty;
  }
  std::optional<QDomDocument> XMLSave() override {
    dirty = false;
    return Copy(section);
  }
  void DBPrint(const core::Connection&) override { log_.Add("Climate.DBPrint"); }
  std::shared_ptr<const Clivane::ClimateData> CLMData() override { return record; }
  std::optional<double> TBB() override { return tbb; }
  void setDefaultPeriod(std::int16_t value) override { log_.Add("Climate.DefaultPeriod=" + std::to_string(value)); }
  void SetUserLevel() override { log_.Add("Climate.SetUserLevel"); }
  void ShowParameters(bool value) override { log_.Add("Climate.ShowParameters(" + Bool(value) + ")"); }
  bool XMLLoad(const QDomDocument& doc, const QString& version) override {
    log_.Add("Climate.XMLLoad(" + version.toStdString() + ")");
    section = doc;
    return xmlLoadResult;
  }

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

class AASHTO final : public Module<AASHTOPanel> {
 public:
  AASHTO(QWidget* parent, CallLog& log) : Module(parent, log, "AASHTO") {}

  void SetParameters(std::optional<float> LifeSpan, std::optional<float> PSIi, std::optional<float> PSIf,
                     std::optional<float> So, std::optional<float> R, std::optional<std::int16_t> Vitesse,
                     std::optional<float> ParachevementHBB) override {
    Log("SetParameters(" + Opt(LifeSpan) + "," + Opt(PSIi) + "," + Opt(PSIf) + "," + Opt(So) + "," + Opt(R) + "," +
        Opt(Vitesse) + "," + Opt(ParachevementHBB) + ")");
  }
  void setECAS(std::optional<double> value) override { Log("ECAS=" + Opt(value)); }
  void setTBB(std::optional<double> value) override { Log("TBB=" + Opt(value)); }
  void setMVsec(std::int16_t index, float value) override { Log("MVsec(" + std::to_string(index) + ")=" + Num(value)); }
  void setFrEau(std::int16_t index, float value) override { Log("FrEau(" + std::to_string(index) + ")=" + Num(value)); }
  /// A layer is valid for the design traffic from this thickness up (a threshold that
  /// the thickness search finds); Empty when not set, as an inactive panel answers.
  std::optional<float> validFrom;

  std::optional<bool> W18Valid(std::int16_t index) override {
    if (!Activated() || !validFrom || h.count(index) == 0) return std::nullopt;
    return h[index] >= *validFrom;
  }
};

class SSR final : public Module<SSRPanel> {
 public:
  SSR(QWidget* parent, CallLog& log) : Module(parent, log, "SSR") {}

  /// What MVsec(row) and FrEau(row) answer.
  std::map<std::int16_t, float> mvsec;
  std::map<std::int16_t, float> frEau;

  void setOwnerProjectName(const QString& value) override { Log("OwnerProjectName=" + value.toStdString()); }
  void SetUserLevel() override { Log("SetUserLevel"); }
  void SetCLMData(std::shared_ptr<const Clivane::ClimateData> clm) override {
    Log(std::string("SetCLMData(") + (clm ? "record IGN=" + Num(clm->IGN()) : std::string("none")) + ")");
  }
  void sethadmis(std::optional<double> value) override { Log("hadmis=" + Opt(value)); }
  void setFR(std::optional<float> value) override { Log("FR=" + Opt(value)); }
  float MVsec(std::int16_t index) override { return mvsec[index]; }
  float FrEau(std::int16_t index) override { return frEau[index]; }
  void setMVsec(std::int16_t index, float value) override {
    Log("MVsec(" + std::to_string(index) + ")=" + Num(value));
    mvsec[index] = value;
  }
  void setFrEau(std::int16_t index, float value) override {
    Log("FrEau(" + std::to_string(index) + ")=" + Num(value));
    frEau[index] = value;
  }
  /// What SeekLayerThickness answers; the panel's layer is left at it.
  SoughtThickness seekAnswer;
  SoughtThickness SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) override {
    Log("SeekLayerThickness(" + std::to_string(index) + "," + Num(Hmin) + "," + Num(Hmax) + "," + Num(H_ar) + ")");
    if (seekAnswer.H != 0.0f) h[index] = seekAnswer.H;
    return seekAnswer;
  }
};

class GelVRX final : public Module<GelVRXPanel> {
 public:
  GelVRX(QWidget* parent, CallLog& log) : Module(parent, log, "GelVRX") {}

  void setFR(std::optional<float> value) override { Log("FR=" + Opt(value)); }
  void setIGN(std::optional<float> value) override { Log("IGN=" + Opt(value)); }
  /// What Htransition and SeekLayerThickness answer.
  std::optional<float> htransition;
  SoughtThickness seekAnswer;
  std::optional<float> Htransition() override { return htransition; }
  SoughtThickness SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) override {
    Log("SeekLayerThickness(" + std::to_string(index) + "," + Num(Hmin) + "," + Num(Hmax) + "," + Num(H_ar) + ")");
    return seekAnswer;
  }
};

/// The five fakes of the last editor made while installed.
struct Panels {
  CallLog log;
  fakes::Objectives* objectives = nullptr;
  fakes::Climate* climate = nullptr;
  fakes::AASHTO* aashto = nullptr;
  fakes::SSR* ssr = nullptr;
  fakes::GelVRX* gelvrx = nullptr;

  PanelFactory Factory() {
    PanelFactory f;
    f.objectives = [this](QWidget* p) { return objectives = new fakes::Objectives(p, log); };
    f.climate = [this](QWidget* p) { return climate = new fakes::Climate(p, log); };
    f.aashto = [this](QWidget* p) { return aashto = new fakes::AASHTO(p, log); };
    f.ssr = [this](QWidget* p) { return ssr = new fakes::SSR(p, log); };
    f.gelvrx = [this](QWidget* p) { return gelvrx = new fakes::GelVRX(p, log); };
    return f;
  }
};

}  // namespace fakes
