// The global orientation's dialogs: their rules as tables, the dialogs
// driven by their controls' names, and whole runs through the program's
// entry with the real kloader and scripted answers.

#include "adjust/runner/KloaderEngine.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "core/model/VxBundleAOB.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui2/VxGui2Entries.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/global/CDlgGlobalDialogs.h"
#include "gui2/global/VxGlobalDialogLogic.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

using namespace VxGlobalResultRules;
using namespace VxGlobalSetupRules;

// Builds a point whose id is a dummy 1 and whose residual components are given in millimetres. The
// display threshold it is tested against is in micrometres, so -0.005 here meets a threshold of
// 2.0 as 5 µm.
VxPoint Residual(double dx, double dy) {
  VxPoint p(1);
  p.Dx = dx;
  p.Dy = dy;
  return p;
}

TEST(GlobalResultRules, ThresholdMarkerAndFilter) {
  // The precision comes in millimetres and the threshold goes out as whole micrometres. Both rows
  // fit rounding up: 1.2 µm gives 2.0 and 0.9 µm gives 1.0.
  EXPECT_DOUBLE_EQ(ThresholdFromPrecision(0.0012), 2.0);
  EXPECT_DOUBLE_EQ(ThresholdFromPrecision(0.0009), 1.0);
  // A step is half a micrometre and its sign is reversed, as with a spin control: -1 raises 2.0 to
  // 2.5 and 1 lowers it to 1.5. The result stops at zero, so 0.3 - 0.5 gives 0.0 and not -0.2.
  EXPECT_DOUBLE_EQ(StepThreshold(2.0, -1), 2.5);
  EXPECT_DOUBLE_EQ(StepThreshold(2.0, 1), 1.5);
  EXPECT_DOUBLE_EQ(StepThreshold(0.3, 1), 0.0);
  EXPECT_DOUBLE_EQ(StepThreshold(0.0, 1), 0.0);
  // The values fit two branches that meet just above 1.05. Up to there 1 - x/2 holds, so 1.05
  // gives 0.475; beyond it (3 - x)/4 holds, so 1.06 gives 0.485. The marker therefore jumps up
  // slightly between these two rows, and joining the branches would fail one of them. From 3.0 on
  // the result stays at zero.
  EXPECT_NEAR(PixelQualityMarker(1.05), 0.475, 1e-12);
  EXPECT_NEAR(PixelQualityMarker(1.06), 0.485, 1e-12);
  EXPECT_DOUBLE_EQ(PixelQualityMarker(3.0), 0.0);
  EXPECT_DOUBLE_EQ(PixelQualityMarker(7.0), 0.0);
  // Residuals are compared in absolute value.
  struct Case {
    double dx, dy;
    bool shown;
  } cases[] = {{-0.005, 0, true}, {0.002, 0, true}, {-0.001, 0, false}, {0, -0.0021, true}, {0.0019, 0.0019, false}};
  // The limit is inclusive, as 0.002 mm is shown at 2.0 µm, and one component reaching it is
  // enough. The components are tested singly and not as a vector length: (0.0019, 0.0019) is about
  // 2.7 µm long and still stays hidden.
  for (const Case& c : cases) EXPECT_EQ(PassesThreshold(Residual(c.dx, c.dy), 2.0), c.shown) << c.dx << " " << c.dy;
  EXPECT_FALSE(RecalcReasonText(1).isEmpty());
  EXPECT_TRUE(RecalcReasonText(2).endsWith(QStringLiteral("vorhanden. ")));
  EXPECT_TRUE(RecalcReasonText(3).startsWith(QStringLiteral("Es sind zu wenig Bildmessungen")));
  // Reasons 1 to 3 have a text and 4 has none, so a caller has to expect an empty string for a
  // code without a message.
  EXPECT_TRUE(RecalcReasonText(4).isEmpty());
  // Tabs are replaced one for one. The empty cell between two tabs has to survive as ";;",
  // otherwise the later values would slip into the wrong column of the CSV file.
  EXPECT_EQ(CsvLine(QStringLiteral("a\tb\t\tc")), QStringLiteral("a;b;;c"));
}

// An empty list and a list whose photo has no orientation both yield 1.0 instead of zero, so a
// caller can multiply or divide by the result without a special case.
TEST(GlobalResultRules, MeanPixelSizeFallsBackToOne) {
  VxPhotoList photos;
  EXPECT_DOUBLE_EQ(MeanPixelSize(&photos), 1.0);
  photos.Add(new VxPhoto);
  EXPECT_DOUBLE_EQ(MeanPixelSize(&photos), 1.0) << "no photo with an orientation";
}

