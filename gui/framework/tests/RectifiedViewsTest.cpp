// The project window's views of rectified photos and spatial planes on a
// copy of the sample project with two orthophotos and two spatial planes:
// the tree's groups show the real views, the details view follows the
// selection, and the photo property sheet shows the rectification planes
// and the orthophoto page.

#include "DocumentFixtures.h"

#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/framework/documents/CVxHint.h"
#include "gui/framework/views/CPlaceholderView.h"
#include "gui/framework/views/CProjectFrame.h"
#include "gui/framework/views/CProjectTreeView.h"
#include "gui/framework/views/CRectifiedListViews.h"
#include "gui/images/properties/CPhotoPropSheet.h"
#include "gui/ortho/COrthoPhotoDetailsCtrl.h"
#include "gui/ortho/COrthoPhotoListCtrl.h"
#include "gui/ortho/COrthoPhotoPropPage.h"
#include "gui/rectify/CSipListCtrl.h"
#include "gui/rectify/CVxspListCtrl.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace framework_test;

namespace {

// Fixture that adds two orthophotos, two planes and one named transformation to the opened sample
// and then builds a frame on it. The tests select a tree item through Select and look at the
// resulting view through Upper.
class RectifiedViews : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc = Open(CopySample());
    // A failed assertion in SetUp keeps the test body from running, but TearDown still runs, then
    // with an empty frame pointer.
    ASSERT_NE(doc, nullptr);
    VxProject* project = doc->GetProject();
    for (unsigned id : {1u, 2u}) {
      auto* ortho = new VxOrthoPhoto(id);
      ortho->SetName(id == 1 ? "Vxsp/VexaOrtho1.tif" : "Vxsp/VexaOrtho2.tif");
      ortho->SetComment(id == 1 ? "Fassade" : "Sockel");
      // Both regions have the same proportions, 800 to 8 and 600 to 6, so the ratio is 100 in
      // either direction.
      ortho->SetDigiRegion(VxRegion(0, 0, 800, 600));
      ortho->SetObjectRegion(VxRegion(0, 0, 8, 6));
      // The list receives a raw pointer, and the fixture does not delete the object afterwards.
      project->GetOrthoPhotoList()->Add(ortho);
    }
    for (unsigned id : {1u, 2u}) {
      auto* plane = new VxPlane;
      plane->SetId(id);
      plane->SetName(id == 1 ? "Wand" : "Boden");
      plane->C() = 1;
      // The id doubles as the D value, so the two planes differ in more than their names.
      plane->D() = id;
      project->GetSipList()->Add(plane);
    }
    VxVxspTrafo trafo;
    trafo.SetName("Nordwand");
    project->GetPhotoList()->First()->AddVxspTrafo(trafo, true);
    // Built after the project is filled, so the tree's first update already finds the added photos
    // and planes.
    frame = std::make_unique<CProjectFrame>(doc);
    frame->Tree()->OnInitialUpdate();
  }
  void TearDown() override {
    // The frame was built on the document, so it is released before the base class tears down its
    // part.
    frame.reset();
    DocumentTest::TearDown();
  }
  // Changing the current item drives the same tree signals as a user's selection, and the frame
  // reacts by choosing the pane's view.
  void Select(QTreeWidgetItem* item) { frame->Tree()->Tree()->setCurrentItem(item); }
  // Asks the frame anew on each call. A pointer kept from before a Select may belong to a view
  // that is no longer shown.
  CVexaView* Upper() const { return frame->Pane(0); }

  // Not owned by the fixture; Open hands it out. The frame below is owned and is reset in
  // TearDown.
  CVexaDoc* doc = nullptr;
  std::unique_ptr<CProjectFrame> frame;
};

TEST_F(RectifiedViews, TheTreeGroupsShowTheRealViews) {
  Select(frame->Tree()->GroupItem(CProjectTreeView::kRectifiedPhotos));
  auto* orthos = dynamic_cast<COrthoPhotoListView*>(Upper());
  // On failure the message names the class that was really shown, for instance a placeholder's
  // slot name.
  ASSERT_NE(orthos, nullptr) << VxViewClassName(Upper()).toStdString();
  EXPECT_EQ(VxViewClassName(orthos), "COrthoPhotoListView");
  COrthoPhotoListCtrl* list = orthos->GetListCtrl();
  ASSERT_EQ(list->GetItemCount(), 2);
  QStringList headers;
  for (int c = 0; c < list->model()->columnCount(); ++c)
    headers << list->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, QStringList({"Nr.", "Datei", "Kommentar", "Maßstab", "Pixelgröße", "Vxsp Ebenen"}));
  // Row 1, column 2 is the comment of the second orthophoto, which ties the row order to the order
  // of adding.
  EXPECT_EQ(list->model()->index(1, 2).data().toString(), "Sockel");

  Select(frame->Tree()->GroupItem(CProjectTreeView::kSpatialPlanes));
  auto* planes = dynamic_cast<CSipListView*>(Upper());
  ASSERT_NE(planes, nullptr) << VxViewClassName(Upper()).toStdString();
  EXPECT_EQ(planes->GetListCtrl()->GetItemCount(), 2);
  EXPECT_EQ(planes->GetListCtrl()->model()->headerData(1, Qt::Horizontal).toString(), "Aktiv");
  // The view follows the project's list.
  delete doc->GetProject()->GetSipList()->Subtract(2u);
  // Neither a new selection nor a rebuild is made here, so the count can drop only if the control
  // follows the list. Subtract handed the plane back, and the test deleted it.
  EXPECT_EQ(planes->GetListCtrl()->GetItemCount(), 1);
}

