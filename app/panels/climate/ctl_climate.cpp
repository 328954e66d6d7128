#include "core/widgets/handler_tools.h"
#include "panels/climate/ctl_climate.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

#include "base/dates.h"
#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"
#include "clivane/climate_data.h"
#include "controls/keypad_decimal.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "core/widgets/strings.h"
#include "core/storage/user_messages.h"
#include "cryomod/design_rules.h"
#include "panels/climate/climate_file.h"
#include "panels/climate/climate_rules.h"
#include "panels/climate/climate_section.h"

namespace {

const QString kStationSection = QString::fromLatin1(kSecInterfaceStationMeteo);
constexpr float kUnknown = -99.0f;

// String-table numbers of the panel's own texts.
constexpr int kTxtZoneAutre = 5030;
constexpr int kTxtSurfaceOpen = 5033;
constexpr int kTxtSurfaceClose = 5034;
constexpr int kTxtDateCreation = 5035;

QString Text(int number) { return LoadResString(number); }

/// A date as a climate file writes it: year-month-day, the year in four digits.
QString DateText(double serial) {
  const base::DateParts p = base::SplitDate(serial);
  return QStringLiteral("%1-%2-%3")
      .arg(p.year, 4, 10, QLatin1Char('0'))
      .arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(p.day, 2, 10, QLatin1Char('0'));
}

/// A label whose caption (and tooltip) are string-table numbers, with its design text.
QLabel* Label(const QString& designText, int caption, int tooltip, const char* name, QWidget* parent) {
  auto* label = new QLabel(designText, parent);
  label->setObjectName(QLatin1String(name));
  label->setProperty(kTagProperty, QString::number(caption));
  if (tooltip > 0) label->setToolTip(QString::number(tooltip));
  return label;
}

/// The tooltip of a value box: its symbol, full name and unit; a value the climate file
/// does not give is a default, shown in red, and the tooltip says so.
void SetValueTip(NumBox* box, const QString& symbol, const QString& name, bool byDefault = false,
                 const QString& more = QString()) {
  QString tip = symbol + QStringLiteral(" : ") + name;
  if (byDefault) tip += QStringLiteral("\nValeur par défaut, en rouge : le fichier climatique n'en donne pas.");
  if (!more.isEmpty()) tip += QLatin1Char('\n') + more;
  box->setToolTip(tip);
}

QString DesignIndexName() {
  return QStringLiteral("Indice de gel de conception en °C x jour sous zéro (celui de la période de retour PR, ou "
                        "celui de l'hiver choisi pour la simulation)");
}

NumBox* Box(const char* name, const QVariantMap& settings, QWidget* parent) {
  auto* box = new NumBox(parent);
  box->setObjectName(QLatin1String(name));
  box->LoadSettings(settings);
  box->setFixedWidth(84);
  return box;
}

UpDownNumBox* SpinBox(const char* name, const QVariantMap& settings, QWidget* parent) {
  auto* box = new UpDownNumBox(parent);
  box->setObjectName(QLatin1String(name));
  box->LoadSettings(settings);
  box->setFixedWidth(84);
  return box;
}

/// A single for a box of doubles: the double of its shortest text, so that 0.9f shows as
/// 0,9 and not as the 0.899999976... that widening gives.
double Widened(float value) { return base::ShortestDouble(value); }

/// The limits of a box, from the rule of the value it shows.
double Min(const char* rule) { return climate::ClimateRule(rule).min; }
double Max(const char* rule) { return climate::ClimateRule(rule).max; }

double NumberIn(const NumBox* box) { return controls::NumberOf(box->Value()).value_or(0.0); }

/// The text the user sees for a date and time of the record.
QString DateTimeText(double serial) {
  const base::DateParts p = base::SplitDate(serial);
  const QDateTime moment(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
  return QLocale().toString(moment, QLocale::ShortFormat);
}

bool IsClimat(const QString& text) { return text.trimmed().toUpper() == QLatin1String("CLIMAT"); }

/// The message of a climate file the panel could not load: the reader names the file and
/// the place already; any other failure (the calculation) gets the file's name first, and
/// what the climate library said on the way (`said`).
void ReportLoadError(const QString& path, const std::exception& error, const QString& said) {
  const auto* e = dynamic_cast<const base::Error*>(&error);
  if (e != nullptr && e->Source() == climate_file::kErrorSource && said.isEmpty()) {
    climate_file::ShowClimateFileError(error);
    return;
  }
  ShowMessage(QStringLiteral("Le fichier de données climatiques « ") + path +
                  QStringLiteral(" » n'a pu être chargé : ") + said + ErrorDescriptionText(error) +
                  QStringLiteral("\r\n\r\nLe climat du projet reste celui d'avant."),
              MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Fichier de données climatiques"));
}

}  // namespace

// ---- Construction -------------------------------------------------------------------------

ctlClimate::ctlClimate(QWidget* parent) : ClimatePanel(parent) {
  setObjectName(QStringLiteral("ctlClimate"));
  BuildForm();
  ConnectHandlers();
  LoadFormStrings(this);
  controls::InstallKeypadDecimalKey(this);
  nmbIGrecurence->setSpinnerVisible(true);
  {
    FlagScope filling(filling_);
    nmbMaxHoursSteps->setValue(QVariant::fromValue<short>(maxHoursSteps_));
  }
  SetUserLevel();
  Clear();
}

ctlClimate::~ctlClimate() = default;

void ctlClimate::BuildForm() {
  fraClimate = new QGroupBox(QStringLiteral("Climat"), this);
  fraClimate->setObjectName(QStringLiteral("fraClimate"));
  fraClimate->setProperty(kTagProperty, QStringLiteral("5000"));

  lblStation = Label(QStringLiteral("Station météorologique"), 5001, 0, "lblStation", fraClimate);
  txtStation = new QLineEdit(fraClimate);
  txtStation->setObjectName(QStringLiteral("txtStation"));
  // The station's name comes from its file; the box shows it and lets it be copied.
  txtStation->setReadOnly(true);
  lblStation->setBuddy(txtStation);
  cmdBrowse = new QPushButton(QStringLiteral("Choisir"), fraClimate);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  cmdBrowse->setProperty(kTagProperty, QStringLiteral("5002"));
  cmdBrowse->setToolTip(QStringLiteral("5003"));
  cmdBrowse->setAutoDefault(false);
  cmdBrowse->installEventFilter(this);

  // A box the user cannot type into looks so: the button face, as the computed ones.
  const QVariantMap locked{{"Locked", true}, {"HideContentWhenDisabled", true}, {"BackColor", controls::kSysButtonFace}};
  auto with = [](QVariantMap map, const QVariantMap& more) {
    for (auto it = more.begin(); it != more.end(); ++it) map.insert(it.key(), it.value());
    return map;
  };
  // The indices come from the climate file and are computed: their boxes only show them.
  // A climate file or a project whose normal index or deviation lies beyond the boxes'
  // maxima is refused as it is read (climate::OutsideShownLimits); the computed indices'
  // maxima are kept as settings without being enforced, so that a design winter colder
  // than the usual range still shows its own values.
  lblIGN = Label(QStringLiteral("IGn"), 5004, 5005, "lblIGN", fraClimate);
  nmbIGN = Box("nmbIGN", with(locked, {{"NumericDataType", 3}, {"Max", Max("IGN")}}), fraClimate);
  SetValueTip(nmbIGN, QStringLiteral("IGn"), Text(5005));
  lblIGsigma = Label(QStringLiteral("σ"), 5006, 5007, "Label1", fraClimate);
  // The indices are the record's singles: held as singles, they show the 7 significant
  // digits a single holds (1153,3 and not the 1153,2999 of a sum of degree-days).
  nmbIGsigma = Box("nmbIGsigma", with(locked, {{"NumericDataType", 3}, {"Max", Max("IGsigma")}}), fraClimate);
  SetValueTip(nmbIGsigma, QStringLiteral("σ"), Text(5007));
  lblIGR = Label(QStringLiteral("IGr"), 5008, 5009, "lblIGR", fraClimate);
  nmbIGR = Box("nmbIGR", with(locked, {{"NumericDataType", 3}}), fraClimate);
  SetValueTip(nmbIGR, QStringLiteral("IGr"), Text(5009));
  lblIG = Label(QStringLiteral("IG"), 5010, 0, "Label3", fraClimate);
  nmbIG = Box("nmbIG", with(locked, {{"NumericDataType", 3}, {"Max", Max("IG")}}), fraClimate);
  SetValueTip(nmbIG, QStringLiteral("IG"), DesignIndexName());
  lblIGrecurence = Label(QStringLiteral("PR"), 5011, 5036, "Label5", fraClimate);
  // Whole years and whole hours: the record keeps 16-bit integers.
  nmbIGrecurence = SpinBox("nmbIGrecurence",
                           {{"NumericDataType", 1}, {"Min", Min("Period")}, {"Max", Max("Period")},
                            {"UseMinMaxProperties", true}, {"LowIncrement", 1}, {"MediumIncrement", 1},
                            {"HighIncrement", 5}, {"HideContentWhenDisabled", true}},
                           fraClimate);
  SetValueTip(nmbIGrecurence, QStringLiteral("PR"), Text(5036));
  lblTma = Label(QStringLiteral("Tma"), 5013, 5014, "lblTma", fraClimate);
  nmbTma = Box("nmbTma", with(locked, {{"NumericDataType", 3}}), fraClimate);
  SetValueTip(nmbTma, QStringLiteral("Tma"), Text(5014));
  lblZone = Label(QStringLiteral("Zone"), 5015, 5016, "lblZone", fraClimate);
  cboZone = new QComboBox(fraClimate);
  cboZone->setObjectName(QStringLiteral("cboZone"));
  cboZone->setToolTip(QStringLiteral("5016"));
  lblTBB[0] = Label(QStringLiteral("T"), 5017, 5019, "lblTBB_0", fraClimate);
  lblTBB[1] = Label(QStringLiteral("BB"), 5018, 5019, "lblTBB_1", fraClimate);
  QFont subscript = lblTBB[1]->font();
  subscript.setPointSizeF(subscript.pointSizeF() * 0.75);
  lblTBB[1]->setFont(subscript);
  lblTBB[1]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  nmbTBB = Box("nmbTBB",
               {{"NumericDataType", 3}, {"Min", Min("TBB")}, {"Max", Max("TBB")}, {"UseMinMaxProperties", true},
                {"HideContentWhenDisabled", true}},
               fraClimate);
  SetValueTip(nmbTBB, QStringLiteral("TBB"), Text(5019));
  lblOptTa = Label(QStringLiteral("Simulation"), 5012, 0, "Label2", fraClimate);
  cboOptTa = new QComboBox(fraClimate);
  cboOptTa->setObjectName(QStringLiteral("cboOptTa"));
  cboOptTa->setToolTip(QStringLiteral("5020"));
  // The list is as wide as its longest winter ("DJG Normales 1971-2000"): the layout
  // never cuts the name of the air temperatures the simulation uses.
  cboOptTa->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cboOptTa->setMinimumContentsLength(14);
  nmbMaxHoursSteps = SpinBox("nmbMaxHoursSteps",
                             {{"NumericDataType", 1}, {"Min", 1}, {"Max", 750}, {"UseMinMaxProperties", true},
                              {"Value", 24}, {"MediumIncrement", 24}, {"HighIncrement", 168}},
                             fraClimate);
  nmbMaxHoursSteps->setToolTip(QStringLiteral("5037"));
  lblIGN->setBuddy(nmbIGN);
  lblZone->setBuddy(cboZone);
  lblOptTa->setBuddy(cboOptTa);

  auto* tbbCaption = new QHBoxLayout;
  tbbCaption->setSpacing(0);
  tbbCaption->addWidget(lblTBB[0]);
  tbbCaption->addWidget(lblTBB[1]);
  tbbCaption->addStretch(1);

  auto* grid = new QGridLayout(fraClimate);
  grid->addWidget(lblStation, 0, 0, 1, 4);
  grid->addWidget(txtStation, 1, 0, 1, 4);
  grid->addWidget(cmdBrowse, 1, 4);
  grid->addWidget(lblIGN, 2, 0);
  grid->addWidget(nmbIGN, 2, 1);
  grid->addWidget(lblIGsigma, 2, 2);
  grid->addWidget(nmbIGsigma, 2, 3);
  grid->addWidget(lblIGR, 3, 0);
  grid->addWidget(nmbIGR, 3, 1);
  grid->addWidget(lblIG, 4, 0);
  grid->addWidget(nmbIG, 4, 1);
  grid->addWidget(lblIGrecurence, 4, 2);
  grid->addWidget(nmbIGrecurence, 4, 3);
  grid->addWidget(lblTma, 5, 0);
  grid->addWidget(nmbTma, 5, 1);
  grid->addWidget(lblZone, 6, 0);
  grid->addWidget(cboZone, 6, 1);
  grid->addLayout(tbbCaption, 6, 2);
  grid->addWidget(nmbTBB, 6, 3);
  grid->addWidget(lblOptTa, 7, 0);
  grid->addWidget(cboOptTa, 7, 1, 1, 2);
  grid->addWidget(nmbMaxHoursSteps, 7, 3);
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(8, 1);

  BuildSurfacePane();

  panes = new QStackedWidget(this);
  panes->setObjectName(QStringLiteral("panes"));
  panes->addWidget(fraClimate);
  panes->addWidget(fraSurface);

  cmdSurface = new QPushButton(QStringLiteral("Surface"), this);
  cmdSurface->setObjectName(QStringLiteral("cmdSurface"));
  cmdSurface->setToolTip(Text(kTxtSurfaceOpen));
  cmdSurface->setAutoDefault(false);
  cmdSurface->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panes);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(cmdSurface);
  layout->addLayout(bottom);

  setTabOrder(txtStation, cmdBrowse);
  setTabOrder(cmdBrowse, nmbIGN);
  setTabOrder(nmbIGN, nmbIGsigma);
  setTabOrder(nmbIGsigma, nmbIGR);
  setTabOrder(nmbIGR, nmbIG);
  setTabOrder(nmbIG, nmbIGrecurence);
  setTabOrder(nmbIGrecurence, nmbTma);
  setTabOrder(nmbTma, cboZone);
  setTabOrder(cboZone, nmbTBB);
  setTabOrder(nmbTBB, cboOptTa);
  setTabOrder(cboOptTa, nmbMaxHoursSteps);
  setTabOrder(nmbMaxHoursSteps, cmdSurface);
}

void ctlClimate::BuildSurfacePane() {
  fraSurface = new QGroupBox(QStringLiteral("Climat"), this);
  fraSurface->setObjectName(QStringLiteral("fraSurface"));
  fraSurface->setProperty(kTagProperty, QStringLiteral("5000"));
  lblOptIGS = Label(QStringLiteral("Transfert de chaleur à la surface"), 5021, 0, "Label6", fraSurface);
  QFont bold = lblOptIGS->font();
  bold.setBold(true);
  lblOptIGS->setFont(bold);

  optIGSGroup = new QButtonGroup(this);
  const char* const captions[3] = {"Modélisation solaire BB (Latitude =", "IGs = n · IG + ", "Ts  = n · Ta +"};
  const int numbers[3] = {5026, 5028, 5029};
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(captions[i]), fraSurface);
    option->setObjectName(QStringLiteral("OptIGS_%1").arg(i));
    option->setProperty(kTagProperty, QString::number(numbers[i]));
    OptIGS[static_cast<std::size_t>(i)] = option;
    optIGSGroup->addButton(option, i);
  }
  nmbLatitude = Box("nmbLatitude",
                    {{"Min", Min("Latitude")}, {"Max", Max("Latitude")}, {"UseMinMaxProperties", true},
                     {"HideContentWhenDisabled", true}},
                    fraSurface);
  lblLatitudeEnd = Label(QStringLiteral("° )"), 5027, 0, "lblLatitudeEnd", fraSurface);
  nmbDeltaIG = Box("nmbDeltaIG",
                   {{"Min", Min("DeltaIG")}, {"Max", Max("DeltaIG")}, {"UseMinMaxProperties", true},
                    {"ValueFormat", "0"},
                    {"HideContentWhenDisabled", true}},
                   fraSurface);
  nmbDeltaT = Box("nmbDeltaT",
                  {{"Min", Min("DeltaT")}, {"Max", Max("DeltaT")}, {"UseMinMaxProperties", true}, {"ValueFormat", "0"},
                   {"HideContentWhenDisabled", true}},
                  fraSurface);

  fraNFactors = new QGroupBox(QStringLiteral("n"), fraSurface);
  fraNFactors->setObjectName(QStringLiteral("Frame1"));
  fraNFactors->setProperty(kTagProperty, QStringLiteral("5022"));
  lblNg = Label(QStringLiteral("gel"), 5023, 0, "Label7", fraNFactors);
  nmbNg = Box("nmbNg", {{"Value", 0.9}}, fraNFactors);
  lblNd = Label(QStringLiteral("dégel"), 5024, 0, "Label8", fraNFactors);
  nmbNd = Box("nmbNd", {{"Value", 1.1}}, fraNFactors);
  auto* nGrid = new QGridLayout(fraNFactors);
  nGrid->addWidget(lblNg, 0, 0);
  nGrid->addWidget(nmbNg, 0, 1);
  nGrid->addWidget(lblNd, 0, 2);
  nGrid->addWidget(nmbNd, 0, 3);
  nGrid->setColumnStretch(4, 1);

  lblIGS = Label(QStringLiteral("IGs "), 5025, 0, "Label10", fraSurface);
  nmbIGS = Box("nmbIGS",
               {{"Max", 5000}, {"ValueFormat", "0"}, {"BackColor", controls::kSysButtonFace},
                {"HideContentWhenDisabled", true}},
               fraSurface);
  lblNeff = Label(QStringLiteral("n"), 5022, 0, "Label11", fraSurface);
  nmbNeff = Box("nmbNeff",
                {{"NumericDataType", 3}, {"Locked", true}, {"HideContentWhenDisabled", true},
                 {"BackColor", controls::kSysButtonFace}},
                fraSurface);

  auto* grid = new QGridLayout(fraSurface);
  grid->addWidget(lblOptIGS, 0, 0, 1, 4);
  grid->addWidget(OptIGS[0], 1, 0);
  grid->addWidget(nmbLatitude, 1, 1);
  grid->addWidget(lblLatitudeEnd, 1, 2);
  grid->addWidget(OptIGS[1], 2, 0);
  grid->addWidget(nmbDeltaIG, 2, 1);
  grid->addWidget(OptIGS[2], 3, 0);
  grid->addWidget(nmbDeltaT, 3, 1);
  grid->addWidget(fraNFactors, 4, 0, 1, 4);
  auto* results = new QHBoxLayout;
  results->addWidget(lblIGS);
  results->addWidget(nmbIGS);
  results->addSpacing(12);
  results->addWidget(lblNeff);
  results->addWidget(nmbNeff);
  results->addStretch(1);
  grid->addLayout(results, 5, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(6, 1);
}