TEST(GlobalResultRules, CsvLineAppendedWithLeadingLineFeed) {
  QTemporaryDir folder;
  const std::string project = (folder.path() + "/p.pro").toStdString();
  // The file name comes from the project's path with the extension exchanged, p.pro becoming
  // p.csv. The line feed is written before the text, so the file starts with an empty line and its
  // last line has no end mark; a reader has to allow for both.
  ASSERT_TRUE(AppendCsvLine(project, QStringLiteral("x;1")));
  ASSERT_TRUE(AppendCsvLine(project, QStringLiteral("y;2")));
  QFile file(folder.path() + "/p.csv");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("\nx;1\ny;2"));
  // The log is caught from here on, after the two good appends, so the single entry at level 2
  // belongs to the failed write into the folder that does not exist.
  VxCaptureLog log;
  EXPECT_FALSE(AppendCsvLine("/nonexistent-folder/p.pro", QStringLiteral("z")));
  EXPECT_EQ(log.CountAtLevel(2), 1);
}

TEST(GlobalSetupRules, KalibEnablingTable) {
  struct Case {
    bool can, checked, c, pp, dist;
    bool box, group, ec, epp, edist;
  } cases[] = {
      {false, true, true, true, true, false, false, false, false, false},
      {true, false, true, true, true, true, false, false, false, false},
      {true, true, true, false, true, true, true, true, false, true},
      {true, true, false, true, false, true, true, false, true, false},
  };
  // The conditions are nested. Without a usable camera nothing is enabled, whatever is ticked;
  // with one, the switch and the box come first; once the switch is ticked, the group opens and
  // the three parameter fields follow their own ticks. In the last row just pp is ticked, so just
  // the principal point opens.
  for (const Case& c : cases) {
    const KalibControls k = KalibEnabling(c.can, c.checked, c.c, c.pp, c.dist);
    EXPECT_EQ(k.switchAndBox, c.box);
    EXPECT_EQ(k.group, c.group);
    EXPECT_EQ(k.principalDistance, c.ec);
    EXPECT_EQ(k.principalPoint, c.epp);
    EXPECT_EQ(k.distortion, c.edist);
  }
}

// Five points cover the id limit and the status values: 10000 and 9999 lie on either side of the
// limit for display, status 5 is what ControlGap matches and status 3 what NoConvergence matches.
TEST(GlobalSetupRules, FailedPointsFilterAndMarks) {
  VxPointList failed;
  auto add = [&](unsigned id, short status) {
    auto* p = new VxPoint(id);
    p->Mark = status;
    failed.Add(p);
    return p;
  };
  VxPoint* high = add(10000, 1);
  VxPoint* edge = add(9999, 1);
  VxPoint* gap = add(5, 5);
  VxPoint* noConv = add(6, 3);
  VxPoint* ok = add(7, 0);
  EXPECT_FALSE(ShowFailedPoint(*high));
  EXPECT_TRUE(ShowFailedPoint(*edge));
  ok->SetFlag(VxCoordFlagAkkzept);  // as the driver marks status 0
  MarkFailedPoints(&failed, FailedMark::ControlGap, true);
  EXPECT_TRUE(gap->IsFlagSet(VxCoordFlagAkkzept));
  // Status 3 must still be unmarked here, which shows that marking one group leaves the other
  // groups alone.
  EXPECT_FALSE(noConv->IsFlagSet(VxCoordFlagAkkzept));
  MarkFailedPoints(&failed, FailedMark::NoConvergence, true);
  EXPECT_TRUE(noConv->IsFlagSet(VxCoordFlagAkkzept));
  // The Selected group goes by the flag on the point and not by its status: both points with
  // status 1 are in the list, but the one carrying the flag gets marked.
  edge->SetFlag(VxCoordFlagSelected);
  MarkFailedPoints(&failed, FailedMark::Selected, true);
  EXPECT_TRUE(edge->IsFlagSet(VxCoordFlagAkkzept));
  EXPECT_FALSE(high->IsFlagSet(VxCoordFlagAkkzept));
  // Clearing with All also takes the mark on the status 0 point, which was set directly above and
  // not through this function.
  MarkFailedPoints(&failed, FailedMark::All, false);
  for (VxPoint* p = failed.First(); p; p = p->Next()) EXPECT_FALSE(p->IsFlagSet(VxCoordFlagAkkzept)) << p->GetId();
}

