// The panels' writes of a value they show: stored quietly, or set with its announcement,
// and in both cases shown even where the box's limits would refuse it.

#include "controls/panel_kit.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/num_box.h"
#include "controls/tagged_number.h"
#include "core/widgets/strings.h"

namespace {

// Each case builds a fresh single-precision box limited to 0 to 100 and counts its Change signal
// around one ShowValue call. Stored never announces. Set announces a value within the limits: 50
// gives one change. It stays silent beyond them: 150 is held as 150f yet gives no change. An empty
// optional leaves an empty QVariant either way.
TEST(PanelKitTest, AShownValueIsAnnouncedOnlyWhenSetAndNeverMovedToALimit) {
  struct Case {
    const char* what;
    std::optional<double> value;
    controls::ShowAs how;
    // Compared with box->Value(), which the cases expect as a float QVariant for an ntSingle box,
    // so 50.0 is written as QVariant(50.0f).
    QVariant held;
    int changes;
  };
  const Case cases[] = {
      {"stored within the limits", 50.0, controls::ShowAs::Stored, QVariant(50.0f), 0},
      {"set within the limits", 50.0, controls::ShowAs::Set, QVariant(50.0f), 1},
      {"stored beyond the maximum", 150.0, controls::ShowAs::Stored, QVariant(150.0f), 0},
      {"set beyond the maximum", 150.0, controls::ShowAs::Set, QVariant(150.0f), 0},
      {"stored empty", std::nullopt, controls::ShowAs::Stored, QVariant(), 0},
      {"set empty", std::nullopt, controls::ShowAs::Set, QVariant(), 0},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so each case gets a new parent, and the box made as its child goes
    // with it at the end of the iteration.
    QWidget parent;
    controls::BoxDesign design;
    design.type = controls::ntSingle;
    design.format = "0.0";
    design.min = 0.0;
    design.max = 100.0;
    NumBox* box = controls::MakeBox(&parent, QStringLiteral("box"), design);
    int changes = 0;
    QObject::connect(box, &NumBox::Change, [&changes] { ++changes; });
    controls::ShowValue(box, c.value, c.how);
    EXPECT_EQ(box->Value(), c.held) << c.what;
    EXPECT_EQ(changes, c.changes) << c.what;
  }
}

// With locked and disabled set, the box is expected to take kSysButtonFace as its back colour and
// to hide its content while disabled. With no min or max given, it leaves UseMinMaxProperties off.
TEST(PanelKitTest, ADesignedBoxAndALabelCarryWhatTheFormGaveThem) {
  QWidget parent;
  controls::BoxDesign design;
  design.type = controls::ntInteger;
  design.format = "0";
  design.locked = true;
  design.enabled = false;
  design.alignment = 1;
  design.toolTip = QStringLiteral("9146");
  design.minimumWidth = 64;
  NumBox* box = controls::MakeBox(&parent, QStringLiteral("nmbHR"), design);
  EXPECT_EQ(box->objectName(), QStringLiteral("nmbHR"));
  EXPECT_EQ(box->NumericDataType(), controls::ntInteger);
  // An ntInteger box starts at zero held as a short, so an int QVariant would not compare equal.
  EXPECT_EQ(box->Value(), QVariant::fromValue<short>(0));
  EXPECT_TRUE(box->Locked());
  EXPECT_EQ(box->BackColor(), controls::kSysButtonFace);
  EXPECT_FALSE(box->Enabled());
  EXPECT_TRUE(box->HideContentWhenDisabled());
  EXPECT_EQ(box->Alignment(), 1);
  EXPECT_FALSE(box->UseMinMaxProperties());
  EXPECT_EQ(box->toolTip(), QStringLiteral("9146"));
  EXPECT_EQ(box->minimumWidth(), 64);

  // The numeric overload shows the first number as both text and tag property and the second as
  // tooltip; the string overload below sets no tooltip.
  QLabel* label = controls::MakeLabel(&parent, QStringLiteral("lblHR"), 9145, 9146);
  EXPECT_EQ(label->text(), QStringLiteral("9145"));
  EXPECT_EQ(label->property(kTagProperty).toString(), QStringLiteral("9145"));
  EXPECT_EQ(label->toolTip(), QStringLiteral("9146"));
  EXPECT_TRUE(controls::MakeLabel(&parent, QStringLiteral("lbl"), QStringLiteral("9100"))->toolTip().isEmpty());
}

}  // namespace
