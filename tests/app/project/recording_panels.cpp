#include "recording_panels.h"

#include <charconv>

namespace fakes {

void CallLog::Add(const std::string& entry) {
  calls.push_back(entry);
  if (!throwOn.empty() && entry.rfind(throwOn, 0) == 0)
    throw base::Error(base::kComponentBase + 1024, "Fake", "Valeur refusée par le module");
}

std::vector<std::string> CallLog::Only(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

std::string Num(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Num(float v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Bool(bool v) { return v ? "True" : "False"; }

std::optional<QDomDocument> Copy(const std::optional<QDomDocument>& section) {
  if (!section) return std::nullopt;
  return section->cloneNode(true).toDocument();
}

// ---- Objectives ----------------------------------------------------------------------------------

Objectives::Objectives(QWidget* parent, CallLog& log) : ObjectivesPanel(parent), log_(log) { setMinimumSize(360, 160); }

bool Objectives::IsDirty() {
  log_.Add("Objectives.IsDirty");
  return dirty;
}
QString Objectives::SelText() {
  log_.Add("Objectives.SelText");
  return QStringLiteral("choisie");
}
void Objectives::setSelText(const QString& value) { log_.Add("Objectives.SelText=" + value.toStdString()); }
std::optional<QDomDocument> Objectives::XMLSave() {
  dirty = false;
  return Copy(section);
}
void Objectives::DBPrint(const core::Connection&) { log_.Add("Objectives.DBPrint"); }
bool Objectives::ProjectNew(const core::Connection& conn, std::int32_t id) {
  log_.Add("Objectives.ProjectNew(" + std::to_string(id) + (conn ? "" : ",none") + ")");
  return projectNewResult;
}
void Objectives::ProjectClose() { log_.Add("Objectives.ProjectClose"); }
std::shared_ptr<const ::Objectives> Objectives::ObjectivesData() { return record; }
bool Objectives::XMLLoad(const core::Connection& conn, std::int32_t id, const QDomDocument& doc,
                         const QString& version) {
  log_.Add("Objectives.XMLLoad(" + std::to_string(id) + (conn ? "" : ",none") + "," + version.toStdString() + ")");
  section = doc;
  return xmlLoadResult;
}

// ---- Climate -------------------------------------------------------------------------------------

Climate::Climate(QWidget* parent, CallLog& log) : ClimatePanel(parent), log_(log) { setMinimumSize(360, 160); }

bool Climate::IsDirty() {
  log_.Add("Climate.IsDirty");
  return dirty;
}
std::optional<QDomDocument> Climate::XMLSave() {
  dirty = false;
  return Copy(section);
}
void Climate::DBPrint(const core::Connection&) { log_.Add("Climate.DBPrint"); }
std::shared_ptr<const Clivane::ClimateData> Climate::CLMData() { return record; }
std::optional<double> Climate::TBB() { return tbb; }
void Climate::setDefaultPeriod(std::int16_t value) { log_.Add("Climate.DefaultPeriod=" + std::to_string(value)); }
void Climate::SetUserLevel() { log_.Add("Climate.SetUserLevel"); }
void Climate::ShowParameters(bool value) { log_.Add("Climate.ShowParameters(" + Bool(value) + ")"); }
bool Climate::XMLLoad(const QDomDocument& doc, const QString& version) {
  log_.Add("Climate.XMLLoad(" + version.toStdString() + ")");
  section = doc;
  return xmlLoadResult;
}

// ---- The modules ---------------------------------------------------------------------------------

template class Module<AASHTOPanel>;
template class Module<SSRPanel>;
template class Module<GelVRXPanel>;

AASHTO::AASHTO(QWidget* parent, CallLog& log) : Module(parent, log, "AASHTO") {}

void AASHTO::SetParameters(std::optional<float> LifeSpan, std::optional<float> PSIi, std::optional<float> PSIf,
                           std::optional<float> So, std::optional<float> R, std::optional<std::int16_t> Vitesse,
                           std::optional<float> ParachevementHBB) {
  Log("SetParameters(" + Opt(LifeSpan) + "," + Opt(PSIi) + "," + Opt(PSIf) + "," + Opt(So) + "," + Opt(R) + "," +
      Opt(Vitesse) + "," + Opt(ParachevementHBB) + ")");
}
void AASHTO::setECAS(std::optional<double> value) { Log("ECAS=" + Opt(value)); }
void AASHTO::setTBB(std::optional<double> value) { Log("TBB=" + Opt(value)); }
void AASHTO::setMVsec(std::int16_t index, float value) { Log("MVsec(" + std::to_string(index) + ")=" + Num(value)); }
void AASHTO::setFrEau(std::int16_t index, float value) { Log("FrEau(" + std::to_string(index) + ")=" + Num(value)); }
std::optional<bool> AASHTO::W18Valid(std::int16_t index) {
  if (!Activated() || !validFrom || h.count(index) == 0) return std::nullopt;
  return h[index] >= *validFrom;
}

SSR::SSR(QWidget* parent, CallLog& log) : Module(parent, log, "SSR") {}

void SSR::setOwnerProjectName(const QString& value) { Log("OwnerProjectName=" + value.toStdString()); }
void SSR::SetUserLevel() { Log("SetUserLevel"); }
void SSR::SetCLMData(std::shared_ptr<const Clivane::ClimateData> clm) {
  Log(std::string("SetCLMData(") + (clm ? "record IGN=" + Num(clm->IGN()) : std::string("none")) + ")");
}
void SSR::sethadmis(std::optional<double> value) { Log("hadmis=" + Opt(value)); }
void SSR::setFR(std::optional<float> value) { Log("FR=" + Opt(value)); }
float SSR::MVsec(std::int16_t index) { return mvsec[index]; }
float SSR::FrEau(std::int16_t index) { return frEau[index]; }
void SSR::setMVsec(std::int16_t index, float value) {
  Log("MVsec(" + std::to_string(index) + ")=" + Num(value));
  mvsec[index] = value;
}
void SSR::setFrEau(std::int16_t index, float value) {
  Log("FrEau(" + std::to_string(index) + ")=" + Num(value));
  frEau[index] = value;
}
SoughtThickness SSR::SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) {
  Log("SeekLayerThickness(" + std::to_string(index) + "," + Num(Hmin) + "," + Num(Hmax) + "," + Num(H_ar) + ")");
  if (seekAnswer.H != 0.0f) h[index] = seekAnswer.H;
  return seekAnswer;
}

GelVRX::GelVRX(QWidget* parent, CallLog& log) : Module(parent, log, "GelVRX") {}

void GelVRX::setFR(std::optional<float> value) { Log("FR=" + Opt(value)); }
void GelVRX::setIGN(std::optional<float> value) { Log("IGN=" + Opt(value)); }
std::optional<float> GelVRX::Htransition() { return htransition; }
SoughtThickness GelVRX::SeekLayerThickness(std::int16_t index, float Hmin, float Hmax, float H_ar) {
  Log("SeekLayerThickness(" + std::to_string(index) + "," + Num(Hmin) + "," + Num(Hmax) + "," + Num(H_ar) + ")");
  return seekAnswer;
}

// ---- The factory ---------------------------------------------------------------------------------

PanelFactory Panels::Factory() {
  PanelFactory f;
  f.objectives = [this](QWidget* p) { return objectives = new fakes::Objectives(p, log); };
  f.climate = [this](QWidget* p) { return climate = new fakes::Climate(p, log); };
  f.aashto = [this](QWidget* p) { return aashto = new fakes::AASHTO(p, log); };
  f.ssr = [this](QWidget* p) { return ssr = new fakes::SSR(p, log); };
  f.gelvrx = [this](QWidget* p) { return gelvrx = new fakes::GelVRX(p, log); };
  return f;
}

}  // namespace fakes