TEST(GlobalSetupRules, LokalSystemStatusAndWalking) {
  VxPointList points;
  for (unsigned id : {3u, 5u, 9u}) points.Add(new VxPoint(id, id, 2.0 * id, 0));
  VxLokalSystem system;
  system.m_nFirstId = 3;
  system.m_nSecondId = 5;
  system.m_nThirdId = 9;
  system.m_nOriginId = 3;
  EXPECT_EQ(LokalSystemStatus(system, &points), 0);
  // Id 4 is not in the list of 3, 5 and 9, which gives status 2. Naming point 3 as both first and
  // second gives status 4, although that id exists.
  system.m_nSecondId = 4;
  EXPECT_EQ(LokalSystemStatus(system, &points), 2);
  EXPECT_FALSE(LokalSystemStatusText(2).isEmpty());
  system.m_nSecondId = 3;
  EXPECT_EQ(LokalSystemStatus(system, &points), 4);
  system.m_nSecondId = 5;
  system.m_Distance[0].m_nPointA = 3;
  system.m_Distance[0].m_nPointB = 5;  // length 0: status 6 keeps OK
  EXPECT_EQ(LokalSystemStatus(system, &points), 0);
  EXPECT_TRUE(LokalSystemStatusText(6).isEmpty());
  // Walking: negative steps go forward, wrapping at both ends.
  EXPECT_EQ(WalkPointId(&points, 3, -1), 5u);
  EXPECT_EQ(WalkPointId(&points, 9, -1), 3u);
  EXPECT_EQ(WalkPointId(&points, 3, 1), 9u);
  // An id that is not in the list has no neighbours, so the walk enters at the end it would move
  // away from: forward starts at the first point, 3, and backward at the last, 9. An empty list
  // gives 0.
  EXPECT_EQ(WalkPointId(&points, 42, -1), 3u);
  EXPECT_EQ(WalkPointId(&points, 42, 1), 9u);
  VxPointList empty;
  EXPECT_EQ(WalkPointId(&empty, 3, 1), 0u);
}

// A driver over a small project with points and observations.
struct SmallDriver {
  // The points lie on the x axis at 0, 10 and 20, so distances can be read off directly: 10
  // between ids 1 and 2, and 20 between 1 and 3.
  SmallDriver() : gui(&project) {
    for (unsigned id : {1u, 2u, 3u}) gui.GetCooList()->Add(new VxPoint(id, 10.0 * (id - 1), 0, 0));
    *gui.GetAobList() = VxBundleAOBList();  // its default rows
  }
  // The project has to be declared before the driver, because members are built in this order and
  // the driver's constructor receives the project's address. It also outlives the driver on
  // destruction.
  VxProject project;
  VXBundleAdjustGUI gui;
};