void ctlClimate::ConnectHandlers() {
  for (NumBox* box : {nmbIGN, nmbIGsigma, nmbIGR, nmbIG, nmbTma, nmbTBB, nmbLatitude, nmbDeltaIG, nmbDeltaT, nmbNg,
                      nmbNd, nmbIGS, nmbNeff, static_cast<NumBox*>(nmbIGrecurence),
                      static_cast<NumBox*>(nmbMaxHoursSteps)}) {
    connect(box, &NumBox::Change, this, [this, box] { OnNumberEdit(box); });
  }
  connect(optIGSGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) OnMethodChosen(id);
  });
  connect(cboZone, qOverload<int>(&QComboBox::activated), this, &ctlClimate::OnZoneChosen);
  connect(cboOptTa, qOverload<int>(&QComboBox::activated), this, &ctlClimate::OnSourceChosen);
  connect(cmdSurface, &QPushButton::clicked, this, &ctlClimate::ToggleSurfacePane);
}

// ---- Members of the project editor --------------------------------------------------------

std::optional<double> ctlClimate::TBB() {
  if (!record_) return 20.5;
  return NumberIn(nmbTBB);
}

void ctlClimate::setDefaultPeriod(std::int16_t value) {
  const bool changed = value != defaultPeriod_;
  defaultPeriod_ = value;
  if (!record_ || !changed) return;
  record_->Default().setPeriod(value);
  // What the project editor hands back while the section is being read is the period the
  // file was saved with: no change of the user's.
  if (!readingSection_) dirty_ = true;
  Calculate();
}

