// Every value of a station file at the climate panel's door: a copy of Québec's delivered
// station (with a deviation of its freezing index given too) whose header keys, start
// date and winter table (its first row and a row in the middle) are in turn made NaN,
// 1e30, -1e30, -1, 0, empty, or taken out. The file is handed to the panel, as the map's
// OK does, and its winter chosen in the list of air temperatures, as the user does. Each
// case is either refused, in one message that names the key or the line, the project
// keeping the climate it had; or taken, and then the project computes on what the
// climate panel shows (indices within the limits of their boxes, a frost depth a soil
// could have) and saves a file that opens again without a word and saves to the same
// bytes. One project window per shard takes every case; a case taken opens its saved
// file once more.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clivane/climate_data.h"
#include "controls/num_box.h"
#include "cryomod/ssr.h"
#include "cryomod/ssr_data.h"
#include "panels/climate/climate_rules.h"
#include "panels/climate/ctl_climate.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "project/ctl_project.h"
#include "shell/frm_project.h"
#include "support/case_names.h"
#include "support/file_bytes.h"
#include "support/french_user.h"
#include "support/opened_project.h"
#include "support/project_widgets.h"
#include "support/recorded_messages.h"
#include "support/worked_project.h"

namespace {

using test_support::Bytes;
using test_support::Climate;
using test_support::FirstDifference;
using test_support::Frost;
using test_support::WorkedProject;
using test_support::WriteBytes;

// ---- The cases ---------------------------------------------------------------------------------

/// The winter the station's table is imported as.
const QString kWinter = QStringLiteral("DJG Normales 1971-2000");

/// Québec's station, with the deviation of its freezing index, which the delivered file
/// leaves to the record's default, given as a key to sweep too.
QByteArray Station() {
  QByteArray text = Bytes(WorkedProject::QuebecClimateFile());
  text.replace("IGn=1153.3\n", "IGn=1153.3\nIG_sigma=120\n");
  return text;
}

struct Case {
  std::string label;
  QString name;  ///< the key a refusal names ...
  int line = 0;  ///< ... or its line (from 1)
  QByteArray text;
};

/// The station's lines, and the file of `lines`.
QList<QByteArray> Lines(const QByteArray& text) { return text.split('\n'); }
QByteArray Joined(const QList<QByteArray>& lines) { return lines.join('\n'); }

const char* const kVariants[][2] = {{"NaN", "NaN"}, {"1e30", "1e30"}, {"-1e30", "-1e30"}, {"-1", "-1"},
                                    {"0", "0"},     {"empty", ""}};

std::vector<Case> Cases() {
  const QByteArray station = Station();
  const QList<QByteArray> lines = Lines(station);
  std::vector<Case> cases;
  int dataRow = 0;
  int rows = 0;
  for (const QByteArray& l : lines)
    if (!l.isEmpty() && QByteArrayLiteral("0123456789").contains(l.at(0))) ++rows;
  for (int i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const int number = i + 1;
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) {
      // A key: each value, and the key taken out.
      const QString key = QString::fromUtf8(line.left(eq));
      for (const auto& [name, value] : kVariants) {
        QList<QByteArray> edited = lines;
        edited[i] = line.left(eq + 1) + value;
        cases.push_back({key.toStdString() + " " + name, key, number, Joined(edited)});
      }
      QList<QByteArray> edited = lines;
      edited.removeAt(i);
      cases.push_back({key.toStdString() + " removed", key, number, Joined(edited)});
      continue;
    }
    if (line.isEmpty() || !QByteArrayLiteral("0123456789").contains(line.at(0))) continue;
    // A row of the winter table: its first, and one in the middle.
    ++dataRow;
    if (dataRow != 1 && dataRow != (rows + 1) / 2) continue;
    const QList<QByteArray> fields = line.split('\t');
    for (int f = 0; f < fields.size(); ++f) {
      for (const auto& [name, value] : kVariants) {
        QList<QByteArray> row = fields;
        row[f] = value;
        QList<QByteArray> edited = lines;
        edited[i] = row.join('\t');
        cases.push_back({"row " + std::to_string(dataRow) + " field " + std::to_string(f + 1) + " " + name,
                         QStringLiteral("ligne %1").arg(number), number, Joined(edited)});
      }
    }
    QList<QByteArray> edited = lines;
    edited.removeAt(i);
    cases.push_back({"row " + std::to_string(dataRow) + " removed", QStringLiteral("ligne %1").arg(number), number,
                     Joined(edited)});
  }
  return cases;
}

// ---- The suite ---------------------------------------------------------------------------------