TEST(GlobalDialogs, ObservationProposalToleranceAndWarning) {
  VxScriptedPrompts prompts;
  SmallDriver d;
  VxBundleAOBList* list = d.gui.GetAobList();
  VxBundleAOB* first = list->First();
  ASSERT_NE(first, nullptr);
  first->Kind = 123;
  first->Point1 = 1;
  // Point 7 does not exist, so no distance can be computed and the proposal is a placeholder. With
  // point 2 the distance of 10 appears with four decimals.
  first->Point2 = 7;
  EXPECT_EQ(ProposalText(&d.gui, *first), QStringLiteral("??"));
  first->Point2 = 2;
  EXPECT_EQ(ProposalText(&d.gui, *first), QStringLiteral("10.0000"));
  // 10 observed against 11.5 present: out of tolerance; against 10.9 not.
  d.gui.GetCooList()->Find(2)->X = 11.5;
  first->Value = 10.0;
  first->SetActive(true);
  EXPECT_EQ(d.gui.TestAobValues(nullptr), first);
  d.gui.GetCooList()->Find(2)->X = 10.9;
  EXPECT_EQ(d.gui.TestAobValues(nullptr), nullptr);
  // Puts the contradiction back, 10 observed against 11.5 present, so that the dialog below has an
  // observation to warn about.
  d.gui.GetCooList()->Find(2)->X = 11.5;

  // The variable is static so that the lambda can read it without a capture. The same runner then
  // gives another answer at the next accept().
  static int answer = 0;
  CDlgGlobalDefAob::SetWarningRunner([](QWidget*) { return answer; });
  {
    CDlgGlobalDefAob dialog(&d.gui);
    // A fresh QDialog has the result 0 and accept() would make it 1, so 0 after the call shows
    // that the dialog refused to close.
    answer = 0;  // Escape: stays
    dialog.accept();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_DOUBLE_EQ(d.gui.GetCooList()->Find(2)->X, 11.5);
    answer = 11;  // wrong: the offending one selected, stays
    // The selection starts on the second row, so the flag found on the first row afterwards must
    // have been set by the dialog.
    list->First()->Next()->SetFlag(1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(first->IsFlagSet(1));
    // Accepting the observation changes the points: the distance of 11.5 between ids 1 and 2
    // shrinks to the observed 10, a factor of about 0.87.
    answer = 10;  // right: rescaled and closed
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NEAR(d.gui.GetCooList()->Find(1)->Distance(d.gui.GetCooList()->Find(2)), 10.0, 1e-6);
  }
  // The runner is set on the class and would outlive this test, so it is taken back before the
  // next dialog is opened.
  CDlgGlobalDefAob::SetWarningRunner(nullptr);
  // Only inactive observations: 3109, the dialog stays.
  for (VxBundleAOB* a = list->First(); a; a = a->Next()) a->SetActive(false);
  CDlgGlobalDefAob dialog(&d.gui);
  dialog.accept();
  EXPECT_EQ(dialog.result(), 0);
  const QStringList texts = prompts.Take();
  // The prompts are taken once for the whole test, so a count of one also shows that the three
  // warnings above went through the runner and not through a message box.
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Es sind ungültige zusätzliche")));
}

TEST(GlobalDialogs, ObservationEditsActivateOnDistanceOnly) {
  SmallDriver d;
  CDlgGlobalDefAob dialog(&d.gui);
  VxBundleAOB* first = d.gui.GetAobList()->First();
  first->SetActive(false);
  auto* p1 = dialog.findChild<QLineEdit*>(QStringLiteral("4185"));
  auto* distance = dialog.findChild<QLineEdit*>(QStringLiteral("4189"));
  ASSERT_TRUE(p1 && distance);
  p1->setText(QStringLiteral("3"));
  // setText() does not emit textEdited, which Qt keeps for input by the user. The signal is
  // therefore sent by hand, otherwise the dialog would not take the value over.
  emit p1->textEdited(p1->text());
  EXPECT_EQ(first->Point1, 3u);
  EXPECT_FALSE(first->IsActive());
  // The decimal comma is accepted, so "12,5" is read as 12.5. Typing a distance activates the row,
  // while the change of a point id above left it inactive.
  distance->setText(QStringLiteral("12,5"));
  emit distance->textEdited(distance->text());
  EXPECT_DOUBLE_EQ(first->Value, 12.5);
  EXPECT_TRUE(first->IsActive());
}

TEST(GlobalDialogs, LokalSystemDialogSortsRedIdsSpinsAndDoubleClick) {
  SmallDriver d;
  VxPointList* points = d.gui.GetCooList();
  points->Add(new VxPoint(0));
  points->First()->SetId(8);  // 8, 2, 3, 0 → sorted 0, 2, 3, 8
  // The added point becomes 4, so the list stands as 8, 2, 3, 4 before Init() sorts it to 2, 3, 4,
  // 8. The expectations for the spins below depend on that order.
  points->Find(0)->SetId(4);
  CDlgGlobalDefineLokalSystem dialog(&d.gui);
  // Id 77 is not among the points, so OK is disabled and the field's text is red. This has to be
  // set before Init(), which brings the controls into line with the system.
  dialog.m_LokalSystem.m_nFirstId = 77;
  dialog.Init();
  std::vector<unsigned> order;
  for (VxPoint* p = points->First(); p; p = p->Next()) order.push_back(p->GetId());
  EXPECT_EQ(order, (std::vector<unsigned>{2, 3, 4, 8}));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1"));
  auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("4190"));
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(start->palette().color(QPalette::Text), QColor(Qt::red));
  dialog.findChild<QAbstractButton*>(QStringLiteral("4230.up"))->click();  // unknown id → first
  EXPECT_EQ(dialog.m_LokalSystem.m_nFirstId, 2u);
  dialog.findChild<QAbstractButton*>(QStringLiteral("4230.down"))->click();  // before the first → last
  EXPECT_EQ(dialog.m_LokalSystem.m_nFirstId, 8u);
  // Takes the first three points in list order, 2, 3 and 4, and uses the first one as the origin
  // too. These ids exist and differ, so OK becomes available.
  dialog.SuggestFirstPoints();
  EXPECT_EQ(dialog.m_LokalSystem.m_nFirstId, 2u);
  EXPECT_EQ(dialog.m_LokalSystem.m_nSecondId, 3u);
  EXPECT_EQ(dialog.m_LokalSystem.m_nThirdId, 4u);
  EXPECT_EQ(dialog.m_LokalSystem.m_nOriginId, 2u);
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(start->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST(GlobalDialogs, FailedPointListHidesHighIdsAndChecksMark) {
  SmallDriver d;
  for (auto [id, status] : {std::pair{10000u, 1}, {9999u, 1}, {12u, 0}}) {
    auto* p = new VxPoint(id);
    p->Mark = static_cast<short>(status);
    if (status == 0) p->SetFlag(VxCoordFlagAkkzept);
    d.gui.GetRejectedPointList().Add(p);
  }
  CDlgGlobalInvalidCoo dialog(&d.gui);
  // Point 10000 is in the driver's list but gets no row, so the three points give two rows.
  EXPECT_EQ(dialog.List()->GetItemCount(), 2);
  auto* all = dialog.findChild<QCheckBox*>(QStringLiteral("4003"));
  all->click();
  all->click();  // unticked: the driver's marks on status 0 go too
  EXPECT_FALSE(d.gui.GetRejectedPointList().Find(12)->IsFlagSet(VxCoordFlagAkkzept));
}

// A result of three image residuals (dx −0.005, 0.002, −0.001 mm) at a
// precision of 0.001 mm: a display threshold of 2 µm.
struct ResultDriver : SmallDriver {
  // The base class is built first, so the driver already exists when this body fills its result.
  // The folder is ready as well, since members are initialised before the body runs.
  ResultDriver() {
    VxBundleAdjustResult& r = gui.GetResult();
    r.m_dSigma0 = 0.001;
    r.m_dSigma0Photos = 0.0012;
    // In micrometres these are 5, 2 and 1. At a threshold of 2.0 the first two are displayed and
    // the third, id 3, is held back.
    const double dx[3] = {-0.005, 0.002, -0.001};
    for (int i = 0; i < 3; ++i) {
      auto* p = new VxPoint(static_cast<unsigned>(i + 1));
      p->PhotoId = 1;
      p->Dx = dx[i];
      r.m_ImageObservations.Add(p);
    }
    // The CSV file is placed beside the project file, so this name sends block.csv into the
    // temporary folder, which is removed together with this object.
    project.SetProjectFilename((folder.path() + "/block.pro").toUtf8().constData());
  }
  QTemporaryDir folder;
};

TEST(GlobalDialogs, ResultDialogFiltersDeletesAndStepsTheThreshold) {
  ResultDriver d;
  CDlgGlobalResult dialog(&d.gui);
  EXPECT_DOUBLE_EQ(GetDisplayThreshold(), 2.0);
  EXPECT_DOUBLE_EQ(dialog.GetPixelSize(), 1.0) << "no oriented photo";
  auto* imos = dialog.findChild<CCoordListCtrl*>(QStringLiteral("4309"));
  ASSERT_NE(imos, nullptr);
  EXPECT_EQ(imos->GetItemCount(), 2);
  EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("4165"))->text().startsWith(QStringLiteral("2.0µm")));
  // Without calibration: no CSV file, the camera button greyed.
  EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("4118"))->isEnabled());
  EXPECT_FALSE(QFile::exists(d.folder.path() + "/block.csv"));
  // Nothing has notified yet: deleting the selection is off.
  EXPECT_EQ(dialog.m_nFocus, 0);
  EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("4286"))->isEnabled());
  // This button deletes what the list displays. Ids 1 and 2 go, while id 3, hidden by the
  // threshold, stays in the result.
  dialog.findChild<QPushButton*>(QStringLiteral("4055"))->click();
  VxPointList& list = d.gui.GetResult().m_ImageObservations;
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.First()->GetId(), 3u);
  auto* down = dialog.findChild<QAbstractButton*>(QStringLiteral("4219.down"));
  // Four steps of 0.5 would already bring 2.0 down to zero; the two further clicks check that it
  // stays there. At zero the remaining residual of 1 µm comes into view.
  for (int i = 0; i < 6; ++i) down->click();
  EXPECT_DOUBLE_EQ(GetDisplayThreshold(), 0.0);
  EXPECT_EQ(imos->GetItemCount(), 1);
  // Selecting the measurement makes the image list the focus; deleting
  // takes it.
  imos->SelectLine(0, true);
  EXPECT_EQ(dialog.m_nFocus, 3);
  EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("4286"))->isEnabled());
  dialog.findChild<QPushButton*>(QStringLiteral("4286"))->click();
  EXPECT_EQ(list.Count(), 0);
}

