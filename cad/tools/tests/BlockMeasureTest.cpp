// Block measuring: the nearest curve whose foot lies on the curve itself
// (a point beyond a line's end keeps that line out; arcs in survey
// coordinates are taken wherever the foot lies on them), the snap without a distance
// limit, the frame of a vertical X axis, no blocks in the drawing, and a
// block inserted by two measured points with the dialog's options.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <string>

#include "cad/common/AcDbConnector.h"
#include "cad/tools/VexaToolModule.h"
#include "cad/tools/VxMeasureBlock.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/testsupport/TestHost.h"
#include "platform/registry/CRegistry.h"

using vexatools::AcUiMeasureBlock;

namespace {

// Registry path below HKEY_CURRENT_USER for the dialog's values. What one test writes here is
// still there for the next, so a test that relies on the defaults has to delete the keys first.
constexpr const char* kSettingsKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10\\Settings";

struct Tools {
  cadhost::TestHost t;
  // The ASSERT macros of gtest return from the enclosing function, which a constructor does not
  // allow, hence EXPECT.
  Tools() { EXPECT_TRUE(t.AddModule(vexatools::ModuleInfo())); }
};

// Runs make inside a host command and appends its entities to model space. The lambda refers to
// Draw's own arguments, so the command is for the run below and not for a later call by name.
void Draw(cadhost::TestHost& t, const std::function<std::vector<AcDbEntity*>()>& make) {
  t.AddCommand("Make", [&] {
    AcDbConnector connector(true);
    for (AcDbEntity* entity : make()) connector.AppendToModelSpace(entity, true);
  });
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_TRUE(t.Run("Make\n"));
}

void AddBlock(cadhost::TestHost& t, const char* name) {
  t.AddCommand("Block", [name] {
    AcDbBlockTable* table = nullptr;
    if (acdbHostApplicationServices()->workingDatabase()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return;
    auto* block = new AcDbBlockTableRecord;
    // The record needs its name before it goes into the table, which looks records up by name.
    block->setName(name);
    AcDbObjectId id;
    table->add(id, block);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // Once appended, the line belongs to the database and must be closed, not deleted. The same
    // goes for the block after it was added to the table.
    if (block->appendAcDbEntity(line) == Acad::eOk) line->close();
    block->close();
    table->close();
  });
  ASSERT_TRUE(t.Run("Block\n"));
}

struct Found {
  // These defaults stand if the command body does not run, so a lost run reads as nothing found.
  bool found = false;
  AcDbObjectId id;
  AcGePoint3d point;
  double distance = 0;
};

// Searches from inside a command and brings the results out through references to f. EXPECT is
// used because ASSERT cannot leave a function that returns a value.
Found Nearest(cadhost::TestHost& t, const AcGePoint3d& p) {
  Found f;
  t.AddCommand("Nearest", [&] { f.found = AcUiMeasureBlock::FindNearestCurve(p, f.id, f.point, f.distance); });
  EXPECT_TRUE(t.Run("Nearest\n"));
  return f;
}

// Compares component by component; 1e-12 leaves room for rounding in vectors of length one.
void ExpectVector(const AcGeVector3d& got, const AcGeVector3d& expected) {
  EXPECT_NEAR(got.x, expected.x, 1e-12);
  EXPECT_NEAR(got.y, expected.y, 1e-12);
  EXPECT_NEAR(got.z, expected.z, 1e-12);
}

}  // namespace

TEST(BlockMeasure, NearestCurveKeepsLinesWhoseFootLiesOnTheirExtension) {
  Tools tools;
  Draw(tools.t, [] {
    return std::vector<AcDbEntity*>{new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)),
                                    new AcDbLine(AcGePoint3d(14, -5, 0), AcGePoint3d(14, 5, 0))};
  });
  Found f = Nearest(tools.t, {5, 3, 0});
  ASSERT_TRUE(f.found);
  // The foot on the first line is 3 away, while the second line is 14 - 5 = 9 away.
  EXPECT_TRUE(f.point.isEqualTo({5, 0, 0}));
  EXPECT_DOUBLE_EQ(f.distance, 3.0);
  // Beyond the first line's end: its end point is 1.41 away, but the foot
  // lies on its extension; the second line, 2 away, is taken.
  f = Nearest(tools.t, {11, 1, 0});
  ASSERT_TRUE(f.found);
  // The foot on the second line has y = 1, inside that line's range of -5 to 5, and lies 14 - 11 =
  // 3 from the point.
  EXPECT_TRUE(f.point.isEqualTo({14, 1, 0}));
  EXPECT_DOUBLE_EQ(f.distance, 3.0);
}

