// The layer table of the project editor: eight rows (row 8 the subgrade) of material list,
// thickness, cost and notice button, the totals below them, and the restoring of the
// materials.
//
// Every change made here goes into the structure (Project), then row by row into the three
// module panels, which always receive the table's row numbers. The program's own changes
// to the lists and boxes raise the same events as the user's: while the table writes its
// rows, the update guard keeps those events from writing back into the structure.
#include "project/layer_table.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>

#include "base/error.h"
#include "base/rounding.h"
#include "base/single.h"
#include "base/text.h"
#include "controls/control_support.h"
#include "controls/display_format.h"
#include "controls/num_box.h"
#include "controls/number_line.h"
#include "controls/ole_color.h"
#include "controls/panel_kit.h"
#include "controls/reason_balloon.h"
#include "controls/tagged_number.h"
#include "controls/twips.h"
#include "controls/up_down_num_box.h"
#include "core/model/error_numbers.h"
#include "core/model/project.h"
#include "core/storage/settings.h"
#include "core/model/typed_values.h"
#include "core/model/variant_number.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "core/storage/working_tables.h"
#include "core/widgets/handler_tools.h"
#include "core/widgets/strings.h"
#include "project/material_list.h"
#include "editors/frm_avertissement.h"
#include "editors/frm_edit_data.h"
#include "editors/material_rules.h"
#include "project/module_panels.h"

namespace {

// Errors keep the editor's name: the table is part of it.
const char* const kSource = "ctlProject";

/// The material of the blank line of every list.
const QString kBlankMaterial = QStringLiteral("Empty");
/// Marks the blank line of a list (a material may have an empty name).
constexpr int kBlankLineRole = Qt::UserRole + 1;
/// The tag of row 1's list; each row adds 5. The text of tag + 1 is the default tooltip.
constexpr int kFirstListTag = 3255;

constexpr std::int16_t kSubgradeRow = 8;

/// The string-table texts of a layer's cost box and of the total cost box.
constexpr std::int32_t kCostTip = 3406;
constexpr std::int32_t kTotalCostTip = 3416;

// Gives the box its tooltip unless it already shows it (with the double-click hint the
// box adds under it): the costs are shown again at every edit.
void ShowTip(QWidget* box, const QString& tip) {
  const QString shown = box->toolTip();
  if (shown != tip && !shown.startsWith(tip + QLatin1Char('\n'))) box->setToolTip(tip);
}

std::optional<double> Widen(std::optional<float> v) {
  return v ? std::optional<double>(*v) : std::nullopt;
}

int Pixels(double twips) { return static_cast<int>(std::lround(twips / controls::kTwipsPerPixel)); }

QString MaterialName(const core::RowSet& rs) { return rs.Value(0, QStringLiteral("Materiau")).toString(); }

/// Whether two material keys are one as the database compares them (COLLATE NOCASE): only
/// the 26 letters of ASCII are folded.
bool SameKeyWithoutCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  const auto folded = [](QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u - u'A' + u'a') : u;
  };
  for (qsizetype i = 0; i < a.size(); ++i)
    if (folded(a[i]) != folded(b[i])) return false;
  return true;
}

// A material without a value that a layer needs cannot be put on a row: the user is told
// which value is missing.
[[noreturn]] void RaiseMissingValue(const core::RowSet& rs, const char* column) {
  throw base::Error(core::kErrInvalidUseOfNull, kSource,
                    QStringLiteral("Le matériau « %1 » n'a pas de valeur pour %2 : il ne peut être mis sur une couche.")
                        .arg(MaterialName(rs), QString::fromLatin1(column))
                        .toStdString());
}

// A number column of a material that a layer needs.
float MaterialNumber(const core::RowSet& rs, const char* column) {
  const QVariant v = rs.Value(0, QString::fromLatin1(column));
  bool ok = false;
  const double x = HasNoValue(v) ? 0.0 : v.toDouble(&ok);
  if (!ok) RaiseMissingValue(rs, column);
  // A layer keeps it in single precision: a number that would become an infinite single
  // is beyond, one that becomes the largest (3.4028235E+38) is not.
  if (!base::FitsSingle(x))
    throw base::Error(base::errOverflow, kSource,
                      QStringLiteral("Le matériau « %1 » ne peut être mis sur une couche : sa colonne %2 vaut %3, "
                                     "au-delà de ce qu'une couche peut prendre.")
                          .arg(MaterialName(rs), QString::fromLatin1(column), v.toString())
                          .toStdString());
  return base::CSng(x);
}

QString MaterialText(const core::RowSet& rs, const char* column) {
  const QVariant v = rs.Value(0, QString::fromLatin1(column));
  if (HasNoValue(v)) RaiseMissingValue(rs, column);
  return v.toString();
}

QString TextOrEmpty(const QVariant& v) { return HasNoValue(v) ? QString() : v.toString(); }

// The one row of a material in the project's materials table.
void RequireOneMaterial(const core::RowSet& rs, const QString& key) {
  if (rs.RowCount() == 1) return;
  throw base::Error(base::errInvalidArgument, kSource,
                    QStringLiteral("Le matériau « %1 » n'est pas dans la table des matériaux du projet.")
                        .arg(key)
                        .toStdString());
}

float BoxNumber(const QVariant& value) { return static_cast<float>(controls::NumberOf(value).value_or(0.0)); }

// A layer's spread rate, kg/m²: thickness × dry density × (water content + 1), each factor
// and each product a single, as the layer keeps its values; none beyond a single.
std::optional<float> SpreadRate(float h, const ProjectLayer& layer) {
  const double dry = static_cast<double>(h) * static_cast<double>(layer.MVsec());
  const double wet = static_cast<double>(layer.FrEau()) + 1.0;
  if (!base::FitsSingle(dry) || !base::FitsSingle(wet)) return std::nullopt;
  // Two singles multiply exactly in a double: rounded once, the product is the single's.
  const double rate = static_cast<double>(static_cast<float>(dry)) * static_cast<double>(static_cast<float>(wet));
  if (!base::FitsSingle(rate)) return std::nullopt;
  return static_cast<float>(rate);
}

// The search buttons' picture: a thickness between two layer faces.
QPixmap AdjustThicknessPicture(const QColor& colour) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 1.5));
  p.drawLine(QPointF(2, 2.5), QPointF(14, 2.5));
  p.drawLine(QPointF(2, 13.5), QPointF(14, 13.5));
  p.drawLine(QPointF(8, 4), QPointF(8, 12));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(5.5, 7), QPointF(10.5, 7)}));
  p.drawPolygon(QPolygonF({QPointF(8, 12), QPointF(5.5, 9), QPointF(10.5, 9)}));
  return picture;
}

}  // namespace

QString LocaleSingleText(float value) {
  QString text = QString::fromStdString(base::SingleText(value));
  const QString separator = GetDecimalSeparator();
  if (!separator.isEmpty()) text.replace(QLatin1Char('.'), separator.front());
  return text;
}

namespace {

// A single as LocaleSingleText writes it, its whole part grouped by thousands as the
// user's locale groups them: « 100 000 $/tonne » in French. A locale that omits its group
// separator (QLocale::c()) groups none, and the exponent form of a huge number stays as
// it is.
QString GroupedSingleText(float value) {
  QString text = LocaleSingleText(value);
  const QLocale locale;
  if ((locale.numberOptions() & QLocale::OmitGroupSeparator) || text.contains(QLatin1Char('E'))) return text;
  const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  qsizetype end = first;
  while (end < text.size() && text[end].isDigit()) ++end;
  for (qsizetype at = end - 3; at > first; at -= 3) text.insert(at, locale.groupSeparator());
  return text;
}

}  // namespace

// ---- The table and its structure -------------------------------------------------------------

LayerTable::LayerTable(QWidget* editor, Host host) : editor_(editor), host_(std::move(host)) { BuildLayerTable(); }

LayerTable::~LayerTable() = default;

void LayerTable::PlaceIn(QGridLayout* grid, int row, int column) const {
  grid->addWidget(fraLayers, row, column, Qt::AlignTop);
  grid->addWidget(fraCosts, row, column + 1, Qt::AlignTop);
}

void LayerTable::setModules(ModulePanel* aashto, ModulePanel* gelvrx, ModulePanel* ssr) {
  ctlAASHTOui1 = aashto;
  ctlGelVRXui1 = gelvrx;
  ctlSSRui1 = ssr;
}

void LayerTable::MarkModified() { host_.modified(); }

void LayerTable::Start(const core::Connection& conn, std::int32_t n) {
  conn_ = conn;
  n_ = n;
  project_ = std::make_unique<Project>();
  rowMap_.fill(std::nullopt);
  layerMap_.fill(std::nullopt);
}

std::optional<std::int16_t> LayerTable::RowOfLayer(std::int16_t key) const {
  if (key < 1 || key >= static_cast<std::int16_t>(layerMap_.size())) return std::nullopt;
  return layerMap_[static_cast<std::size_t>(key)];
}

bool LayerTable::RowHasLayer(std::int16_t row) const {
  return project_ && row >= 1 && row < static_cast<std::int16_t>(rowMap_.size()) &&
         rowMap_[static_cast<std::size_t>(row)].has_value();
}