TEST(GlobalDialogs, CalibratingResultWritesTheClipboardLineToTheCsvFile) {
  ResultDriver d;
  // For the result to count as calibrating, the camera is put into the project's list, its id is
  // chosen and the calibrated camera is marked valid. All of it happens before the dialog opens,
  // because the constructor writes the CSV line.
  d.gui.GetOrientProject()->GetCameraList()->Add(new VxCamera(4, 24.0, 0, 0, 0, 0, 10.0, "Wide"));
  d.gui.SetCameraKalibId(4);
  d.gui.GetKalibCamera().SetValid(true);
  {
    CDlgGlobalResult first(&d.gui);
    EXPECT_TRUE(first.findChild<QPushButton*>(QStringLiteral("4118"))->isEnabled());
  }
  CDlgGlobalResult second(&d.gui);  // every opening adds a line
  QFile file(d.folder.path() + "/block.csv");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  ASSERT_TRUE(text.startsWith(QLatin1Char('\n')));
  EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
  // The leading line feed is dropped before splitting, otherwise the list would start with an
  // empty entry. Two openings then give exactly two lines.
  const QStringList lines = text.mid(1).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  CDlgGlobalResultKamera camera(&d.gui);
  camera.CopyLine();
  const QString clip = QApplication::clipboard()->text();
  ASSERT_FALSE(clip.isEmpty());
  EXPECT_TRUE(clip.contains(QLatin1Char('\t')));
  // The clipboard text is separated by tabs and the file by semicolons. Converting one must give
  // the other, which keeps both outputs on the same columns.
  EXPECT_EQ(CsvLine(clip), lines[1]);
}