void ctlClimate::ShowParameters(bool) {}

void ctlClimate::SetUserLevel() {
  const QString level = ReadSetting(QString::fromLatin1(kSecNiveauExpertise), QStringLiteral("N_n"),
                                    QStringLiteral("1"))
                            .trimmed();
  // Levels compare as texts: "10" ranks below "2", and a text between the cases ("1.5",
  // "25") changes nothing.
  const auto compare = [&level](const char* with) { return level.compare(QLatin1String(with), Qt::CaseInsensitive); };
  struct Shown {
    bool surface, sun, igFactor, taFactor, latitude, deltaIG, deltaT;
  };
  std::optional<Shown> shown;
  if (compare("1") <= 0) {
    cmdSurface->hide();
    // The pane cannot stay open without its button.
    if (panes->currentWidget() == fraSurface) ToggleSurfacePane();
    return;
  }
  if (compare("2") == 0) shown = Shown{true, false, true, false, false, true, false};
  else if (compare("3") == 0) shown = Shown{true, false, true, true, false, true, true};
  else if (compare("3") > 0) shown = Shown{true, true, true, true, true, true, true};
  if (!shown) return;
  cmdSurface->setVisible(shown->surface);
  OptIGS[0]->setVisible(shown->sun);
  OptIGS[1]->setVisible(shown->igFactor);
  OptIGS[2]->setVisible(shown->taFactor);
  nmbLatitude->setVisible(shown->latitude);
  lblLatitudeEnd->setVisible(shown->latitude);
  nmbDeltaIG->setVisible(shown->deltaIG);
  nmbDeltaT->setVisible(shown->deltaT);
}

