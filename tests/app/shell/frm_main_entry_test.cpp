// A number typed into a box and not yet committed (neither Enter nor Tab, the focus still
// in the box) is what the project commands take: Save writes it, Close, Quit and the
// frame's close ask about it, and a number the box refuses stops the command with the
// box's reason, the file untouched. Typed on the worked project in the frame, on a
// desktop (project_in_view.h), with the keys where the program sends them.
#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../panels/frost/ssr_widgets.h"
#include "controls/num_box.h"
#include "controls/reason_balloon.h"
#include "controls/tagged_number.h"
#include "core/storage/user_messages.h"
#include "panels/climate/ctl_climate.h"
#include "panels/design/ctl_aashto_ui.h"
#include "panels/objectives/ctl_objectives.h"
#include "project_in_view.h"
#include "support/desktop_session.h"
#include "support/project_widgets.h"

namespace {

class UncommittedEntry : public test_support::ProjectInView {
 protected:
  void SetUp() override {
    ProjectInView::SetUp();
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
    previousMessages_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m.text.toStdString());
      return MsgResult::Cancel;
    });
  }
  void TearDown() override {
    // The frame goes without a question.
    setMessageHandler([](const MessageRequest&) { return MsgResult::No; });
    ProjectInView::TearDown();
    setMessageHandler(previousMessages_);
    setBeepHandler(previousBeep_);
  }

  /// A click into `box`, its text selected and `text` typed over it; neither Enter nor Tab.
  void TypeInto(NumBox* box, const QString& text) {
    QTest::mouseClick(box->TextBox(), Qt::LeftButton);
    ASSERT_TRUE(box->TextBox()->hasFocus()) << "the click did not reach the box";
    Key(Qt::Key_A, Qt::ControlModifier);
    TypeKeys(text);
    ASSERT_EQ(box->TextBox()->text(), text);
    ASSERT_TRUE(box->TextEdited());
  }

  /// The value the file holds at `path` (elements from the root, "/" between them), in its
  /// attribute `attribute`, or its text when there is none.
  QString FileValue(const QString& path, const QString& attribute) const {
    QDomDocument doc;
    if (!doc.setContent(FileText())) return QStringLiteral("(no project file)");
    QDomElement e = doc.documentElement();
    for (const QString& name : path.split(QLatin1Char('/'))) e = e.firstChildElement(name);
    if (e.isNull()) return QStringLiteral("(no ") + path + QLatin1Char(')');
    return attribute.isEmpty() ? e.text() : e.attribute(attribute);
  }

  int beeps_ = 0;
  std::vector<std::string> messages_;
  BeepHandler previousBeep_;
  MessageHandler previousMessages_;
};

/// A box of the project, on the module tab where it shows, and where the file keeps its
/// value.
struct Box {
  const char* name;
  int tab;
  std::function<NumBox*(frmProject*)> find;
  const char* path;
  const char* attribute;
};

const std::vector<Box>& Boxes() {
  static const std::vector<Box> boxes = {
      {"thickness of row 3", kModuleAASHTO, [](frmProject* p) { return Widgets(p->ctlProject1).udnH[3]; },
       "Projet/Couches/CH3", "H"},
      {"dry density of row 1 in the frost grid", kModuleSSR,
       [](frmProject* p) { return ssrtest::SsrWidgets(*Widgets(p->ctlProject1).ctlSSRui1).udnMVsec[1]; },
       "Projet/Couches/CH1", "MVsec"},
      {"deferred course of the objectives", kModuleAASHTO,
       [](frmProject* p) { return dynamic_cast<ctlObjectives&>(*Widgets(p->ctlProject1).ctlObjectives1).nmbBB_differed; },
       "Objectifs/Selection/BB_Differed", ""},
      {"period of recurrence of the climate", kModuleAASHTO,
       [](frmProject* p) { return dynamic_cast<ctlClimate&>(*Widgets(p->ctlProject1).ctlClimate1).nmbIGrecurence; },
       "Climat/Period", ""},
      {"F Mr of row 3 in the AASHTO panel", kModuleAASHTO,
       [](frmProject* p) { return dynamic_cast<ctlAASHTOui&>(*Widgets(p->ctlProject1).ctlAASHTOui1).udnFMR[3]; },
       "AASHTO1993/Couches/CH3", "FMR"},
  };
  return boxes;
}

/// Two numbers each box takes, other than the one it holds, as the file writes them.
const char* const kTyped[][2] = {{"260", "270"}, {"2.3", "2.35"}, {"20", "30"}, {"15", "20"}, {"1.2", "1.3"}};

struct Command {
  const char* name;
  std::function<void()> run;
};