ProjectLayer& LayerTable::LayerOfRow(std::int16_t row) {
  if (!project_ || row < 1 || row >= static_cast<std::int16_t>(rowMap_.size()) ||
      !rowMap_[static_cast<std::size_t>(row)])
    base::RaisePlatform(base::errSubscript, kSource);
  return project_->Layer(*rowMap_[static_cast<std::size_t>(row)]);
}

core::RowSet LayerTable::MaterialRow(const QString& key) {
  if (!materialRows_) return core::SelectMaterial(conn_, n_, key, false);
  if (const auto found = materialRows_->find(key); found != materialRows_->end()) return found->second;
  core::RowSet rs = core::SelectMaterial(conn_, n_, key, false);
  materialRows_->emplace(key, rs);
  return rs;
}

void LayerTable::KeepMaterialRows(const QStringList& keys) {
  materialRows_.emplace();
  if (keys.isEmpty()) return;
  const core::RowSet rows = core::SelectMaterials(conn_, n_, keys);
  const int cle = rows.FieldIndex(QStringLiteral("Cle"));
  if (cle < 0) return;
  for (const QString& key : keys) {
    if (materialRows_->count(key) != 0) continue;
    std::vector<int> answered;
    for (int r = 0; r < rows.RowCount(); ++r)
      if (SameKeyWithoutCase(rows.Value(r, cle).toString(), key)) answered.push_back(r);
    // A key that no row or several rows answer is left to MaterialRow, which reads it alone.
    if (answered.size() == 1) materialRows_->emplace(key, rows.Rows(answered));
  }
}

void LayerTable::ForgetMaterialRows() { materialRows_.reset(); }

void LayerTable::ForgetMaterialRow(const QString& key) {
  if (!materialRows_) return;
  std::erase_if(*materialRows_, [&key](const auto& kept) { return SameKeyWithoutCase(kept.first, key); });
}

void LayerTable::PushLayers(ModulePanel* panel) {
  if (!project_) return;
  for (std::int16_t key = 1; key <= project_->NbLayers() && key < static_cast<std::int16_t>(layerMap_.size());
       ++key) {
    // Every layer stands on a row of the table; the table keeps the two in step.
    const std::optional<std::int16_t> row = layerMap_[static_cast<std::size_t>(key)];
    if (!row) continue;
    const ProjectLayer& layer = project_->Layer(key);
    const core::RowSet rs = MaterialRow(layer.Material());
    panel->LayerAdd(*row, rs, LayerValues{layer.H(), layer.Poisson(), layer.MVsec(), layer.FrEau()});
  }
}

float LayerTable::RowThickness(std::int16_t row) const {
  return BoxNumber(udnH[static_cast<std::size_t>(row)]->Value());
}

float LayerTable::RowMinimum(std::int16_t row) const { return BoxNumber(udnH[static_cast<std::size_t>(row)]->Min()); }

std::optional<double> LayerTable::RowIncrement(std::int16_t row) const {
  return controls::NumberOf(udnH[static_cast<std::size_t>(row)]->MediumIncrement());
}

