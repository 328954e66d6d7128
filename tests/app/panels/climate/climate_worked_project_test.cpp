// The climate of the worked project through its project window: Québec picked on the
// station map, the indices shown against the climate library's own, the project saved,
// closed and opened again in a new window; and the climate printed as the print command
// prints it.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/report/report_fixture.h"
#include "climate_panel_fixture.h"
#include "clivane/climate_data.h"
#include "controls/tagged_number.h"
#include "core/storage/user_messages.h"
#include "panels/climate/climate_file.h"
#include "report/report_renderer.h"
#include "support/screens.h"
#include "support/worked_project.h"

namespace {

using test_support::WorkedProject;

class WorkedClimate : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previous_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
  }
  void TearDown() override {
    setMessageHandler(previous_);
    QLocale::setDefault(QLocale::c());
  }

  /// Québec's climate as the library computes it, for the return period `period` that
  /// the project's design life gives (half of it) and intervals of 24 hours.
  static Clivane::ClimateData Quebec(std::int16_t period) {
    Clivane::ClimateData r;
    climate_file::LoadClimat(WorkedProject::QuebecClimateFile(), r);
    r.Default().setPeriod(period);
    r.Calculate(24);
    return r;
  }
  static double Number(const NumBox* box) { return controls::NumberOf(box->Value()).value_or(-12345.0); }

  std::vector<MessageRequest> messages_;
  MessageHandler previous_;
};

TEST_F(WorkedClimate, QuebecPickedOnTheMapComesBackWithTheSameIndicesAndIsNotModified) {
  WorkedProject worked;
  worked.ChooseObjectives();  // a design life of 25 years: a return period of 12 years
  worked.PickQuebecOnMap();
  ctlClimate* panel = worked.ClimateCtl();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->DefaultPeriod(), 12);

  const Clivane::ClimateData expected = Quebec(12);
  EXPECT_EQ(panel->txtStation->text(), QStringLiteral("Québec"));
  EXPECT_EQ(static_cast<float>(Number(panel->nmbIGN)), expected.IGN());
  EXPECT_EQ(static_cast<float>(Number(panel->nmbIG)), expected.IG());
  EXPECT_EQ(static_cast<float>(Number(panel->nmbIGS)), expected.IGS());
  EXPECT_EQ(static_cast<float>(Number(panel->nmbTBB)), expected.TBB());
  EXPECT_EQ(Number(panel->nmbIGrecurence), 12.0) << "the default period, shown in red";
  const QStringList shown = climate_test::Shown(*panel);

  worked.SaveCloseAndReopen();
  ctlClimate* reopened = worked.ClimateCtl();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(climate_test::Shown(*reopened), shown);
  EXPECT_EQ(reopened->DefaultPeriod(), 12);
  ASSERT_TRUE(reopened->CLMData());
  EXPECT_EQ(reopened->CLMData()->IG(), expected.IG());
  EXPECT_EQ(reopened->CLMData()->Period(), -99) << "the period stays not given";
  EXPECT_FALSE(worked.Editor()->IsDirty());
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

// The project's print: the station and its indices in the summary, the return period the
// calculation used (the default, the file giving none) rather than the marker -99.
TEST_F(WorkedClimate, ThePrintShowsTheStationItsIndicesAndThePeriodUsed) {
  WorkedProject worked({});
  worked.ChooseObjectives();
  worked.PickQuebecOnMap();
  const Clivane::ClimateData expected = Quebec(12);
  const QString pdf = worked.PrintPdf(QStringLiteral("rapport-climat"));
  const QString text =
      test_report::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
  const auto shown = [](float value, const char* format) {
    return report::FormatReportValue(static_cast<double>(value), QString::fromLatin1(format));
  };
  for (const QString& line :
       {QStringLiteral("Station météorologique : Québec"),
        QStringLiteral("Fichier climatique : ") + WorkedProject::QuebecClimateFile(),
        QStringLiteral("Indice de gel normal (IGN) : 1153 °C·jours"),
        QStringLiteral("Indice de gel de conception (IG) : ") + shown(expected.IG(), "0") + QStringLiteral(" °C·jours"),
        QStringLiteral("Période de retour : 12 ans"),
        QStringLiteral("Température du béton bitumineux (TBB) : 20,5 °C")})
    EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("-99")));
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

// The list of air-temperature sources is as wide as its longest winter in the project
// window: the winter the simulation uses is read whole, never "DJG Normales 1971-20…".
TEST_F(WorkedClimate, TheSimulationListShowsEveryWinterWhole) {
  WorkedProject worked;
  worked.LoadQuebec();
  ctlClimate* panel = worked.ClimateCtl();
  ASSERT_NE(panel, nullptr);
  QComboBox* list = panel->cboOptTa;
  ASSERT_TRUE(list->isVisible());
  const QString normals = QStringLiteral("DJG Normales 1971-2000");
  const int target = list->findText(normals);
  ASSERT_GE(target, 0);
  list->showPopup();
  list->view()->setCurrentIndex(list->model()->index(target, list->modelColumn()));
  QTest::keyClick(list->view(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(list->currentText(), normals);
  ASSERT_EQ(panel->CLMData()->NomHiver(), normals.toStdString());

  // The room the closed list gives its text, for each of its entries.
  for (int i = 0; i < list->count(); ++i) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.currentText = list->itemText(i);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
        << list->itemText(i).toStdString() << " in a field " << field.width() << " pixels wide";
  }
  test_support::SaveScreen(worked.Window(), QStringLiteral("climat-projet"));
  EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
}

}  // namespace
