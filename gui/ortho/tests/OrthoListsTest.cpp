// The orthophoto list, the orthophoto details and the orthophoto page:
// cells and sort orders of every column as tables, the detail rows with and
// without source planes, the filter, and comments edited in place reaching
// the other observers of the orthophoto list (offscreen).

#include "core/base/VxFilter.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/images/VxImageListStrings.h"
#include "gui/ortho/COrthoPhotoDetailsCtrl.h"
#include "gui/ortho/COrthoPhotoListCtrl.h"
#include "gui/ortho/COrthoPhotoPropPage.h"
#include "gui/ortho/VxOrthoGuiModule.h"
#include "gui/ortho/VxOrthoListColumns.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// An orthophoto of 2000 × 1000 pixels over 20 × 10 object units.
VxOrthoPhoto* AddOrtho(VxOrthoPhotoList& list, unsigned id, const char* file, double pixelWidth, double pixelHeight) {
  // The object region is the same for every photo made here, so the pixel width alone sets the
  // pixel size: 20 units over 2000 pixels give 0.0100, over 100 give 0.2000 and over 40 give
  // 0.5000. The statistics give 2000000 / 4 = 500000 pixels per second.
  auto* photo = new VxOrthoPhoto(id);
  photo->SetName(file);
  photo->SetComment("Fassade");
  photo->SetScale(100);
  photo->SetDigiRegion(VxRegion(0, 0, pixelWidth, pixelHeight));
  photo->SetObjectRegion(VxRegion(5, 2, 25, 12));
  photo->SetStatPixel(2000000);
  photo->SetStatTime(4);
  return list.Add(photo);
}

// Adds one pair of source photo and plane. The ids and names come back in a detail row as "4 -
// IMG_4.JPG" and "1 - Wand".
void AddPlaneInfo(VxOrthoPhoto& photo, unsigned photoId, const char* photoName, unsigned planeId,
                  const char* planeName) {
  auto* info = new VxVxspPlaneInfo;
  info->GetPhoto().SetId(photoId);
  info->GetPhoto().SetName(photoName);
  info->GetVxspTrafo().SetId(planeId);
  info->GetVxspTrafo().SetName(planeName);
  photo.VxspPlaneList()->Add(info);
}

// Checks the column functions directly, without a widget. The two photos tell a wrong sort key
// from the right one: the ids 3 and 12 compare as numbers (-1), while as text "12" would come
// first.
TEST(OrthoColumns, CellsHeadersAndSortOrders) {
  VxOrthoPhotoList list;
  VxOrthoPhoto* wide = AddOrtho(list, 3, "/p/Vxsp/VexaOrtho20260101.tif", 100, 10);
  VxOrthoPhoto* square = AddOrtho(list, 12, "/p/Vxsp/VexaOrtho20250101.tif", 40, 40);
  square->SetComment("Dach");
  square->SetScale(50);
  AddPlaneInfo(*wide, 1, "IMG_1.JPG", 2, "Nord");
  const struct {
    int code;
    const char* header;
    int align;
    const char* text;  // of the wide one
    int order;         // wide against square
  } cases[] = {
      {1, "Nr.", 1, "3", -1},
      {2, "Datei", 0, "/p/Vxsp/VexaOrtho20260101.tif", 1},
      {3, "Kommentar", 0, "Fassade", 1},
      {4, "Maßstab", 1, "100.000", 1},
      {5, "Region", 0, "(0.0, 0.0) (100.0, 10.0)", -1},  // 1000 before 1600 pixels
      {6, "Vxsp Ebenen", 1, "1", 1},
      {7, "Pixelgröße", 1, "0.2000", -1},  // 20 units over 100 pixels, against 40
  };
  for (const auto& c : cases) {
    const VxListColumnSpec spec = VxOrthoColumnOf(c.code);
    EXPECT_EQ(VxGuiText(spec.stringId), c.header) << c.code;
    EXPECT_EQ(spec.align, c.align) << c.code;
    EXPECT_EQ(VxOrthoCellText(*wide, c.code), c.text) << c.code;
    EXPECT_EQ(VxOrthoSortCompare(c.code, *wide, *square), c.order) << c.code;
    // Swapping the arguments must flip the sign, or a sort by this comparison would have no
    // consistent order.
    EXPECT_EQ(VxOrthoSortCompare(c.code, *square, *wide), -c.order) << c.code;
    EXPECT_EQ(VxOrthoEditable(c.code), c.code == 3) << c.code;
  }
  EXPECT_EQ(VxOrthoColumnOf(1).sample, "9999");
  EXPECT_EQ(VxOrthoColumnOf(4).sample, "");  // the header itself
  // 0 and 8 lie just outside the codes 1 to 7: an unknown code gives string id 0, an empty cell
  // and equal order.
  for (int code : {0, 8}) {
    EXPECT_EQ(VxOrthoColumnOf(code).stringId, 0u);
    EXPECT_EQ(VxOrthoCellText(*wide, code), "");
    EXPECT_EQ(VxOrthoSortCompare(code, *wide, *square), 0);
  }
}