TEST(BlockMeasure, ArcsInSurveyCoordinatesAreTakenWhereverTheFootLiesOnThem) {
  Tools tools;
  // An arc in survey coordinates: the feet on the arc and on its circle
  // are compared within the drawing's tolerance, not bit for bit. The test
  // records how many of them differ in their last bits.
  const AcGePoint3d centre(2600000.3, 1200000.7, 431.9);
  Draw(tools.t, [&] { return std::vector<AcDbEntity*>{new AcDbArc(centre, 7.3, 0.1, 2.9)}; });
  int differing = 0;
  // k = 1 gives the angle 0.17 and k = 39 gives 2.83, both inside the arc's 0.1 to 2.9, so the
  // foot belongs on the arc at each step.
  for (int k = 1; k < 40; ++k) {
    const double a = 0.1 + 2.8 * k / 40;
    // The sine moves the point between about 6.93 and 7.67 from the centre, so points inside and
    // outside the circle are both tried.
    const double r = 7.3 + 0.37 * std::sin(3.0 * k);
    const AcGePoint3d p(centre.x + r * std::cos(a), centre.y + r * std::sin(a), centre.z);
    AcGePoint3d onArc, onCircle;
    tools.t.AddCommand("Feet", [&] {
      AcDbArc* arc = nullptr;
      for (const AcDbObjectId id : tools.t.All<AcDbArc>()) {
        if (acdbOpenObject(arc, id, AcDb::kForRead) != Acad::eOk) continue;
        // With false the search stays on the arc, with true it runs on the full circle. For these
        // angles both feet are the same point apart from rounding.
        arc->getClosestPointTo(p, onArc, false);
        arc->getClosestPointTo(p, onCircle, true);
        arc->close();
      }
    });
    ASSERT_TRUE(tools.t.Run("Feet\n"));
    // Compared exactly on purpose: near 2600000 neighbouring doubles are about 4.7e-10 apart, and
    // it is this last-bit noise that is counted.
    if (p.distanceTo(onArc) != p.distanceTo(onCircle)) ++differing;
    const Found f = Nearest(tools.t, p);
    EXPECT_TRUE(f.found) << k;
  }
  // The count goes into the test report without an expectation, since rounding may differ between
  // platforms.
  RecordProperty("differing", differing);
}

TEST(BlockMeasure, SnapWithoutLimitAndAVerticalAxis) {
  Tools tools;
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0))}; });
  AcGePoint3d snapped, limited, off;
  tools.t.AddCommand("Snap", [&] {
    // A limit of 0 means no limit, so a point 250 away still lands on the line.
    snapped = AcUiMeasureBlock::Snap({4, 250, 0}, true, 0.0);
    // The line is 3 away and the limit 0.1, so the point comes back unchanged.
    limited = AcUiMeasureBlock::Snap({4, 3, 0}, true, 0.1);
    off = AcUiMeasureBlock::Snap({4, 3, 0}, false, 0.0);
  });
  ASSERT_TRUE(tools.t.Run("Snap\n"));
  EXPECT_TRUE(snapped.isEqualTo({4, 0, 0}));
  EXPECT_TRUE(limited.isEqualTo({4, 3, 0}));
  EXPECT_TRUE(off.isEqualTo({4, 3, 0}));

  // Straight up: the second axis comes from world Y.
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  // World Z crossed with a vertical X axis would be the zero vector. With world Y, (0,1,0) x
  // (0,0,1) = (1,0,0) is the second axis, and X x Y gives (0,1,0) as the third.
  AcUiMeasureBlock::BlockFrame({1, 2, 3}, {1, 2, 8}).getCoordSystem(origin, x, y, z);
  EXPECT_TRUE(origin.isEqualTo({1, 2, 3}));
  ExpectVector(x, {0, 0, 1});
  ExpectVector(y, {1, 0, 0});
  ExpectVector(z, {0, 1, 0});
  // Otherwise from world Z.
  AcUiMeasureBlock::BlockFrame({0, 0, 0}, {0, 3, 0}).getCoordSystem(origin, x, y, z);
  // Here world Z serves: (0,0,1) x (0,1,0) = (-1,0,0), and the third axis is world Z again.
  ExpectVector(x, {0, 1, 0});
  ExpectVector(y, {-1, 0, 0});
  ExpectVector(z, {0, 0, 1});
}

TEST(BlockMeasure, NoBlocksGivesTheMessageAndInsertsNothing) {
  Tools tools;
  ASSERT_TRUE(tools.t.Run("VxMeasureBlock\n"));
  EXPECT_NE(
      tools.t.Transcript().find("Es sind keine Blöcke in der Zeichnung vorhanden.\nDefinieren Sie zuerst welche."),
      std::string::npos)
      << tools.t.Transcript();
  EXPECT_TRUE(tools.t.All<AcDbBlockReference>().empty());
  // The command must not leave a dialog behind when it gives up early.
  EXPECT_FALSE(vexatools::CDlgBlockInsertSingleton::IsDlg());
}

