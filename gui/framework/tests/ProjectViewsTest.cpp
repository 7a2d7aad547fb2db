// The project window's panes: the view factory with its placeholders, and
// the list views bound to the sample project (columns, units, rows), the
// local system rows and the details view following the selection.

#include "DocumentFixtures.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/geometry/VxLokalSystem.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/views/CCameraListViews.h"
#include "gui/framework/views/CPlaceholderView.h"
#include "gui/framework/views/CProjectListViews.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/CPropValueListCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/camera/CAobListCtrl.h"
#include "gui/measure/camera/CCameraListCtrl.h"
#include "gui/measure/camera/CReseauListCtrl.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QAbstractItemModel>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace framework_test;

namespace {

using ProjectViews = DocumentTest;

// Reads the titles through the model's horizontal header data, so the result follows the model's
// column order whatever the header widget does with widths or moved sections. The index in the
// returned list is the model column.
QStringList Headers(const QAbstractItemView& list) {
  QStringList headers;
  for (int c = 0; c < list.model()->columnCount(); ++c)
    headers << list.model()->headerData(c, Qt::Horizontal).toString();
  return headers;
}

// An unregistered name gives a placeholder rather than a null pointer. The placeholder still
// reports the name that was asked for, so the pane can be identified although its real class was
// not created.
TEST(ProjectViewFactory, ViewsOfPartsNotBuiltArePlaceholdersUnderTheirNames) {
  for (const char* name : {"CNotInThisBuildView"}) {
    std::unique_ptr<CVexaView> view(VxCreateProjectView(name, nullptr));
    // The cast gives null both for a null view and for a view of another class, so the assertion
    // below covers both before Text() is called.
    auto* placeholder = dynamic_cast<CPlaceholderView*>(view.get());
    ASSERT_NE(placeholder, nullptr) << name;
    EXPECT_EQ(VxViewClassName(view.get()), name);
    EXPECT_EQ(placeholder->Text(), QString::fromUtf8("Diese Ansicht ist in dieser Version nicht verfügbar."));
  }
}

// Creates each view without a document and without OnInitialUpdate. A constructor that needs its
// document would therefore break here, before the tests that open the sample.
TEST(ProjectViewFactory, RegisteredViewsCarryTheirClassNames) {
  for (const char* name : {"CCooListView",
                           "CImoListView",
                           "CPhotoListView",
                           "CSpheronListView",
                           "CMeshListView",
                           "CPointCloudListView",
                           "CPointCloudPointListView",
                           "CPhotoDetailsView",
                           "CProjectInfoListView",
                           "CLokalsystemListView",
                           "CThumbnailView",
                           "CSingleThumbnailView",
                           "CSingleOrthoThumbnailView",
                           "COrthoPhotoListView",
                           "COrthoPhotoDetailsView",
                           "CSipListView",
                           "CCameraListView",
                           "CReseauListView",
                           "CAobListView",
                           "CCooGraphicView"}) {
    std::unique_ptr<CVexaView> view(VxCreateProjectView(name, nullptr));
    // The concrete class is not checked here. A slot counts as filled when the result is no
    // placeholder and carries the name of the slot.
    EXPECT_EQ(dynamic_cast<CPlaceholderView*>(view.get()), nullptr) << name;
    EXPECT_EQ(VxViewClassName(view.get()), name);
  }
  // A later part fills a slot; an empty factory empties it again.
  VxRegisterProjectView("CLaterSlotView", [](CVexaDoc* doc, QWidget* parent) -> CVexaView* {
    // The factory returns a class whose own name differs from the slot. That makes the name check
    // below meaningful: the expected name is the registered one, not that of the C++ class.
    return new CProjectInfoListView(doc, parent);
  });
  std::unique_ptr<CVexaView> filled(VxCreateProjectView("CLaterSlotView", nullptr));
  EXPECT_NE(dynamic_cast<CProjectInfoListView*>(filled.get()), nullptr);
  EXPECT_EQ(VxViewClassName(filled.get()), "CLaterSlotView");
  // Emptying the slot also undoes the registration above, so the made-up name does not remain
  // filled after this test.
  VxRegisterProjectView("CLaterSlotView", {});
  EXPECT_FALSE(VxHasProjectView("CLaterSlotView"));
}

// Millimetre and micrometre projects keep their unit, the coarser units go to millimetres, feet
// and inches included, and a project without a unit gets none for its accuracies either.
TEST(ProjectViewUnits, AccuraciesInMillimetresForCoarseUnits) {
  const struct {
    eVxUnit project, accuracy;
  } cases[] = {{VxUnitMillimeter, VxUnitMillimeter},
               {VxUnitCentimeter, VxUnitMillimeter},
               {VxUnitMeter, VxUnitMillimeter},
               {VxUnitMicrometer, VxUnitMicrometer},
               {VxUnitFoot, VxUnitMillimeter},
               {VxUnitInch, VxUnitMillimeter},
               {VxUnitNone, VxUnitNone}};
  // The streamed project unit tells which row of the table failed, as the loop goes on after a
  // failed expectation.
  for (const auto& c : cases) EXPECT_EQ(VxAccuracyUnit(c.project), c.accuracy) << c.project;
}

// The rows come in a fixed order: start of the axis, second point, plane point, origin point,
// origin coordinates, then one row for each complete distance. Here that is 5 + 2 = 7 rows.
TEST(ProjectViewUnits, LocalSystemRows) {
  VxLokalSystem system;
  system.m_nAxisMode = VxLokalSystem::AxisY;
  system.m_nFirstId = 3;
  system.m_nSecondId = 4;
  // Mode 9 has no plane name to print. The row is kept and shows a question mark in place of the
  // name, as rows[2] expects.
  system.m_nPlaneMode = 9;
  system.m_nThirdId = 5;
  // The origin may be a point that already serves the axis: id 3 is both the first axis point and
  // the origin.
  system.m_nOriginId = 3;
  system.m_dOriginX = 1000;
  // No Z is set, so the last number in "(1000, 2000.5, 0)" comes from the default of the system.
  // The same row shows that whole numbers print without decimals.
  system.m_dOriginY = 2000.5;
  // Two point ids and a length, printed as "3 - 4 : 12.5". The incomplete entry after it has id 0
  // and leaves no gap: the third entry directly follows this one as rows[6].
  system.m_Distance[0] = {3, 4, 12.5};
  system.m_Distance[1] = {0, 4, 1};  // incomplete: no row
  system.m_Distance[2] = {5, 6, 0.25};
  const auto rows = VxLokalSystemRows(system);
  // Stops the test on a wrong count, because the lines below index up to rows[6].
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], std::make_pair(std::string("Startpunkt der Y Achse"), std::string("3")));
  EXPECT_EQ(rows[1].first, "Zweiter Punkt auf der Achse");
  EXPECT_EQ(rows[2], std::make_pair(std::string("Punkt in der ? Ebene"), std::string("5")));
  EXPECT_EQ(rows[3].first, "Ursprungspunkt des lokalen Systems");
  EXPECT_EQ(rows[4].second, "(1000, 2000.5, 0)");
  EXPECT_EQ(rows[5], std::make_pair(std::string("Strecke für Maßsstab"), std::string("3 - 4 : 12.5")));
  EXPECT_EQ(rows[6].second, "5 - 6 : 0.25");
}

