// The photo painter without a context: vector scales, the view of a photo,
// the picks of each mode, measured crosses, the vector limit and the
// observers.
#include <gtest/gtest.h>

#include <cmath>

#include "opengl/tests/GlPhotoTestSupport.h"

using gltest::PhotoScene;
using gltest::TestPhotoPainter;

// Runs the photo painter's preparation, picking and observer code directly and reads the results
// back from its members and from the points it marks. PhotoScene supplies a photo and a réseau
// list, while TestPhotoPainter takes picked names through m_SelectedIds and counts redraw requests
// in Redraws(). Picks and measured crosses are kept as bit 0x1 on the points themselves, so
// painters that share a scene also share that state. The réseau list has to be set before
// SetPhoto; when it comes later, LoadReseaufile finds the réseau afterwards.
TEST(PhotoPainter, ConstructionSwitchesNavigationOff) {
  TestPhotoPainter painter;
  const OpenGlEnable& e = painter.IsEnabled();
  EXPECT_EQ(e.m_Enable1 + e.m_EnableMouse + e.m_Enable3 + e.m_EnableViewStack + e.m_EnableZoomRotate + e.m_EnableViews,
            0);
  EXPECT_EQ(painter.m_Mode, GlPhotoPainter::ModeMeasurement);
}

TEST(PhotoPainter, VectorScales) {
  TestPhotoPainter painter;
  // Set by hand because GlPreRender, which otherwise derives it from the view, does not run here;
  // 3u is then 6.
  painter.m_CrossSize = 2.0;
  VxPointList points;
  points.Add(new VxPoint(1));
  points.Add(new VxPoint(2));
  // All residuals 0: both scales are 3u.
  painter.FindMaxVectorSize(points.First());
  EXPECT_EQ(painter.m_VectorScale, 6.0);
  EXPECT_EQ(painter.m_ReduVectorScale, 6.0);
  // The largest components on their own (signed): dx 0.3, dy 0.4.
  points.First()->Dx = 0.3;
  // The maximum is signed, so -1.0 loses to the other point's 0.4 although it is larger in size.
  points.First()->Dy = -1.0;
  // The two maxima come from different points: (0.3, 0.4) belongs to neither of them, and its
  // length 0.5 gives the scale 6 / 0.5 = 12.
  points.Last()->Dy = 0.4;
  // Feeds the second scale only, which also becomes 6 / 0.5 = 12.
  points.Last()->Redu1 = 0.5;
  painter.FindMaxVectorSize(points.First());
  EXPECT_DOUBLE_EQ(painter.m_MaxVector.X, 0.3);
  EXPECT_DOUBLE_EQ(painter.m_MaxVector.Y, 0.4);
  EXPECT_DOUBLE_EQ(painter.m_VectorScale, 6.0 / 0.5);
  EXPECT_DOUBLE_EQ(painter.m_ReduVectorScale, 6.0 / 0.5);
  // A null list counts as one without residuals: the scale goes back to 3u instead of staying at
  // 12.
  painter.FindMaxVectorSize(nullptr);
  EXPECT_EQ(painter.m_VectorScale, 6.0);
}

