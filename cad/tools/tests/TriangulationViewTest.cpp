// The Qt view of the surface dialog: the texts, the modeller's enable rule
// over the eight option controls, the check box and the buttons' results.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "cad/tools/CDlgTriangulation.h"
#include "cad/tools/CDlgTriangulationView.h"
#include "cad/tools/VxToolSurface.h"

using vexatools::CDlgTriangulation;

namespace {

// The view names its widgets "ctrl" plus a number, and findChild searches children at any depth. A
// missing widget is recorded as a failure, but the null pointer is still returned, so a caller
// that uses it crashes right after the message.
QWidget* Child(QWidget* parent, int id) {
  QWidget* child = parent->findChild<QWidget*>(QString("ctrl%1").arg(id));
  EXPECT_NE(child, nullptr) << id;
  return child;
}

}  // namespace

TEST(TriangulationView, TheModellerEnablesTheOptionsAndTheButtonsEndTheDialog) {
  vexatools::VxToolSurface tool;
  CDlgTriangulation model(&tool);
  std::unique_ptr<QDialog> view = vexatools::MakeTriangulationView(model, nullptr);
  EXPECT_EQ(view->windowTitle(), QString::fromUtf8("Oberfläche erzeugen"));
  const int options[] = {7583, 7586, 7522, 7587, 7588, 7584, 7509, 7511};
  for (int id : options) EXPECT_TRUE(Child(view.get(), id)->isEnabled()) << id;
  // These casts are unchecked: the widget found under a number must really be of the class named
  // here, or the call is undefined.
  EXPECT_EQ(static_cast<QSlider*>(Child(view.get(), 7522))->value(), 60);
  EXPECT_TRUE(static_cast<QRadioButton*>(Child(view.get(), 7511))->isChecked());
  EXPECT_TRUE(static_cast<QRadioButton*>(Child(view.get(), 7581))->isChecked());
  // Nothing selected and no point file.
  EXPECT_FALSE(Child(view.get(), 7521)->isEnabled());
  EXPECT_FALSE(Child(view.get(), 7566)->isEnabled());
  EXPECT_EQ(static_cast<QLabel*>(Child(view.get(), 7520))->text(), "0");

  // setChecked emits toggled but not clicked, so the rule has to hang on the change of state. It
  // is tried both ways because the options must also come back.
  static_cast<QRadioButton*>(Child(view.get(), 7582))->setChecked(true);
  EXPECT_EQ(tool.m_Modeller, 1);
  for (int id : options) EXPECT_FALSE(Child(view.get(), id)->isEnabled()) << id;
  static_cast<QRadioButton*>(Child(view.get(), 7581))->setChecked(true);
  EXPECT_EQ(tool.m_Modeller, 0);
  for (int id : options) EXPECT_TRUE(Child(view.get(), id)->isEnabled()) << id;

  static_cast<QCheckBox*>(Child(view.get(), 7565))->setChecked(true);
  EXPECT_TRUE(Child(view.get(), 7566)->isEnabled());
  {
    // A path typed into the box: an existing file enables "Berechnen".
    const std::string typed = std::string(::testing::TempDir()) + "typed-points.txt";
    // The temporary stream closes at the end of this statement, so the file exists in full before
    // the first key is sent.
    std::ofstream(typed) << "1 2 3\n";
    QLineEdit* edit = static_cast<QLineEdit*>(Child(view.get(), 7566));
    edit->setFocus();
    // Each character arrives as a key event of its own, so the path passes through many unfinished
    // states before it names the file.
    QTest::keyClicks(edit, QString::fromStdString(typed));
    EXPECT_EQ(model.PointFile(), typed);
    EXPECT_EQ(tool.m_PointFileName, typed);
    EXPECT_TRUE(Child(view.get(), 7521)->isEnabled());
    // One character less leaves "typed-points.tx", which names no file, so the button has to go
    // off again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(Child(view.get(), 7521)->isEnabled());
    std::remove(typed.c_str());
  }
  EXPECT_TRUE(tool.m_UsePointFile);
  static_cast<QRadioButton*>(Child(view.get(), 7509))->setChecked(true);
  EXPECT_TRUE(tool.m_ClosedSurface);
  static_cast<QSlider*>(Child(view.get(), 7522))->setValue(25);
  EXPECT_EQ(model.Quality(), 25);

  // The dialog is never executed here. Ending it just stores a result, so the same window can be
  // ended a second time below.
  static_cast<QPushButton*>(Child(view.get(), 7519))->click();
  // Neither OK nor Cancel in a window: the command selects.
  EXPECT_EQ(view->result(), CDlgTriangulation::kViewResultSelect);
  EXPECT_NE(view->result(), QDialog::Rejected);
  EXPECT_NE(view->result(), QDialog::Accepted);
  static_cast<QPushButton*>(Child(view.get(), 2))->click();
  EXPECT_EQ(view->result(), QDialog::Rejected);
}
