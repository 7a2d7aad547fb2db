// The regions-of-interest dialog: its rules as tables (complete regions,
// reordering, nudging, regions around ellipses at 1.4 and 1.6 pixels) and
// the dialog with fake measuring services (two corners make a region, the
// rubber band follows an open region, nudging by the arrow buttons, the
// regions shown while open and kept after closing), and measuring through
// the measuring context's control stack.

#include "compute/project/VxProject.h"
#include "compute/rectify/VxDigitizer.h"
#include "compute/rectify/VxMeasure.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CDlgDefineRegionOfInterest.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/VxRegionOfInterestRules.h"
#include "gui/images/overlays/VxAttributeImageRubberband.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "imaging/overlays/VxAttributeRegionsOfInterest.h"
#include "mfcutil/coordlist/CCoordListCtrlBase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The region dialog is tested in three layers: its rules as plain functions on points, the dialog
// over fake services that record its calls, and the dialog with the default services on real
// photos and a real measuring context. A region is a VxPoint with one corner in X, Y and the
// opposite one in Dx, Dy; while Dx and Dy are both zero the second corner is still to come. A
// measured corner goes into the photo's region list first, then the dialog is told which photo
// changed and updates its chooser, list and rubber band. There is one dialog at a time, so each
// dialog test closes it before its photos go away.
VxPoint Region(double x, double y, double dx, double dy) {
  VxPoint r(1, x, y, 0);
  r.Dx = dx;
  r.Dy = dy;
  return r;
}

TEST(RegionRules, CompleteReorderAndNudge) {
  // One non-zero value in Dx or Dy is enough to make a region complete.
  EXPECT_TRUE(VxIsRegionComplete(Region(1, 1, 5, 0)));
  EXPECT_FALSE(VxIsRegionComplete(Region(1, 1, 0, 0)));

  // Reordering swaps the corners so that the first one holds the larger X and Y: (0, 0)-(10, 20)
  // becomes (10, 20)-(0, 0).
  VxPoint r = Region(0, 0, 10, 20);
  VxNormaliseRegion(r);
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 20);
  EXPECT_EQ(r.Dx, 0);
  EXPECT_EQ(r.Dy, 0);

  // Each row gives the whole region after one nudge, so a change to a coordinate that should stay
  // put is caught too. Up adds to Y and right adds to X: FirstYUp turns 20 into 20.02.
  struct Case {
    VxRegionNudge nudge;
    double x, y, dx, dy;
  } const cases[] = {
      {VxRegionNudge::FirstYUp, 10, 20.02, 0, 0},     {VxRegionNudge::FirstYDown, 10, 19.98, 0, 0},
      {VxRegionNudge::FirstXLeft, 9.98, 20, 0, 0},    {VxRegionNudge::FirstXRight, 10.02, 20, 0, 0},
      {VxRegionNudge::SecondXLeft, 10, 20, -0.02, 0}, {VxRegionNudge::SecondXRight, 10, 20, 0.02, 0},
      {VxRegionNudge::SecondYUp, 10, 20, 0, 0.02},    {VxRegionNudge::SecondYDown, 10, 20, 0, -0.02},
  };
  for (const Case& c : cases) {
    VxPoint moved = Region(0, 0, 10, 20);  // reordered first
    // The step is a number of pixels times the pixel size, here 2 · 0.01 = 0.02.
    VxNudgeRegion(moved, c.nudge, 2 * 0.01);
    EXPECT_DOUBLE_EQ(moved.X, c.x);
    EXPECT_DOUBLE_EQ(moved.Y, c.y);
    EXPECT_DOUBLE_EQ(moved.Dx, c.dx);
    EXPECT_DOUBLE_EQ(moved.Dy, c.dy);
  }
}

TEST(RegionRules, RegionsAroundEllipsesHitWithin1_5Pixels) {
  VxPointList ellipses;
  VxPoint near(7, 100, 100, 0);
  near.Dx = 10;  // axes
  near.Dy = 20;
  ellipses.Add(near);
  VxPoint far(8, 300, 300, 0);
  ellipses.Add(far);
  VxPointList measurements;
  // This point lies 1.4 from the first ellipse and counts as a hit; the next one lies 1.6 from the
  // second and does not, which leaves one region.
  measurements.Add(VxPoint(1, 101.4, 100, 0));
  measurements.Add(VxPoint(2, 300, 301.6, 0));
  VxPointList regions;
  EXPECT_EQ(VxRegionsAroundEllipses(ellipses, measurements, regions), 1);
  ASSERT_EQ(regions.Count(), 1);
  const VxPoint* r = regions.First();
  // The ellipse has number 7 and the measurement number 1: they are matched by position, and the
  // region takes the ellipse's number.
  EXPECT_EQ(r->GetId(), 7u);
  // The larger axis, 20, sets both directions, so the region is a square from 100 - 12 = 88 to 100
  // + 12 = 112 although the other axis is only 10.
  EXPECT_DOUBLE_EQ(r->X, 88);  // half side 0.6 · 20
  EXPECT_DOUBLE_EQ(r->Y, 88);
  EXPECT_DOUBLE_EQ(r->Dx, 112);
  EXPECT_DOUBLE_EQ(r->Dy, 112);
  VxPointList none;
  EXPECT_EQ(VxRegionsAroundEllipses(VxPointList(), measurements, none), 0);
}

