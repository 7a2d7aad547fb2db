// The Qt view of the volume dialog: its German texts, OK only with faces,
// the selection's figures, the plane radios resetting a typed distance, the
// disabled user plane and the selection button's result.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "cad/common/AcDbConnector.h"
#include "cad/tools/CDlgVolumeModelerView.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolVolume.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::AcDbVolumeCreator;
using vexatools::CDlgVolumeModeler;

namespace {

// EXPECT_NE is used because ASSERT_NE needs a function returning void. A widget whose object name
// changed is therefore reported here by name, and the caller still receives the null pointer.
template <class T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace

// The checks run inside a registered command, so that the selection prompt is answered by the
// script's "@select all" like any other input. One command builds the face, the second opens the
// views on it.
TEST(VolumeModelerView, TextsFiguresAndRules) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  t.AddCommand("Make", [] {
    AcDbConnector connector(true);
    connector.AppendToModelSpace(
        new AcDbFace(AcGePoint3d(1, 2, 5), AcGePoint3d(4, 2, 5), AcGePoint3d(4, 6, 7), AcGePoint3d(1, 6, 7)), true);
  });
  ASSERT_TRUE(t.Run("Make\n"));
  // Set as the last statement of the View command. If the command leaves early because the
  // selection failed, the flag stays false and the final check fails, instead of the test passing
  // without having checked anything.
  bool checked = false;
  t.AddCommand("View", [&] {
    AcDbVolumeCreator creator;
    {
      // The creator has read no selection yet, so this view shows the state without faces: OK
      // disabled, count 0 and dashes for the figures.
      CDlgVolumeModeler empty(&creator);
      auto view = vexatools::MakeVolumeModelerView(empty, nullptr);
      EXPECT_FALSE(Child<QPushButton>(view.get(), "ctrl1")->isEnabled());
      EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7537")->text(), "0");
      EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7538")->text(), "-");
      EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7540")->text(), "-");
    }
    ads_name set = {0, 0};
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
    creator.ReadSelectionSet(set);
    // The creator has read the set by now, so it can be freed before the model and its view are
    // built.
    acedSSFree(set);
    CDlgVolumeModeler model(&creator);
    auto view = vexatools::MakeVolumeModelerView(model, nullptr);
    QDialog* d = view.get();
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Volumenmodell erzeugen"));
    QStringList texts;
    for (const QLabel* label : d->findChildren<QLabel*>()) texts << label->text();
    for (const QGroupBox* box : d->findChildren<QGroupBox*>()) texts << box->title();
    for (const QAbstractButton* b : d->findChildren<QAbstractButton*>()) texts << b->text();
    // The last four texts are figures: one face, its two extreme corners, and the size between
    // them, 4 - 1 = 3, 6 - 2 = 4 and 7 - 5 = 2.
    for (const char* expected :
         {"1. Flächen selektieren",
          "Alle Oberflächen selektieren, die den AutoCAD Volumenkörper definieren sollen.",
          "Selektierte Flächen: ",
          "Umhüllende um alle selektierten Flächen:",
          "Vordere linke untere Ecke:",
          "Hintere rechte obere Ecke:",
          "Breite * Länge * Tiefe:",
          "2. Begrenzungsebene definieren",
          "Begrenzungsebene parallel zu:",
          "Abstand zu der Begrenzungsebene",
          "Wenn die Oberfläche keine Einwölbungen aufweist kann die  Berechnung durch Deaktivierung beschleunigt "
          "werden.",
          "Objekte selektieren",
          "WKS: XY Ebene",
          "WKS: XZ Ebene",
          "WKS: YZ Ebene",
          "BKS: XY Ebene",
          "Konkaves Volumenmodell erzeugen. ",
          "OK",
          "Abbrechen",
          "1",
          "1.000, 2.000, 5.000",
          "4.000, 6.000, 7.000",
          "3.000 * 4.000 * 2.000"})
      EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(Child<QPushButton>(d, "ctrl1")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(d, "ctrl7542")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(d, "ctrl7545")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(d, "ctrl7580")->isChecked());
    auto* distance = Child<QLineEdit>(d, "ctrl7547");
    // The three defaults expected in this test, 4.000, 1.000 and 0.000, each lie 1 below the
    // face's smallest z, y and x, which are 5, 2 and 1.
    EXPECT_EQ(distance->text(), "4.000");
    // A typed distance reaches the model; a radio puts the plane's default
    // back into the edit.
    distance->clear();
    // Key events make the edit emit textEdited as well as textChanged, as a user's typing does;
    // setText would leave out textEdited. The model gives the value back with three decimals.
    QTest::keyClicks(distance, "2.5");
    EXPECT_EQ(model.field("distance"), "2.500");
    // setChecked emits toggled but not clicked, so the view has to follow the radio's state and
    // not just mouse clicks.
    Child<QRadioButton>(d, "ctrl7543")->setChecked(true);
    EXPECT_EQ(model.field("planeKind"), "1");
    EXPECT_EQ(distance->text(), "1.000");
    Child<QRadioButton>(d, "ctrl7544")->setChecked(true);
    EXPECT_EQ(distance->text(), "0.000");
    Child<QCheckBox>(d, "ctrl7580")->setChecked(false);
    EXPECT_EQ(model.field("concave"), "0");
    Child<QPushButton>(d, "ctrl7519")->click();
    // The dialog was never executed, yet its result can be read, because the click stores the code
    // in the dialog itself.
    EXPECT_EQ(d->result(), CDlgVolumeModeler::kViewResultSelect);
    checked = true;
  });
  ASSERT_TRUE(t.Run("View\n@select all\n"));
  EXPECT_TRUE(checked);
}
