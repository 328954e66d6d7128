// Every number of the worked project's materials in the user's reference database, at the
// database's door: each numeric column of each of the six materials in turn made 1e30,
// -1e30, -1, 0 or empty, then the project's materials restored from the database
// ("Réinitialiser les matériaux"). The materials are then refused, in one message that
// names the material and the column, and the project is as it was; or they are taken, and
// the project saves, opens again without a word, computes finite results and saves the
// same bytes.
//
// SQLite keeps no NaN: a NaN bound into a cell is stored as an empty cell, which the
// sweep makes anyway. Each material is a shard of its own, a test that keeps one project
// window for all its cases (a refusal leaves the project as it was, and a value taken is
// put back through the same door).

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database.h"
#include "core/storage/user_messages.h"
#include "cryomod/ssr.h"
#include "cryomod/ssr_data.h"
#include "flexura/aashto.h"
#include "flexura/aashto_layer.h"
#include "frimaz/gelvrx.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/design/ctl_gelvrx_ui.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/project_widgets.h"
#include "support/recorded_messages.h"
#include "support/worked_project.h"

namespace {

using test_support::Bytes;
using test_support::FirstDifference;
using test_support::WorkedProject;

/// What a cell of the database becomes: a number, or an empty cell.
struct Variant {
  const char* name;
  std::optional<double> value;
};
const Variant kVariants[] = {{"1e30", 1e30}, {"-1e30", -1e30}, {"-1", -1.0}, {"0", 0.0}, {"empty", std::nullopt}};

/// The numeric columns of the materials table, as the database declares them.
QStringList NumericColumns(const core::Connection& conn) {
  const core::RowSet info = core::OpenReadOnly(conn, QStringLiteral("PRAGMA table_info(Materiaux)"));
  QStringList columns;
  for (int r = 0; r < info.RowCount(); ++r) {
    const QString type = info.Value(r, QStringLiteral("type")).toString().toUpper();
    if (type == QLatin1String("REAL") || type == QLatin1String("INTEGER"))
      columns << info.Value(r, QStringLiteral("name")).toString();
  }
  return columns;
}

bool Finite(double v) { return std::isfinite(v); }

/// The results of every module of an opened project are numbers.
void ExpectFiniteResults(const frmProject& w) {
  const ProjectWidgets editor(*w.ctlProject1);
  auto* aashto = dynamic_cast<ctlAASHTOui*>(editor.ctlAASHTOui1);
  auto* protection = dynamic_cast<ctlGelVRXui*>(editor.ctlGelVRXui1);
  auto* frost = dynamic_cast<ctlSSRui*>(editor.ctlSSRui1);
  ASSERT_TRUE(aashto && protection && frost);
  if (const Flexura::AASHTO* design = aashto->Design()) {
    for (std::int16_t k = 1; k <= design->NbLayers(); ++k) {
      const Flexura::AASHTOLayer& layer = design->Layer(k);
      EXPECT_TRUE(Finite(layer.MR()) && Finite(layer.SN()) && Finite(layer.W18())) << "AASHTO layer " << k;
    }
  }
  if (const Frimaz::GelVRX* object = protection->GelVRXObject()) {
    EXPECT_TRUE(Finite(object->HRequise())) << object->HRequise();
  }
  const Cryomod::SSRData& data = frost->Simulation()->SSRDataObject();
  EXPECT_TRUE(Finite(data.FrostPenetration()) && Finite(data.FrostHeave()))
      << data.FrostPenetration() << " " << data.FrostHeave();
}

class DatabaseSweep : public ::testing::TestWithParam<WorkedProject::Layer> {
 protected:
  /// What the project holds that the door could change: its working copy of the materials,
  /// the material and thickness of each row, and (`modified`) whether it is modified.
  std::string State(bool modified = true) const {
    QStringList state;
    const core::RowSet rows = core::OpenReadOnly(
        worked_->Connection(),
        QStringLiteral("SELECT * FROM Materiaux%1 ORDER BY Cle").arg(worked_->Window()->ProjectId()));
    for (int r = 0; r < rows.RowCount(); ++r)
      for (int c = 0; c < rows.Columns().size(); ++c) state << rows.Value(r, c).toString();
    const ProjectWidgets editor(*worked_->Editor());
    for (std::size_t row = 1; row <= ProjectWidgets::kRows; ++row)
      state << editor.cboMaterial[row]->currentText() << editor.udnH[row]->Value().toString();
    if (modified) state << (worked_->Editor()->IsDirty() ? QStringLiteral("modifié") : QStringLiteral("enregistré"));
    return state.join(QLatin1Char('|')).toStdString();
  }

