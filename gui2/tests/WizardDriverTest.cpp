// The page driver of the wizards: buttons per page, the Next caption, the
// end of a run with and without a stop request, the unattended step; then
// the thin QWizard over it, driven offscreen.

#include "gui2/wizard/CVxWizard.h"
#include "gui2/wizard/VxWizardDriver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Action = VxWizardDriver::Action;
using Cancel = VxWizardDriver::CancelAnswer;
constexpr unsigned B = VxWizardDriver::kBack, N = VxWizardDriver::kNext, F = VxWizardDriver::kFinish;

TEST(WizardDriver, ButtonsPerPageAndNextCaption) {
  VxWizardDriver driver(3);
  driver.SetDefaultNextCaption("Weiter >");
  // First buttons before a page sets its own.
  const unsigned first[] = {N, B | N, B | F};
  for (int page = 0; page < 3; ++page) {
    driver.Enter(page);
    EXPECT_EQ(driver.Buttons(), first[page]) << page;
  }
  // The start page renames Next and offers Back only when it cannot start.
  driver.Enter(1);
  driver.SetNextCaption(1, "Start!");
  driver.SetButtons(B);
  EXPECT_EQ(driver.NextCaption(), "Start!");
  EXPECT_FALSE(driver.IsEnabled(VxWizardDriver::kNext));
  // Back: the caption Next had before, and the page keeps what it set.
  driver.Enter(0);
  EXPECT_EQ(driver.NextCaption(), "Weiter >");
  driver.Enter(1);
  EXPECT_EQ(driver.Buttons(), B);
  EXPECT_EQ(driver.NextCaption(), "Start!");
  // Only the three bits count; a page out of range changes nothing.
  driver.SetButtons(0xFF);
  EXPECT_EQ(driver.Buttons(), B | N | F);
  driver.Enter(7);
  EXPECT_EQ(driver.CurrentPage(), 1);
}

TEST(WizardDriver, EndOfRunAndCancel) {
  const struct {
    const char* name;
    bool cancelDuringRun;
    bool movesOn;
    Action end;
  } cases[] = {
      {"1424 presses Next", false, true, Action::PressNext},
      {"1424 after a stop request closes with cancel", true, true, Action::CloseCancel},
      {"a page that stays: nothing", false, false, Action::None},
      {"a page that stays, stop requested: closes", true, false, Action::CloseCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VxWizardDriver driver(2);
    driver.Enter(1);
    driver.SetButtons(B | F);
    driver.RunStarted();
    EXPECT_FALSE(driver.IsEnabled(VxWizardDriver::kFinish)) << "no Finish during a run";
    if (c.cancelDuringRun) {
      EXPECT_EQ(driver.QueryCancel(), Cancel::StopRequested);
      EXPECT_EQ(driver.QueryCancel(), Cancel::StopRequested) << "asked again: still open";
    }
    EXPECT_EQ(driver.RunEnded(c.movesOn), c.end);
    EXPECT_TRUE(driver.IsEnabled(VxWizardDriver::kFinish));
    EXPECT_EQ(driver.QueryCancel(), Cancel::Close) << "no run: Cancel closes";
  }
  // A new run forgets an old request.
  VxWizardDriver driver(1);
  driver.RunStarted();
  driver.QueryCancel();
  driver.RunStarted();
  EXPECT_EQ(driver.RunEnded(true), Action::PressNext);
}

TEST(WizardDriver, UnattendedStep) {
  VxWizardDriver driver(3);
  EXPECT_EQ(driver.UnattendedStep(), Action::None) << "interactive: no step";
  driver.SetUnattended(true);
  driver.Enter(1);
  driver.SetButtons(B | N);
  EXPECT_EQ(driver.UnattendedStep(), Action::PressNext);
  EXPECT_FALSE(driver.Failed());
  driver.SetButtons(B);  // no usable photo: only Back
  EXPECT_EQ(driver.UnattendedStep(), Action::CloseCancel);
  EXPECT_TRUE(driver.Failed());
}

// ---- the thin QWizard

class LabelPage : public CVxWizardPage {
 public:
  LabelPage(const char* text, unsigned buttons, const char* nextCaption = nullptr)
      : m_nButtons(buttons), m_pCaption(nextCaption) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(text)));
  }
  void OnSetActive() override {
    ++activations;
    Wizard()->SetWizardButtons(m_nButtons);
    if (m_pCaption) Wizard()->SetNextCaption(QString::fromUtf8(m_pCaption));
    Wizard()->StartUnattendedStep();
  }
  int activations = 0;

 private:
  unsigned m_nButtons;
  const char* m_pCaption;
};