TEST(PhotoPainter, ViewPreparation) {
  struct Case {
    const char* name;
    bool reseau;
    bool photo;
    int rotation;
    double x0, y0, x1, y1;
    // Expected m_CrossSize; 1.0 stands for the value left unchanged when there is no réseau.
    double u;
  };
  // The réseau's 24 x 18 region enlarged by 1.5 % of 18 = 0.27 on every
  // side, u = 24.54 / 16; the photo's own region the same with u kept;
  // the 38 x 26 frame without both.
  const Case cases[] = {
      {"reseau", true, true, 0, -12.27, -9.27, 12.27, 9.27, 24.54 / 16.0},
      {"photo without reseau", false, true, 3, -12.27, -9.27, 12.27, 9.27, 1.0},
      {"nothing", false, false, 0, -19, -13, 19, 13, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoScene scene;
    scene.photo->SetRotation(c.rotation);
    TestPhotoPainter painter;
    if (c.reseau) painter.SetReseauList(&scene.reseaus);
    painter.SetPhoto(c.photo ? scene.photo.get() : nullptr);
    // Has to be set before GlPreRender, which works it into the view's scale.
    painter.m_ZoomFactor = 2.0;
    painter.GlPreRender(0);
    const VxBoundingBox3d& box = painter.GlGetBoundingBox();
    // The second row is turned by 270 degrees and still expects the unturned box, so the rotation
    // goes into the view and not into the bounds.
    EXPECT_NEAR(box.Xmin(), c.x0, 1e-12);
    EXPECT_NEAR(box.Ymin(), c.y0, 1e-12);
    EXPECT_NEAR(box.Xmax(), c.x1, 1e-12);
    EXPECT_NEAR(box.Ymax(), c.y1, 1e-12);
    EXPECT_NEAR(painter.m_CrossSize, c.u, 1e-12);
    EXPECT_NEAR(painter.m_MarkerSize, c.u / 5.0, 1e-12);
    EXPECT_EQ(painter.m_Prepared, 1);
    EXPECT_EQ(painter.AktView().IsPerspective(), 0);
    // The photo's rotation counts quarter turns: 3 becomes 270 degrees.
    EXPECT_EQ(painter.AktView().GlGetRotZ(), 90.0 * c.rotation);
    // Zoom-all, then the zoom factor.
    TestPhotoPainter plain;
    // The comparison painter needs the same list and photo, otherwise zoom-all would fit a
    // different box and the ratio of 2 would mean nothing.
    if (c.reseau) plain.SetReseauList(&scene.reseaus);
    plain.SetPhoto(c.photo ? scene.photo.get() : nullptr);
    plain.GlPreRender(0);
    EXPECT_DOUBLE_EQ(painter.AktView().GlGetScale(), 2.0 * plain.AktView().GlGetScale());
  }
  // An inactive photo without réseau gets the default frame too.
  PhotoScene scene;
  // A flag of 1 makes the photo count as inactive: the box ends at 19 instead of the 12.27 that
  // the photo's own region gives in the table.
  scene.photo->SetActiveFlag(1);
  TestPhotoPainter painter;
  painter.SetPhoto(scene.photo.get());
  painter.GlPreRender(0);
  EXPECT_EQ(painter.GlGetBoundingBox().Xmax(), 19.0);
}

TEST(PhotoPainter, PicksByMode) {
  struct Case {
    int mode;
    unsigned int name;
    int result;
    // What changed: -1 none, else the id of the point whose bit 0x1 is set.
    const char* list;  // "cross", "measure", "imo"
    // 0 together with an empty list means that no point may change.
    unsigned int id;
  };
  // Id 3 exists both as a cross and as a measurement, so the mode alone decides which one is
  // marked. The orientation mode looks only among the imo points and therefore ignores 3, and 99
  // is in neither list that mode 3 searches.
  const Case cases[] = {
      {GlPhotoPainter::ModeSelectOneCross, 3, 0, "", 0},     {GlPhotoPainter::ModeReseauEditor, 3, 0, "", 0},
      {GlPhotoPainter::ModeVxspPlaneDef, 3, 0, "", 0},       {GlPhotoPainter::ModeReseauMeasurement, 3, 1, "cross", 3},
      {GlPhotoPainter::ModeReseauMeasurement, 99, 0, "", 0}, {GlPhotoPainter::ModeOrientMeasurement, 32, 1, "imo", 32},
      {GlPhotoPainter::ModeOrientMeasurement, 3, 0, "", 0},  {GlPhotoPainter::ModeMeasurement, 3, 1, "measure", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each row needs a new scene, since a bit set by an earlier pick would stay on its point.
    PhotoScene scene;
    TestPhotoPainter painter;
    painter.SetReseauList(&scene.reseaus);
    painter.SetPhoto(scene.photo.get());
    painter.m_Mode = c.mode;
    // Two names are under the cursor; the lower one is taken as the pick.
    painter.m_SelectedIds = {c.name, c.name + 100};
    EXPECT_EQ(painter.GlOnSelect(), c.result);
    EXPECT_EQ(painter.m_LastPickedName, static_cast<int>(c.name));
    // One redraw is requested even when the pick changed nothing and the result is 0.
    EXPECT_EQ(painter.Redraws(), 1);
    // Copied into a string so that == below compares the text and not the pointers.
    const std::string list = c.list;
    // The three loops visit every point, so a bit set on a wrong point or in a wrong list fails as
    // well.
    for (const VxPoint* p = scene.Reseau()->GetCrossList().First(); p; p = p->Next())
      EXPECT_EQ(p->IsFlagSet(1) != 0, list == "cross" && p->GetId() == c.id);
    for (const VxPoint* p = scene.photo->FirstMeasure(); p; p = p->Next())
      EXPECT_EQ(p->IsFlagSet(1) != 0, list == "measure" && p->GetId() == c.id);
    for (const VxPoint* p = scene.photo->FirstImo(); p; p = p->Next())
      EXPECT_EQ(p->IsFlagSet(1) != 0, list == "imo" && p->GetId() == c.id);
  }
  // Mode 3 without a cross of that id toggles the measurement.
  PhotoScene scene;
  TestPhotoPainter painter;
  // Without a réseau list the painter has no crosses, so id 4 can only be found among the
  // measurements.
  painter.SetPhoto(scene.photo.get());
  painter.SetModeReseaumeasurement();
  painter.m_SelectedIds = {4};
  EXPECT_EQ(painter.GlOnSelect(), 1);
  EXPECT_TRUE(scene.photo->FindMeasure(4)->IsFlagSet(1));
}

TEST(PhotoPainter, ModeOneKeepsTheLastTwoPickedCrosses) {
  PhotoScene scene;
  TestPhotoPainter painter;
  painter.SetReseauList(&scene.reseaus);
  painter.SetPhoto(scene.photo.get());
  painter.SetModeSelectReseauCross();
  auto selected = [&] {
    std::vector<unsigned int> ids;
    for (const VxPoint* p = scene.Reseau()->GetCrossList().First(); p; p = p->Next())
      if (p->IsFlagSet(1)) ids.push_back(p->GetId());
    return ids;
  };
  // The selection goes {5}, {5, 9}, {9, 12}: the third pick drops the oldest.
  for (unsigned int pick : {5u, 9u, 12u}) {
    painter.m_SelectedIds = {pick};
    EXPECT_EQ(painter.GlOnSelect(), 1);
  }
  EXPECT_EQ(selected(), (std::vector<unsigned int>{9, 12}));
  // Without a previous pick, the first other selected cross counts as it.
  TestPhotoPainter fresh;
  fresh.SetReseauList(&scene.reseaus);
  fresh.SetPhoto(scene.photo.get());
  fresh.SetModeSelectReseauCross();
  // The new painter remembers no pick, but 9 and 12 are still marked in the shared scene. 9 comes
  // first and is kept as the previous pick, 12 is cleared.
  fresh.m_SelectedIds = {2};
  fresh.GlOnSelect();
  EXPECT_EQ(selected(), (std::vector<unsigned int>{2, 9}));
}

TEST(PhotoPainter, MeasuredCrossesInModeThree) {
  PhotoScene scene;
  TestPhotoPainter painter;
  painter.SetReseauList(&scene.reseaus);
  painter.SetPhoto(scene.photo.get());
  painter.SetModeReseaumeasurement();
  VxPointList& crosses = scene.Reseau()->GetCrossList();
  // Marks the crosses whose id has a measurement: the photo has one for 6 and none for 7.
  painter.UpdateMeasuredCrosses();
  EXPECT_TRUE(crosses.Find(6u)->IsFlagSet(1));
  EXPECT_FALSE(crosses.Find(7u)->IsFlagSet(1));
  // A measurement of cross 7 arrives (and redraws), one of cross 6 goes.
  const int redraws = painter.Redraws();
  scene.photo->AddMeasure(VxPoint(7, 0, -2.5), NoBikoConversion);
  // SubtractMeasure only takes the point out of the list and hands it over, so the caller has to
  // delete it.
  delete scene.photo->SubtractMeasure(6u);
  // A lower bound: each of the two list changes has to request a redraw, but more than one is
  // allowed.
  EXPECT_GE(painter.Redraws(), redraws + 2);
  painter.UpdateMeasuredCrosses();
  EXPECT_TRUE(crosses.Find(7u)->IsFlagSet(1));
  // The update also clears the bit of a cross whose measurement is gone.
  EXPECT_FALSE(crosses.Find(6u)->IsFlagSet(1));
}

TEST(PhotoPainter, VectorLimit) {
  TestPhotoPainter painter;
  VxPoint m(1);
  m.Dx = 0.03;
  m.Dy = 0.04;  // length 0.05
  struct Case {
    double limit;
    bool drawn;
  };
  // A vector is drawn only when it is longer than the limit: 0.049 lets the length 0.05 through, a
  // limit of exactly 0.05 does not.
  for (const Case& c : {Case{0.0, true}, Case{0.049, true}, Case{0.05, false}, Case{0.1, false}}) {
    painter.SetVectorLimit(c.limit);
    EXPECT_EQ(painter.GetVectorLimit(), c.limit);
    EXPECT_EQ(painter.DrawsReseauVector(m), c.drawn) << c.limit;
  }
}

TEST(PhotoPainter, ObserversFollowThePhoto) {
  PhotoScene scene;
  TestPhotoPainter painter;
  // No réseau list: no réseau file, but the lists are watched.
  EXPECT_EQ(painter.SetPhoto(scene.photo.get()), 0);
  EXPECT_EQ(painter.GetReseauFile(), nullptr);
  EXPECT_EQ(painter.GetObserver(GlPhotoPainterNotify::ObserveMeasure).GetNotifyParent(), scene.photo->GetMeasureList());
  EXPECT_EQ(painter.GetObserver(GlPhotoPainterNotify::ObserveImo).GetNotifyParent(), scene.photo->GetImoList());
  EXPECT_EQ(painter.GetObserver(GlPhotoPainterNotify::ObserveVxsp).GetNotifyParent(), scene.photo->GetVxspList());
  scene.photo->AddImo(VxPoint(40, 1, 1), NoBikoConversion);
  // The single redraw comes from AddImo, so SetPhoto itself requested none.
  EXPECT_EQ(painter.Redraws(), 1);
  // With the list, the réseau is found.
  painter.SetReseauList(&scene.reseaus);
  // Needed because SetPhoto ran before the list was there.
  EXPECT_EQ(painter.LoadReseaufile(), 1);
  EXPECT_EQ(painter.GetReseauFile(), scene.Reseau());
  EXPECT_EQ(painter.GetFirstCross()->GetId(), 1u);
  // The rectification being defined: its region is watched.
  VxVxspTrafo* trafo = scene.photo->FirstVxspTrafo();
  painter.SetModeVxspPlaneDef(trafo);
  EXPECT_EQ(painter.m_Mode, GlPhotoPainter::ModeVxspPlaneDef);
  trafo->GetRegion().GetPointList().Add(new VxPoint(9));
  // Only the new region point adds a redraw; setting the list, loading the réseau and changing the
  // mode add none.
  EXPECT_EQ(painter.Redraws(), 2);
  // Null detaches.
  painter.SetPhoto(nullptr);
  EXPECT_EQ(painter.GetObserver(GlPhotoPainterNotify::ObserveMeasure).GetNotifyParent(), nullptr);
  // The réseau goes with the photo although the réseau list is still set.
  EXPECT_EQ(painter.GetReseauFile(), nullptr);
  EXPECT_EQ(painter.GetFirstMeasure(), nullptr);

  // A destroyed photo is forgotten.
  painter.SetPhoto(scene.photo.get());
  painter.SetModeVxspPlaneDef(scene.photo->FirstVxspTrafo());
  // The painter still points to the photo and to one of its rectifications here, so it has to drop
  // both, or the render calls below would use freed memory.
  scene.photo.reset();
  EXPECT_EQ(painter.GetPhoto(), nullptr);
  EXPECT_EQ(painter.m_pVxspTrafo, nullptr);
  EXPECT_EQ(painter.GetReseauFile(), nullptr);
  painter.GlPreRender(0);
  painter.GlRender(0);
}

TEST(PhotoPainter, FirstMeasureFollowsTheMode) {
  PhotoScene scene;
  TestPhotoPainter painter;
  painter.SetPhoto(scene.photo.get());
  painter.SetModeMeasurement();
  EXPECT_EQ(painter.GetFirstMeasure()->GetId(), 1u);
  EXPECT_EQ(painter.FindMeasure(5)->GetId(), 5u);
  painter.SetModeOrientMeasurement();
  EXPECT_EQ(painter.GetFirstMeasure()->GetId(), 31u);
  // FindMeasure searches the same list as GetFirstMeasure, so measurement 5, found a moment ago,
  // is out of reach in this mode.
  EXPECT_EQ(painter.FindMeasure(5), nullptr);
  painter.SetModeReseauEditor();
  // This mode has no list of measurements, so callers have to expect null.
  EXPECT_EQ(painter.GetFirstMeasure(), nullptr);
}