  void SetCell(const QString& column, const QVariant& value) const {
    core::Execute(worked_->Connection(),
                  QStringLiteral("UPDATE Materiaux SET %1 = ? WHERE Cle = ?").arg(core::QuoteName(column)),
                  {value, material_});
  }

  void Restore() const {
    QTest::mouseClick(Widgets(worked_->Editor()).cmdRestore, Qt::LeftButton);
    QApplication::processEvents();
  }

  /// The column made `variant`, through the database's door. True when it was taken.
  bool Sweep(const QString& column, const Variant& variant, const std::string& before) {
    SetCell(column, variant.value ? QVariant(*variant.value) : QVariant());
    messages_.Clear();
    Restore();
    if (!messages_.Empty()) {
      EXPECT_EQ(messages_.Texts().size(), 1) << messages_.All().toStdString();
      const QString& said = messages_.Texts().front();
      EXPECT_TRUE(said.contains(material_)) << said.toStdString();
      EXPECT_TRUE(said.contains(column, Qt::CaseInsensitive)) << said.toStdString();
      EXPECT_EQ(State(), before) << "a refusal changed the project";
      return false;
    }
    // Taken: the project saves, opens again without a word and saves the same.
    frmProject& window = *worked_->Window();
    EXPECT_TRUE(window.FileSave()) << messages_.All().toStdString();
    EXPECT_TRUE(messages_.Empty()) << messages_.All().toStdString();
    ExpectFiniteResults(window);
    const QByteArray saved = Bytes(window.FileName());
    frmProject again;
    again.setProjectId(++windowNumber_);
    again.resize(1200, 800);
    EXPECT_TRUE(again.FileLoad(window.FileName())) << messages_.All().toStdString();
    EXPECT_TRUE(messages_.Empty()) << messages_.All().toStdString();
    EXPECT_TRUE(again.FileSave());
    ExpectFiniteResults(again);
    EXPECT_EQ(FirstDifference(Bytes(window.FileName()), saved).toStdString(), "") << "one project, two files";
    return true;
  }

  test_support::FrenchUser french_;
  test_support::RecordedMessages messages_;
  std::unique_ptr<WorkedProject> worked_;
  QString material_;
  inline static int windowNumber_ = 200;
};

TEST_P(DatabaseSweep, EveryNumberIsRefusedNamingItOrTakenAndKept) {
  material_ = QString::fromLatin1(GetParam().material);
  worked_ = std::make_unique<WorkedProject>(WorkedProject::kEveryModule);
  worked_->ChooseObjectives();
  worked_->LoadQuebec();
  ASSERT_TRUE(worked_->Window()->FileSave());
  const std::string base = State(false);
  const core::RowSet row =
      core::SelectRows(worked_->Connection(), QStringLiteral("Materiaux"), QStringLiteral("Cle"), material_);
  ASSERT_EQ(row.RowCount(), 1);

  for (const QString& column : NumericColumns(worked_->Connection())) {
    const QVariant original = row.Value(0, column);
    for (const Variant& v : kVariants) {
      SCOPED_TRACE(material_.toStdString() + "@" + column.toStdString() + " " + v.name);
      const bool taken = Sweep(column, v, State());
      SetCell(column, original);
      if (!taken) continue;
      // The database's own value, through the same door: the project is the worked one again.
      messages_.Clear();
      Restore();
      EXPECT_TRUE(messages_.Empty()) << messages_.All().toStdString();
      ASSERT_EQ(State(false), base) << "the project did not come back";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Materials, DatabaseSweep, ::testing::ValuesIn(WorkedProject::kLayers),
                         [](const ::testing::TestParamInfo<WorkedProject::Layer>& info) {
                           return test_support::CaseName(info.param.material);
                         });

}  // namespace
