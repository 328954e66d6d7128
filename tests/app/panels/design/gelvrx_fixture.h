#pragma once
// The frost-protection panel driven as the project editor drives it: activated, given FR
// and IGN, then one material record of a copy of the delivered reference database per
// layer row, and given the focus as its tab comes into view. Messages to the user are
// recorded instead of shown.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls/num_box.h"
#include "core/storage/database.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "frimaz/gelvrx.h"
#include "panels/design/ctl_gelvrx_ui.h"

namespace gelvrx_test {

/// The project window number of the working tables.
inline constexpr std::int32_t kWindow = 3;

/// A layer row: the material key and the thickness (mm).
struct Row {
  const char* material;
  float H;
};

/// A material record made in memory, for materials the reference data do not have.
core::RowSet Record(const char* key, const QVariant& gel1994, const QVariant& fs, const QVariant& il);

class PanelFixture : public ::testing::Test {
 protected:
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  PanelFixture();
  ~PanelFixture() override;

  void SetUp() override;
  void TearDown() override;

  /// The one-row record of a material of the working table, as the editor hands it.
  core::RowSet Material(const char* key) const;

  /// Activation as the editor does it: FR and IGN, then every layer from row 1 down.
  void Activate(std::optional<float> fr, std::optional<float> ign, std::initializer_list<Row> rows = {});
  void Add(std::int16_t index, const Row& r);

  /// The same structure in an object of the library's own, for the figures to expect.
  static std::unique_ptr<Frimaz::GelVRX> Engine(std::optional<double> fr, std::optional<double> ign,
                                                 std::initializer_list<std::pair<float, float>> layers /*H, FS*/,
                                                 bool applyFP = false);

  /// What a number box shows.
  static QString Shown(const NumBox* box) { return box->TextBox()->text(); }

  QTemporaryDir dbDir_;
  core::Connection conn_;
  std::unique_ptr<ctlGelVRXui> panel_;
  std::vector<MessageRequest> messages_;

 private:
  MessageHandler previousHandler_;
};

}  // namespace gelvrx_test