// Fake services: they record what the dialog asks for.
struct FakeMeasuring {
  std::set<const VxPhoto*> shown;
  int started = 0, stopped = 0, removed = 0;
  std::vector<std::pair<double, double>> bands;
  // The dialog's callback is kept so that a test can call it in place of the measure control.
  std::function<void(VxPhoto*)> measure;
  VxPointList ellipses;

  // The lambdas capture this object, so it must outlive their use as services. It has to run
  // before a dialog is opened, since opening already starts measuring and shows the regions.
  void Install() {
    VxRegionDialogServices s;
    s.startMeasuring = [this](std::function<void(VxPhoto*)> f) {
      ++started;
      measure = std::move(f);
    };
    s.stopMeasuring = [this] {
      ++stopped;
      measure = nullptr;
    };
    s.showRegions = [this](VxPhoto* p) { shown.insert(p); };
    s.hideRegions = [this](VxPhoto* p) { shown.erase(p); };
    s.removeRubberBand = [this](VxPhoto*) { ++removed; };
    s.startRubberBand = [this](VxPhoto*, double x, double y) { bands.emplace_back(x, y); };
    // Hands out the address of the member, so ellipses added after Install are still found.
    s.ellipsesOf = [this](VxPhoto*) { return &ellipses; };
    VxSetRegionDialogServices(std::move(s));
  }
  // The services are shared by all dialogs; putting the defaults back leaves no lambda pointing to
  // a destroyed fake, and the tests further down rely on the defaults.
  ~FakeMeasuring() { VxSetRegionDialogServices(VxDefaultRegionDialogServices()); }
};

class RegionDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    for (unsigned id = 1; id <= 3; ++id) {
      auto* photo = new VxPhoto(id, ("/p/" + std::to_string(id) + ".jpg").c_str());
      photo->GetReseauMainTrafo().SetIdent();
      m_Photos.Add(photo);
    }
    m_Fake.Install();
  }
  // Runs before the fixture's members are destroyed, so the dialog closes while its photos and the
  // fake still exist.
  void TearDown() override { CloseDefineRegionOfInterestDialog(); }
  VxPhotoList m_Photos;
  FakeMeasuring m_Fake;
};

TEST_F(RegionDialog, MeasuringTwoCornersMakesARegionAndNudgingMovesIt) {
  CDlgDefineRegionOfInterest* dialog = CDlgDefineRegionOfInterest::GetInstance(&m_Photos);
  EXPECT_EQ(CDlgDefineRegionOfInterest::GetInstance(&m_Photos), dialog);  // one at a time
  // Still 1 after the second GetInstance: getting the open dialog again does not start measuring
  // again.
  EXPECT_EQ(m_Fake.started, 1);
  EXPECT_EQ(m_Fake.shown.size(), 3u);
  EXPECT_EQ(dialog->GetCurrentPhoto(), m_Photos.First());
  EXPECT_EQ(dialog->GetRegionList()->GetColumnCount(), 5);
  EXPECT_EQ(dialog->GetRegionList()->model()->headerData(1, Qt::Horizontal).toString(), "X [mm]");

  // The measure control appends the first corner, then completes it; on
  // another photo the dialog follows.
  VxPhoto* second = m_Photos.Find(2);
  VxPointList* regions = second->GetRegionsOfInterest();
  regions->Add(Region(5, 6, 0, 0));
  m_Fake.measure(second);
  EXPECT_EQ(dialog->GetCurrentPhoto(), second);
  EXPECT_EQ(dialog->GetChooser()->GetSelPhotoId(), 2u);
  ASSERT_EQ(m_Fake.bands.size(), 1u);
  EXPECT_EQ(m_Fake.bands[0], std::make_pair(5.0, 6.0));
  regions->Last()->Dx = 1;
  regions->Last()->Dy = 2;
  // Writing Dx and Dy through the pointer tells nobody, so the list has to announce the change
  // itself.
  regions->NotifyChanged(regions->Last(), nullptr);
  m_Fake.measure(second);
  EXPECT_EQ(m_Fake.bands.size(), 1u);  // complete: no new band
  ASSERT_EQ(dialog->GetRegionList()->GetItemCount(), 1);

  // Nudging needs a selected region.
  dialog->GetStepEdit()->setText(QStringLiteral("2.0 Pixel"));
  // With no line selected the click must leave X at 5.
  dialog->GetArrowButton(VxRegionNudge::FirstXRight)->click();
  EXPECT_EQ(regions->First()->X, 5);
  dialog->GetRegionList()->SelectLine(0, true);
  dialog->GetArrowButton(VxRegionNudge::FirstXRight)->click();
  // The region (5, 6)-(1, 2) already has its larger corner first, so reordering changes nothing
  // and only the step of two pixels is added to X.
  EXPECT_DOUBLE_EQ(regions->First()->X, 5 + 2 * second->GetPixelSize());
  EXPECT_EQ(dialog->GetStep(), 2.0);
}

