// The Qt view of the regression cylinder dialog: its German texts, the
// point list with its deviation column refreshed by the deviation button,
// a refused parameter keeping the dialog open, and the selection button.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cad/tools/CDlgCylinderNLREGView.h"
#include "cad/tools/VxAcDbNLRCylinder.h"
#include "cadhost/testsupport/TestHost.h"
#include "mfcutil/coordlist/CCoordListCtrlBase.h"

using vexatools::CDlgCylinderNLREG;
using vexatools::VxAcDbNLRCylinder;

namespace {

// findChild searches all descendants and matches object name and class together, so a control of
// the right name but another class also counts as missing.
template <class T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Typed keys raise the same edit signals as a user's input, which setText would not do in full.
// The field is cleared first because typing inserts into the text already there.
void SetText(QLineEdit* edit, const char* text) {
  edit->clear();
  QTest::keyClicks(edit, text);
}

}  // namespace

TEST(NlRegCylinderView, TextsListAndButtons) {
  cadhost::TestHost t;
  VxAcDbNLRCylinder cylinder;
  cylinder.m_Points.Add(new VxPoint(0, 6.5, 5, 1));
  cylinder.m_Points.Add(new VxPoint(0, 5, 5.5, 2));
  CDlgCylinderNLREG model(&cylinder);
  auto view = vexatools::MakeCylinderNLREGView(model, nullptr);
  QDialog* d = view.get();
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Ausgeglichener Zylinder mit nichtlinearer Regression"));
  QStringList texts;
  // Captions may sit on labels or on any kind of button, check boxes included, so both go into one
  // list and only presence is tested, not order.
  for (const QLabel* label : d->findChildren<QLabel*>()) texts << label->text();
  for (const QAbstractButton* b : d->findChildren<QAbstractButton*>()) texts << b->text();
  for (const char* expected :
       {"1. Punkte in der Zeichnung selektieren", "2. NLREG Programm in die Zwischenablage kopieren",
        "3. NLREG laufen lassen und die Ergebnisse eintragen: (Alle Nachkommastellen!)", "R", "X0", "Y0", "Vx", "Vy",
        "4. Abweichungen berechnen", "Abweichungen zeich.", "5. Zylinder zeichnen"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;

  // The list fills once it is shown.
  d->show();
  QCoreApplication::processEvents();
  auto* list = Child<CCoordListCtrlBase>(d, "ctrl7568");
  // A null model ends the test here, since the following lines dereference it.
  ASSERT_NE(list->model(), nullptr);
  ASSERT_EQ(list->model()->rowCount(), 2);
  ASSERT_EQ(list->model()->columnCount(), 4);
  // A cylinder of radius 1 about the vertical axis through (5, 5). The deviation is distance less
  // radius: (6.5, 5) lies 1.5 away and gives 0.5, (5, 5.5) lies 0.5 away and gives -0.5.
  SetText(Child<QLineEdit>(d, "ctrl7571"), "1");
  SetText(Child<QLineEdit>(d, "ctrl7572"), "5");
  SetText(Child<QLineEdit>(d, "ctrl7573"), "5");
  SetText(Child<QLineEdit>(d, "ctrl7574"), "0");
  SetText(Child<QLineEdit>(d, "ctrl7575"), "0");
  Child<QPushButton>(d, "ctrl7576")->click();
  EXPECT_DOUBLE_EQ(cylinder.m_Points.Get(0)->Dx, 0.5);
  EXPECT_DOUBLE_EQ(cylinder.m_Points.Get(1)->Dx, -0.5);
  EXPECT_TRUE(list->model()->index(0, 3).data().toString().contains("0.5"))
      << list->model()->index(0, 3).data().toString().toStdString();
  EXPECT_TRUE(list->model()->index(1, 3).data().toString().contains("-0.5"));

  // A radius that is no number: OK keeps the dialog open.
  SetText(Child<QLineEdit>(d, "ctrl7571"), "zwei");
  Child<QPushButton>(d, "ctrl1")->click();
  // 0 is also what a dialog that has not finished reports. The model's radius keeps the 1 taken
  // over by the earlier calculation.
  EXPECT_EQ(d->result(), 0);
  EXPECT_EQ(cylinder.m_R, 1);
  // The check box reaches the model at once, without OK.
  Child<QCheckBox>(d, "ctrl7577")->setChecked(true);
  EXPECT_EQ(cylinder.m_DrawVectors, 1);
  // The radius field still holds "zwei" here, so leaving for the selection must not depend on
  // valid parameters.
  Child<QPushButton>(d, "ctrl7569")->click();
  EXPECT_EQ(d->result(), CDlgCylinderNLREG::kViewResultSelect);
}