// ---- Clearing and showing -----------------------------------------------------------------

void ctlClimate::Clear() {
  climateLoaded_ = false;
  filling_ = false;
  record_.reset();
  // Without a record there is no file either: the map then hands back any station.
  fileAdress_.clear();
  {
    FlagScope filling(filling_);
    cboZone->clear();
    for (int zone = 0; zone < 3; ++zone) cboZone->addItem(Text(kTxtZoneAutre + zone), zone);
    txtStation->clear();
  }
  txtStation->setToolTip(QString());
  lblStation->setToolTip(QString());
  EnableControls(false);
}

void ctlClimate::ShowRecord() {
  Clivane::ClimateData& r = *record_;
  {
    FlagScope filling(filling_);
    fileAdress_ = QString::fromStdString(r.FileAdress());
    txtStation->setText(QString::fromStdString(r.NomStation()));
    nmbIGN->setValue(r.IGN());

    if (r.IGsigma() != kUnknown) {
      nmbIGsigma->setValue(r.IGsigma());
      nmbIGsigma->setForeColor(controls::kBlack);
    } else {
      nmbIGsigma->setValue(r.Default().IGsigma(r.IGN()));
      nmbIGsigma->setForeColor(controls::kRed);
    }
    SetValueTip(nmbIGsigma, QStringLiteral("σ"), Text(5007), r.IGsigma() == kUnknown);

    if (r.Period() != -99) {
      nmbIGrecurence->setValue(std::max<int>(2, r.Period()));
      nmbIGrecurence->setForeColor(controls::kBlack);
    } else {
      // A default beyond what the box takes (a period read from a project file) shows as
      // the box's limit.
      nmbIGrecurence->setValue(std::clamp<int>(r.Default().Period(), 2, 1000));
      nmbIGrecurence->setForeColor(controls::kRed);
    }
    SetValueTip(nmbIGrecurence, QStringLiteral("PR"), Text(5036), r.Period() == -99);

    nmbIGR->setValue(r.IGR());
    nmbIG->setValue(r.IG());

    if (r.Tma() != kUnknown) {
      nmbTma->setValue(r.Tma());
      nmbTma->setForeColor(controls::kBlack);
    } else {
      nmbTma->setValue(r.Default().Tma(r.IGN()));
      nmbTma->setForeColor(controls::kRed);
    }
    SetValueTip(nmbTma, QStringLiteral("Tma"), Text(5014), r.Tma() == kUnknown);

    SelectWinter(QString::fromStdString(r.NomHiver()));

    nmbDeltaIG->setValue(Widened(r.DeltaIG()));
    nmbDeltaT->setValue(Widened(r.DeltaT()));
    nmbNg->setValue(Widened(r.ng()));
    nmbNd->setValue(Widened(r.nd()));

    if (r.Latitude() != kUnknown) {
      nmbLatitude->setValue(Widened(r.Latitude()));
      nmbLatitude->setForeColor(controls::kBlack);
      nmbLatitude->setLocked(true);
      nmbLatitude->setBackColor(controls::kSysButtonFace);
    } else {
      nmbLatitude->setValue(Widened(r.Default().Latitude()));
      nmbLatitude->setForeColor(controls::kRed);
      nmbLatitude->setLocked(false);
      nmbLatitude->setBackColor(controls::kWhite);
    }
    SetValueTip(nmbLatitude, QStringLiteral("Latitude"), QStringLiteral("latitude de la station en degrés (sud négative)"),
                r.Latitude() == kUnknown);

    nmbIGS->setValue(Widened(r.IGS()));
    nmbNeff->setValue(r.IG() != 0.0f ? base::CSng(static_cast<double>(r.IGS()) / r.IG()) : 0.0f);

    const int method = static_cast<int>(r.OptIGS());
    if (method >= 0 && method < 3) OptIGS[static_cast<std::size_t>(method)]->setChecked(true);

    const QString zone = QString::fromStdString(r.ZoneID()).trimmed().toUpper();
    const auto zoneIs = [&zone](int number) { return zone == Text(kTxtZoneAutre + number).trimmed().toUpper(); };
    int shownZone = 0;
    if (zoneIs(1) && r.TBB() == 17.5f) shownZone = 1;
    else if (zoneIs(2) && r.TBB() == 20.5f) shownZone = 2;
    cboZone->setCurrentIndex(cboZone->findData(shownZone));
    ApplyZone(shownZone);
    if (shownZone == 0) nmbTBB->setValue(r.TBB());

    const QString created = Text(kTxtDateCreation) + DateTimeText(r.DateCreation());
    txtStation->setToolTip(created);
    lblStation->setToolTip(created);
  }
  EnableControls(true);
}

