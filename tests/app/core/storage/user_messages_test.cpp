// Message boxes: the lines of the program's texts as the box shows them.

#include "core/storage/user_messages.h"

#include <gtest/gtest.h>

#include "app/core/storage/text_test_support.h"
#include "base/error.h"
#include "support/qt_print.h"

#include <stdexcept>
#include <vector>

namespace {

TEST(MessageDisplayText, LinesBreakAtCarriageReturnsAsWell) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"DPSI invalide : -0,5\r\rPSIi doit être plus grand que PSIf",
       "DPSI invalide : -0,5\n\nPSIi doit être plus grand que PSIf"},
      {"Une ligne\r\nune autre\r\n", "Une ligne\nune autre\n"},
      {"Déjà\nséparées", "Déjà\nséparées"},
      {"\r\r\n\n", "\n\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageDisplayText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown));
}

// An error as the user reads it: the French reason first, the source and the number on a
// last line of details. The libraries' numbers read as the program's own do, in the
// user's locale with its grouped thousands.
TEST(ErrorMessages, TheReasonFirstTheSourceAndNumberLast) {
  const text_test::LocaleScope french(text_test::TestLocale::French);
  const struct {
    const char* what;
    std::exception_ptr error;
    const char* reason;
    const char* details;
  } cases[] = {
      {"the program's own", std::make_exception_ptr(base::Error(-2147467259, "frmProject", " Fin de document. ")),
       "Fin de document.", "Détails : frmProject, erreur -2147467259"},
      {"a run-time error", std::make_exception_ptr(base::Error(13, "Flexura.AASHTO", "Type mismatch")),
       "Type incompatible", "Détails : Flexura.AASHTO, erreur 13"},
      {"no source", std::make_exception_ptr(base::Error(11, "", "Division by zero")), "Division par zéro",
       "Détails : erreur 11"},
      {"not the program's", std::make_exception_ptr(std::runtime_error("hors limites")), "hors limites", ""},
      // The calculation libraries' refusals, some in English, read in French.
      {"the climate's sine model",
       std::make_exception_ptr(base::Error(base::kComponentBase + 1280, "Clivane.ClimateData",
                                           "Sine Model Cannot Be Fitted: IG = 1461.583, Tma = -2.5")),
       "Le modèle sinusoïdal des températures de l'air ne peut être ajusté à un indice de gel de 1\u202f461,583 °C·j "
       "et une température moyenne annuelle de -2,5 °C",
       "Détails : Clivane.ClimateData, erreur -2147220224"},
      {"an AASHTO input", std::make_exception_ptr(base::Error(base::kComponentBase + 768, "Flexura",
                                                              "Paramètre invalide:  ECAS = -5000000")),
       "Les ÉCAS de conception (-5\u202f000\u202f000) ne peuvent être négatifs", "Détails : Flexura, erreur -2147220736"},
      {"a traffic input", std::make_exception_ptr(base::Error(base::kComponentBase + 1026, "Axlon.ECASTool",
                                                              "Invalid Counting Trafic")),
       "Le DJMA du comptage ne peut être négatif", "Détails : Axlon.ECASTool, erreur -2147220478"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      std::rethrow_exception(c.error);
    } catch (const std::exception& e) {
      EXPECT_EQ(ErrorDescriptionText(e), QString::fromUtf8(c.reason));
      EXPECT_EQ(ErrorDetailsLine(e), QString::fromUtf8(c.details));
    }
  }
  EXPECT_EQ(FailureMessageText("Raison.", "La lecture a échoué.", "Détails : x, erreur 1"),
            QString::fromUtf8("Raison.\n\nLa lecture a échoué.\n\nDétails : x, erreur 1"));
  EXPECT_EQ(FailureMessageText("Raison.", QString(), QString()), QStringLiteral("Raison."));
}

// The error that stopped a calculation, as its word names it: a value a layer refused as
// it was derived reads in French typography and in the user's numbers; the layer's key,
// which the sentence around it names by its row, is left out.
TEST(ErrorMessages, AFaultReadsInTheUsersWords) {
  const text_test::LocaleScope french(text_test::TestLocale::French);
  const struct {
    const char* what;
    base::CalcFault fault;
    const char* reason;
  } cases[] = {
      {"a porosity out of its range",
       {5, "n", base::kComponentBase + 1024, "Paramètre matériau invalide: n(5) = -50.42857"},
       "Paramètre matériau invalide : n = -50,42857"},
      {"with a unit", {2, "n", base::kComponentBase + 1024, "Paramètre matériau invalide: Ss(2) = 1E+20 m2/g"},
       "Paramètre matériau invalide : Ss = 1E+20 m2/g"},
      {"the design's two blanks", {3, "a", base::kComponentBase + 1024, "Paramètre matériau invalide:  m(3) = 1.01"},
       "Paramètre matériau invalide : m = 1,01"},
      {"an overflow", {3, "SN", base::errOverflow, "Overflow"}, "Dépassement de capacité"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FaultDescriptionText(c.fault), QString::fromUtf8(c.reason));
  }
}

class Recorded : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = setMessageHandler([this](const MessageRequest& m) {
      shown.push_back(m.text);
      return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    });
  }
  void TearDown() override { setMessageHandler(previous_); }
  std::vector<QString> shown;

 private:
  MessageHandler previous_;
};

TEST_F(Recorded, ReportErrorsSaysWhatFailedWhyAndTheDetails) {
  EXPECT_TRUE(ReportErrors("Rien.", [] {}));
  EXPECT_FALSE(ReportErrors("L'enregistrement a échoué.", [] { throw base::Error(6, "Projet", "Overflow"); }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], QString::fromUtf8("L'enregistrement a échoué.\n\nDépassement de capacité\n\nDétails : Projet, erreur 6"));
}

// Boxes that only inform wait until the task that held them ends (or are taken by it);
// questions are asked at once.
TEST_F(Recorded, HeldMessagesWaitQuestionsDoNot) {
  {
    HeldMessages outer;
    ShowMessage("un");
    {
      HeldMessages inner;
      ShowMessage("deux");
      EXPECT_EQ(ShowMessage("question ?", MsgButtons::YesNo), MsgResult::Yes);
      EXPECT_EQ(shown, std::vector<QString>{"question ?"});
    }
    EXPECT_EQ(shown.size(), 1u) << "the inner scope hands its box to the outer one";
    const std::vector<MessageRequest> taken = outer.Take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].text, "un");
    EXPECT_EQ(taken[1].text, "deux");
    ShowMessage("trois");
  }
  EXPECT_EQ(shown, (std::vector<QString>{"question ?", "trois"}));
  ShowMessage("quatre");
  EXPECT_EQ(shown.back(), "quatre") << "nothing held once the scope is gone";
}

}  // namespace