/// The project computes on what the climate panel shows: its indices, within the limits
/// of their boxes, are the record's, and the frost simulation finds a depth a soil could
/// have in that climate.
void ExpectClimateComputedAsShown(const frmProject& w) {
  ctlClimate* climate = Climate(w);
  ctlSSRui* frost = Frost(w);
  ASSERT_TRUE(climate && frost && climate->CLMData());
  const Clivane::ClimateData& r = *climate->CLMData();
  EXPECT_EQ(climate->nmbIGN->Value().toFloat(), r.IGN());
  EXPECT_EQ(climate->nmbIG->Value().toFloat(), r.IG());
  for (const auto& [rule, value] : {std::pair{"IGN", r.IGN()}, std::pair{"IG", r.IG()}}) {
    EXPECT_TRUE(climate::ClimateRule(rule).Keeps(static_cast<double>(value))) << rule << " = " << value;
  }
  EXPECT_TRUE(std::isfinite(r.IGS())) << r.IGS();
  w.ctlProject1->ModuleFocusGive(kModuleSSR);
  const double depth = frost->Simulation()->SSRDataObject().FrostPenetration();
  EXPECT_TRUE(std::isfinite(depth) && depth > 0.0 && depth < 20.0) << depth;
  w.ctlProject1->ModuleFocusRemove(kModuleSSR);
}

struct Shard {
  int index;
  int count;
};

class StationSweep : public ::testing::TestWithParam<Shard> {
 public:
  static void SetUpTestSuite() {
    frenchUser_ = new test_support::FrenchUser();
    worked_ = new WorkedProject(WorkedProject::kEveryModule);
    worked_->ChooseObjectives();
    worked_->LoadQuebec();
  }
  static void TearDownTestSuite() {
    delete worked_;
    delete frenchUser_;
  }

 protected:
  QString Said() const { return messages_.All(); }

  /// The winter chosen in the list of air temperatures, as the user picks it.
  static void ChooseWinter(ctlClimate* climate) {
    QComboBox* list = climate->cboOptTa;
    const int target = list->findText(kWinter);
    if (target < 0) return;  // a file whose winter is not listed: nothing to choose
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(target, list->modelColumn()));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QApplication::processEvents();
  }

  void Sweep(const Case& c) {
    frmProject& w = *worked_->Window();
    ctlClimate* climate = Climate(w);
    ASSERT_NE(climate, nullptr);
    const QString station = worked_->Folder() + QStringLiteral("/Station.clm");
    WriteBytes(station, c.text);
    const auto names = [&](const QString& m) {
      return m.contains(c.name, Qt::CaseInsensitive) || m.contains(QStringLiteral("ligne %1").arg(c.line));
    };

    // The header, as the map's OK hands the file to the panel.
    const std::shared_ptr<const Clivane::ClimateData> before = climate->CLMData();
    messages_.Clear();
    climate->setFileAdress(station);
    std::shared_ptr<const Clivane::ClimateData> loaded = climate->CLMData();
    bool refused = loaded == before;
    // The winter, as the user picks it among the air temperatures.
    if (!refused) {
      const std::int16_t intervals = loaded->NbIntervals();
      ChooseWinter(climate);
      refused = loaded->NomHiver() != kWinter.toStdString();
      if (refused) {
        EXPECT_EQ(loaded->OptTa(), Clivane::Sinus) << "the climate as it was: " << Said().toStdString();
        EXPECT_EQ(loaded->NbIntervals(), intervals);
      }
    }
    for (const QString& m : messages_.Texts()) EXPECT_TRUE(names(m)) << m.toStdString();
    if (refused) {
      EXPECT_EQ(messages_.Texts().size(), 1) << "refused in: " << Said().toStdString();
      EXPECT_EQ(climate->CLMData(), loaded) << "the project keeps the climate it had";
      return;
    }

    // Taken: computed on what is shown, saved, opened again, saved the same.
    messages_.Clear();
    ExpectClimateComputedAsShown(w);
    ASSERT_TRUE(w.FileSave()) << Said().toStdString();
    const QByteArray first = Bytes(w.FileName());
    auto again = std::make_unique<frmProject>();
    again->setProjectId(++windowNumber_);
    again->resize(1200, 800);
    ASSERT_TRUE(again->FileLoad(w.FileName())) << "the program's own file does not open: " << Said().toStdString();
    EXPECT_TRUE(messages_.Empty()) << Said().toStdString();
    ExpectClimateComputedAsShown(*again);
    ASSERT_TRUE(again->FileSave());
    EXPECT_EQ(FirstDifference(Bytes(w.FileName()), first).toStdString(), "") << "one project, two files";
  }

  inline static WorkedProject* worked_ = nullptr;
  inline static test_support::FrenchUser* frenchUser_ = nullptr;
  inline static int windowNumber_ = 200;
  test_support::RecordedMessages messages_;
};

TEST_P(StationSweep, EveryValueIsRefusedNamingItOrTakenAndKept) {
  const Shard& shard = GetParam();
  const std::vector<Case> cases = Cases();
  ASSERT_GT(cases.size(), 50u) << "the station's keys and rows were not found";
  const auto step = static_cast<std::size_t>(shard.count);
  for (std::size_t i = static_cast<std::size_t>(shard.index); i < cases.size(); i += step) {
    SCOPED_TRACE(cases[i].label);
    Sweep(cases[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Sweep, StationSweep, ::testing::Values(Shard{0, 4}, Shard{1, 4}, Shard{2, 4}, Shard{3, 4}),
                         [](const ::testing::TestParamInfo<Shard>& info) {
                           return test_support::CaseName(std::to_string(info.param.index + 1) + " of " +
                                                         std::to_string(info.param.count));
                         });

}  // namespace