void ctlClimate::EnableControls(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{
           txtStation, nmbIGN, nmbIGsigma, nmbIGR, nmbIG, nmbIGrecurence, nmbTma, cboZone, nmbTBB, cboOptTa,
           nmbMaxHoursSteps, OptIGS[0], OptIGS[1], OptIGS[2], nmbLatitude, nmbDeltaIG, nmbDeltaT, nmbNg, nmbNd,
           nmbIGS, nmbNeff})
    control->setEnabled(enabled);
  if (!enabled) return;
  EnableMethodControls();
  EnablePeriod();
}

void ctlClimate::EnableMethodControls() {
  if (!record_) return;
  const int method = static_cast<int>(record_->OptIGS());
  if (method < 0 || method > 2) return;
  nmbLatitude->setEnabled(method == Clivane::SunModeling);
  nmbDeltaIG->setEnabled(method == Clivane::IGFactor);
  nmbDeltaT->setEnabled(method == Clivane::TaFactor);
  nmbNg->setEnabled(method != Clivane::SunModeling);
  nmbNd->setEnabled(method != Clivane::SunModeling);
}

void ctlClimate::EnablePeriod() { nmbIGrecurence->setEnabled(record_ && IsClimat(cboOptTa->currentText())); }

void ctlClimate::ApplyZone(int zone) {
  if (zone == 0) {
    nmbTBB->setLocked(false);
    nmbTBB->setBackColor(controls::kWhite);
    SetValueTip(nmbTBB, QStringLiteral("TBB"), Text(5019));
    return;
  }
  SetValueTip(nmbTBB, QStringLiteral("TBB"), Text(5019), false,
              QStringLiteral("Fixée par la zone climatique ; la zone « Autre » permet de la saisir."));
  // Outside the showing of a record this is the user's choice of zone: the value set
  // runs the box's handler, which takes the temperature when it changed.
  nmbTBB->setValue(zone == 1 ? 17.5f : 20.5f);
  nmbTBB->setLocked(true);
  nmbTBB->setBackColor(controls::kSysButtonFace);
}