TEST_F(ProjectViews, ObjectPointsWithDiscrepanciesAndUnitsOfTheSample) {
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  // The discrepancy columns depend on control points, so their presence in the sample is a
  // precondition for the 15 titles expected below.
  ASSERT_TRUE(doc->GetProject()->GetCooList()->HasControlPoints());
  // The view is a local without a parent, so it is destroyed at the end of the test body, before
  // the fixture's TearDown runs.
  std::unique_ptr<CVexaView> view(VxCreateProjectView("CCooListView", doc));
  // No frame exists here to start the view, so the test makes this call itself before it looks at
  // the list.
  view->OnInitialUpdate();
  // A static_cast checks nothing at run time. It relies on the factory giving the registered class
  // for this name.
  CCoordListCtrl* list = static_cast<CCooListView*>(view.get())->GetListCtrl();
  EXPECT_EQ(list->GetItemCount(), 12);
  // The sample works in metres: accuracies and discrepancies in millimetres.
  EXPECT_EQ(Headers(*list),
            QStringList({"Nr.", "Name", "Code", "X [m]", "Y [m]", "Z [m]", "Sx [mm]", "Sy [mm]", "Sz [mm]", "Sxyz [mm]",
                         "Klaffung X [mm]", "Klaffung Y [mm]", "Klaffung Z [mm]", "Klaffung [mm]", "Messungen"}));
}