// Eleven fixed rows, an empty row, a heading row and one row for each plane info make 15 here. The
// whole vector is compared, so order and number format are checked along with the text.
TEST(OrthoColumns, DetailRowsOfAnOrthophotoFromPlanes) {
  VxOrthoPhotoList list;
  VxOrthoPhoto* photo = AddOrtho(list, 7, "/p/ortho.tif", 2000, 1000);
  AddPlaneInfo(*photo, 4, "IMG_4.JPG", 1, "Wand");
  AddPlaneInfo(*photo, 5, "IMG_5.JPG", 2, "Sockel");
  const Rows expected{
      {"Nummer", "7"},
      {"Kommentar", "Fassade"},
      {"Bilddatei", "/p/ortho.tif"},
      {"Entzerrte Pixel", "2000000"},
      {"Benötigte Zeit [s]", "4.000000"},
      {"Pixel / Sekunde", "500000.000000"},
      {"Maßstab", "100.000000"},
      {"Bildgrösse [Pixel]", "2000 * 1000"},
      {"Bildgrösse [Objekt]", "20.000 * 10.000"},
      {"Pixelgröße", "0.0100"},
      {"Bild links unten, rechts oben", "(5.000, 2.000) (25.000, 12.000)"},
      {"", ""},
      {"Ursprungsphoto", "Ursprungsebene"},
      {"4 - IMG_4.JPG", "1 - Wand"},
      {"5 - IMG_5.JPG", "2 - Sockel"},
  };
  EXPECT_EQ(VxOrthoDetailRows(*photo), expected);
}

// A time of zero counts as one second, which keeps the division for pixels per second defined:
// 12345 pixels give 12345.000000.
TEST(OrthoColumns, DetailRowsWithoutSourcePlanesAndWithATimeOfZero) {
  VxOrthoPhotoList list;
  VxOrthoPhoto* mesh = AddOrtho(list, 8, "/p/mesh.tif", 999.7, 10.2);
  mesh->SetStatTime(0);
  mesh->SetStatPixel(12345);
  // An entry with photo id 0 adds no rows, so the count stays at the eleven fixed ones, without
  // the empty row and the heading.
  AddPlaneInfo(*mesh, 0, "", 0, "");  // from a mesh: no source photo
  const Rows rows = VxOrthoDetailRows(*mesh);
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[4].second, "1.000000");
  EXPECT_EQ(rows[5].second, "12345.000000");
  EXPECT_EQ(rows[7].second, "999 * 10");                          // truncated
  VxOrthoPhoto* bare = AddOrtho(list, 9, "/p/bare.tif", 10, 10);  // no plane infos at all
  EXPECT_EQ(VxOrthoDetailRows(*bare).size(), 11u);
}

// The base class depends on Ctrl, so inherited members need this-> to be found.
template <class Ctrl>
class Shown : public Ctrl {
 public:
  // Call this once format and data are set and before any click: cell positions come from the
  // laid-out view, and processEvents lets pending layout events run.
  void Start() {
    this->resize(900, 300);
    this->show();
    this->DoInitialUpdate();
    QApplication::processEvents();
  }
  std::string Text(int row, int column) {
    std::string text;
    this->GetItemTextEx(row, column, text);
    return text;
  }
  QPoint Cell(int row, int column) const { return this->visualRect(this->model()->index(row, column)).center(); }
  // QTest waits for the given delay before pressing. Being longer than the double-click interval,
  // it keeps two calls in a row two single clicks.
  void Click(int row, int column) {
    QTest::mouseClick(this->viewport(), Qt::LeftButton, {}, Cell(row, column),
                      QApplication::doubleClickInterval() + 10);
  }
  // Two slow clicks on the same cell open the editor. The result is false if none opened;
  // otherwise the old text is selected, so typing replaces it, and Return commits it.
  bool Edit(int row, int column, const char* text) {
    Click(row, column);
    Click(row, column);
    auto* edit = qobject_cast<QLineEdit*>(this->GetInplaceEditor());
    if (edit == nullptr) return false;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    return true;
  }
};

// Acts as another observer of the list: it subscribes in the constructor and keeps kind and object
// address of the events in order of arrival.
class Recorder : public VxObserver {
 public:
  explicit Recorder(VxStandardNotifier* notifier) : VxObserver(notifier) {}
  std::vector<std::pair<int, void*>> events;

 protected:
  void Notify(VxNotifyEvent* event) override { events.emplace_back(event->GetKind(), event->GetObject()); }
};

class RefuseAll : public VxFilter {
 public:
  unsigned int Test(const VxObject*) const override { return 0; }
};

// The position in this array is the column number used in the tests: comment is 2 and pixel size
// 4. VxOrthoDispEnd closes the array, as SetFormat gets no length.
const eVxOrthoPhotoDispFormat kViewColumns[] = {VxOrthoDispId,    VxOrthoDispFile,      VxOrthoDispComment,
                                                VxOrthoDispScale, VxOrthoDispPixelSize, VxOrthoDispPlanes,
                                                VxOrthoDispEnd};