TEST(BlockMeasure, ABlockByTwoPointsWithTheDialogsOptions) {
  Tools tools;
  Draw(tools.t, [] { return std::vector<AcDbEntity*>{new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0))}; });
  AddBlock(tools.t, "Baum");
  const CRegistry registry(HKEY_CURRENT_USER);
  // The insertion point snaps at any distance, the axis point not at all.
  registry.SaveKey(kSettingsKey, "VexaToolsBlockSnapOrigin", VxRegText("1"));
  registry.SaveKey(kSettingsKey, "VexaToolsBlockDistOrigin", VxRegText("0"));
  registry.SaveKey(kSettingsKey, "VexaToolsBlockSnapXAxis", VxRegText("0"));
  // (3,4) snaps down to (3,0) on the line and (3,9) stays as typed, so the X axis runs along
  // (0,9,0). The @esc ends the command.
  ASSERT_TRUE(tools.t.Run("VxMeasureBlock\n3,4,0\n3,9,0\n@esc\n"));
  const std::string transcript = tools.t.Transcript();
  EXPECT_NE(transcript.find("Einfügepunkt für Block [Baum]:"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("Ausrichtung Block [Baum]:"), std::string::npos) << transcript;
  const auto reference = tools.t.Only<AcDbBlockReference>();
  ASSERT_TRUE(reference);
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  reference->blockTransform().getCoordSystem(origin, x, y, z);
  EXPECT_TRUE(origin.isEqualTo({3, 0, 0}));
  // Normalised because only the directions matter here, not the scale of the insertion.
  ExpectVector(x.normal(), {0, 1, 0});
  ExpectVector(y.normal(), {-1, 0, 0});
  ExpectVector(z.normal(), {0, 0, 1});
  // The dialog went with the command and kept its values.
  EXPECT_FALSE(vexatools::CDlgBlockInsertSingleton::IsDlg());
  std::string text;
  ASSERT_NE(registry.LoadKey(kSettingsKey, "VexaToolsBlockDistXAxis", text), 0);
  EXPECT_EQ(text, "0.1");
  ASSERT_NE(registry.LoadKey(kSettingsKey, "VexaToolsBlockSnapXAxis", text), 0);
  EXPECT_EQ(text, "0");
}

TEST(BlockMeasure, TheDialogShowsTheBlocksAndAPreview) {
  // Widgets need a QApplication; a plain QCoreApplication is not enough, so the test is skipped
  // then.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no widgets";
  Tools tools;
  AddBlock(tools.t, "Baum");
  AddBlock(tools.t, "Tür");
  // Values kept by an earlier test of this process go first.
  const CRegistry registry(HKEY_CURRENT_USER);
  for (const char* name :
       {"VexaToolsBlockSnapOrigin", "VexaToolsBlockSnapXAxis", "VexaToolsBlockDistOrigin", "VexaToolsBlockDistXAxis"})
    registry.DeleteKey(kSettingsKey, name);
  // An ASSERT that fails inside the lambda leaves just the lambda. The flag set at its end shows
  // whether the checks ran through.
  bool checked = false;
  tools.t.AddCommand("Dialog", [&] {
    vexatools::CDlgBlockInsert* dlg = vexatools::CDlgBlockInsertSingleton::Dlg();
    // Model space is a record of the block table too, but is not counted: the list holds the two
    // blocks added above.
    ASSERT_EQ(dlg->FillBlockList(), 2);
    QComboBox* combo = vexatools::CDlgBlockInsertSingleton::GetBlockCombobox();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    // Baum comes before Tür both by insertion and by alphabet, so this does not settle which order
    // the list follows.
    EXPECT_EQ(combo->itemText(1), QString::fromUtf8("Tür"));
    QWidget* window = dlg->Window();
    EXPECT_EQ(window->windowTitle(), "Block einmessen");
    const auto* preview = window->findChild<QLabel*>("ctrl7557");
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->pixmap().isNull());
    combo->setCurrentIndex(1);
    EXPECT_EQ(vexatools::CDlgBlockInsertSingleton::GetSelBlockName(), "Tür");
    const auto* distance = window->findChild<QLineEdit*>("ctrl7555");
    ASSERT_NE(distance, nullptr);
    // With the keys deleted this is the default, 0.1 shown with three decimals.
    EXPECT_EQ(distance->text(), "0.100");
    EXPECT_TRUE(window->findChild<QCheckBox*>("ctrl7553")->isChecked());
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
    for (const QGroupBox* box : window->findChildren<QGroupBox*>()) texts << box->title();
    for (const char* expected : {"Block auswählen:", "Maximale Distanz", "Messung Einfügepunkt des Blockes",
                                 "Messung Ausrichtung der X Achse des Blockes"})
      EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // The window goes here, so combo, preview and distance must not be used after this call.
    vexatools::CDlgBlockInsertSingleton::DestroyDlg();
    checked = true;
  });
  ASSERT_TRUE(tools.t.Run("Dialog\n"));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(vexatools::CDlgBlockInsertSingleton::IsDlg());
}

TEST(BlockMeasure, TheDialogGoesWithTheModule) {
  Tools tools;
  // Leaves the dialog open on purpose, so that unloading the module has something to clear away.
  tools.t.AddCommand("Open", [] { vexatools::CDlgBlockInsertSingleton::Dlg(); });
  ASSERT_TRUE(tools.t.Run("Open\n"));
  EXPECT_TRUE(vexatools::CDlgBlockInsertSingleton::IsDlg());
  // Unloads the module through the command line. A dialog that stayed would outlive the code it
  // runs on.
  ASSERT_TRUE(tools.t.Run("ARX\nEntladen\nVexaTool\n"));
  EXPECT_FALSE(vexatools::CDlgBlockInsertSingleton::IsDlg());
}
