// The Qt view of the contour dialog: its German texts, OK only with faces
// and a ticked direction, the spacing edits recomputing each other and the
// selection button's result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "cad/common/AcDbConnector.h"
#include "cad/tools/CDlgContourMapView.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxToolContour.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"

using vexatools::AcDbContourMap;
using vexatools::CDlgContourMap;

namespace {

template <class T>
T* Child(QWidget* parent, const char* name) {
  // Looks a control up by its Qt object name among all descendants of the parent. A missing
  // control is reported with its name, and the caller then gets null.
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace

TEST(ContourMapView, TextsAndEnableRules) {
  cadhost::TestHost t;
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  t.AddCommand("Make", [] {
    AcDbConnector connector(true);
    connector.AppendToModelSpace(
        new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 4, 10), AcGePoint3d(0, 4, 10)), true);
  });
  ASSERT_TRUE(t.Run("Make\n"));
  // Set at the end of the command body. An early return or a failed ASSERT in the lambda leaves it
  // false, and the test fails on that.
  bool checked = false;
  t.AddCommand("View", [&] {
    AcDbContourMap map;
    {
      CDlgContourMap empty(&map);
      // The view works on the model it is given, so it is declared after the model and goes before
      // it.
      auto view = vexatools::MakeContourMapView(empty, nullptr);
      EXPECT_FALSE(Child<QPushButton>(view.get(), "ctrl1")->isEnabled());
      EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7538")->text(), "-");
    }
    ads_name set = {0, 0};
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return;
    map.ReadSelectionSet(set);
    acedSSFree(set);
    CDlgContourMap model(&map);
    auto view = vexatools::MakeContourMapView(model, nullptr);
    QDialog* d = view.get();
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Höhenlinien erzeugen"));
    // Gathers the text of labels, group boxes and buttons into one list, so the check does not
    // depend on which control shows a text. QAbstractButton takes in push buttons, check boxes and
    // radio buttons.
    QStringList texts;
    for (const QLabel* label : d->findChildren<QLabel*>()) texts << label->text();
    for (const QGroupBox* box : d->findChildren<QGroupBox*>()) texts << box->title();
    for (const QAbstractButton* b : d->findChildren<QAbstractButton*>()) texts << b->text();
    for (const char* expected : {"1. Flächen selektieren",
                                 "Alle Oberflächen selektieren, die die Höhenlinien erzeugen sollen.",
                                 "Selektierte Flächen: ",
                                 "Umhüllende um alle selektierten Flächen:",
                                 "Vordere linke untere Ecke:",
                                 "Hintere rechte obere Ecke:",
                                 "Breite * Länge * Tiefe:",
                                 "2. Schnittlinen definieren",
                                 "Schnittlinien parallel zu:",
                                 "Abstand der Schnittlinien:",
                                 "Ursprung der Höhenlinien:",
                                 "Linientyp:",
                                 "Objekte selektieren",
                                 "WKS: XY Ebene",
                                 "WKS: XZ Ebene",
                                 "WKS: YZ Ebene",
                                 "BKS: XY Ebene",
                                 "Abstand",
                                 "Anzahl",
                                 "WKS: ",
                                 "Tiefster Punkt am Objekt.",
                                 "OK",
                                 "Abbrechen",
                                 "1",
                                 "0.000, 0.000, 0.000",
                                 "4.000, 4.000, 10.000",
                                 "4.000 * 4.000 * 10.000"})
      EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    auto* kind = Child<QComboBox>(d, "ctrl7514");
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->itemText(2), QString::fromUtf8("3D Polyline kubisch geglättet"));
    EXPECT_TRUE(Child<QCheckBox>(d, "ctrl7503")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(d, "ctrl7546")->isChecked());
    // The default interval of 1 over the face's height of 10 gives the count of 10 in the next
    // field.
    EXPECT_EQ(Child<QLineEdit>(d, "ctrl7547")->text(), "1.000");
    EXPECT_EQ(Child<QLineEdit>(d, "ctrl7549")->text(), "10");
    auto* ok = Child<QPushButton>(d, "ctrl1");
    EXPECT_TRUE(ok->isEnabled());
    // Clearing the last direction disables OK; ticking one enables it.
    Child<QCheckBox>(d, "ctrl7503")->setChecked(false);
    // The view has to follow the model at once, without waiting for OK to be pressed.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(model.field("currentDirection"), "0");
    Child<QCheckBox>(d, "ctrl7510")->setChecked(true);
    EXPECT_TRUE(ok->isEnabled());
    // Puts the first direction back as the only one, so that the spacing checks below work over
    // the height of 10.
    Child<QCheckBox>(d, "ctrl7510")->setChecked(false);
    Child<QCheckBox>(d, "ctrl7503")->setChecked(true);
    // A typed count gives the interval over the range of 10.
    auto* count = Child<QLineEdit>(d, "ctrl7549");
    // Cleared first, as the key clicks would otherwise add to the text. Key clicks are used
    // because QLineEdit sends textEdited for typing but not for setText.
    count->clear();
    QTest::keyClicks(count, "4");
    // 10 / 4 = 2.5, written with three decimals.
    EXPECT_EQ(Child<QLineEdit>(d, "ctrl7547")->text(), "2.500");
    auto* interval = Child<QLineEdit>(d, "ctrl7547");
    interval->clear();
    // The keys arrive one at a time, so the field reads 0 and then 0. before it reads 0.5; the
    // view has to get through a zero interval on the way.
    QTest::keyClicks(interval, "0.5");
    // 10 / 0.5 = 20.
    EXPECT_EQ(count->text(), "20");
    // The field being typed in keeps the text as typed. Rewriting it as 0.500 would disturb the
    // typing.
    EXPECT_EQ(interval->text(), "0.5");
    kind->setCurrentIndex(1);
    // The position in the list is the value the model stores, so the entries must stay in the
    // order of the kinds.
    EXPECT_EQ(model.field("polylineKind"), "1");
    Child<QRadioButton>(d, "ctrl7551")->setChecked(true);
    EXPECT_EQ(model.field("originMode"), "1");
    // The button closes the dialog with a result of its own, which asks the caller to select
    // faces. QDialog keeps that result, so it can be read afterwards.
    Child<QPushButton>(d, "ctrl7519")->click();
    EXPECT_EQ(d->result(), CDlgContourMap::kViewResultSelect);
    checked = true;
  });
  ASSERT_TRUE(t.Run("View\n@select all\n"));
  EXPECT_TRUE(checked);
}