TEST_F(RectifiedViews, TheDetailsFollowTheSelectedOrthophoto) {
  VxOrthoPhotoList* orthos = doc->GetProject()->GetOrthoPhotoList();
  // Selecting a single orthophoto instead of its group brings up the details view in the same
  // pane.
  Select(frame->Tree()->GetOrthoPhotoItem(orthos->First()));
  auto* details = dynamic_cast<COrthoPhotoDetailsView*>(Upper());
  ASSERT_NE(details, nullptr) << VxViewClassName(Upper()).toStdString();
  EXPECT_EQ(details->ShownPhotoId(), 1u);
  ASSERT_EQ(details->GetListCtrl()->GetItemCount(), 11);
  // Row 1 holds the comment, which differs between the two orthophotos and so shows whose data the
  // rows contain.
  EXPECT_EQ(details->GetListCtrl()->GetRow(1)->m_Value, "Fassade");

  // Type 3 switches the view to the object it carries, here from id 1 to id 2.
  CVxHint selected(3, orthos->Last());
  details->OnUpdate(nullptr, 1, &selected);
  EXPECT_EQ(details->ShownPhotoId(), 2u);
  EXPECT_EQ(details->GetListCtrl()->GetRow(1)->m_Value, "Sockel");
  // Carries the first orthophoto, so a view that wrongly reacted to type 6 would go back to id 1.
  CVxHint other(6, orthos->First());
  details->OnUpdate(nullptr, 1, &other);  // other types change nothing
  EXPECT_EQ(details->ShownPhotoId(), 2u);
  // A change of the shown orthophoto refreshes its rows.
  orthos->Last()->SetComment("Sockel Ost");
  // Type 2 for the object already shown makes the view read its rows again. The hint is sent after
  // the comment was set.
  CVxHint changed(2, orthos->Last());
  details->OnUpdate(nullptr, 1, &changed);
  EXPECT_EQ(details->GetListCtrl()->GetRow(1)->m_Value, "Sockel Ost");
}

TEST_F(RectifiedViews, ThePhotoSheetShowsThePlanesAndTheOrthophotoPage) {
  VxPhoto* photo = doc->GetProject()->GetPhotoList()->First();
  // The third argument chooses the page that is in front when the sheet opens.
  CPhotoPropSheet sheet(photo, nullptr, ePhotoPropVxsp);
  ASSERT_NE(sheet.Page(ePhotoPropVxsp), nullptr);
  EXPECT_EQ(sheet.Tabs()->currentWidget(), sheet.Page(ePhotoPropVxsp));
  // The control is found by its object name, so renaming it would make this lookup return null.
  auto* planes = sheet.Page(ePhotoPropVxsp)->findChild<CVxspListCtrl*>("1719");
  ASSERT_NE(planes, nullptr);
  ASSERT_EQ(planes->GetItemCount(), 1);
  EXPECT_EQ(planes->model()->index(0, 1).data().toString(), "Nordwand");
  // The "+" of the page adds a plane; the list follows.
  VxVxspTrafo more;
  photo->AddVxspTrafo(more, true);
  // The plane was added to the photo directly, with the sheet open: the fixture's one plus the new
  // one make 2.
  EXPECT_EQ(planes->GetItemCount(), 2);

  CPhotoPropSheet orthoSheet(doc->GetProject()->GetOrthoPhotoList()->First(), nullptr);
  // A sheet made for an orthophoto puts its own page class in the general slot, while the sheet
  // above was made for a normal photo.
  auto* page = dynamic_cast<COrthoPhotoPropPage*>(orthoSheet.Page(ePhotoPropGeneral));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(orthoSheet.Tabs()->tabText(0), "Allgemein");
  COrthoPhotoDetailsCtrl* details = page->GetDetailsCtrl();
  EXPECT_EQ(details->GetItemCount(), 11);
  // Shown, the property column is wide enough for its longest text.
  orthoSheet.show();
  // Runs the event loop briefly, so that showing and resizing take effect before the widths are
  // read.
  QTest::qWait(20);
  // Measured with the control's own font, so the limit holds for whatever font the platform
  // supplies.
  const int longest = details->fontMetrics().horizontalAdvance(QStringLiteral("Bild links unten, rechts oben"));
  EXPECT_GE(details->header()->sectionSize(0), longest);
  // Both columns together must also fit the visible area; widening the first may not push the
  // second out of view.
  EXPECT_LE(details->header()->sectionSize(0) + details->header()->sectionSize(1), details->viewport()->width());
}

}  // namespace

namespace {

TEST_F(RectifiedViews, ACheckBoxClickInThePlaneListKeepsThePanes) {
  Select(frame->Tree()->GroupItem(CProjectTreeView::kSpatialPlanes));
  auto* planes = dynamic_cast<CSipListView*>(Upper());
  ASSERT_NE(planes, nullptr);
  // The frame is shown so that the list gets a layout and the cell a real rectangle to click on.
  frame->show();
  CSipListCtrl* list = planes->GetListCtrl();
  // visualRect returns viewport coordinates, which is why the click below goes to the viewport and
  // not to the list itself. Column 1 is the one titled "Aktiv".
  const QPoint box = list->visualRect(list->model()->index(0, 1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box, 500);
  EXPECT_TRUE(doc->GetProject()->GetSipList()->First()->IsActive());
  // Toggling the box changes the plane in the project. That change must reach neither the choice
  // of pane nor the tree's current item.
  EXPECT_EQ(VxViewClassName(Upper()), "CSipListView");
  EXPECT_EQ(frame->Tree()->Tree()->currentItem(), frame->Tree()->GroupItem(CProjectTreeView::kSpatialPlanes));
}

}  // namespace