struct ThreePages {
  ThreePages() {
    wizard.AddPage(select = new LabelPage("Bilder", N));
    wizard.AddPage(start = new LabelPage("Start", B | N, "Start!"));
    wizard.AddPage(run = new LabelPage("Lauf", 0));
  }
  bool Enabled(QWizard::WizardButton which) const { return wizard.button(which)->isEnabled(); }
  bool Shown(QWizard::WizardButton which) const { return wizard.button(which)->isVisible(); }
  CVxWizard wizard;
  LabelPage* select = nullptr;
  LabelPage* start = nullptr;
  LabelPage* run = nullptr;
};

TEST(WizardSheet, ButtonsFollowThePagesAndBackRestoresTheCaption) {
  ThreePages w;
  w.wizard.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.wizard));
  const QString next = w.wizard.buttonText(QWizard::NextButton);
  EXPECT_EQ(w.select->activations, 1);
  EXPECT_TRUE(w.Enabled(QWizard::NextButton));

  w.wizard.button(QWizard::NextButton)->click();
  EXPECT_EQ(w.wizard.currentPage(), w.start);
  EXPECT_EQ(w.wizard.buttonText(QWizard::NextButton), "Start!");
  EXPECT_TRUE(w.Enabled(QWizard::BackButton));
  EXPECT_TRUE(w.Enabled(QWizard::NextButton));

  w.wizard.button(QWizard::BackButton)->click();
  EXPECT_EQ(w.wizard.currentPage(), w.select);
  EXPECT_EQ(w.select->activations, 2) << "OnSetActive also on Back";
  EXPECT_EQ(w.wizard.buttonText(QWizard::NextButton), next);

  // The run page shows no button while its worker runs; its end moves on
  // or, after Cancel, closes.
  w.wizard.button(QWizard::NextButton)->click();
  w.wizard.button(QWizard::NextButton)->click();
  ASSERT_EQ(w.wizard.currentPage(), w.run);
  EXPECT_FALSE(w.Enabled(QWizard::BackButton));
  EXPECT_FALSE(w.Enabled(QWizard::FinishButton));
  w.wizard.RunStarted();
  QSignalSpy rejected(&w.wizard, &QDialog::rejected);
  w.wizard.button(QWizard::CancelButton)->click();
  EXPECT_TRUE(w.wizard.isVisible()) << "Cancel during a run only asks the stop";
  EXPECT_EQ(rejected.count(), 0);
  w.wizard.RunEnded();
  EXPECT_FALSE(w.wizard.isVisible());
  EXPECT_EQ(rejected.count(), 1);
  EXPECT_EQ(w.wizard.result(), QDialog::Rejected);
}

TEST(WizardSheet, UnattendedStepPressesAnEnabledNextOnly) {
  ThreePages w;
  w.wizard.Driver().SetUnattended(true);
  w.wizard.show();
  // Page 1 and the start page step on by themselves; the run page offers no
  // Next, so the run ends as a failure.
  QTRY_VERIFY_WITH_TIMEOUT(!w.wizard.isVisible(), 5000);
  EXPECT_EQ(w.run->activations, 1);
  EXPECT_TRUE(w.wizard.Driver().Failed());
  EXPECT_EQ(w.wizard.result(), QDialog::Rejected);

  ThreePages blocked;
  blocked.wizard.Driver().SetUnattended(true);
  blocked.wizard.show();
  blocked.wizard.SetWizardButtons(0);  // page 1 cannot go on
  QTRY_VERIFY_WITH_TIMEOUT(!blocked.wizard.isVisible(), 5000);
  EXPECT_EQ(blocked.start->activations, 0) << "no press on a disabled Next";
  EXPECT_TRUE(blocked.wizard.Driver().Failed());
}

}  // namespace