TEST_F(ProjectViews, DeletingObjectPointsInTheListChangesTheProject) {
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  // The document must start unmodified, else the flag checked at the end would say nothing about
  // the deletion.
  ASSERT_FALSE(doc->IsModified());
  std::unique_ptr<CVexaView> view(VxCreateProjectView("CCooListView", doc));
  view->OnInitialUpdate();
  CCoordListCtrl* list = static_cast<CCooListView*>(view.get())->GetListCtrl();
  list->SelectLine(0, true);
  {
    // The answer holds for the enclosing braces. The scope has to end before the next one sets the
    // opposite answer.
    VxAnsweredQuestions no(false);
    // keyClick delivers the key before it returns, so the question is asked and answered inside
    // this block and the result can be checked directly after it.
    QTest::keyClick(list, Qt::Key_Delete);
  }
  EXPECT_EQ(list->GetItemCount(), 12);
  EXPECT_FALSE(doc->IsModified());  // a refused deletion changes nothing
  {
    VxAnsweredQuestions yes(true);
    // The line is not selected again. The second key press works on the selection made at the
    // start, which has to survive the refused deletion.
    QTest::keyClick(list, Qt::Key_Delete);
  }
  // Counts in the project, not in the list: 12 - 1 = 11 shows that the deletion reached the data
  // behind the view.
  EXPECT_EQ(doc->GetProject()->GetCooList()->Count(), 11);
  EXPECT_TRUE(doc->IsModified());  // else closing would lose the deletion without asking
}

TEST_F(ProjectViews, WithoutControlPointsNoDiscrepancyColumns) {
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  // Clears the flags and leaves the points themselves in place. This happens before the view is
  // created, so the view meets a project without control points from its first update.
  for (VxPoint* p = doc->GetProject()->GetCooList()->First(); p != nullptr; p = p->Next()) p->ControlFlags = 0;
  ASSERT_FALSE(doc->GetProject()->GetCooList()->HasControlPoints());
  std::unique_ptr<CVexaView> view(VxCreateProjectView("CCooListView", doc));
  view->OnInitialUpdate();
  const QStringList headers = Headers(*static_cast<CCooListView*>(view.get())->GetListCtrl());
  // The 15 columns of the full list less the four for the discrepancies.
  EXPECT_EQ(headers.size(), 11);
  // Joining the titles lets one search cover each of them, whatever unit follows the word.
  EXPECT_FALSE(headers.join(",").contains("Klaffung"));

  // The image point list has its own units: image coordinates in millimetres and residuals in
  // micrometres, although the sample project works in metres.
  std::unique_ptr<CVexaView> imo(VxCreateProjectView("CImoListView", doc));
  imo->OnInitialUpdate();
  EXPECT_EQ(Headers(*static_cast<CImoListView*>(imo.get())->GetListCtrl()),
            QStringList({"Photo", "Nr.", "X [mm]", "Y [mm]", "dx [µm]", "dy [µm]"}));
}

TEST_F(ProjectViews, PhotoListWithAndWithoutFilterAndTheDetailsFollowTheSelection) {
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  VxProject* project = doc->GetProject();
  const int photos = project->GetPhotoList()->Count();
  // The second photo is reached through Next() further down, so one photo would not be enough.
  ASSERT_GT(photos, 1);
  std::unique_ptr<CVexaView> view(VxCreateProjectView("CPhotoListView", doc));
  auto* photoView = static_cast<CPhotoListView*>(view.get());
  view->OnInitialUpdate();
  EXPECT_EQ(photoView->GetListCtrl()->GetItemCount(), photos);
  // The filter is handed over as a raw pointer and is not deleted by this test.
  photoView->SetFilter(new VxFalseFilter);
  // The list is rebuilt after the filter is set, and the count is read only then. It drops to 0
  // while the project keeps its photos.
  photoView->GetListCtrl()->RebuildList(0);
  EXPECT_EQ(photoView->GetListCtrl()->GetItemCount(), 0);

  std::unique_ptr<CVexaView> details(VxCreateProjectView("CPhotoDetailsView", doc));
  auto* detailsView = static_cast<CPhotoDetailsView*>(details.get());
  details->OnInitialUpdate();
  VxPhoto* second = project->GetPhotoList()->First()->Next();
  // A hint of type 3 carries the newly selected photo. It lives on the stack and has to last only
  // for the OnUpdate calls below.
  CVxHint selected(3, second);
  details->OnUpdate(nullptr, 1, &selected);
  EXPECT_EQ(detailsView->ShownPhotoId(), second->GetId());
  EXPECT_GT(detailsView->GetListCtrl()->GetItemCount(), 0);
  // This hint carries the first photo on purpose: if its type were treated as a selection, the
  // shown id would change and the last check would fail.
  CVxHint other(1, project->GetPhotoList()->First());
  details->OnUpdate(nullptr, 1, &other);  // other hint types change nothing
  details->OnUpdate(nullptr, 0, &selected);
  EXPECT_EQ(detailsView->ShownPhotoId(), second->GetId());
}

}  // namespace

