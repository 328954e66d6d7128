// The frost simulation's tables of the report: one row per layer and the summary row,
// with the chart picture the summary shows.

#include "panels/frost/ssr_report_tables.h"

#include <cmath>

#include "base/rounding.h"
#include "clivane/climate_data.h"
#include "controls/graph.h"
#include "controls/twips.h"
#include "core/storage/database.h"
#include "core/widgets/strings.h"
#include "cryomod/ssr.h"
#include "panels/frost/ssr_engine.h"
#include "panels/frost/ssr_report_texts.h"
#include "panels/frost/ssr_rules.h"
#include "report/report_database.h"

namespace {

// A single as the report stores it: the decimal the single stands for (0.1, not
// 0.100000001490116).
QVariant Single(float v) { return QVariant(ssr::AdmissibleHeaveFromSingle(v)); }

// The chart picture of the report, in twips: the width the report shows it at (480
// pixels), so that the page neither enlarges nor blurs it, in the proportions of the
// window's chart.
constexpr double kPictureWidthTwips = 7200;
constexpr double kPictureHeightTwips = 5040;

}  // namespace

namespace ssr {

void PrintLayersTable(const core::Connection& Conn, const Cryomod::SSR& s, const RowKeyMap& keys) {
  core::RowSet rs = core::SelectRows(Conn, QStringLiteral("SSRCouches"));
  const std::int16_t count = s.NbLayers();
  for (std::int16_t k = 1; k <= count; ++k) {
    const Cryomod::SSRLayer& l = s.Layer(k);
    const int r = rs.AddRow();
    const auto set = [&](const char* column, const QVariant& v) { rs.SetValue(r, QString::fromLatin1(column), v); };
    const std::optional<int> row = keys.Row(k);
    set("NoCouche", row ? QVariant(*row) : QVariant());
    // The last layer is the semi-infinite subgrade: it has no thickness to print.
    set("H", k == count ? QVariant() : Single(l.H()));
    set("MVsec", Single(l.MVsec()));
    set("FrEau", Single(base::CSng(static_cast<double>(l.FrEau()) * 100.0)));
    set("SPo", Single(l.SPo()));
    set("aSP", Single(l.aSP()));
    set("kf", Single(l.Kf()));
    set("Ku", Single(l.Ku()));
    set("OptKf", LoadResString(50909 + static_cast<int>(l.OptKf())));
    set("OptKu", LoadResString(50909 + static_cast<int>(l.OptKu())));
    set("Sr", Single(l.Sr()));
    set("Lf", Single(l.Lf()));
    set("MVsolides", Single(l.MVsolides()));
    set("Vbe", Single(l.Vbe()));
    set("porosity", Single(l.n()));
    set("Ss", Single(l.Ss()));
    set("Wu", Single(l.Wu()));
    set("Qu", Single(l.Qu()));
    set("ks", Single(l.ks()));
    set("SrCritical", Single(l.SrCritical()));
    set("Tf", Single(l.Tf()));
    set("KappaKf", Single(l.KappaKf()));
    set("KappaKu", Single(l.KappaKu()));
    set("Chi", Single(l.Chi()));
    set("Eta", Single(l.Eta()));
    set("Lfmin", Single(l.Lfmin()));
    set("Cms", Single(l.Cms()));
    set("Cvf", Single(l.Cvf()));
    set("Cvu", Single(l.Cvu()));
    rs.Update(r);
  }
}

void PrintSummary(const core::Connection& Conn, Cryomod::SSR& s, std::optional<double> hadmis, bool resultsValid,
                  SSREngine& engine, const std::function<bool(controls::Graph&)>& fillChart) {
  const std::shared_ptr<const Clivane::ClimateData> clm = s.SSRDataObject().SSRCLMData();
  const Clivane::ClimateData& c = *clm;

  // Without a frost depth and a heave to judge against an admissible heave there is no
  // verdict either: the report prints none, never a « Non » of a run that gave nothing.
  QVariant z;
  QVariant dh;
  QVariant valid;
  if (resultsValid && hadmis) {
    const double depth = engine.FrostPenetration(s);
    const double heave = engine.FrostHeave(s);
    z = depth;
    dh = heave;
    valid = HeaveWithinAdmissible(heave, *hadmis);
  }

  // The chart picture, drawn off screen: the result window is neither opened nor
  // touched, and the clipboard keeps what the user put on it. A project without a run
  // still gets its (empty) chart, never the picture of an earlier print.
  {
    controls::Graph chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.setDisplayLegend(true);
    chart.setShowHorizontalAxisGrid(false);
    chart.setShowAxis1Grid(false);
    QFont title = chart.font();
    title.setBold(true);
    chart.setTitleFont(title);
    fillChart(chart);
    const QSize pixels(static_cast<int>(std::lround(kPictureWidthTwips / controls::kTwipsPerPixel)),
                       static_cast<int>(std::lround(kPictureHeightTwips / controls::kTwipsPerPixel)));
    report::SaveReportPicture(QStringLiteral("GelSSR"), chart.RenderImage(pixels));
  }

  core::RowSet rs = core::SelectRows(Conn, QStringLiteral("SSRSynthese"));
  const int r = rs.AddRow();
  const auto set = [&](const char* column, const QVariant& v) { rs.SetValue(r, QString::fromLatin1(column), v); };
  // The climate record's unknown values (-99) print as the defaults the simulation used.
  const std::int16_t period = c.Period() == -99 ? c.Default().Period() : c.Period();
  const float latitude = c.Latitude() == -99.0f ? c.Default().Latitude() : c.Latitude();
  const double n = c.IG() == 0.0f ? 0.0 : base::Round(static_cast<double>(c.IGS()) / c.IG(), 2);
  const double igs = base::Round(static_cast<double>(c.IGS()), 0);
  set("OptTa", static_cast<int>(c.OptTa()));
  set("NomHiver", QString::fromStdString(c.NomHiver()));
  set("PR", static_cast<int>(period));
  set("IG", Single(c.IG()));
  set("OptIGS", static_cast<int>(c.OptIGS()));
  set("Latitude", Single(latitude));
  set("DeltaIG", Single(c.DeltaIG()));
  set("DeltaT", Single(c.DeltaT()));
  set("ng", Single(c.ng()));
  set("nd", Single(c.nd()));
  set("n", n);
  set("IGs", igs);
  SurfaceIndexValues values;
  values.optIGS = static_cast<int>(c.OptIGS());
  values.n = n;
  values.IGs = igs;
  values.latitude = latitude;
  values.deltaIG = c.DeltaIG();
  values.deltaT = c.DeltaT();
  values.ng = c.ng();
  values.nd = c.nd();
  const std::optional<QString> ntext = SurfaceIndexText(values);
  set("ntext", ntext ? QVariant(*ntext) : QVariant());
  set("GradTplusInitial", Single(s.GradTplusInitial()));
  set("AutoGradTplusInitial", s.AutoGradTplusInitial());
  set("optGradTplus", static_cast<int>(s.optGradTplus()));
  set("GradTplusText", GradientText(s.GradTplusInitial(), s.AutoGradTplusInitial(),
                                         static_cast<int>(s.optGradTplus()), s.GradTplusFlowConst()));
  set("DefaultFrozenSoilsTemp", Single(s.DefaultFrozenSoilsTemp()));
  set("FilterTp", Single(s.FilterTp()));
  set("Z", z);
  set("dh", dh);
  set("hadmis", hadmis ? QVariant(*hadmis) : QVariant());
  set("Valide", valid);
  rs.Update(r);
}

}  // namespace ssr
