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
inline core::RowSet Record(const char* key, const QVariant& gel1994, const QVariant& fs, const QVariant& il) {
  core::RowSet rs(QStringList{"Cle", "Gel1994", "FS", "IL"});
  rs.AppendRow({QString::fromLatin1(key), gel1994, fs, il});
  return rs;
}

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString delivered = QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db");
    ASSERT_TRUE(QFileInfo::exists(delivered)) << "the reference_db target builds it";
    ASSERT_TRUE(dbDir_.isValid());
    const QString copy = dbDir_.filePath("ROULIERE2.db");
    ASSERT_TRUE(QFile::copy(delivered, copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    conn_ = core::OpenDatabase(copy);
    core::CreateMaterialsCopy(conn_, kWindow);
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    panel_ = std::make_unique<ctlGelVRXui>();
    panel_->resize(560, 460);
  }

  void TearDown() override {
    panel_.reset();
    core::CloseDatabase(conn_);
    setMessageHandler(previousHandler_);
    QLocale::setDefault(QLocale::c());
  }

  /// The one-row record of a material of the working table, as the editor hands it.
  core::RowSet Material(const char* key) const {
    return core::SelectMaterial(conn_, kWindow, QString::fromLatin1(key), false);
  }

  /// Activation as the editor does it: FR and IGN, then every layer from row 1 down.
  void Activate(std::optional<float> fr, std::optional<float> ign, std::initializer_list<Row> rows = {}) {
    panel_->setActivated(true);
    panel_->setFR(fr);
    panel_->setIGN(ign);
    std::int16_t index = 0;
    for (const Row& r : rows) Add(++index, r);
  }
  void Add(std::int16_t index, const Row& r) { panel_->LayerAdd(index, Material(r.material), LayerValues{r.H}); }

  /// The same structure in an object of the library's own, for the figures to expect.
  static std::unique_ptr<Frimaz::GelVRX> Engine(std::optional<double> fr, std::optional<double> ign,
                                                 std::initializer_list<std::pair<float, float>> layers /*H, FS*/,
                                                 bool applyFP = false) {
    auto g = std::make_unique<Frimaz::GelVRX>();
    g->setFP(0.85);
    g->setchkFP(applyFP);
    g->setFR(fr);
    g->setIGN(ign);
    std::int16_t key = 0;
    for (const auto& [h, fs] : layers) {
      ++key;
      g->LayerInsert(key, "M" + std::to_string(key), h, fs, 0.0f);
    }
    g->Calculate();
    return g;
  }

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