TEST_F(RegionDialog, GeneratesFromEllipsesAndKeepsRegionsAfterClosing) {
  CDlgDefineRegionOfInterest* dialog = CDlgDefineRegionOfInterest::GetInstance(&m_Photos);
  VxPhoto* photo = m_Photos.First();
  dialog->GetGenerateButton()->click();  // no measurements: nothing
  EXPECT_EQ(photo->GetRegionsOfInterest()->Count(), 0);

  VxPoint ellipse(11, 0, 0, 0);
  ellipse.Dx = ellipse.Dy = 5;
  VxPoint measurement(11, 0, 0, 0);
  // Ellipses are kept in pixels, while the measurement is stored unconverted. Converting the
  // ellipse's centre from (0, 0) makes both describe the same place, so they match.
  photo->ConvertBiko(&ellipse, BikoToPixel);
  m_Fake.ellipses.Add(ellipse);
  photo->AddImo(measurement, NoBikoConversion);
  dialog->GetGenerateButton()->click();
  ASSERT_EQ(photo->GetRegionsOfInterest()->Count(), 1);
  EXPECT_EQ(dialog->GetRegionList()->GetItemCount(), 1);

  CloseDefineRegionOfInterestDialog();
  // Gives work that closing left to the event loop the chance to run before the checks.
  QApplication::processEvents();
  EXPECT_EQ(CDlgDefineRegionOfInterest::Current(), nullptr);
  EXPECT_TRUE(m_Fake.shown.empty());
  EXPECT_EQ(m_Fake.stopped, 1);
  // The regions belong to the photo; closing takes away only their display.
  EXPECT_EQ(photo->GetRegionsOfInterest()->Count(), 1);
}

// A screen device that sends the pixel positions it is given.
class ClickingDigitizer : public VxDigitizer {
 public:
  explicit ClickingDigitizer(VxVirtualDigitizer* owner) : VxDigitizer(owner, CapsScreen) {}
  void Click(unsigned photoId, double x, double y) {
    VxPoint pixel(0, x, y, 0);
    // The photo number travels inside the point; it is what tells the measuring side which photo
    // was clicked.
    pixel.SetPhotoId(photoId);
    Send2D(pixel, 0);
  }
};

