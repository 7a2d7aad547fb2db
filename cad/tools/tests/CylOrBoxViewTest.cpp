// The Qt views of the two cylinder and box dialogs: their German texts,
// the enabling of their controls and their buttons reaching the running
// prompt through the command line.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "cad/common/AcEdPrompts.h"
#include "cad/tools/CDlgMeasureCylOrBox.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxAecShapePrompts.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::VexaUiPromptAnyCylOrBox;
using vexatools::VexaUiPromptPerpendCylOrBox;

namespace {

// Looks a control up by its object name. A missing one is recorded under that name and null is
// returned; EXPECT is used because ASSERT cannot leave a function that returns a value.
template <class T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent ? parent->findChild<T*>(name) : nullptr;
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace

TEST(CylOrBoxView, FreeDialogTextsAndEnabling) {
  cadhost::TestHost t;
  VexaUiPromptAnyCylOrBox prompt;
  vexatools::ShowAnyCylOrBoxDialog(prompt);
  QWidget* dialog = vexatools::AnyCylOrBoxDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Zylinder und Quader messen");
  EXPECT_EQ(Child<QRadioButton>(dialog, "ctrl7558")->text(), "&Runder Querschnitt");
  EXPECT_EQ(Child<QRadioButton>(dialog, "ctrl7559")->text(), "R&echteckiger Querschnitt");
  EXPECT_EQ(Child<QRadioButton>(dialog, "ctrl7561")->text(), QString::fromUtf8("Als &Körper zeichnen"));
  EXPECT_EQ(Child<QRadioButton>(dialog, "ctrl7562")->text(), QString::fromUtf8("Als Flächen zeichnen"));
  EXPECT_EQ(Child<QLabel>(dialog, "ctrl7564")->text(), QString::fromUtf8("Anzahl Flächensegmente"));
  EXPECT_EQ(Child<QPushButton>(dialog, "ctrl1")->text(), "Schliessen");
  EXPECT_TRUE(Child<QLabel>(dialog, "ctrl7517")->text().startsWith("Messen Sie 3 Punkte auf dem Querschnitt"));
  // A new dialog starts with the round section drawn as faces, the one combination in which the
  // segment count can be edited.
  EXPECT_TRUE(Child<QRadioButton>(dialog, "ctrl7558")->isChecked());
  EXPECT_TRUE(Child<QLineEdit>(dialog, "ctrl7563")->isEnabled());
  EXPECT_FALSE(Child<QLabel>(dialog, "ctrl7030")->pixmap().isNull());

  // click() runs the connected handlers before it returns, so the prompt, the enabling and the
  // instruction can be checked at once.
  Child<QRadioButton>(dialog, "ctrl7559")->click();
  EXPECT_TRUE(prompt.m_Math.IsBox());
  EXPECT_FALSE(Child<QLineEdit>(dialog, "ctrl7563")->isEnabled());
  EXPECT_TRUE(Child<QLabel>(dialog, "ctrl7517")->text().startsWith("Messen Sie die Ecken"));
  // Back to round first, so that on the next check only the choice of a solid can be what disables
  // the segment field.
  Child<QRadioButton>(dialog, "ctrl7558")->click();
  Child<QRadioButton>(dialog, "ctrl7561")->click();
  EXPECT_EQ(prompt.m_iAsSolid, 1);
  EXPECT_FALSE(Child<QLineEdit>(dialog, "ctrl7563")->isEnabled());
  Child<QRadioButton>(dialog, "ctrl7562")->click();
  QLineEdit* segments = Child<QLineEdit>(dialog, "ctrl7563");
  // Clearing first makes the typed digits the whole value. The prompt holds 24 right after the
  // last key, with no Enter or change of focus.
  segments->clear();
  QTest::keyClicks(segments, "24");
  EXPECT_EQ(prompt.m_iFaceSegments, 24);
  vexatools::CloseAnyCylOrBoxDialog();
  EXPECT_EQ(vexatools::AnyCylOrBoxDialog(), nullptr);
}

TEST(CylOrBoxView, VerticalDialogHeightsAndButtonsReachThePrompt) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  double top = 0;
  // Set after the inner block has ended, when the prompt is already destroyed; the dialog must be
  // gone by then.
  bool closedAfterRun = false;
  t.AddCommand("Perp", [&] {
    {
      VexaUiPromptPerpendCylOrBox prompt;
      vexatools::ShowPerpendCylOrBoxDialog(prompt);
      QWidget* dialog = vexatools::PerpendCylOrBoxDialog();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Senkrechte Zylinder und Quader ");
      EXPECT_EQ(Child<QCheckBox>(dialog, "ctrl7501")->text(), "Oben messen");
      EXPECT_EQ(Child<QCheckBox>(dialog, "ctrl7500")->text(), "Unten messen");
      // The height is the top minus the bottom, and a new prompt starts with the two 1 apart.
      EXPECT_EQ(Child<QLineEdit>(dialog, "ctrl7506")->text(), "1.000");
      // Top 5 over bottom 2 shows a height of 3; a height of 4 puts the top at 6.
      QLineEdit* bottom = Child<QLineEdit>(dialog, "ctrl7507");
      bottom->setFocus();
      // With the old text selected, the first key replaces it instead of adding to it.
      bottom->selectAll();
      QTest::keyClicks(bottom, "2");
      QLineEdit* topEdit = Child<QLineEdit>(dialog, "ctrl7505");
      topEdit->setFocus();
      topEdit->selectAll();
      QTest::keyClicks(topEdit, "5");
      EXPECT_EQ(Child<QLineEdit>(dialog, "ctrl7506")->text(), "3.000");
      QLineEdit* height = Child<QLineEdit>(dialog, "ctrl7506");
      height->setFocus();
      height->selectAll();
      QTest::keyClicks(height, "4");
      // Editing the height keeps the bottom and moves the top: 2 + 4 = 6.
      EXPECT_EQ(topEdit->text(), "6.000");
      EXPECT_TRUE(Child<QLabel>(dialog, "ctrl7517")->text().startsWith("Messen Sie 3 Punkte auf dem Umfang"));

      // "Oben messen" answers the prompt with the keyword; the height point
      // follows; "Schliessen" ends the command.
      Child<QCheckBox>(dialog, "ctrl7501")->click();
      // The trailing space ends the entry as Enter would. Keyword, point and close are all sent
      // before Run starts, which then reads them in that order; without the close the loop would
      // still be waiting for input.
      AcEdSendCommand("0,0,9 ");
      Child<QPushButton>(dialog, "ctrl1")->click();
      prompt.Run();
      // Copied out because the prompt does not outlive this block.
      top = prompt.m_dTop;
      // The check box clears itself once the height point has been taken; nothing here clicks it a
      // second time.
      EXPECT_FALSE(Child<QCheckBox>(dialog, "ctrl7501")->isChecked());
      // The z of the measured point replaces the 6 typed through the height, and the open dialog
      // shows it.
      EXPECT_EQ(Child<QLineEdit>(dialog, "ctrl7505")->text(), "9.000");
    }
    closedAfterRun = vexatools::PerpendCylOrBoxDialog() == nullptr;
  });
  ASSERT_TRUE(t.Run("Perp\n"));
  EXPECT_EQ(top, 9.0);
  EXPECT_TRUE(closedAfterRun);
  EXPECT_TRUE(t.Transcript().find("Messung obere Kante [Abbrechen]") != std::string::npos);
}