TEST_F(UncommittedEntry, IsWhatCtrlSAndTheToolbarsSaveWrite) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open();
  const Command saves[] = {
      {"Ctrl+S", [this] { Key(Qt::Key_S, Qt::ControlModifier); }},
      {"the toolbar's Save",
       [this] {
         QTest::mouseClick(main_->tbToolBar->widgetForAction(main_->ToolbarButton(QStringLiteral("Save"))),
                           Qt::LeftButton);
       }},
  };
  for (std::size_t b = 0; b < Boxes().size(); ++b) {
    const Box& box = Boxes()[b];
    SelectTab(project_, box.tab);
    NumBox* numbers = box.find(project_);
    for (std::size_t c = 0; c < std::size(saves); ++c) {
      SCOPED_TRACE(std::string(box.name) + ", " + saves[c].name);
      const QString typed = QString::fromLatin1(kTyped[b][c]);
      TypeInto(numbers, typed);
      saves[c].run();

      EXPECT_EQ(FileValue(QString::fromLatin1(box.path), QString::fromLatin1(box.attribute)), typed);
      EXPECT_FLOAT_EQ(controls::NumberOf(numbers->Value()).value_or(-1), typed.toFloat());
      EXPECT_FALSE(numbers->TextEdited());
      EXPECT_FALSE(project_->ctlProject1->IsDirty());
      EXPECT_TRUE(numbers->TextBox()->hasFocus()) << "the keys left the box";
    }
  }
  EXPECT_EQ(beeps_, 0);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(UncommittedEntry, IsAChangeCloseQuitAndTheFramesCloseAskAbout) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open();
  const Command closes[] = {
      {"Fichier > Fermer", [this] { main_->mnuFileClose->trigger(); }},
      {"Fichier > Quitter", [this] { main_->mnuFileExit->trigger(); }},
      {"the frame's close", [this] { main_->close(); }},
  };
  const std::string question = "Souhaitez-vous enregistrer les changements effectués sur 'Projet-type' ?";
  for (std::size_t b = 0; b < Boxes().size(); ++b) {
    const Box& box = Boxes()[b];
    SelectTab(project_, box.tab);
    NumBox* numbers = box.find(project_);
    for (const Command& close : closes) {
      SCOPED_TRACE(std::string(box.name) + ", " + close.name);
      const QByteArray before = FileText();
      TypeInto(numbers, QString::fromLatin1(kTyped[b][0]));
      messages_.clear();
      close.run();

      // Cancel: the frame and the project stay, the number taken, the file as it was.
      EXPECT_EQ(messages_, std::vector<std::string>{question});
      ASSERT_TRUE(main_ && main_->isVisible());
      ASSERT_EQ(main_->ActiveProject(), project_.data());
      EXPECT_FLOAT_EQ(controls::NumberOf(numbers->Value()).value_or(-1), QString::fromLatin1(kTyped[b][0]).toFloat());
      EXPECT_EQ(FileText(), before);
      // Saved, for the next case to start from a project without changes.
      Key(Qt::Key_S, Qt::ControlModifier);
      ASSERT_FALSE(project_->ctlProject1->IsDirty());
    }
  }
  EXPECT_EQ(beeps_, 0);
}

TEST_F(UncommittedEntry, ThatItsBoxRefusesStopsTheCommandWithTheBoxsReason) {
  if (!test_support::OnDesktop()) return test_support::RunOnDesktop();
  Open(QSize(1400, 900), kModuleAASHTO);
  NumBox* thickness = Widgets(project_->ctlProject1).udnH[3];  // MG-20: 150 to 450 mm
  struct Refused {
    const char* typed;
    const char* reason;
  };
  const Refused entries[] = {{"abc", "Nombre attendu : de 150 à 450 mm"},
                             {"1e9", "Valeur ramenée au maximum : 450 mm"}};
  const Command commands[] = {
      {"Ctrl+S", [this] { Key(Qt::Key_S, Qt::ControlModifier); }},
      {"Fichier > Quitter", [this] { main_->mnuFileExit->trigger(); }},
  };
  const QByteArray saved = FileText();
  for (const Refused& e : entries) {
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(e.typed) + ", " + command.name);
      TypeInto(thickness, QString::fromUtf8(e.typed));
      beeps_ = 0;
      messages_.clear();
      command.run();
      QApplication::processEvents();  // the reason shows once the command is over

      EXPECT_EQ(beeps_, 1);
      EXPECT_EQ(controls::ShownReason(), QString::fromUtf8(e.reason));
      EXPECT_EQ(controls::ReasonWidget(), thickness->TextBox());
      EXPECT_TRUE(messages_.empty()) << "the command went on to " << messages_.front();
      ASSERT_TRUE(main_ && main_->isVisible());
      EXPECT_EQ(FileText(), saved);
      // Esc gives the box back its number for the next case; the number a limit gave
      // is the project's own and goes back to the file's.
      QTest::keyClick(thickness->TextBox(), Qt::Key_Escape);
      controls::HideReason();
      if (controls::NumberOf(thickness->Value()) != 250.0) {
        TypeInto(thickness, QStringLiteral("250"));
        Key(Qt::Key_Tab);
      }
    }
  }
}

}  // namespace