TEST(OrthoLists, FilterAndCommentEditedInTheList) {
  VxOrthoPhotoList photos;
  VxOrthoPhoto* first = AddOrtho(photos, 1, "/p/a.tif", 100, 10);
  AddOrtho(photos, 2, "/p/b.tif", 40, 40);
  Shown<COrthoPhotoListCtrl> list;
  list.SetFormat(kViewColumns);
  list.SetPhotoList(&photos);
  list.Start();
  // Created after Start, so events from the setup are not recorded. The single event expected
  // below shows that the edit is reported once and that changing the filter reports nothing.
  Recorder other(&photos);
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetPhotoList(), &photos);
  EXPECT_EQ(list.model()->headerData(4, Qt::Horizontal).toString(), "Pixelgröße");

  // The filter acts on the view: both photos stay in the photo list, the item count falls from 2
  // to 0, and clearing the filter brings 2 back.
  list.SetFilter(new RefuseAll);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.TestFilter(first), 0u);
  list.SetFilter(nullptr);
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.TestFilter(first), 1u);

  ASSERT_TRUE(list.Edit(0, 2, "Westseite"));
  EXPECT_STREQ(static_cast<const char*>(first->GetComment()), "Westseite");
  EXPECT_EQ(list.Text(0, 2), "Westseite");
  ASSERT_EQ(other.events.size(), 1u);
  EXPECT_EQ(other.events[0], std::make_pair(static_cast<int>(eVxNotifyChanged), static_cast<void*>(first)));
  // Only the comment is edited.
  list.Click(0, 1);
  list.Click(0, 1);
  EXPECT_EQ(list.GetInplaceEditor(), nullptr);
}

TEST(OrthoLists, ACommentEditedInTheDetailsReachesTheListAndItsObservers) {
  VxOrthoPhotoList photos;
  VxOrthoPhoto* photo = AddOrtho(photos, 1, "/p/a.tif", 100, 10);
  Shown<COrthoPhotoListCtrl> list;
  list.SetFormat(kViewColumns);
  list.SetPhotoList(&photos);
  list.Start();
  Recorder other(&photos);

  Shown<COrthoPhotoDetailsCtrl> details;
  details.SetPhoto(nullptr);  // nothing happens
  EXPECT_EQ(details.GetRowCount(), 0);
  details.SetPhoto(photo);
  details.SetPhotoList(&photos);
  details.Start();
  ASSERT_EQ(details.GetItemCount(), 11);
  // Row 1 is the comment row and column 1 holds its value. The list control must show the new text
  // too, although the edit was made in the details.
  ASSERT_TRUE(details.Edit(1, 1, "Ostseite"));
  EXPECT_STREQ(static_cast<const char*>(photo->GetComment()), "Ostseite");
  EXPECT_EQ(details.Text(1, 1), "Ostseite");
  EXPECT_EQ(list.Text(0, 2), "Ostseite");
  ASSERT_EQ(other.events.size(), 1u);
  EXPECT_EQ(other.events[0].second, photo);
  // The other rows are not edited.
  details.Click(2, 1);
  details.Click(2, 1);
  EXPECT_EQ(details.GetInplaceEditor(), nullptr);
}

TEST(OrthoLists, ThePageShowsTheOrthophotoAndFollowsAChange) {
  VxOrthoPhotoList photos;
  VxOrthoPhoto* first = AddOrtho(photos, 1, "/p/a.tif", 100, 10);
  VxOrthoPhoto* second = AddOrtho(photos, 2, "/p/b.tif", 40, 40);
  AddPlaneInfo(*second, 4, "IMG_4.JPG", 1, "Wand");
  // Fills the registry in which the page is found by name; the last line of the test replaces the
  // entry with a null factory.
  VxRegisterOrthoGui();
  const VxPhotoPropPageFactory factory = VxFindPhotoPropPage("COrthoPhotoPropPage");
  ASSERT_TRUE(factory);
  std::unique_ptr<CPhotoPropPage> page = factory();
  EXPECT_EQ(page->Caption(), "Allgemein");
  EXPECT_EQ(page->objectName(), "649");
  auto* details = page->findChild<COrthoPhotoDetailsCtrl*>("1726");
  ASSERT_NE(details, nullptr);
  page->SetPhoto(first);
  EXPECT_EQ(details->GetRowCount(), 0);  // filled when first shown
  page->show();
  page->EnsureInitialised();
  EXPECT_EQ(details->GetItemCount(), 11);
  EXPECT_EQ(details->GetRow(2)->m_Value, "/p/a.tif");
  // The page is already initialised, so the new photo is shown at once. Its one plane adds an
  // empty row, the heading and the plane row: 11 + 3 = 14, with the plane in row 13.
  page->SetPhoto(second);
  EXPECT_EQ(details->GetItemCount(), 14);
  EXPECT_EQ(details->GetRow(13)->m_Caption, "4 - IMG_4.JPG");
  VxRegisterPhotoPropPage("COrthoPhotoPropPage", nullptr);
}

}  // namespace
