#pragma once
// Building blocks of the frost simulation panel's form: its boxes with their design
// settings, the blocks of rows of the layer table, and the small display helpers.

#include <QString>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

class NumBox;
class UpDownNumBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ssr::panel {

using Settings = std::initializer_list<std::pair<const char*, QVariant>>;

QVariantMap ToMap(Settings settings);
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text);
/// What the user reads when a change of theirs could not be calculated.
QString CalculationFailed();

// Design settings of the row boxes.
QVariantMap MVsecSettings();
QVariantMap FrEauSettings(int row);
QVariantMap SPoSettings();
QVariantMap ASPSettings();
QVariantMap ReadOnlySettings(const QString& format, std::optional<double> max);
QVariantMap VbeSettings();
QVariantMap MVsolidesSettings();
QVariantMap PorositySettings();
QVariantMap SsSettings();
QVariantMap WuSettings(int row);
QVariantMap QuSettings();
QVariantMap KsSettings();

/// A block of columns of the layer table: a heading row, then rows 1 to 8 of boxes of
/// one height, so that blocks side by side keep their rows in line.
class RowBlock {
 public:
  RowBlock(QWidget* parent, const QString& name);
  UpDownNumBox* AddSpinner(int column, int row, const char* name, const QVariantMap& settings);
  NumBox* AddBox(int column, int row, const char* name, const QVariantMap& settings);
  /// The heading of a column: rich text, with a tooltip.
  QLabel* Heading(int column, const char* name, const QString& text, const QString& tooltip);
  QFrame* frame = nullptr;

 private:
  void Place(QWidget* box, int column, int row);
  QGridLayout* grid_ = nullptr;
};

/// The closed tooltip of a side-panel button: 0 dry density, 1 frozen water, 2 solids.
QString SideButtonTip(int which);
/// The tooltip of a bottom-gradient option.
QString OptGradTpTip(int index);
/// A toggle button pressed (highlighted) or released, with its tooltip.
void SetButtonHighlight(QPushButton* button, bool on, const QString& tooltip);
/// Selects option `index` of the group; none for an index outside it.
void SelectOption(const std::array<QRadioButton*, 5>& options, int index);

/// Gives a box new limits, in the order that never crosses them.
void SetLimits(NumBox* box, double low, double high);
void SetMin(NumBox* box, double low);
void SetMax(NumBox* box, double high);

}  // namespace ssr::panel