void LayerTable::ShowRowReason(std::int16_t row, const QString& reason) const {
  // Under the table, no wider than its layers and costs: over no box of the table nor of
  // a module panel. The reason often asks to correct a box of a module panel (a dry
  // density, a modulus factor) or a thickness of this row or another: beside the row, the
  // balloon would lie over the panel's boxes of that row and the next ones; below the
  // thickness box, over the next rows' thicknesses and search buttons. Only the part of
  // the table the window shows counts, so that the balloon stays by the window when it
  // scrolls.
  QRect table;  // global
  for (const QWidget* frame : {fraLayers, fraCosts}) {
    QRect shown(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    for (const QWidget* w = frame->parentWidget(); w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
      shown &= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    table |= shown;
  }
  UpDownNumBox* box = udnH[static_cast<std::size_t>(row)];
  controls::ShowReason(box, reason, QRect(box->mapFromGlobal(table.topLeft()), table.size()),
                       controls::ReasonSide::BelowWithin);
}

void LayerTable::ShowSearchButtons(std::int16_t tab) {
  // The frost criteria do not apply to the two top layers.
  for (std::int16_t row = 1; row < 8; ++row)
    cmdAdjustThickness[static_cast<std::size_t>(row)]->setVisible(tab == kModuleAASHTO || row >= 3);
  cmdAdjustThickness[8]->setVisible(false);
  imgAdjustThickness->setVisible(true);
}

// ---- Building the table ----------------------------------------------------------------------

void LayerTable::BuildLayerTable() {
  auto* layers = new QGroupBox(QStringLiteral("3200"), editor_);
  layers->setObjectName(QStringLiteral("fraLayers"));
  layers->setProperty(kTagProperty, QStringLiteral("3200"));
  fraLayers = layers;
  // No title of its own, but the same title band, so that the cost rows face their layers.
  auto* costs = new QGroupBox(QStringLiteral(" "), editor_);
  costs->setObjectName(QStringLiteral("fraCosts"));
  fraCosts = costs;

  auto* grid = new QGridLayout(layers);
  auto* costGrid = new QGridLayout(costs);
  for (QGridLayout* g : {grid, costGrid}) {
    g->setVerticalSpacing(3);
    g->setHorizontalSpacing(4);
  }

  const auto header = [](QWidget* parent, const char* name, const char* tag) {
    auto* l = new QLabel(QString::fromLatin1(tag), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty(kTagProperty, QString::fromLatin1(tag));
    l->setAlignment(Qt::AlignCenter);
    return l;
  };
  grid->addWidget(header(layers, "lblMaterialHeader", "3250"), 0, 1, Qt::AlignLeft | Qt::AlignBottom);
  grid->addWidget(header(layers, "lblHHeader", "3300"), 0, 2);
  grid->addWidget(header(layers, "lblHUnits", "3305"), 1, 2);
  costGrid->addWidget(header(costs, "lblCostHeader", "3405"), 0, 0);
  costGrid->addWidget(header(costs, "lblCostUnits", "3410"), 1, 0);

  imgAdjustThickness = new QLabel(layers);
  imgAdjustThickness->setObjectName(QStringLiteral("imgAdjustThickness"));
  imgAdjustThickness->setPixmap(AdjustThicknessPicture(editor_->palette().color(QPalette::WindowText)));
  imgAdjustThickness->setToolTip(QStringLiteral("3311"));
  imgAdjustThickness->setAlignment(Qt::AlignCenter);
  grid->addWidget(imgAdjustThickness, 1, 3);

  const QIcon searchIcon(AdjustThicknessPicture(editor_->palette().color(QPalette::ButtonText)));
  int rowHeight = 0;
  for (std::int16_t row = 1; row <= kSubgradeRow; ++row) {
    const QString number = row < kSubgradeRow ? QString::number(row) : QStringLiteral("S");
    const int line = row + 1;  // two header lines

    auto* label = new QLabel(number, layers);
    label->setObjectName(QStringLiteral("lblMaterial%1").arg(row));
    label->setAlignment(Qt::AlignCenter);
    lblMaterial[row] = label;

    auto* notice = new QPushButton(number, layers);
    notice->setObjectName(QStringLiteral("CmdMaterial%1").arg(row));
    notice->setToolTip(QStringLiteral("Afficher la notice d'information"));
    notice->setAutoDefault(false);
    notice->setVisible(false);
    CmdMaterial[row] = notice;
    connect(notice, &QPushButton::clicked, this, [this, row] { OnNoticeClick(row); });

    auto* list = new MaterialList(layers);
    list->setObjectName(QStringLiteral("cboMaterial%1").arg(row));
    const int tag = kFirstListTag + 5 * (row - 1);
    list->setProperty(kTagProperty, QString::number(tag));
    list->setToolTip(QString::number(tag + 1));
    list->setMinimumContentsLength(22);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    list->setVisible(row == kSubgradeRow);
    cboMaterial[row] = list;
    connect(list, &MaterialList::DropDown, this, [this, row] { OnMaterialDropDown(row); });
    // The user's choice only: the program's own selections run the same steps itself.
    connect(list, &QComboBox::activated, this, [this, row] { OnMaterialActivated(row); });

    auto* thickness = new UpDownNumBox(layers);
    thickness->setObjectName(QStringLiteral("udnH%1").arg(row));
    QVariantMap h{{QStringLiteral("NumericDataType"), controls::ntSingle},
                  {QStringLiteral("UseMinMaxProperties"), true},
                  {QStringLiteral("Enabled"), false},
                  {QStringLiteral("HideContentWhenDisabled"), true},
                  {QStringLiteral("StepsToSwitch"), 10}};
    if (row == 1) {
      h.insert(QStringLiteral("MediumIncrement"), 5.0f);
      h.insert(QStringLiteral("HighIncrement"), 25.0f);
    } else if (row == 2) {
      h.insert(QStringLiteral("HighIncrement"), 50.0f);
    } else if (row < kSubgradeRow) {
      h.insert(QStringLiteral("MediumIncrement"), 25.0f);
    }
    if (row == kSubgradeRow) h.insert(QStringLiteral("BackColor"), controls::kSysButtonShadow);
    thickness->LoadSettings(h);
    thickness->setToolTip(QStringLiteral("3301"));
    thickness->setUnit(QStringLiteral("mm"));
    thickness->setFixedWidth(Pixels(1350));
    udnH[row] = thickness;
    connect(thickness, &NumBox::Change, this, [this, row] { OnThicknessChange(row); });
    connect(thickness, &NumBox::DblClick, this, [this, row] { OnThicknessDblClick(row); });
    controls::SetDoubleClickHint(thickness, QStringLiteral("Double-clic : paramètres des épaisseurs des matériaux"));

    auto* search = new QPushButton(layers);
    search->setObjectName(QStringLiteral("cmdAdjustThickness%1").arg(row));
    search->setIcon(searchIcon);
    search->setToolTip(QStringLiteral("3311"));
    search->setAutoDefault(false);
    search->setEnabled(false);
    search->setVisible(row != kSubgradeRow);
    cmdAdjustThickness[row] = search;
    connect(search, &QPushButton::clicked, this, [this, row] { host_.adjustThickness(row); });

    auto* cost = new NumBox(costs);
    cost->setObjectName(QStringLiteral("nmbCost%1").arg(row));
    cost->LoadSettings({{QStringLiteral("NumericDataType"), controls::ntSingle},
                        {QStringLiteral("Locked"), true},
                        {QStringLiteral("Enabled"), false},
                        {QStringLiteral("HideContentWhenDisabled"), true},
                        {QStringLiteral("ValueFormat"), QStringLiteral("#,0")},
                        {QStringLiteral("Alignment"), 1},
                        {QStringLiteral("BackColor"),
                         row == kSubgradeRow ? controls::kSysButtonShadow : controls::kSysButtonFace}});
    cost->setToolTip(QStringLiteral("3406"));
    cost->setFixedWidth(Pixels(1150));
    nmbCost[row] = cost;
    connect(cost, &NumBox::MouseDown, this, [this, row](int, int shift, float, float) { OnCostMouseDown(row, shift); });
    connect(cost, &NumBox::DblClick, this, [this, row] { OnCostDblClick(row); });
    controls::SetDoubleClickHint(cost, controls::MaterialParametersHint());

    grid->addWidget(label, line, 0);
    grid->addWidget(notice, line, 0);
    grid->addWidget(list, line, 1);
    grid->addWidget(thickness, line, 2);
    grid->addWidget(search, line, 3);
    costGrid->addWidget(cost, line, 0);

    search->setFixedSize(search->sizeHint().height(), search->sizeHint().height());
    notice->setFixedWidth(notice->sizeHint().height() + 4);
    rowHeight = std::max({rowHeight, list->sizeHint().height(), thickness->sizeHint().height(),
                          cost->sizeHint().height(), search->sizeHint().height()});
  }

  // Nothing opens above the subgrade until its soil is chosen: the first row says so.
  lblChooseSoilFirst = new QLabel(QStringLiteral("Choisissez d'abord le sol de support (ligne S)"), layers);
  lblChooseSoilFirst->setObjectName(QStringLiteral("lblChooseSoilFirst"));
  lblChooseSoilFirst->setToolTip(
      QStringLiteral("Les couches 1 à 7 s'ouvrent une fois le matériau du sol de support (ligne S) choisi."));
  QPalette hint = lblChooseSoilFirst->palette();
  hint.setColor(QPalette::WindowText, hint.color(QPalette::Disabled, QPalette::WindowText));
  lblChooseSoilFirst->setPalette(hint);
  QFont hintFont = lblChooseSoilFirst->font();
  hintFont.setItalic(true);
  lblChooseSoilFirst->setFont(hintFont);
  grid->addWidget(lblChooseSoilFirst, 2, 1);

  const int totals = kSubgradeRow + 2;
  cmdRestore = new QPushButton(QStringLiteral("Réinitialiser les matériaux"), layers);
  cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
  cmdRestore->setToolTip(QStringLiteral("Rétablir les paramètres par défaut"));
  cmdRestore->setAutoDefault(false);
  connect(cmdRestore, &QPushButton::clicked, this, &LayerTable::OnRestoreClick);
  grid->addWidget(cmdRestore, totals, 1, Qt::AlignLeft);

  txtHtot = new controls::NumberLine(QStringLiteral("Total ="), layers);
  txtHtot->setObjectName(QStringLiteral("txtHtot"));
  txtHtot->setReadOnly(true);
  txtHtot->setFocusPolicy(Qt::NoFocus);
  txtHtot->setFrame(false);
  txtHtot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette shown = txtHtot->palette();
  shown.setColor(QPalette::Base, shown.color(QPalette::Window));
  txtHtot->setPalette(shown);
  txtHtot->setVisible(false);
  grid->addWidget(txtHtot, totals, 2);

  nmbTotalCost = new NumBox(costs);
  nmbTotalCost->setObjectName(QStringLiteral("nmbTotalCost"));
  nmbTotalCost->LoadSettings({{QStringLiteral("NumericDataType"), controls::ntSingle},
                              {QStringLiteral("Locked"), true},
                              {QStringLiteral("Enabled"), false},
                              {QStringLiteral("HideContentWhenDisabled"), true},
                              {QStringLiteral("ValueFormat"), QStringLiteral("#,0")},
                              {QStringLiteral("Alignment"), 1},
                              {QStringLiteral("BackColor"), controls::kSysButtonFace}});
  nmbTotalCost->setToolTip(QStringLiteral("3416"));
  nmbTotalCost->setFixedWidth(Pixels(1150));
  costGrid->addWidget(nmbTotalCost, totals, 0);
  auto* totalLabel = header(costs, "lblTotalCost", "3415");
  totalLabel->setToolTip(QStringLiteral("3416"));
  costGrid->addWidget(totalLabel, totals + 1, 0);

  rowHeight = std::max({rowHeight, cmdRestore->sizeHint().height(), txtHtot->sizeHint().height(),
                        nmbTotalCost->sizeHint().height()});
  const int headerHeight = editor_->fontMetrics().height();
  for (QGridLayout* g : {grid, costGrid}) {
    g->setRowMinimumHeight(0, headerHeight);
    g->setRowMinimumHeight(1, headerHeight);
    for (int line = 2; line <= totals; ++line) g->setRowMinimumHeight(line, rowHeight);
  }
  grid->setColumnStretch(1, 1);
}

// ---- Material lists --------------------------------------------------------------------------

void LayerTable::InitMaterialLists() {
  for (auto& refs : listRefs_) refs.Clear();
  FillAllMaterialLists();
  RemoveBlankLine(kSubgradeRow);

  // A new structure: the subgrade's row open, the others closed, no box in use.
  for (std::int16_t row = 1; row <= kSubgradeRow; ++row) {
    cboMaterial[row]->setVisible(row == kSubgradeRow);
    cboMaterial[row]->setToolTip(LoadResString(kFirstListTag + 5 * (row - 1) + 1));
    SetRowEnabled(row, false);
    CmdMaterial[row]->setVisible(false);
    lblMaterial[row]->setVisible(true);
  }
  nmbTotalCost->setEnabled(false);
  txtHtot->setVisible(false);
  ShowChooseSoilFirst();
}

void LayerTable::ShowChooseSoilFirst() { lblChooseSoilFirst->setVisible(cboMaterial[1]->isHidden()); }

void LayerTable::FillAllMaterialLists() {
  const core::RowSet rs = core::SelectAllMaterials(conn_, n_);
  for (std::int16_t row = 1; row <= kSubgradeRow; ++row) {
    MaterialList* list = cboMaterial[row];
    list->clear();
    list->addItem(QString());
    list->setItemData(0, true, kBlankLineRole);
    listRefs_[row].Clear();
    AddListReference(row, kBlankMaterial, 1);
  }
  for (int i = 0; i < rs.RowCount(); ++i) {
    const QString key = rs.Value(i, QStringLiteral("Cle")).toString();
    const QString name = TextOrEmpty(rs.Value(i, QStringLiteral("Materiau")));
    for (std::int16_t row = 1; row <= kSubgradeRow; ++row) {
      cboMaterial[row]->addItem(name);
      AddListReference(row, key, static_cast<std::int16_t>(cboMaterial[row]->count()));
    }
  }
  // A list that receives its first line selects it; these start with no selection.
  for (std::int16_t row = 1; row <= kSubgradeRow; ++row) cboMaterial[row]->setCurrentIndex(-1);
}

void LayerTable::AddListReference(std::int16_t row, const QString& key, std::int16_t position) {
  listRefs_[static_cast<std::size_t>(row)].Add(clsLayerComboRef{key, position});
}

bool LayerTable::HasBlankLine(std::int16_t row) const {
  const MaterialList* list = cboMaterial[static_cast<std::size_t>(row)];
  return list->count() > 0 && list->itemData(0, kBlankLineRole).toBool();
}

std::int16_t LayerTable::SelectedListPosition(std::int16_t row) const {
  const int index = cboMaterial[static_cast<std::size_t>(row)]->currentIndex();
  return static_cast<std::int16_t>(HasBlankLine(row) ? index + 1 : index + 2);
}

void LayerTable::InsertBlankLine(std::int16_t row) {
  MaterialList* list = cboMaterial[static_cast<std::size_t>(row)];
  const int selected = list->currentIndex();
  list->insertItem(0, QString());
  list->setItemData(0, true, kBlankLineRole);
  list->setCurrentIndex(selected < 0 ? -1 : selected + 1);
}

void LayerTable::RemoveBlankLine(std::int16_t row) {
  if (!HasBlankLine(row)) return;
  MaterialList* list = cboMaterial[static_cast<std::size_t>(row)];
  const int selected = list->currentIndex();
  list->removeItem(0);
  // Removing the selected blank line leaves no selection (a list would select another).
  list->setCurrentIndex(selected <= 0 ? -1 : selected - 1);
}

void LayerTable::OnMaterialDropDown(std::int16_t row) {
  ReportErrors(QStringLiteral("La liste des matériaux n'a pu être remplie."), [&] {
    SetComboDropDownWidth(cboMaterial[static_cast<std::size_t>(row)], 250);
    FillRowMaterialList(row);
  });
}

void LayerTable::FillRowMaterialList(std::int16_t row) {
  if (!project_) return;
  const std::size_t r = static_cast<std::size_t>(row);
  const bool freeRows =
      IsYes(ReadSetting(QString::fromLatin1(kSecOptions), QStringLiteral("LibererCouches"), QStringLiteral("NON")));
  const std::int16_t position = SelectedListPosition(row);
  const QString current = position >= 1 ? listRefs_[r].At(position).Material : QString();

  const core::RowSet rs = core::SelectAllMaterials(conn_, n_);
  MaterialList* list = cboMaterial[r];
  list->clear();
  listRefs_[r].Clear();
  list->addItem(QString());
  list->setItemData(0, true, kBlankLineRole);
  AddListReference(row, kBlankMaterial, 1);

  const QString digit = QString::number(row);
  int count = 0;
  int selected = 0;
  for (int i = 0; i < rs.RowCount(); ++i) {
    const QString key = rs.Value(i, QStringLiteral("Cle")).toString();
    const bool isCurrent = key.compare(current, Qt::CaseInsensitive) == 0;
    const QString rows = TrimSpaces(TextOrEmpty(rs.Value(i, QStringLiteral("Couches"))));
    if (!(rows.contains(digit) || freeRows || isCurrent)) continue;
    ++count;
    list->addItem(TextOrEmpty(rs.Value(i, QStringLiteral("Materiau"))));
    AddListReference(row, key, static_cast<std::int16_t>(count + 1));
    if (isCurrent) selected = count;
  }

  // Selecting is choosing: the row's material is (re)applied, or the row is cleared
  // when the blank line ends up selected.
  list->setCurrentIndex(selected);
  MaterialClick(row);

  // The blank line stays only where a row may be cleared: the lowest layer above the
  // subgrade (not row 1) and the empty rows below it.
  if (row < project_->NbLayers() - 1 || row == kSubgradeRow || row == 1) RemoveBlankLine(row);
}

void LayerTable::OnMaterialActivated(std::int16_t row) {
  if (ReportErrors(QStringLiteral("Le matériau n'a pu être mis en place sur %1.").arg(RowLayer(row)),
                   [&] { MaterialClick(row); }))
    return;
  // The list shows what the row holds, not the material that could not be put on it.
  ReportErrors(QStringLiteral("La liste des matériaux n'a pu être rétablie."), [&] {
    const std::size_t r = static_cast<std::size_t>(row);
    MaterialList* list = cboMaterial[r];
    if (!rowMap_[r]) {
      list->setCurrentIndex(HasBlankLine(row) ? 0 : -1);
      // The rows the refused choice opened close again, as after the row is cleared.
      if (row + 1 < kSubgradeRow) cboMaterial[r + 1]->setVisible(false);
      if (row == kSubgradeRow) {
        cboMaterial[1]->setVisible(false);
        ShowChooseSoilFirst();
      }
      if (row > 1 && row < kSubgradeRow && !HasBlankLine(static_cast<std::int16_t>(row - 1)))
        InsertBlankLine(static_cast<std::int16_t>(row - 1));
      return;
    }
    const clsLayerComboRef& ref = listRefs_[r].Item(LayerOfRow(row).Material());
    list->setCurrentIndex(ref.ListIndex - (HasBlankLine(row) ? 1 : 2));
  });
}

void LayerTable::MaterialClick(std::int16_t row) {
  if (!project_) return;
  const std::size_t r = static_cast<std::size_t>(row);
  MaterialList* list = cboMaterial[r];
  const int index = list->currentIndex();
  const bool blank = index < 0 || list->itemData(index, kBlankLineRole).toBool();

  if (blank) {
    list->setVisible(true);
    if (row + 1 < kSubgradeRow) cboMaterial[r + 1]->setVisible(false);
    if (row > 1 && row < kSubgradeRow && !HasBlankLine(static_cast<std::int16_t>(row - 1)))
      InsertBlankLine(static_cast<std::int16_t>(row - 1));
    ClearRow(row);
    RefreshTotals();
    return;
  }

  if (row + 1 < kSubgradeRow) cboMaterial[r + 1]->setVisible(true);
  if (row == kSubgradeRow) {
    cboMaterial[1]->setVisible(true);
    ShowChooseSoilFirst();
  }
  if (row > 1 && row < kSubgradeRow && HasBlankLine(static_cast<std::int16_t>(row - 1)))
    RemoveBlankLine(static_cast<std::int16_t>(row - 1));
  if (updating_) return;

  const QString key = listRefs_[r].At(SelectedListPosition(row)).Material;
  if (rowMap_[r] && LayerOfRow(row).Material().compare(key, Qt::CaseInsensitive) == 0) return;
  ApplyMaterial(row, key);
  RefreshTotals();
}

// ---- Rows and layers -------------------------------------------------------------------------

namespace {

// The columns of a material's row that the table itself reads to make a layer of it.
std::vector<MaterialColumn> TableColumns() {
  using Empty = MaterialColumn::IfEmpty;
  return {{"HMin"},
          {"HInitial"},
          {"HMax"},
          {"Poisson"},
          {"MVsecInitial"},
          {"FrEauInitial"},
          {"CoutUnitaire"},
          {"UnitesCout", Empty::Refused, 0.0, false},
          // Without a step, the row's spinner keeps its own.
          {"Hincrement", Empty::Unused}};
}

// A value of a material's column as a reason names it.
QString ShownValue(const QVariant& value) {
  bool ok = false;
  const double x = core::IsNumberType(value) ? value.toDouble(&ok) : 0.0;
  if (ok && std::isfinite(x)) return controls::ReasonNumber(x);
  return QStringLiteral("« ") + value.toString() + QStringLiteral(" »");
}

// A rule's reason as the end of a sentence: "le maximum est 3,5 (ksMax)".
QString RuleOfReason(QString reason) {
  for (const QString& prefix : {QStringLiteral("Valeur refusée : "), QStringLiteral("Valeur refusée")})
    if (reason.startsWith(prefix)) reason.remove(0, prefix.size());
  if (!reason.isEmpty()) reason[0] = reason[0].toLower();
  return reason;
}

}  // namespace

void LayerTable::RequireUsableMaterial(const core::RowSet& rs) {
  const std::vector<MaterialRowFault> faults = MaterialRowFaults(rs, false);
  if (faults.empty()) return;
  base::RaiseComponent(core::kErrInvalidLayerParameter, kSource,
                       QStringLiteral("Le matériau « %1 » (%2) ne peut être mis sur une couche : %3.")
                           .arg(MaterialName(rs), rs.Value(0, QStringLiteral("Cle")).toString(), faults.front().why)
                           .toStdString());
}

std::vector<MaterialRowFault> LayerTable::MaterialRowFaults(const core::RowSet& rs, bool everyRule) const {
  std::vector<MaterialRowFault> faults;
  const auto fault = [&faults](QString column, QString why, QString rule = QString()) {
    faults.push_back({std::move(column), std::move(why), std::move(rule)});
  };
  // Every column that the table and the three modules read to make a layer of the
  // material, whether a module is activated or not: a layer never holds a material that a
  // module, switched on later, could not take. A column that one reader cannot take empty
  // must hold a value, whatever another reader would take instead. Each name is looked up
  // in the row once, for its column's place there (none when the row lacks it): the
  // readers of one column, whatever the case of its name, find the same place.
  std::vector<MaterialColumn> columns = TableColumns();
  std::vector<int> places;
  for (const MaterialColumn& c : columns) places.push_back(rs.FieldIndex(QString::fromLatin1(c.name)));
  for (ModulePanel* panel : {ctlAASHTOui1, ctlGelVRXui1, ctlSSRui1}) {
    if (panel == nullptr) continue;
    for (const MaterialColumn& read : panel->MaterialColumns(rs)) {
      const int place = rs.FieldIndex(QString::fromLatin1(read.name));
      const auto same = [&](std::size_t i) {
        if (place >= 0) return places[i] == place;
        return QLatin1String(columns[i].name).compare(QLatin1String(read.name), Qt::CaseInsensitive) == 0;
      };
      std::size_t i = 0;
      while (i < columns.size() && !same(i)) ++i;
      if (i == columns.size()) {
        columns.push_back(read);
        places.push_back(place);
      } else if (read.ifEmpty < columns[i].ifEmpty) {
        columns[i] = read;
      }
    }
  }
  const std::size_t readCount = columns.size();
  // The columns no reader takes, held to their rules all the same where asked: the
  // parameter editor keeps every rule of a row, so that the row opens again as it was
  // saved, whatever a method's code later makes of it.
  std::vector<QByteArray> unreadNames;
  if (everyRule) {
    const QStringList all = rs.Columns();
    unreadNames.reserve(static_cast<std::size_t>(all.size()));
    for (int place = 0; place < all.size(); ++place) {
      if (!shell::MaterialColumnHasRule(all[place]) ||
          std::find(places.begin(), places.end(), place) != places.end())
        continue;
      unreadNames.push_back(all[place].toLatin1());
    }
    for (const QByteArray& name : unreadNames) {
      columns.push_back({name.constData(), MaterialColumn::IfEmpty::Unused});
      places.push_back(rs.FieldIndex(QString::fromLatin1(name)));
    }
  }
  // Each column's name and value, for the rules below, which ask for the row's other
  // columns again and again.
  std::vector<QString> names;
  std::vector<QVariant> values;
  names.reserve(columns.size());
  values.reserve(columns.size());
  // Each name's place, found without regard to case: the rules spell some names apart
  // from the table ("MRmax", "MRMax").
  QHash<QString, std::size_t> placeOf;
  placeOf.reserve(static_cast<qsizetype>(columns.size()));
  const auto find = [&names, &placeOf](const QString& name) {
    const auto exact = placeOf.constFind(name);
    if (exact != placeOf.constEnd()) return *exact;
    return placeOf.value(name.toLower(), names.size());
  };

  // Each column holds what its readers take: a value where one is needed, a number in a
  // number column, one a single holds where a layer keeps it so.
  std::vector<bool> numbers(columns.size(), false);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const MaterialColumn& c = columns[i];
    const QString name = QString::fromLatin1(c.name);
    names.push_back(name);
    placeOf.insert(name, i);
    placeOf.insert(name.toLower(), i);
    if (places[i] < 0) {
      values.emplace_back();
      fault(name, QStringLiteral("la table des matériaux n'a pas de colonne %1").arg(name));
      continue;
    }
    values.push_back(rs.Value(0, places[i]));
    const QVariant& value = values.back();
    if (HasNoValue(value)) {
      if (c.ifEmpty == MaterialColumn::IfEmpty::Refused) {
        if (c.readFor == nullptr) {
          fault(name, QStringLiteral("il n'a pas de valeur pour %1").arg(name));
        } else {
          const QString why = QString::fromLatin1(c.readFor);
          fault(name, QStringLiteral("il n'a pas de valeur pour %1, qu'il lui faut puisque sa colonne %2 vaut %3")
                          .arg(name, why, ShownValue(rs.Value(0, why))));
        }
      }
      continue;
    }
    if (!c.number) continue;
    bool ok = false;
    const double x = value.toDouble(&ok);
    if (!ok || !std::isfinite(x)) {
      fault(name, QStringLiteral("sa colonne %1 vaut « %2 », qui n'est pas un nombre").arg(name, value.toString()));
      continue;
    }
    numbers[i] = true;
  }
  // A column missing from the table is said before any rule reads it.
  if (std::any_of(places.begin(), places.end(), [](int place) { return place < 0; })) return faults;

  // The unit cost a layer takes is written to the project file, whose reading holds it to
  // the cost grids' range: beyond, the project would save a file it cannot open.
  const double cost = rs.Value(0, QStringLiteral("CoutUnitaire")).toDouble();
  if (!(cost >= 0.0 && cost <= modCosts::kUnitCostMax))
    fault(QStringLiteral("CoutUnitaire"),
          QStringLiteral("son coût unitaire (CoutUnitaire) de %1 est hors des limites permises, de 0 à %2")
              .arg(controls::ReasonNumber(cost), controls::ReasonNumber(modCosts::kUnitCostMax)));
  // A module that could not compute with the material: named by the module, the row as a
  // whole at fault.
  for (ModulePanel* panel : {ctlAASHTOui1, ctlGelVRXui1, ctlSSRui1}) {
    if (panel == nullptr) continue;
    if (const std::optional<QString> why = panel->MaterialRefusal(rs)) fault(QString(), *why);
  }
  if (!faults.empty() && !everyRule) return faults;

  // Then each value is held to the rule of its column in the material parameter grid, the
  // row's other columns as the modules read them (an empty one that a module gives a
  // default is that default).
  const std::function<bool(const QString&)> defaulted = [&](const QString& name) {
    const std::size_t i = find(name);
    return i < readCount && HasNoValue(values[i]) && columns[i].ifEmpty == MaterialColumn::IfEmpty::Default;
  };
  const shell::MaterialRowValue row = [&](const QString& name) -> QVariant {
    const std::size_t i = find(name);
    if (i == names.size()) return rs.FieldExists(name) ? rs.Value(0, name) : QVariant();
    if (defaulted(name)) return columns[i].whenEmpty;
    return values[i];
  };
  // A column that none of them reads bounds nothing while it is empty.
  const std::function<bool(const QString&)> unread = [&find, readCount](const QString& name) {
    return find(name) >= readCount;
  };
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // A cost unit of its own costs nothing (the layer's cost is 0): it is no number to hold.
    if (!numbers[i]) continue;
    const QVariant& value = values[i];
    if (const std::optional<QString> why = shell::MaterialStoredValueRefusal(names[i], value, row, unread, defaulted))
      fault(names[i], QStringLiteral("sa colonne %1 vaut %2 : %3").arg(names[i], ShownValue(value), RuleOfReason(*why)),
            *why);
  }
  return faults;
}

std::optional<QString> LayerTable::MaterialEditRefusal(const QString& column, const shell::MaterialRowValue& before,
                                                       const shell::MaterialRowValue& after) const {
  // The rows as detached sets of the working table's columns, as the layers read them.
  if (materialColumns_.isEmpty())
    materialColumns_ = core::TableColumns(conn_, core::WorkingTableName(QStringLiteral("Materiaux"), n_));
  const auto rowOf = [this](const shell::MaterialRowValue& cells) {
    core::RowSet rs(materialColumns_);
    QVariantList values;
    values.reserve(materialColumns_.size());
    for (const QString& name : materialColumns_) values << cells(name);
    rs.AppendRow(values);
    return rs;
  };
  const std::vector<MaterialRowFault> will = MaterialRowFaults(rowOf(after), true);
  // A fault the row had already (a row from elsewhere) does not stop the edit of another
  // column: only what this edit would break.
  const std::vector<MaterialRowFault> was =
      will.empty() ? std::vector<MaterialRowFault>() : MaterialRowFaults(rowOf(before), true);
  const auto had = [&was](const MaterialRowFault& f) {
    return std::any_of(was.begin(), was.end(), [&f](const MaterialRowFault& w) {
      return w.column.compare(f.column, Qt::CaseInsensitive) == 0 && (!f.column.isEmpty() || w.why == f.why);
    });
  };
  for (const MaterialRowFault& f : will) {
    const bool own = f.column.compare(column, Qt::CaseInsensitive) == 0;
    if (!own && had(f)) continue;
    if (f.rule.isEmpty())
      return QStringLiteral("Valeur refusée : le matériau ne pourrait plus être mis sur une couche : ") + f.why;
    if (own) return f.rule;
    const QVariant held = after(f.column);
    return QStringLiteral("Valeur refusée : la colonne %1 de cette ligne (%2) ne serait plus admise : %3")
        .arg(f.column, HasNoValue(held) ? QStringLiteral("vide") : ShownValue(held), RuleOfReason(f.rule));
  }
  if (!will.empty() || !project_) return std::nullopt;

  // Then the modules compute with the material's layers as the edit would make them, the
  // project as it is otherwise: a value that would take the project out of what its
  // modules can compute is told at once, where it is typed.
  const core::RowSet rs = rowOf(after);
  const QString key = rs.Value(0, QStringLiteral("Cle")).toString();
  const float hmin = MaterialNumber(rs, "HMin");
  const float hmax = MaterialNumber(rs, "HMax");
  std::vector<std::pair<std::int16_t, LayerValues>> layers;
  for (std::int16_t k = 1; k <= project_->NbLayers() && k < static_cast<std::int16_t>(layerMap_.size()); ++k) {
    const ProjectLayer& layer = project_->Layer(k);
    const std::optional<std::int16_t> row = layerMap_[static_cast<std::size_t>(k)];
    if (!row || layer.Material().compare(key, Qt::CaseInsensitive) != 0) continue;
    // The thickness as the row's box would hold it within the edited limits.
    const float h = std::clamp(layer.H(), std::min(hmin, hmax), std::max(hmin, hmax));
    layers.emplace_back(*row, LayerValues{h, MaterialNumber(rs, "Poisson"), layer.MVsec(), layer.FrEau()});
    // The layer's cost is a single too.
    try {
      modCosts::LayerCost(h, MaterialNumber(rs, "CoutUnitaire"), MaterialText(rs, "UnitesCout"), layer.MVsec(),
                          layer.CostFactor());
    } catch (const base::Error& e) {
      return QStringLiteral("Valeur refusée : le coût %1 (H = %2 mm) ne pourrait être calculé : %3")
          .arg(OfRowLayer(*row), controls::ReasonSingle(h), ErrorDescriptionText(e));
    }
  }
  if (layers.empty()) return std::nullopt;
  for (ModulePanel* panel : {ctlAASHTOui1, ctlGelVRXui1, ctlSSRui1}) {
    if (panel == nullptr) continue;
    if (const std::optional<QString> why = panel->MaterialTrial(rs, layers))
      return QStringLiteral("Valeur refusée : ") + *why;
  }
  return std::nullopt;
}

void LayerTable::ApplyMaterial(std::int16_t row, const QString& key) {
  const core::RowSet rs = core::SelectMaterial(conn_, n_, key, true);
  RequireOneMaterial(rs, key);
  // A material the layer cannot take is refused before anything changes: the row keeps
  // its layer, and no notice is shown for a material that does not go on it.
  RequireUsableMaterial(rs);
  ShowMaterialNotice(key, true);
  ApplyLayerRow(row, rs);

  const ProjectLayer& layer = LayerOfRow(row);
  const LayerValues values{layer.H(), layer.Poisson(), layer.MVsec(), layer.FrEau()};
  RunAll({[&] { ctlAASHTOui1->LayerAdd(row, rs, values); }, [&] { ctlGelVRXui1->LayerAdd(row, rs, values); },
          [&] { ctlSSRui1->LayerAdd(row, rs, values); }, [&] { host_.layersChanged(); },
          [&] { MarkModified(); }});
}

void LayerTable::ApplyLayerRow(std::int16_t row, const core::RowSet& rs) {
  const std::size_t r = static_cast<std::size_t>(row);
  const QString key = rs.Value(0, QStringLiteral("Cle")).toString();
  const float hmin = MaterialNumber(rs, "HMin");
  const float hmax = MaterialNumber(rs, "HMax");
  const float hinitial = MaterialNumber(rs, "HInitial");
  const float poisson = MaterialNumber(rs, "Poisson");
  const float mvsec = MaterialNumber(rs, "MVsecInitial");
  const float frEau = MaterialNumber(rs, "FrEauInitial");
  const float unitCost = MaterialNumber(rs, "CoutUnitaire");
  const QString units = MaterialText(rs, "UnitesCout");
  const bool hasIncrement = !HasNoValue(rs.Value(0, QStringLiteral("Hincrement")));
  const float increment = hasIncrement ? MaterialNumber(rs, "Hincrement") : 0.0f;
  const bool notice = !TrimSpaces(TextOrEmpty(rs.Value(0, QStringLiteral("Avertissement")))).isEmpty();

  // The thickness: a new layer takes the material's initial thickness (within its limits,
  // whatever the table holds); a change of material keeps the thickness the new limits
  // allow, or the nearest limit.
  float h0 = std::clamp(hinitial, std::min(hmin, hmax), std::max(hmin, hmax));
  enum { kKept, kToMin, kToMax } moved = kKept;
  if (rowMap_[r]) {
    const float old = LayerOfRow(row).H();
    if (old < hmin) {
      h0 = hmin;
      moved = kToMin;
    } else if (old > hmax) {
      h0 = hmax;
      moved = kToMax;
    } else {
      h0 = old;
    }
  }
  // A value the layer refuses is found before the row is touched: the old layer stays.
  try {
    Project().LayerInsert(1, key, unitCost, units, h0, hmax, hmin, poisson, mvsec, frEau);
  } catch (const base::Error& e) {
    base::RaiseComponent(core::kErrInvalidLayerParameter, kSource,
                         QStringLiteral("Le matériau « %1 » (%2) ne peut être mis sur %3 : %4")
                             .arg(MaterialName(rs), key, RowLayer(row), ErrorDescriptionText(e))
                             .toStdString());
  }

  FlagScope guard(updating_);
  // The structure and the maps change together, before the row's boxes show the layer.
  RemoveRowLayer(row);
  InsertRowKey(row);
  project_->LayerInsert(*rowMap_[r], key, unitCost, units, h0, hmax, hmin, poisson, mvsec, frEau);
  SetRowEnabled(row, true);
  cboMaterial[r]->setToolTip(TextOrEmpty(rs.Value(0, QStringLiteral("Description"))));

  UpDownNumBox* box = udnH[r];
  box->setMax(QVariant::fromValue(hmax));
  box->setMin(QVariant::fromValue(hmin));
  if (hasIncrement) box->setMediumIncrement(QVariant::fromValue(increment));
  if (moved != kKept) {
    box->setValue(QVariant::fromValue(h0));
    if (row < kSubgradeRow) ShowLimitMessage(row, h0, moved == kToMax);
  }
  CmdMaterial[r]->setVisible(notice);
  lblMaterial[r]->setVisible(!notice);
}

void LayerTable::ShowLimitMessage(std::int16_t row, float h, bool maximum) {
  const QString first = QStringLiteral("Couche ") + QString::number(row) + QStringLiteral(" : ") +
                        (maximum ? QStringLiteral("l'épaisseur maximale par défaut est de ")
                                 : QStringLiteral("l'épaisseur minimale par défaut est de ")) +
                        GroupedSingleText(h) + QStringLiteral(" mm.");
  const QString second = maximum ? QStringLiteral("Vous pouvez l'augmenter dans le tableau des paramètres avancés. ")
                                 : QStringLiteral("Vous pouvez la réduire dans le tableau des paramètres avancés. ");
  ShowMessage(first + QStringLiteral("\n") + second, MsgButtons::Ok, MsgIcon::Information,
              QStringLiteral("Roulière : Épaisseur remise entre les limites"));
}

std::optional<ProjectLayer> LayerTable::RemoveRowLayer(std::int16_t row) {
  const std::size_t r = static_cast<std::size_t>(row);
  if (!rowMap_[r]) return std::nullopt;
  const std::int16_t key = *rowMap_[r];
  ProjectLayer removed = project_->Layer(key);
  project_->LayerDelete(key);
  RemoveRowKey(row);
  cboMaterial[r]->setToolTip(LoadResString(cboMaterial[r]->property(kTagProperty).toString().toInt() + 1));
  SetRowEnabled(row, false);
  return removed;
}

void LayerTable::ClearRow(std::int16_t row) {
  RemoveRowLayer(row);
  // The notice went with the material: the row shows its number again.
  CmdMaterial[static_cast<std::size_t>(row)]->setVisible(false);
  lblMaterial[static_cast<std::size_t>(row)]->setVisible(true);
  RunAll({[&] { ctlAASHTOui1->LayerDelete(row); }, [&] { ctlGelVRXui1->LayerDelete(row); },
          [&] { ctlSSRui1->LayerDelete(row); }, [&] { host_.layersChanged(); }, [&] { MarkModified(); }});
}

void LayerTable::InsertRowKey(std::int16_t row) {
  std::int16_t k = project_->NbLayers();
  while (k >= 1 && layerMap_[static_cast<std::size_t>(k)].value_or(0) >= row) {
    const std::int16_t shown = *layerMap_[static_cast<std::size_t>(k)];
    if (k + 1 >= static_cast<std::int16_t>(layerMap_.size())) base::RaisePlatform(base::errSubscript, kSource);
    rowMap_[static_cast<std::size_t>(shown)] = static_cast<std::int16_t>(k + 1);
    layerMap_[static_cast<std::size_t>(k + 1)] = shown;
    --k;
  }
  if (k + 1 >= static_cast<std::int16_t>(layerMap_.size())) base::RaisePlatform(base::errSubscript, kSource);
  rowMap_[static_cast<std::size_t>(row)] = static_cast<std::int16_t>(k + 1);
  layerMap_[static_cast<std::size_t>(k + 1)] = row;
}

void LayerTable::RemoveRowKey(std::int16_t row) {
  for (std::size_t r = 1; r < rowMap_.size(); ++r) {
    layerMap_[r].reset();
    if (rowMap_[r] && static_cast<std::int16_t>(r) > row) rowMap_[r] = static_cast<std::int16_t>(*rowMap_[r] - 1);
    if (rowMap_[r]) layerMap_[static_cast<std::size_t>(*rowMap_[r])] = static_cast<std::int16_t>(r);
  }
  rowMap_[static_cast<std::size_t>(row)].reset();
}

void LayerTable::SetRowEnabled(std::int16_t row, bool enabled) {
  const std::size_t r = static_cast<std::size_t>(row);
  udnH[r]->setEnabled(enabled);
  cmdAdjustThickness[r]->setEnabled(enabled);
  nmbCost[r]->setEnabled(enabled);
}

// ---- Costs and totals ------------------------------------------------------------------------

void LayerTable::RefreshTotals() {
  if (!project_) return;
  BringThicknessesWithinLimits();
  const std::int32_t r = project_->Calculate();
  if (r == Project::kRecalculated || r == Project::kTooFewLayers) {
    nmbTotalCost->setEnabled(r == Project::kRecalculated);
    RefreshRows();
  }
  TotalThickness();

  // The spread rate of each layer, kg/m² (mm × t/m³ × wet/dry); one beyond a single is not
  // computed, and the tip says so.
  for (std::int16_t row = 1; row < kSubgradeRow; ++row) {
    if (!rowMap_[static_cast<std::size_t>(row)]) continue;
    const std::optional<float> rate = SpreadRate(BoxNumber(udnH[static_cast<std::size_t>(row)]->Value()), LayerOfRow(row));
    udnH[static_cast<std::size_t>(row)]->setToolTip(
        rate ? QStringLiteral("Taux de pose = ") + GroupedSingleText(*rate) + QStringLiteral(" kg/m2")
             : QStringLiteral("Taux de pose non calculé : l'épaisseur et la masse volumique de la couche donnent "
                              "un taux trop grand pour être calculé"));
  }
}

float LayerTable::WithinRowLimits(std::int16_t row, float h) const {
  const UpDownNumBox* box = udnH[static_cast<std::size_t>(row)];
  const float a = BoxNumber(box->Min());
  const float b = BoxNumber(box->Max());
  return std::clamp(h, std::min(a, b), std::max(a, b));
}

void LayerTable::BringThicknessesWithinLimits() {
  // A box refuses a value beyond its limits: a thickness read from a file that the
  // material's limits exclude is brought to the nearest limit first, in the layer and in
  // the modules, so that what the table shows is what is calculated.
  for (std::int16_t key = 1; key <= project_->NbLayers(); ++key) {
    const std::optional<std::int16_t> row = layerMap_[static_cast<std::size_t>(key)];
    if (!row) continue;
    ProjectLayer& layer = project_->Layer(key);
    const float h = layer.H();
    const float within = WithinRowLimits(*row, h);
    if (within == h) continue;
    layer.setH(within);
    RunAll({[&] { ctlAASHTOui1->setH(*row, within); }, [&] { ctlGelVRXui1->setH(*row, within); },
            [&] { ctlSSRui1->setH(*row, within); }});
    if (*row < kSubgradeRow) ShowLimitMessage(*row, within, within < h);
  }
}

void LayerTable::RefreshRows() {
  FlagScope guard(updating_);
  QStringList rowsNotCosted;
  for (std::int16_t key = 1; key <= project_->NbLayers(); ++key) {
    const std::optional<std::int16_t> row = layerMap_[static_cast<std::size_t>(key)];
    if (!row) base::RaisePlatform(base::errSubscript, kSource);
    const std::size_t r = static_cast<std::size_t>(*row);
    const ProjectLayer& layer = project_->Layer(key);
    const clsLayerComboRef& ref = listRefs_[r].Item(layer.Material());
    // Selecting the line opens the row below (a file's rows appear so); the guard stops
    // the selection before it reapplies the material.
    cboMaterial[r]->setCurrentIndex(ref.ListIndex - (HasBlankLine(*row) ? 1 : 2));
    MaterialClick(*row);
    udnH[r]->setValue(QVariant::fromValue(WithinRowLimits(*row, layer.H())));
    // A cost that could not be computed shows none; its tooltip says why.
    controls::ShowValue(nmbCost[r], Widen(layer.LayerCost()), controls::ShowAs::Set);
    ShowTip(nmbCost[r], CostTip(*row, layer));
    if (key < project_->NbLayers() && !layer.LayerCost()) rowsNotCosted << QString::number(*row);
  }
  for (std::int16_t row = 1; row < kSubgradeRow; ++row)
    if (!rowMap_[static_cast<std::size_t>(row)]) ShowTip(nmbCost[static_cast<std::size_t>(row)], LoadResString(kCostTip));
  controls::ShowValue(nmbTotalCost, Widen(project_->TotalCost()), controls::ShowAs::Set);
  ShowTip(nmbTotalCost, TotalCostTip(rowsNotCosted));
}

QString LayerTable::CostTip(std::int16_t row, const ProjectLayer& layer) const {
  // The subgrade's cost is that of its whole thickness and stays out of the total: its
  // tooltip gives what it is made of, so that it is not read as one of the costs added.
  const QString outOfTotal = QStringLiteral("\nNon compris dans le coût total de la roulière.");
  if (layer.LayerCost()) {
    if (row != kSubgradeRow) return LoadResString(kCostTip);
    return QStringLiteral("Coût de la couche de sol de support en $/m² : %1 mm à %2 %3")
               .arg(GroupedSingleText(layer.H()), GroupedSingleText(layer.CostPerUnit()), layer.CostUnits()) +
           outOfTotal;
  }
  // Only a cost per volume or per mass grows with the thickness beyond a single.
  const QString unitCost = QStringLiteral("son coût unitaire (%1 %2)").arg(GroupedSingleText(layer.CostPerUnit()),
                                                                          layer.CostUnits());
  const QString thickness = QStringLiteral("l'épaisseur de la couche (%1 mm)").arg(GroupedSingleText(layer.H()));
  const bool perTonne = layer.CostUnits().compare(QStringLiteral("$/tonne"), Qt::CaseInsensitive) == 0;
  const QString density =
      QStringLiteral("sa masse volumique humide (%1 t/m³)")
          .arg(GroupedSingleText(
              base::CSng(static_cast<double>(layer.MVsec()) * (1.0 + static_cast<double>(layer.FrEau())))));
  const QString inputs = perTonne ? thickness + QStringLiteral(", ") + density + QStringLiteral(" et ") + unitCost
                                  : thickness + QStringLiteral(" et ") + unitCost;
  return (row == kSubgradeRow ? QStringLiteral("Coût de la couche de sol de support non calculé : ")
                              : QStringLiteral("Coût non calculé : ")) +
         inputs + QStringLiteral(" donnent un coût trop grand pour être calculé") +
         (row == kSubgradeRow ? outOfTotal : QString());
}

QString LayerTable::TotalCostTip(const QStringList& rowsNotCosted) const {
  if (project_->NbLayers() < 2 || project_->TotalCost()) return LoadResString(kTotalCostTip);
  if (rowsNotCosted.isEmpty())
    return QStringLiteral("Coût total non calculé : la somme des coûts des couches est trop grande pour être "
                          "calculée");
  if (rowsNotCosted.size() == 1)
    return QStringLiteral("Coût total non calculé : le coût de la couche %1 n'est pas calculé").arg(rowsNotCosted[0]);
  QStringList first = rowsNotCosted;
  const QString last = first.takeLast();
  return QStringLiteral("Coût total non calculé : les coûts des couches %1 et %2 ne sont pas calculés")
      .arg(first.join(QStringLiteral(", ")), last);
}

double LayerTable::TotalThickness() {
  // Each layer counts as the whole mm the user reads (halves to even); the subgrade never.
  // Whole numbers of a double add up exactly far beyond any thickness a box accepts.
  double total = 0;
  for (std::int16_t row = 1; row < kSubgradeRow; ++row) {
    const UpDownNumBox* box = udnH[static_cast<std::size_t>(row)];
    if (box->Enabled() && !box->isHidden()) total += base::RoundHalfEven(controls::NumberOf(box->Value()).value_or(0));
  }
  htotal_ = total;
  txtHtot->setNumber(htotal_);
  const double first = controls::NumberOf(udnH[1]->Value()).value_or(0);
  txtHtot->setVisible(htotal_ > first && htotal_ > 0);
  return htotal_;
}

// ---- Events of the rows ----------------------------------------------------------------------

void LayerTable::OnThicknessChange(std::int16_t row) {
  if (updating_) return;
  ReportErrors(QStringLiteral("L'épaisseur %1 n'a pu être modifiée.").arg(OfRowLayer(row)), [&] {
    if (!project_ || !rowMap_[static_cast<std::size_t>(row)]) return;
    ProjectLayer& layer = LayerOfRow(row);
    const float h = BoxNumber(udnH[static_cast<std::size_t>(row)]->Value());
    try {
      layer.setH(h);
    } catch (const base::Error&) {
      // The box shows the thickness the structure kept.
      FlagScope guard(updating_);
      udnH[static_cast<std::size_t>(row)]->setValue(QVariant::fromValue(layer.H()));
      throw;
    }
    RunAll({[&] { ctlAASHTOui1->setH(row, h); }, [&] { ctlGelVRXui1->setH(row, h); },
            [&] { ctlSSRui1->setH(row, h); }, [&] { MarkModified(); }, [&] { RefreshTotals(); }});
  });
}

void LayerTable::OnThicknessDblClick(std::int16_t) {
  ReportErrors(QStringLiteral("L'éditeur des épaisseurs n'a pu être ouvert."), [&] {
    host_.editMetaData(QStringLiteral("Hmin,Hmax,Hincrement"), QStringLiteral("H"), QStringLiteral("Épaisseur des couches"),
                 QStringLiteral("Plage et paramètre de contrôle\r\n"
                                "    Hincrement gouverne le pas d'incrémentation des épaisseurs, ainsi que\r\n"
                                "    l'arrondissement applicable (jusqu'à concurence de 25 mm) avec les boutons \r\n"
                                "    de recherche automatique d'épaisseur."));
  });
}

void LayerTable::OnCostMouseDown(std::int16_t row, int shift) {
  if (shift <= 0 || updating_) return;
  ReportErrors(QStringLiteral("Le coût %1 n'a pu être inclus ou exclu.").arg(OfRowLayer(row)), [&] {
    if (!project_ || !rowMap_[static_cast<std::size_t>(row)]) return;
    ProjectLayer& layer = LayerOfRow(row);
    layer.setCostFactor(layer.CostFactor() != 0.0f ? 0.0f : 1.0f);
    MarkModified();
    RefreshTotals();
  });
}

void LayerTable::OnCostDblClick(std::int16_t) {
  // The level is a text and compares as one: "3" and above, "10" below.
  const QString level =
      ReadSetting(QString::fromLatin1(kSecNiveauExpertise), QStringLiteral("N_Cost"), QStringLiteral("1"));
  if (level.compare(QStringLiteral("3")) < 0) return;
  ReportErrors(QStringLiteral("L'éditeur des coûts unitaires n'a pu être ouvert."), [&] {
    host_.editMetaData(QStringLiteral("CoutUnitaire,UnitesCout"), QStringLiteral("Coût unitaire avec ses unités"), QString(),
                 QStringLiteral("Coût unitaire ($/m2, $/m3 ou $/tonne)"));
  });
}

void LayerTable::OnNoticeClick(std::int16_t row) {
  ReportErrors(QStringLiteral("La notice d'information n'a pu être affichée."), [&] {
    const std::size_t r = static_cast<std::size_t>(row);
    const std::int16_t position = SelectedListPosition(row);
    if (position < 1 || position > listRefs_[r].Count()) return;
    const QString key = listRefs_[r].At(position).Material;
    if (key.isEmpty() || key.compare(kBlankMaterial, Qt::CaseInsensitive) == 0) return;
    ShowMaterialNotice(key, false);
  });
}

void LayerTable::OnRestoreClick() {
  ReportErrors(QStringLiteral("Les matériaux n'ont pu être réinitialisés."), [&] {
    if (!project_) return;
    // The database's row of every material of the structure goes on its layer again: one
    // that a layer cannot take leaves every material as it was.
    for (std::int16_t key = 1; key <= project_->NbLayers(); ++key) {
      const QString material = project_->Layer(key).Material();
      const core::RowSet reference =
          core::SelectRows(conn_, QStringLiteral("Materiaux"), QStringLiteral("Cle"), material);
      if (reference.RowCount() != 1) continue;
      try {
        RequireUsableMaterial(reference);
      } catch (const base::Error& e) {
        // The layer that would take it, as the table shows it.
        const std::optional<std::int16_t> row = layerMap_[static_cast<std::size_t>(key)];
        if (!row) throw;
        throw base::Error(e.Number(), e.Source(),
                          (Capitalized(RowLayer(*row)) + QStringLiteral(" : ")).toStdString() + e.Description());
      }
    }
    core::RestoreMaterialsCopy(conn_, n_);
    for (std::int16_t row = 1; row <= kSubgradeRow; ++row) {
      const std::size_t r = static_cast<std::size_t>(row);
      std::optional<float> factor;
      if (rowMap_[r]) factor = LayerOfRow(row).CostFactor();
      const int index = cboMaterial[r]->currentIndex();
      if (index >= 0 && !cboMaterial[r]->itemData(index, kBlankLineRole).toBool()) ReapplyRowMaterial(row);
      if (factor && rowMap_[r]) LayerOfRow(row).setCostFactor(*factor);
    }
    // The cost factors given back after the last row was refreshed must show too.
    RefreshTotals();
  });
}

void LayerTable::ReapplyRowMaterial(std::int16_t row) {
  const QString key = listRefs_[static_cast<std::size_t>(row)].At(SelectedListPosition(row)).Material;
  ApplyMaterial(row, key);
  RefreshTotals();
}

// ---- Notices ---------------------------------------------------------------------------------

void LayerTable::ShowMaterialNotice(const QString& key, bool onlyWhenDue) {
  core::RowSet rs = core::SelectMaterial(conn_, n_, key, true);
  RequireOneMaterial(rs, key);
  const QVariant after = rs.Value(0, QStringLiteral("AvertirApres"));
  const double due = HasNoValue(after) ? 0.0 : after.toDouble();
  const QString text = TextOrEmpty(rs.Value(0, QStringLiteral("Avertissement")));
  if (TrimSpaces(text).isEmpty()) return;
  if (onlyWhenDue && !(due < SerialOf(QDateTime::currentDateTime()))) return;

  frmAvertissement dialog(editor_);
  dialog.setWindowTitle(QStringLiteral("Notice d'information : ") + MaterialName(rs));
  dialog.setMessage(text);
  dialog.exec();
  // Closed with its close box, the dialog answered nothing: nothing is written.
  const std::optional<double> answer = dialog.DateProchainAvertissement();
  if (!answer) return;
  dateProchainAvertissement_ = *answer;
  if (!(*answer > due)) return;

  rs.SetValue(0, QStringLiteral("AvertirApres"), *answer);
  rs.Update(0);
  // The reference table of the project's own database keeps the date for the projects to
  // come. A library the user cannot write keeps none: the user is told, and the material
  // still goes on its row.
  try {
    core::Execute(conn_, QStringLiteral("UPDATE Materiaux SET AvertirApres = ? WHERE Cle = ?"), {*answer, key});
  } catch (const base::Error& e) {
    ShowMessage(FailureMessageText(QStringLiteral("La date du prochain rappel de la notice n'a pu être enregistrée."),
                                   ErrorDescriptionText(e), QString()),
                MsgButtons::Ok, MsgIcon::Warning);
  }
}

// ---- Materials edited in the parameter editor ------------------------------------------------

void LayerTable::UpdateMaterialField(const QString& material, const QString& fieldName) {
  if (!project_) return;
  const core::RowSet rs = core::SelectMaterial(conn_, n_, material, false);
  RequireOneMaterial(rs, material);
  UpdateLayersOfMaterial(material, fieldName, rs);
  RunAll({[&] { ctlAASHTOui1->UpdateLayersFromDB(material, fieldName, rs); },
          [&] { ctlGelVRXui1->UpdateLayersFromDB(material, fieldName, rs); },
          [&] { ctlSSRui1->UpdateLayersFromDB(material, fieldName, rs); }});
  // The code by which a method takes a material in or leaves it out makes that method's
  // layers: its layers of the material are made again from the row, as the project
  // opened from its file makes them, so that the project saved after the edit is the one
  // that opens again.
  ModulePanel* coded = nullptr;
  if (fieldName.compare(QLatin1String("AASHTO1993"), Qt::CaseInsensitive) == 0) coded = ctlAASHTOui1;
  if (fieldName.compare(QLatin1String("Gel1994"), Qt::CaseInsensitive) == 0) coded = ctlGelVRXui1;
  if (coded == nullptr) return;
  for (std::int16_t key = 1; key <= project_->NbLayers() && key < static_cast<std::int16_t>(layerMap_.size()); ++key) {
    const ProjectLayer& layer = project_->Layer(key);
    const std::optional<std::int16_t> row = layerMap_[static_cast<std::size_t>(key)];
    if (!row || layer.Material().compare(material, Qt::CaseInsensitive) != 0) continue;
    coded->LayerMadeAgain(*row, rs, LayerValues{layer.H(), layer.Poisson(), layer.MVsec(), layer.FrEau()});
  }
}

void LayerTable::UpdateLayersOfMaterial(const QString& material, const QString& fieldName, const core::RowSet& rs) {
  const auto is = [&](const char* name) { return fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  for (std::int16_t key = 1; key <= project_->NbLayers(); ++key) {
    ProjectLayer& layer = project_->Layer(key);
    if (layer.Material().compare(material, Qt::CaseInsensitive) != 0) continue;
    const std::optional<std::int16_t> row = layerMap_[static_cast<std::size_t>(key)];
    if (!row) continue;
    UpDownNumBox* box = udnH[static_cast<std::size_t>(*row)];
    // A new limit that moves the box's thickness raises its Change: the thickness then
    // goes into the layer and the modules as the user's would.
    if (is("HMax")) {
      const float v = MaterialNumber(rs, "HMax");
      box->setMax(QVariant::fromValue(v));
      layer.setHmax(v);
    } else if (is("HMin")) {
      const float v = MaterialNumber(rs, "HMin");
      box->setMin(QVariant::fromValue(v));
      layer.setHmin(v);
    } else if (is("Hincrement")) {
      box->setMediumIncrement(rs.Value(0, QStringLiteral("Hincrement")));
    } else if (is("Poisson")) {
      // The design's layer takes the material's new ratio too: the structure keeps the
      // same, which the project file compares.
      layer.setPoisson(MaterialNumber(rs, "Poisson"));
    } else if (is("CoutUnitaire")) {
      layer.setCostPerUnit(MaterialNumber(rs, "CoutUnitaire"));
    } else if (is("UnitesCout")) {
      layer.setCostUnits(MaterialText(rs, "UnitesCout"));
    }
  }
  RefreshTotals();
}

// ---- A structure read from a file ------------------------------------------------------------

void LayerTable::LoadLayerRows(const std::vector<clsLayerLoadRef>& layers) {
  if (layers.empty()) return;
  if (layers.size() > static_cast<std::size_t>(kSubgradeRow)) {
    throw base::Error(base::errSubscript, kSource,
                      QStringLiteral("La structure compte %1 couches ; le tableau en reçoit au plus 8.")
                          .arg(layers.size())
                          .toStdString());
  }
  const auto apply = [this](std::int16_t row, const clsLayerLoadRef& layer) {
    const core::RowSet rs = MaterialRow(layer.Material);
    RequireOneMaterial(rs, layer.Material);
    ApplyLayerRow(row, rs);
  };
  apply(kSubgradeRow, layers.back());
  for (std::size_t i = 0; i + 1 < layers.size(); ++i) apply(static_cast<std::int16_t>(i + 1), layers[i]);
}
