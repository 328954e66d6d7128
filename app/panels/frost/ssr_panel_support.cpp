#include "panels/frost/ssr_panel_support.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include "base/error.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/panel_kit.h"
#include "controls/up_down_num_box.h"
#include "panels/frost/ssr_rules.h"

namespace ssr::panel {

namespace {

QVariantMap RowSpinner(Settings extra) {
  QVariantMap m{{QStringLiteral("NumericDataType"), 3},
                {QStringLiteral("HideContentWhenDisabled"), true},
                {QStringLiteral("SpinnerVisible"), false},
                {QStringLiteral("AutoResizeNumBox"), true}};
  for (const auto& [k, v] : extra) m.insert(QString::fromLatin1(k), v);
  return m;
}

int RowHeight() {
  static int height = 0;
  if (height == 0) {
    NumBox probe;
    height = std::max(probe.sizeHint().height(), 20);
  }
  return height;
}

}  // namespace

QVariantMap ToMap(Settings settings) {
  QVariantMap m;
  for (const auto& [k, v] : settings) m.insert(QString::fromLatin1(k), v);
  return m;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QVariantMap MVsecSettings() {
  const controls::ValueRule& rule = ssr::Rule("MVsec");
  return RowSpinner({{"UseMinMaxProperties", true}, {"Min", static_cast<float>(rule.min)},
                     {"Max", static_cast<float>(rule.max)}, {"LowIncrement", 0.001f},
                     {"MediumIncrement", 0.01f}, {"HighIncrement", 0.1f}, {"ValueFormat", QStringLiteral("0.0##")}});
}

QVariantMap FrEauSettings(int row) {
  const bool last = row == 8;
  // The box shows the water content in %.
  const controls::ValueRule& rule = ssr::Rule("FrEau");
  return RowSpinner({{"UseMinMaxProperties", true}, {"Min", static_cast<float>(rule.min * 100.0)},
                     {"Max", static_cast<float>(rule.max * 100.0)},
                     {"LowIncrement", last ? 1.0f : 0.1f}, {"MediumIncrement", 1.0f},
                     {"HighIncrement", last ? 5.0f : 1.0f}, {"ValueFormat", QStringLiteral("0.0")}});
}

QVariantMap SPoSettings() {
  return RowSpinner({{"UseMinMaxProperties", true}, {"Min", 0.0f}, {"Max", 25.0f}, {"LowIncrement", 0.1f},
                     {"MediumIncrement", 1.0f}, {"HighIncrement", 1.0f}, {"StepsToSwitch", 0},
                     {"ValueFormat", QStringLiteral("0.0")}});
}

QVariantMap ASPSettings() {
  return RowSpinner({{"UseMinMaxProperties", true}, {"Min", 0.0f}, {"Max", 25.0f}, {"LowIncrement", 0.1f},
                     {"MediumIncrement", 1.0f}, {"HighIncrement", 1.0f}, {"ValueFormat", QStringLiteral("0.0")}});
}

QVariantMap ReadOnlySettings(const QString& format, std::optional<double> max) {
  QVariantMap m{{QStringLiteral("NumericDataType"), 3},
                {QStringLiteral("HideContentWhenDisabled"), true},
                {QStringLiteral("Locked"), true},
                {QStringLiteral("ValueFormat"), format},
                {QStringLiteral("BackColor"), controls::kSysButtonFace}};
  if (max) m.insert(QStringLiteral("Max"), static_cast<float>(*max));
  return m;
}

QVariantMap VbeSettings() {
  return RowSpinner({{"UseMinMaxProperties", true}, {"Min", 0.0f}, {"Max", 100.0f}, {"LowIncrement", 0.1f},
                     {"MediumIncrement", 1.0f}, {"HighIncrement", 1.0f}, {"ValueFormat", QStringLiteral("0.0")}});
}

QVariantMap MVsolidesSettings() { return MVsecSettings(); }

QVariantMap PorositySettings() {
  return RowSpinner({{"Min", -999.0f}, {"Max", 999.0f}, {"LowIncrement", 0.01f}, {"MediumIncrement", 0.1f},
                     {"HighIncrement", 0.1f}, {"ValueFormat", QStringLiteral("0.0")},
                     {"BackColor", controls::kSysButtonFace}});
}

QVariantMap SsSettings() {
  // Until a material gives the box its bounds, the largest surface the simulation takes.
  return RowSpinner({{"UseMinMaxProperties", true}, {"Min", 0.0f}, {"Max", Cryomod::kSpecificSurfaceMax},
                     {"LowIncrement", 1.0f}, {"MediumIncrement", 10.0f}, {"HighIncrement", 10.0f},
                     {"ValueFormat", QStringLiteral("0.0")}});
}

QVariantMap WuSettings(int row) {
  const float low = row == 1 ? 0.1f : 0.01f;
  const float medium = row == 1 ? 1.0f : 0.1f;
  const float high = row == 8 ? 0.1f : 1.0f;
  return RowSpinner({{"Max", 100.0f}, {"LowIncrement", low}, {"MediumIncrement", medium}, {"HighIncrement", high},
                     {"ValueFormat", QStringLiteral("0.0")}, {"BackColor", controls::kSysButtonFace}});
}

QVariantMap QuSettings() {
  return RowSpinner({{"UseMinMaxProperties", true}, {"Min", 0.0f}, {"Max", 100.0f}, {"LowIncrement", 0.01f},
                     {"MediumIncrement", 0.1f}, {"HighIncrement", 0.1f}, {"ValueFormat", QStringLiteral("0.0")},
                     {"BackColor", controls::kSysButtonFace}});
}

QVariantMap KsSettings() {
  return RowSpinner({{"UseMinMaxProperties", true}, {"Min", 1.0f}, {"Max", 9.0f}, {"LowIncrement", 0.1f},
                     {"MediumIncrement", 0.1f}, {"HighIncrement", 1.0f}, {"ValueFormat", QStringLiteral("0.00")}});
}

QString CalculationFailed() { return QStringLiteral("La simulation du gel n'a pu être mise à jour."); }

// ---- Row blocks --------------------------------------------------------------------------------

RowBlock::RowBlock(QWidget* parent, const QString& name) {
  frame = new QFrame(parent);
  frame->setObjectName(name);
  grid_ = new QGridLayout(frame);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(2);
  grid_->setVerticalSpacing(2);
  const int heading = QFontMetrics(frame->font()).height() * 2 + 8;
  grid_->setRowMinimumHeight(0, heading);
  for (int r = 1; r <= 8; ++r) grid_->setRowMinimumHeight(r, RowHeight());
}

void RowBlock::Place(QWidget* box, int column, int row) {
  box->setFixedHeight(RowHeight());
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000,0")) + 8);
  grid_->addWidget(box, row, column);
}

UpDownNumBox* RowBlock::AddSpinner(int column, int row, const char* name, const QVariantMap& settings) {
  auto* box = controls::MakeSpinner(frame, QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(row), settings);
  Place(box, column, row);
  return box;
}

NumBox* RowBlock::AddBox(int column, int row, const char* name, const QVariantMap& settings) {
  auto* box = new NumBox(frame);
  box->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(row));
  box->LoadSettings(settings);
  Place(box, column, row);
  return box;
}

QLabel* RowBlock::Heading(int column, const char* name, const QString& text, const QString& tooltip) {
  auto* l = new QLabel(text, frame);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::RichText);
  l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  l->setToolTip(tooltip);
  l->setFixedHeight(QFontMetrics(frame->font()).height() * 2 + 8);
  grid_->addWidget(l, 0, column);
  return l;
}