void ctlClimate::FillWinterList(const QStringList& winters) {
  FlagScope filling(filling_);
  winterList_ = winters;
  cboOptTa->clear();
  cboOptTa->addItems(winters);
  if (cboOptTa->count() > 0) cboOptTa->setCurrentIndex(0);
}

void ctlClimate::SelectWinter(const QString& name) {
  FlagScope filling(filling_);
  for (int i = 0; i < cboOptTa->count(); ++i) {
    if (cboOptTa->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
      cboOptTa->setCurrentIndex(i);
      return;
    }
  }
}

void ctlClimate::ToggleSurfacePane() {
  QPalette palette = cmdSurface->palette();
  if (panes->currentWidget() == fraSurface) {
    panes->setCurrentWidget(fraClimate);
    palette.setColor(QPalette::Button, controls::OleColorToQColor(controls::kSysButtonFace));
    cmdSurface->setToolTip(Text(kTxtSurfaceOpen));
  } else {
    panes->setCurrentWidget(fraSurface);
    palette.setColor(QPalette::Button, controls::OleColorToQColor(controls::kSysHighlight));
    cmdSurface->setToolTip(Text(kTxtSurfaceClose));
  }
  cmdSurface->setPalette(palette);
}

void ctlClimate::Calculate() {
  record_->Calculate(maxHoursSteps_);
  ShowRecord();
}

void ctlClimate::Reset() {
  Clear();
  dirty_ = true;
  Q_EMIT TBBChange();
  Q_EMIT CLMDataChange();
}

// ---- Station choice --------------------------------------------------------------------------

bool ctlClimate::eventFilter(QObject* watched, QEvent* event) {
  if (watched != cmdBrowse) return ClimatePanel::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // The choice is made as the button goes down; the button itself stays up, so that
      // a file dialog opened from here does not leave it pressed.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const bool alternate = mouse->button() == Qt::RightButton ||
                             (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
      if (alternate) BrowseClimateFile();
      else OpenMap();
      return true;
    }
    case QEvent::MouseButtonRelease:
      return true;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        OpenMap();
        return true;
      }
      break;
    }
    case QEvent::ContextMenu:
      // The menu key (or Shift+F10) is the keyboard's right button; the context menu
      // event of a right click follows a press that made the choice already.
      if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) BrowseClimateFile();
      return true;
    default:
      break;
  }
  return ClimatePanel::eventFilter(watched, event);
}

void ctlClimate::OpenMap() {
  ReportErrors(QStringLiteral("La carte des stations n'a pu être ouverte."), [this] {
    if (map_ == nullptr) map_ = new frmMap(this);
    map_->setOwner(this);
    // A station stored with a path of another machine shows as the delivered one.
    map_->setFileAdress(climate_file::ResolveStationFile(fileAdress_));
    map_->show();
    map_->raise();
    map_->activateWindow();
  });
}

void ctlClimate::BrowseClimateFile() {
  ReportErrors(QStringLiteral("Le fichier de données climatiques n'a pu être ouvert."), [this] {
    QString folder = FolderOfPath(ReadSetting(kStationSection, QStringLiteral("RecenteRecherche")));
    const QString path = BrowseForFile(QStringLiteral("Climat CLM | *.clm"), folder, QString(),
                                       QStringLiteral("Fichier de données climatiques"), true, false);
    if (path.isEmpty() || !FileExists(path)) return;
    setFileAdress(path);
    if (map_ != nullptr && fileAdress_ == path) map_->setFileAdress(path);
    WriteSetting(kStationSection, QStringLiteral("RecenteRecherche"), path);
  });
}

void ctlClimate::setFileAdress(const QString& path) {
  const QString previous = fileAdress_;
  HeldMessages held;
  QStringList duplicates;
  try {
    if (path.isEmpty() || !FileExists(path)) return;
    // The new record is read, checked and calculated before anything of the panel
    // changes: a file that cannot be used leaves the previous climate in place.
    auto record = std::make_shared<Clivane::ClimateData>();
    HoldMessages(*record, held);
    climate_file::LoadClimat(path, *record);
    if (const auto outside = climate::OutsideShownLimits(*record))
      throw base::Error(base::errInvalidArgument, climate_file::kErrorSource,
                        (QStringLiteral("Le fichier de données climatiques « ") + path +
                         QStringLiteral(" », section [Climat] : ") + *outside)
                            .toStdString());
    const QStringList winters = climate_file::LoadHiverHeaders(path, &duplicates);
    // The first calculation already uses the project's return period and interval length.
    record->Default().setPeriod(defaultPeriod_);
    record->setMaxHoursInterval(maxHoursSteps_);
    record->Calculate(maxHoursSteps_);
    RouteMessages(*record, held);

    FillWinterList(winters);
    Clear();
    record_ = std::move(record);
    ShowRecord();
    climateLoaded_ = true;
    dirty_ = true;
  } catch (const std::exception& e) {
    fileAdress_ = previous;
    ReportLoadError(path, e, HeldText(held));
    return;
  } catch (...) {
    fileAdress_ = previous;
    return;
  }
  ShowHeld(held);
  if (!duplicates.isEmpty())
    ShowMessage(climate_file::DuplicateWintersText(path, duplicates), MsgButtons::Ok, MsgIcon::Warning,
                QStringLiteral("Fichier de données climatiques"));
  Q_EMIT TBBChange();
  Q_EMIT CLMDataLoad();
}

