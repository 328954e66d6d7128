/*
 * Sets up each panel test and builds expected figures. SetUp copies the delivered reference
 * database into a temporary directory, opens it and makes the materials working copy for kWindow.
 * It also installs a handler that records every message and answers Ok, then creates the panel.
 * TearDown undoes this in reverse. Activate passes FR, IGN and rows numbered from 1 through
 * Material, while Engine computes the same layers directly for expected values.
 */
#include "gelvrx_fixture.h"

#include <string>

namespace gelvrx_test {

core::RowSet Record(const char* key, const QVariant& gel1994, const QVariant& fs, const QVariant& il) {
  core::RowSet rs(QStringList{"Cle", "Gel1994", "FS", "IL"});
  rs.AppendRow({QString::fromLatin1(key), gel1994, fs, il});
  return rs;
}

// ---- PanelFixture --------------------------------------------------------------------------------

PanelFixture::PanelFixture() = default;
PanelFixture::~PanelFixture() = default;

void PanelFixture::SetUp() {
  const QString delivered = QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db");
  ASSERT_TRUE(QFileInfo::exists(delivered)) << "the reference_db target builds it";
  ASSERT_TRUE(dbDir_.isValid());
  const QString copy = dbDir_.filePath("ROULIERE2.db");
  ASSERT_TRUE(QFile::copy(delivered, copy));
  // Owner read and write permission lets the opened copy be written even if the delivered file is
  // read-only.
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

void PanelFixture::TearDown() {
  // The panel goes first, before the connection and message handler it was built against are taken
  // away.
  panel_.reset();
  core::CloseDatabase(conn_);
  setMessageHandler(previousHandler_);
  // A test may change the default locale, so the next test starts again from the C locale.
  QLocale::setDefault(QLocale::c());
}

core::RowSet PanelFixture::Material(const char* key) const {
  return core::SelectMaterial(conn_, kWindow, QString::fromLatin1(key), false);
}

void PanelFixture::Activate(std::optional<float> fr, std::optional<float> ign, std::initializer_list<Row> rows) {
  panel_->setActivated(true);
  panel_->setFR(fr);
  panel_->setIGN(ign);
  std::int16_t index = 0;
  // Pre-increment numbers the first row 1, matching the editor.
  for (const Row& r : rows) Add(++index, r);
}

void PanelFixture::Add(std::int16_t index, const Row& r) {
  panel_->LayerAdd(index, Material(r.material), LayerValues{r.H});
}

std::unique_ptr<Frimaz::GelVRX> PanelFixture::Engine(std::optional<double> fr, std::optional<double> ign,
                                                     std::initializer_list<std::pair<float, float>> layers /*H, FS*/,
                                                     bool applyFP) {
  auto g = std::make_unique<Frimaz::GelVRX>();
  // FP is always 0.85, and applyFP only sets the check flag.
  g->setFP(0.85);
  g->setchkFP(applyFP);
  g->setFR(fr);
  g->setIGN(ign);
  std::int16_t key = 0;
  for (const auto& [h, fs] : layers) {
    ++key;
    // Layers get keys 1, 2, … and names "M1", "M2", …
    g->LayerInsert(key, "M" + std::to_string(key), h, fs, 0.0f);
  }
  g->Calculate();
  return g;
}

}  // namespace gelvrx_test