namespace {

TEST_F(ProjectViews, CamerasReseauFilesAndObservationsOfTheSample) {
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  VxProject* project = doc->GetProject();
  std::unique_ptr<CVexaView> cameras(VxCreateProjectView("CCameraListView", doc));
  cameras->OnInitialUpdate();
  CCameraListCtrl* cameraList = static_cast<CCameraListView*>(cameras.get())->GetListCtrl();
  // The expected counts are read from the project instead of being written out, so these checks
  // compare the list with its source and do not depend on the sample's contents.
  EXPECT_EQ(cameraList->GetItemCount(), project->GetCameraList()->Count());
  EXPECT_EQ(cameraList->GetColumnCount(), 18);
  EXPECT_EQ(cameraList->IsInplaceEditEnabled(), 0);
  EXPECT_EQ(Headers(*cameraList).mid(0, 4), QStringList({"Kamera", "Kamera Name", "Modus", "C"}));

  std::unique_ptr<CVexaView> reseaus(VxCreateProjectView("CReseauListView", doc));
  reseaus->OnInitialUpdate();
  CReseauListCtrl* reseauList = static_cast<CReseauListView*>(reseaus.get())->GetListCtrl();
  EXPECT_EQ(reseauList->GetItemCount(), project->GetReseaufileList()->Count());
  EXPECT_EQ(Headers(*reseauList).size(), 10);

  std::unique_ptr<CVexaView> aobs(VxCreateProjectView("CAobListView", doc));
  aobs->OnInitialUpdate();
  CAobListCtrl* aobList = static_cast<CAobListView*>(aobs.get())->GetListCtrl();
  EXPECT_EQ(aobList->GetItemCount(), project->GetAobList()->Count());
  EXPECT_EQ(Headers(*aobList), QStringList({"Code", "Aktiv", "Punkt 1", "Punkt 2", "Beobachtung", "Genauigkeit"}));
  // A camera added elsewhere appears in the list.
  project->GetCameraList()->Add(new VxCamera(77, 50.0, 0, 0, 0, 0, 0, "New"));
  // Nothing rebuilds the list between the addition and this check. The control has to notice the
  // change in the project's camera list by itself.
  EXPECT_EQ(cameraList->GetItemCount(), project->GetCameraList()->Count());
}

TEST_F(ProjectViews, CameraListMenuEndsWithTheDistortionCurves) {
  CVexaDoc* doc = Open(CopySample());
  ASSERT_NE(doc, nullptr);
  std::unique_ptr<CVexaView> cameras(VxCreateProjectView("CCameraListView", doc));
  cameras->OnInitialUpdate();
  CCameraListCtrl* cameraList = static_cast<CCameraListView*>(cameras.get())->GetListCtrl();
  std::unique_ptr<QMenu> menu(cameraList->CreateContextMenu());
  menu->ensurePolished();  // as when it is shown
  // Found by its object name, not its text, and looked up after the menu was polished. The
  // assertion guards the uses of the pointer that follow.
  QAction* curves = menu->findChild<QAction*>("VxCameraCurves");
  ASSERT_NE(curves, nullptr);
  EXPECT_EQ(curves->text(), "Verzeichnungskurven...");
  EXPECT_EQ(menu->actions().last(), curves);
  // The entry is enabled exactly when a measure object exists. Comparing the two states keeps the
  // test valid whether or not the fixture provides one.
  EXPECT_EQ(curves->isEnabled(), CVexaAppBaseStatic::GetMeasureObject() != nullptr);
}

}  // namespace