TEST(GlobalDialogs, PhotoSelectionCalibrationAndOk) {
  SmallDriver d;
  d.gui.GetOrientProject()->GetCameraList()->Add(new VxCamera(4, 24.0, 0, 0, 0, 0, 10.0, "Wide"));
  d.gui.SetFlagDlgAob(1);
  CDlgGlobalSelectPhoto dialog(&d.gui);
  auto* kalib = dialog.findChild<QCheckBox*>(QStringLiteral("4141"));
  auto* c = dialog.findChild<QCheckBox*>(QStringLiteral("4140"));
  auto* box = dialog.findChild<QComboBox*>(QStringLiteral("4306"));
  ASSERT_TRUE(kalib && c && box);
  EXPECT_TRUE(kalib->isEnabled());
  EXPECT_FALSE(c->isEnabled());
  ASSERT_GE(box->count(), 1);
  box->setCurrentIndex(0);
  // Changing the index in code does not emit activated, which Qt sends for a choice by the user.
  // It is sent by hand so that the dialog reacts by ticking the calibration switch.
  emit box->activated(0);
  EXPECT_TRUE(kalib->isChecked());
  EXPECT_TRUE(c->isEnabled());
  kalib->click();  // unticked: OK sets no calibration although a camera is chosen
  dialog.accept();
  EXPECT_EQ(d.gui.GetCameraKalibId(), 0);
  EXPECT_EQ(d.gui.GetFlagDlgAob(), 1) << "the datum is open: the flag stays";
}

TEST(GlobalDialogs, EnoughControlDisablesTheLocalSystemAndClearsTheObservationFlag) {
  SmallDriver d;
  VxPointList control;
  for (unsigned id : {1u, 2u, 3u}) control.Add(new VxPoint(id, id, 0, 0, 7));
  // The control points have to be handed over before the dialog is created. The checks below
  // follow without a click or an accept(), so the constructor itself clears the flag and sets the
  // controls.
  d.gui.CollectPPoints(&control);
  d.gui.SetFlagDlgAob(1);
  CDlgGlobalSelectPhoto dialog(&d.gui);
  EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("4142"))->isEnabled());
  EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("4138"))->isChecked());
  EXPECT_EQ(d.gui.GetFlagDlgAob(), 0);
  // Without a camera nothing of the calibration is enabled.
  EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("4141"))->isEnabled());
}

TEST(GlobalResultRules, ChosenMeasurementGoesToThePhotoWindowAndMagnifier) {
  using namespace measure_test;
  QTemporaryDir folder;
  const QString image = folder.path() + "/p5.jpg";
  {
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file just has to exist; its single byte is not an image. The recording doubles note the
    // calls instead of showing a picture.
    file.write("x");
  }
  VxProject user;
  auto* photo = new VxPhoto(5, String(image.toUtf8().constData()));
  photo->SetPhototype(Digital);
  photo->AddImoFast(VxPoint(3, 1.5, -2.0), NoBikoConversion);
  user.GetPhotoList()->Add(photo);
  CallLog calls, devices;
  RecordingMeasure measure(&calls);
  auto* screen = new ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
  measure.SetProject(&user);
  VxPoint residual(3);
  residual.SetPhotoId(5);
  // Passed by reference as a memory between calls: the first call draws the symbols and sets it,
  // the second finds it set and goes straight to showing the point.
  bool symbols = false;
  EXPECT_TRUE(ShowResultMeasurement(&measure, &user, residual, symbols));
  EXPECT_TRUE(symbols);
  EXPECT_TRUE(ShowResultMeasurement(&measure, &user, residual, symbols));
  EXPECT_EQ(measure.Count("AddImoAsDrawItemSymbol"), 1) << "the symbols once per dialog";
  EXPECT_EQ(std::count(devices.begin(), devices.end(), "20:show 5"), 2);
  ASSERT_EQ(screen->commands.size(), 2u);
  EXPECT_EQ(screen->commands[0].m_nPhotoId, 5u);
  EXPECT_EQ(screen->commands[0].m_nKind, 2);
  EXPECT_EQ(screen->commands[0].m_Point.GetId(), 3u);
  // The residual carries no coordinates, just the point id and the photo id. The 1.5 shows that
  // the position was looked up in the photo's own measurement of point 3.
  EXPECT_DOUBLE_EQ(screen->commands[0].m_Point.X, 1.5);
  // Without its image file, or an analog photo: nothing.
  QFile::remove(image);
  EXPECT_FALSE(ShowResultMeasurement(&measure, &user, residual, symbols));
  EXPECT_EQ(screen->commands.size(), 2u);
  EXPECT_FALSE(ShowResultMeasurement(nullptr, &user, residual, symbols));
  measure.SetProject(nullptr);
}