// The default services over a real measuring context: a plain device sends
// pixel positions as the image view's digitizer does.
TEST(RegionDialogMeasuring, TwoCornersMeasuredMakeARegionWhileTheControlIsPushed) {
  VxProject project;
  for (unsigned id = 1; id <= 2; ++id) {
    VxPhoto photo(id);
    photo.GetReseauMainTrafo().SetIdent();
    photo.SetActiveFlag(0);
    // All the clicks below lie inside this 100 × 80 region.
    photo.SetDigiRegion(VxRegion(0, 0, 100, 80));
    project.AddPhoto(photo);
  }
  VxMeasure measure(&project);
  measure.SetProject(&project);
  auto* device = new ClickingDigitizer(&measure);  // owned by the context
  // Switched off first, so that finding it enabled below shows that opening the dialog did it.
  measure.DisableDigitizer();
  const eVxMeasureMode before = measure.GetMode();
  auto send = [device](unsigned photoId, double x, double y) { device->Click(photoId, x, y); };

  CDlgDefineRegionOfInterest* dialog = CDlgDefineRegionOfInterest::GetInstance(measure.GetPhotoList());
  EXPECT_EQ(measure.GetMode(), MeasModeRegionOfInterest);
  EXPECT_TRUE(measure.IsDigitizerEnabled());
  VxPhoto* second = project.GetPhotoList()->Find(2);
  for (VxPhoto* p = project.GetPhotoList()->First(); p; p = p->Next())
    EXPECT_NE(FindAttributeRegionsOfInterest(p), nullptr);

  // First corner: a new open region, the dialog follows the photo and a
  // rubber band starts at the corner.
  send(2, 10, 20);
  const VxPointList* regions = second->GetRegionsOfInterest();
  ASSERT_EQ(regions->Count(), 1);
  // Clicks arrive in pixels but regions are stored in converted coordinates, so the expected
  // corner takes the same conversion.
  VxPoint first(0, 10, 20, 0);
  second->ConvertBiko(&first, PixelToBiko);
  EXPECT_DOUBLE_EQ(regions->Last()->X, first.X);
  EXPECT_DOUBLE_EQ(regions->Last()->Y, first.Y);
  EXPECT_FALSE(VxIsRegionComplete(*regions->Last()));
  EXPECT_EQ(dialog->GetCurrentPhoto(), second);
  EXPECT_EQ(dialog->GetRegionList()->GetItemCount(), 1);
  const VxAttributeImageRubberband* band = VxAttributeImageRubberband::Find(second);
  ASSERT_NE(band, nullptr);
  EXPECT_FALSE(band->CanRemove());

  // Second corner completes it; a third starts the next region.
  send(2, 40, 60);
  // Still one region: the second click filled Dx and Dy of the open one instead of adding another.
  ASSERT_EQ(regions->Count(), 1);
  VxPoint other(0, 40, 60, 0);
  second->ConvertBiko(&other, PixelToBiko);
  EXPECT_DOUBLE_EQ(regions->Last()->Dx, other.X);
  EXPECT_DOUBLE_EQ(regions->Last()->Dy, other.Y);
  EXPECT_TRUE(VxIsRegionComplete(*regions->Last()));
  send(2, 50, 50);
  EXPECT_EQ(regions->Count(), 2);
  EXPECT_EQ(dialog->GetRegionList()->GetItemCount(), 2);

  // Closing pops the dialog's control: the task below measures again.
  CloseDefineRegionOfInterestDialog();
  QApplication::processEvents();
  EXPECT_EQ(measure.GetMode(), before);
  for (VxPhoto* p = project.GetPhotoList()->First(); p; p = p->Next())
    EXPECT_EQ(FindAttributeRegionsOfInterest(p), nullptr);
  // The click now goes to the control that was active before the dialog, so the count stays at 2,
  // the unfinished third-click region included.
  send(2, 70, 70);
  EXPECT_EQ(regions->Count(), 2);
}

TEST(RegionDialogOverlays, RegionsShownWhileOpenRubberBandAndEllipses) {
  VxPhotoList photos;
  for (unsigned id = 1; id <= 2; ++id) {
    auto* photo = new VxPhoto(id);
    photo->GetReseauMainTrafo().SetIdent();
    photos.Add(photo);
  }
  VxPhoto* photo = photos.First();
  auto* hough = VxAttributeHoughElements::FindOrCreate(photo);
  VxPoint ellipse(4, 0, 0, 0);
  ellipse.Dx = ellipse.Dy = 5;
  photo->ConvertBiko(&ellipse, BikoToPixel);
  // The default services take the ellipses from this overlay's unidentified list, which the fake
  // replaced in the tests above.
  hough->GetUnidentified().Add(ellipse);
  photo->AddImo(VxPoint(4, 0, 0, 0), NoBikoConversion);

  CDlgDefineRegionOfInterest* dialog = CDlgDefineRegionOfInterest::GetInstance(&photos);
  for (VxPhoto* p = photos.First(); p; p = p->Next()) EXPECT_NE(FindAttributeRegionsOfInterest(p), nullptr);
  dialog->GetGenerateButton()->click();
  EXPECT_EQ(photo->GetRegionsOfInterest()->Count(), 1);

  photo->GetRegionsOfInterest()->Add(Region(7, 8, 0, 0));  // a first corner
  // Called directly, since no measuring context is there to report the corner.
  dialog->OnMeasurement(photo);
  const VxAttributeImageRubberband* band = VxAttributeImageRubberband::Find(photo);
  ASSERT_NE(band, nullptr);
  EXPECT_FALSE(band->CanRemove());

  CloseDefineRegionOfInterestDialog();
  QApplication::processEvents();
  for (VxPhoto* p = photos.First(); p; p = p->Next()) EXPECT_EQ(FindAttributeRegionsOfInterest(p), nullptr);
  // One generated region and one with only its first corner: closing does not discard the open
  // one.
  EXPECT_EQ(photo->GetRegionsOfInterest()->Count(), 2);
}

}  // namespace