void ctlClimate::HoldMessages(Clivane::ClimateData& record, HeldMessages& held) {
  record.setNotifier([&held](const std::string& text, const std::string& title, int buttons) {
    held.push_back({QString::fromStdString(text), QString::fromStdString(title), buttons});
    return Clivane::kMsgAnswerOk;
  });
}

void ctlClimate::ShowHeld(const HeldMessages& held) {
  for (const HeldMessage& m : held) {
    MsgIcon icon = MsgIcon::Information;
    if ((m.buttons & Clivane::kMsgExclamation) == Clivane::kMsgExclamation) icon = MsgIcon::Warning;
    else if ((m.buttons & Clivane::kMsgCritical) == Clivane::kMsgCritical) icon = MsgIcon::Critical;
    ShowMessage(m.text, MsgButtons::Ok, icon, m.title);
  }
}

QString ctlClimate::HeldText(const HeldMessages& held) {
  QString text;
  for (const HeldMessage& m : held) text += m.text + QStringLiteral(".\r\n\r\n");
  return text;
}

void ctlClimate::RouteMessages(Clivane::ClimateData& record, const HeldMessages& told) {
  auto shown = std::make_shared<QSet<QString>>();
  for (const HeldMessage& m : told) shown->insert(m.text);
  record.setNotifier([shown](const std::string& text, const std::string& title, int buttons) {
    const QString said = QString::fromStdString(text);
    if (shown->contains(said)) return Clivane::kMsgAnswerOk;
    shown->insert(said);
    MsgIcon icon = MsgIcon::Information;
    if ((buttons & Clivane::kMsgExclamation) == Clivane::kMsgExclamation) icon = MsgIcon::Warning;
    else if ((buttons & Clivane::kMsgCritical) == Clivane::kMsgCritical) icon = MsgIcon::Critical;
    ShowMessage(said, MsgButtons::Ok, icon, QString::fromStdString(title));
    return Clivane::kMsgAnswerOk;
  });
}

// ---- Edits -----------------------------------------------------------------------------------

void ctlClimate::OnNumberEdit(NumBox* box) {
  if (filling_) return;
  if (box == nmbMaxHoursSteps) {
    maxHoursSteps_ = static_cast<std::int16_t>(std::clamp<double>(NumberIn(box), 1, 750));
  }
  if (!record_) return;
  // The record as it was: a value the climate cannot be computed with is not kept, or
  // the project would hold a climate it can neither save nor open again.
  const Clivane::ClimateData before = *record_;
  const bool wasDirty = dirty_;
  const bool done = ReportErrors(QStringLiteral("La valeur n'a pu être appliquée au climat."), [&] {
    Clivane::ClimateData& r = *record_;
    const double v = NumberIn(box);
    bool temperature = false;
    if (box == nmbIGN) {
      r.setIGN(base::CSng(v));
      FlagScope filling(filling_);
      nmbIGR->setValue(r.IGR());
    } else if (box == nmbIGsigma) {
      r.setIGsigma(base::CSng(v));
    } else if (box == nmbTma) {
      r.setTma(base::CSng(v));
    } else if (box == nmbTBB) {
      r.setTBB(base::CSng(v));
      temperature = true;
    } else if (box == nmbLatitude) {
      r.setLatitude(base::CSng(v));
    } else if (box == nmbIGrecurence) {
      r.setPeriod(base::CInt(v));
    } else if (box == nmbMaxHoursSteps) {
      // Kept in the record too, so that the project file brings the series back alike.
      r.setMaxHoursInterval(maxHoursSteps_);
    } else if (box == nmbDeltaIG) {
      r.setDeltaIG(base::CSng(v));
    } else if (box == nmbDeltaT) {
      r.setDeltaT(base::CSng(v));
    } else if (box == nmbNg) {
      r.setng(base::CSng(v));
    } else if (box == nmbNd) {
      r.setnd(base::CSng(v));
    } else if (box != nmbIGS) {
      return;  // the computed boxes: nothing to write
    }
    dirty_ = true;
    Calculate();
    if (temperature) Q_EMIT TBBChange();
    else Q_EMIT CLMDataChange();
  });
  // A value the record refused: the record is as it was, and the boxes show it again.
  if (!done && record_) {
    *record_ = before;
    dirty_ = wasDirty;
    ReportErrors(QStringLiteral("Le climat n'a pu être affiché."), [this] { ShowRecord(); });
  }
}

void ctlClimate::OnMethodChosen(int index) {
  if (filling_ || !record_) return;
  ReportErrors(QStringLiteral("La méthode de transfert de chaleur n'a pu être appliquée."), [&] {
    record_->setOptIGS(static_cast<Clivane::HeatTransferMethod>(index));
    EnableMethodControls();
    dirty_ = true;
    Calculate();
    Q_EMIT CLMDataChange();
  });
}

void ctlClimate::OnZoneChosen(int index) {
  if (filling_ || !record_ || index < 0) return;
  ReportErrors(QStringLiteral("La zone climatique n'a pu être appliquée."), [&] {
    const QString zone = cboZone->itemText(index);
    // The zone is saved with the project: a changed zone is a change to save, even when
    // the asphalt temperature stays the same.
    if (QString::fromStdString(record_->ZoneID()) != zone) dirty_ = true;
    record_->setZoneID(zone.toStdString());
    ApplyZone(cboZone->itemData(index).toInt());
  });
}

void ctlClimate::OnSourceChosen(int index) {
  if (filling_ || !record_ || index < 0) return;
  const QString name = cboOptTa->itemText(index);
  ReportErrors(QStringLiteral("La source des températures de l'air n'a pu être appliquée."), [&] {
    if (IsClimat(name)) {
      record_->setOptTa(Clivane::Sinus);
      record_->setNomHiver(name.toStdString());
      record_->setDateDebutTa(0.0);
    } else if (!ImportChosenWinter(name)) {
      return;
    }
    EnablePeriod();
    dirty_ = true;
    Calculate();
    Q_EMIT CLMDataChange();
  });
}