TEST(GlobalDialogs, GivenValuesThatAreNoNumbersKeepThePhotoSelection) {
  VxScriptedPrompts prompts;
  SmallDriver d;
  CDlgGlobalSelectPhoto dialog(&d.gui);
  // The start value -1 differs from both Rejected (0) and Accepted (1), so finding it again proves
  // that the dialog was not closed in either way.
  dialog.setResult(-1);
  dialog.findChild<QLineEdit*>(QStringLiteral("4164"))->setText(QStringLiteral("0,5 mm"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), -1);
  EXPECT_EQ(prompts.Take(), QStringList({QStringLiteral("Bitte geben Sie eine Zahl ein.")}));
  dialog.findChild<QLineEdit*>(QStringLiteral("4164"))->setText(QStringLiteral("0,5"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Take() also empties the record, so this looks at the second attempt alone.
  EXPECT_TRUE(prompts.Take().isEmpty());
}

TEST(GlobalDialogs, LongPhotoPathsLeaveTheCameraColumnsInSight) {
  SmallDriver d;
  // A folder name of 180 characters makes the path far wider than the list, which would push the
  // camera columns out of view if the column followed its content.
  const std::string folder(180, 'f');
  for (unsigned id : {1u, 2u})
    d.gui.GetOrientPhotos()->Add(new VxPhoto(id, String(("/" + folder + "/photo.jpg").c_str())));
  CDlgGlobalSelectPhoto dialog(&d.gui);
  // The widths are meaningful once the window is laid out, so it is shown and its events are
  // processed before the path column is fitted.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::processEvents();
  dialog.FitPathColumn();
  auto* list = dialog.findChild<CListCtrlEx*>(QStringLiteral("4307"));
  ASSERT_NE(list, nullptr);
  // Up to the camera name (columns 0 … 4) in sight.
  int shown = 0;
  for (int i = 0; i < 5; ++i) shown += list->header()->sectionSize(i);
  EXPECT_LE(shown, list->viewport()->width());
  // The lower bound belongs to the rule: the path column gives way to the camera columns, but not
  // below 160 pixels.
  EXPECT_GE(list->header()->sectionSize(2), 160);
}

// The camera result's photo control draws the image format of the
// calibrated camera's first photo.
TEST(CtxGlobalDialogs, CameraResultDrawsTheImageFormat) {
  SmallDriver d;
  auto* photo = new VxPhoto(1, String("c1.jpg"));
  photo->SetBikoRegion(VxRegion(-12, -9, 12, 9));
  VxCamera camera;
  camera.SetId(4);
  photo->SetCamera(camera);
  d.gui.GetOrientPhotos()->Add(photo);
  d.gui.SetCameraKalibId(4);
  for (unsigned id : {1u, 2u, 3u}) {
    // The x values are -5, 0 and 5 at y = 4, all inside the format of 24 by 18. None lies at (0,
    // 0), the spot sampled below for the colour of the empty format.
    auto* o = new VxPoint(id, -10.0 + 5 * id, 4.0, 0.0);
    o->SetPhotoId(1);
    d.gui.GetResult().m_ImageObservations.Add(o);
  }
  CDlgGlobalResultKamera dialog(&d.gui);
  EXPECT_EQ(const_cast<VxPhoto&>(dialog.Quality().m_Photo).GetImoList()->Count(), 3);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::processEvents();
  CGLPhotoCtrl* ctrl = dialog.PhotoCtrl();
  ASSERT_EQ(ctrl->objectName(), QStringLiteral("4048"));
  ctrl->repaint();
  QApplication::processEvents();
  const QImage frame = ctrl->GlFrameImage();
  ASSERT_FALSE(frame.isNull());
  // The centre of the frame must be light in all three channels and the corner dark, so the format
  // is seen as a bright area that does not fill the control.
  const QColor middle(frame.pixel(frame.width() / 2, frame.height() / 2));
  EXPECT_GT(std::min({middle.red(), middle.green(), middle.blue()}), 200) << middle.name().toStdString();
  const QColor corner(frame.pixel(1, 1));
  EXPECT_LT(std::max({corner.red(), corner.green(), corner.blue()}), 80) << corner.name().toStdString();
}

// ---- whole runs through the entry

std::string CopySample(const QString& folder) {
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block-noisy");
  // The sample is copied so that a run reads and writes in the temporary folder and the source
  // tree stays unchanged. A failed copy is not reported here; it shows up when the project is
  // read.
  for (const QString& name : QDir(source).entryList(QDir::Files)) QFile::copy(source + "/" + name, folder + "/" + name);
  return (folder + "/small-block-noisy.pro").toStdString();
}

struct SampleRun {
  SampleRun() {
    // The default runner is set on the class, so it reaches the driver that RunGlobalOrientation
    // creates for itself. It must be in place before the run starts.
    VXBundleAdjustGUI::SetDefaultEngineRunner(MakeKloaderEngineRunner());
    EXPECT_GT(project.Read(CopySample(folder.path()).c_str()), 0);
    // Stores copies by id and not pointers, because the run may change or reorder the project's
    // own points and the old coordinates are needed for comparison.
    for (VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) before[p->GetId()] = *p;
  }
  QTemporaryDir folder;
  VxProject project;
  std::map<unsigned, VxPoint> before;
};

// Maps a dialog's class name to its turns, and a turn to the buttons pressed in order. The photo
// selection gets 4274 first and then OK. The result dialog is left out on purpose, as the tests
// add their own answer for it.
const std::map<QString, std::vector<std::vector<QString>>> kSetup = {
    {"CDlgGlobalSelectPhoto", {{"4274", "1"}}},
    {"CDlgGlobalInvalidCoo", {{"1"}}},
    {"CDlgGlobalDefineLokalSystem", {{"1"}}},
    {"CDlgGlobalDefAob", {{"1"}}},
};

TEST(GlobalOrientationRun, AcceptTakesSortedPointsIntoTheProject) {
  VxCaptureLog log;
  VxScriptedPrompts prompts;
  SampleRun run;
  auto script = kSetup;
  script["CDlgGlobalResult"] = {{"1"}};
  // Has to exist before the run: the modal dialogs block this function, and the script's timer
  // answers them from within their event loops.
  DialogScript answers(script);
  ASSERT_TRUE(RunGlobalOrientation(&run.project));
  EXPECT_EQ(answers.seen.front(), QStringLiteral("CDlgGlobalSelectPhoto"));
  EXPECT_EQ(answers.seen.back(), QStringLiteral("CDlgGlobalResult"));
  unsigned previous = 0;
  int moved = 0;
  for (VxPoint* p = run.project.GetCooList()->First(); p; p = p->Next()) {
    EXPECT_GE(p->GetId(), previous);
    previous = p->GetId();
    auto it = run.before.find(p->GetId());
    // A point counts as moved if it is new or its X differs by more than 1e-9. One such point is
    // enough to show that the result was taken over.
    moved += it == run.before.end() || std::fabs(it->second.X - p->X) > 1e-9;
  }
  EXPECT_GT(moved, 0);
}

TEST(GlobalOrientationRun, RecomputeRunsASecondPass) {
  VxCaptureLog log;
  VxScriptedPrompts prompts;
  SampleRun run;
  auto script = kSetup;
  // Two turns: the first result dialog is answered with recompute, the second with OK. With a
  // single turn the same answer would repeat and the run would not end.
  script["CDlgGlobalResult"] = {{"4298"}, {"1"}};
  bool recomputeEnabled = false;
  DialogScript answers(script);
  // The hook runs before the script presses anything, so it sees the button as the user would.
  // This matters because click() on a disabled button does nothing, and the second dialog would
  // then not appear.
  answers.onResult = [&](QWidget* w) {
    if (auto* b = w->findChild<QPushButton*>(QStringLiteral("4298")); b && b->isEnabled()) recomputeEnabled = true;
  };
  ASSERT_TRUE(RunGlobalOrientation(&run.project));
  ASSERT_TRUE(recomputeEnabled);
  EXPECT_EQ(std::count(answers.seen.begin(), answers.seen.end(), QStringLiteral("CDlgGlobalResult")), 2);
}

TEST(GlobalOrientationRun, CancelInTheResultLeavesTheProject) {
  VxCaptureLog log;
  VxScriptedPrompts prompts;
  SampleRun run;
  auto script = kSetup;
  script["CDlgGlobalResult"] = {{"2"}};
  DialogScript answers(script);
  std::map<unsigned, VxPoint> photos;
  // The orientations are saved before the run, since cancelling has to leave the photos as
  // untouched as the points.
  for (VxPhoto* p = run.project.GetPhotoList()->First(); p; p = p->Next()) p->GetAOR(&photos[p->GetId()], true);
  EXPECT_FALSE(RunGlobalOrientation(&run.project));
  EXPECT_EQ(answers.seen.back(), QStringLiteral("CDlgGlobalResult"));
  for (VxPoint* p = run.project.GetCooList()->First(); p; p = p->Next()) {
    auto it = run.before.find(p->GetId());
    // Stops the test if a point has appeared that was not there before; the next lines would
    // otherwise read through the end iterator.
    ASSERT_NE(it, run.before.end());
    EXPECT_DOUBLE_EQ(it->second.X, p->X);
    EXPECT_DOUBLE_EQ(it->second.Z, p->Z);
  }
  for (VxPhoto* p = run.project.GetPhotoList()->First(); p; p = p->Next()) {
    VxPoint now;
    p->GetAOR(&now, true);
    EXPECT_DOUBLE_EQ(photos[p->GetId()].X, now.X);
    EXPECT_DOUBLE_EQ(photos[p->GetId()].Dx, now.Dx);
  }
}

}  // namespace