// ---- Display helpers ---------------------------------------------------------------------------

QString SideButtonTip(int which) {
  switch (which) {
    case 0: return QStringLiteral("Plus d'informations sur la volumétrie");
    case 1: return QStringLiteral("Informations sur l'eau dans le sol gelé");
    default: return QStringLiteral("Conductivité thermique des particules solides");
  }
}

QString OptGradTpTip(int index) {
  switch (index) {
    case 0: return QStringLiteral("Gradient géothermique sous le front de gel selon l'approche scandinave");
    case 1: return QStringLiteral("Gradient géothermique sous le front de gel selon l'approche nordavienne");
    case 3:
    case 4: return QStringLiteral("Situation de laboratoire seulement");
    default: return QString();
  }
}

void SetButtonHighlight(QPushButton* button, bool on, const QString& tooltip) {
  button->setChecked(on);
  button->setToolTip(tooltip);
}

void SelectOption(const std::array<QRadioButton*, 5>& options, int index) {
  if (index >= 0 && index < static_cast<int>(options.size())) {
    options[static_cast<std::size_t>(index)]->setChecked(true);
    return;
  }
  // An option the panel does not offer (a project file's): no button stands for it.
  for (QRadioButton* b : options) {
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
}

void SetMin(NumBox* box, double low) { box->setMin(static_cast<float>(low)); }
void SetMax(NumBox* box, double high) { box->setMax(static_cast<float>(high)); }

void SetLimits(NumBox* box, double low, double high) {
  if (low > box->Max().toDouble()) {
    SetMax(box, high);
    SetMin(box, low);
  } else {
    SetMin(box, low);
    SetMax(box, high);
  }
}

}  // namespace ssr::panel