bool ctlClimate::ImportChosenWinter(const QString& name) {
  if (!RelinkClimateFile(true)) {
    ShowRecord();
    return false;
  }
  // A missing file named as a delivered station is read from the delivered one. When
  // that one cannot give the winter chosen, the project's own file is looked for, as for
  // any missing file: the user never chose the delivered one.
  const QString stored = QString::fromStdString(record_->FileAdress());
  if (!FileExists(stored) && climate_file::WinterKindOf(name) != climate_file::WinterKind::None &&
      !climate_file::HasWinter(climate_file::ResolveStationFile(stored), name) && !RelinkClimateFile(false)) {
    ShowRecord();
    return false;
  }
  const QString path = climate_file::ResolveStationFile(QString::fromStdString(record_->FileAdress()));
  try {
    if (climate_file::WinterKindOf(name) == climate_file::WinterKind::None) {
      ShowMessage(QStringLiteral("La section [") + name + QStringLiteral("] du fichier de données climatiques « ") + path +
                      QStringLiteral(" » n'est pas un hiver : seules les sections HIVER ou WINTER (températures) et "
                                     "DJG ou FDD (degrés-jours de gel) donnent une série de températures."),
                  MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("Fichier de données climatiques"));
    } else {
      // The winter is imported and calculated on a copy: a winter the record cannot be
      // calculated with leaves the project's climate as it was, and says why once.
      Clivane::ClimateData trial = *record_;
      HeldMessages held;
      HoldMessages(trial, held);
      if (climate_file::ImportWinter(trial, name, maxHoursSteps_) == climate_file::ImportResult::Imported) {
        try {
          trial.Calculate(maxHoursSteps_);
          // The frost simulation must be able to time the winter, or every calculation of
          // the project would fail without saying why.
          if (!Cryomod::FrostStartDatable(trial))
            throw std::runtime_error(
                climate::FrostStartUndatedText(QStringLiteral("DateDebut"), DateText(trial.DateDebutTa()))
                    .toStdString());
        } catch (const std::exception& e) {
          ShowMessage(QStringLiteral("La section [") + name + QStringLiteral("] du fichier de données climatiques « ") +
                          path + QStringLiteral(" » ne peut servir au calcul du climat : ") + HeldText(held) +
                          ErrorDescriptionText(e),
                      MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Fichier de données climatiques"));
          SelectWinter(QString::fromStdString(record_->NomHiver()));
          EnablePeriod();
          return false;
        }
        *record_ = trial;
        RouteMessages(*record_, held);
        ShowHeld(held);
        return true;
      }
      const QString table = climate_file::TableNameOf(climate_file::WinterKindOf(name));
      ShowMessage(QStringLiteral("La section [") + name + QStringLiteral("] du fichier de données climatiques « ") + path +
                      QStringLiteral(" » n'a pas de table « ") + table +
                      QStringLiteral(" » utilisable (une ligne « >Table: ") + table +
                      QStringLiteral(" », une ligne de titres d'au moins deux colonnes, puis au moins une ligne de "
                                     "valeurs)."),
                  MsgButtons::Ok, MsgIcon::Warning, QStringLiteral("Fichier de données climatiques"));
    }
  } catch (const std::exception& e) {
    climate_file::ShowClimateFileError(e);
  }
  // The list goes back to the record's source, which stays as it was.
  SelectWinter(QString::fromStdString(record_->NomHiver()));
  EnablePeriod();
  return false;
}

bool ctlClimate::RelinkClimateFile(bool deliveredServes) {
  const QString file = QString::fromStdString(record_->FileAdress());
  // A delivered station is found by its name without a question.
  const QString delivered = climate_file::ResolveStationFile(file);
  if (FileExists(file) || (deliveredServes && FileExists(delivered))) return true;
  const QString name = FileNameOfPath(file);
  const QString crlf2 = QStringLiteral("\r\n\r\n");
  const QString found = SearchFileInTree(ProgramFolder(), name);
  if (!found.isEmpty() && FileExists(found) && (deliveredServes || !SameFilePath(found, delivered))) {
    const QString question = QStringLiteral("Le fichier climatique indiqué dans le fichier de travail n'existe plus ou a "
                                            "changé d'emplacement :") +
                             crlf2 + fileAdress_ + QStringLiteral(" (introuvable)") + crlf2 +
                             QStringLiteral("Un fichier du même nom a été trouvé à : ") + crlf2 + found + crlf2 +
                             QStringLiteral("Désirez vous utiliser ce fichier de remplacement ? ");
    if (ShowMessage(question, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Emplacement du fichier climatique")) ==
        MsgResult::Yes)
      record_->setFileAdress(found.toStdString());
  }
  if (FileExists(QString::fromStdString(record_->FileAdress()))) return true;

  const QString question = QStringLiteral("Le fichier climatique requis n'est plus disponible:") + crlf2 + fileAdress_ +
                           crlf2 +
                           QStringLiteral("Désirez vous tenter de rétablir ce lien avec une fenêtre d'exploration ? ");
  if (ShowMessage(question, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Fichier climatique introuvable")) !=
      MsgResult::Yes)
    return false;
  QString folder = FolderOfPath(ReadSetting(kStationSection, QStringLiteral("RecenteRecherche")));
  // A cancelled dialog gives nothing (not the proposed name, which could name a file of
  // the current folder).
  const QString path = BrowseForFile(QStringLiteral("Climat CLM |") + name, folder, name,
                                     QStringLiteral("Fichier de données climatiques"), true, false);
  if (path.isEmpty() || !FileExists(path)) return false;
  record_->setFileAdress(path.toStdString());
  return true;
}
