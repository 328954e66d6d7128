#pragma once
// SSRLayerGrid: the layer table of the frost simulation panel, rows 1 to 8 in line with
// the editor's layer rows. On the left what the user gives each layer (dry density, water
// content, frost susceptibility and its overburden coefficient); on the right, in one
// place, the values the simulation derives (saturation, latent heat, conductivities) or
// one of three side panels: the dry group, the frozen-water group (Wu or Qu, a click on
// the heading switches them) and the solids' conductivity.
//
// The grid only shows and hands on: a value the user changes comes out as ValueEdited
// with its column and row, a double-click as ColumnDoubleClicked; the panel owns the
// simulation and decides.

#include <QWidget>

#include <array>

#include "panels/frost/gel2005_section.h"

class NumBox;
class UpDownNumBox;
class QFrame;
class QLabel;
class QStackedWidget;

namespace Cryomod {
class SSRLayer;
}
namespace ssr {
struct MaterialRecord;
}

class SSRLayerGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 8;
  /// The columns of the table. The user edits MVsec to Ks's spinners but n, Wu and Qu;
  /// Sr, Lf, Kf and Ku are the simulation's.
  enum class Column { MVsec, FrEau, SPo, ASP, Sr, Lf, Kf, Ku, Vbe, MVsolides, n, Ss, Wu, Qu, Ks };
  /// The side panels over the right part of the table.
  enum SidePanel { DryGroup = 0, WetGroup = 1, Solids = 2 };

  explicit SSRLayerGrid(QWidget* parent = nullptr);

  /// A row's boxes usable (a layer the simulation can show) or greyed with their
  /// validity colours cleared.
  void ShowRow(int row, bool enabled);
  /// The layer's values, limits and validity colours on its row.
  void ShowLayer(int row, const Cryomod::SSRLayer& layer);
  /// The limits a new layer's material gives its row.
  void SetMaterialLimits(int row, const ssr::MaterialRecord& m);
  /// One limit of the column a material column bounds, `value` as the layer stores it
  /// (a fraction is shown in %); nothing for a column the table does not bound.
  void SetLimit(gel2005::LayerLimit limit, int row, double value, bool upper);

  bool SidePanelShown(int which) const;
  /// Brings side panel `which` over the right part, closing the others.
  void ShowSidePanel(int which);
  /// Closes side panel `which`: the derived values are in view again.
  void CloseSidePanel(int which);

 Q_SIGNALS:
  /// The user changed the value of `column` on `row` (as the box shows it: % for a
  /// fraction).
  void ValueEdited(SSRLayerGrid::Column column, int row, double value);
  void ColumnDoubleClicked(SSRLayerGrid::Column column, int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Spinners = std::array<UpDownNumBox*, kRows + 1>;
  using Boxes = std::array<NumBox*, kRows + 1>;

  void ConnectRowBox(NumBox* box, Column column, int row);
  QFrame* SidePanelFrame(int which) const;

  // Row boxes, index 1 to 8 (element 0 unused).
  Spinners udnMVsec{}, udnFrEau{}, udnSPo{}, udnASP{};
  Boxes nmbSr{}, nmbLf{}, nmbKf{}, nmbKu{};
  Spinners udnVbe{}, udnMVsolides{}, udnn{}, udnSs{}, udnWu{}, udnQu{}, udnKs{};
  QStackedWidget* stkRight = nullptr;
  QFrame* fraMainRight = nullptr;
  QFrame* fraDryGroup = nullptr;
  QFrame* fraWetGroup = nullptr;
  QFrame* fra_aSP = nullptr;
  QStackedWidget* stkWater = nullptr;
  QFrame* fraWu = nullptr;
  QFrame* fraQu = nullptr;
  QLabel* lblWu = nullptr;  ///< "Wu": switches to Qu
  QLabel* lblQu = nullptr;  ///< "Qu": switches to Wu
};
