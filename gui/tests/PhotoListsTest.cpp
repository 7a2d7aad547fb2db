// The photo and Spheron lists and choosers: column texts of every code for
// digital, analogue, orthophoto and panorama photos, sort keys, check
// columns, edits, selection notifications, chooser entries and their ids,
// and the unit functions.

#include "compute/project/VxPhotoPixelFrame.h"
#include "core/model/VxCamera.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxSpheron.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/VxImageListStrings.h"
#include "gui/images/VxPhotoListColumns.h"

#include <QComboBox>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts what a list tells its observers.
class CountingObserver : public VxObserver {
 public:
  // Observes the notifier for its whole life. A test clears m_Events before the step it wants to
  // count.
  explicit CountingObserver(VxStandardNotifier* notifier) : VxObserver(notifier) {}
  std::vector<std::pair<int, void*>> m_Events;

 protected:
  void Notify(VxNotifyEvent* event) override { m_Events.emplace_back(event->GetKind(), event->GetObject()); }
};

// Gives every photo the same data, so the columns differ only in what a test sets itself. The
// orientation is switched off at the end, so a test that wants an oriented photo must call
// SetHasAOR(true) after Dress.
void Dress(VxPhoto& p, unsigned id, const char* name) {
  p.SetId(id);
  p.SetName(name);
  p.SetComment("Nordfassade");
  p.SetLayer(2);
  // Column 7 shows this 3 as 270 degrees, so the value counts quarter turns.
  p.SetRotation(3);
  p.SetScale(0.5);
  p.SetDigitizer(4);
  p.SetDigiRegion(VxRegion(0, 0, 4000, 3000));
  p.SetCamera(VxCamera(3, 24.5, 0.01, -0.02, 1e-4, -2e-7, 10, "EOS"));
  p.SetDigPictPage(1);
  p.SetFlag(4);
  p.SetActiveFlag(0);
  p.SetHasAOR(false);
}

std::string Cell(const VxPhoto& p, int code) {
  TVxFormatTable<eVxPhotoDispFormat> table;
  VxPhotoCellContext context{&VxGuiText, &table, 0, VxAngleDegree};
  std::string text;
  return VxPhotoCellText(p, code, context, text) ? text : "<none>";
}

TEST(PhotoListColumns, EveryCodeForFourKindsOfPhoto) {
  VxPhoto digital;
  Dress(digital, 12, "/data/photos/IMG_0012.JPG");
  digital.SetType(Digital);
  digital.SetHasAOR(true);  // after Dress
  digital.SetPosAOR(100, 200, 30);
  // Stored in radians. The cell context asks for degrees, so pi/2 appears as 90.000 in column 14.
  digital.SetRotAOR(0, 0, M_PI / 2);
  VxPhoto analog;
  Dress(analog, 13, "/data/photos/scan13.tif");
  analog.SetType(Analog);
  // The three states are spread over the photos: 0 gives "Aktiv", 1 "Inaktiv" and 2 "Extern" in
  // column 5.
  analog.SetActiveFlag(1);
  VxOrthoPhoto ortho(14);
  Dress(ortho, 14, "/data/ortho.tif");
  ortho.SetType(Digital);
  ortho.SetActiveFlag(2);
  VxZarerUruzPano pano(15, "/data/pano.jpg");
  Dress(pano, 15, "/data/pano.jpg");
  pano.SetType(Digital);

  struct Case {
    int code;
    const char* digital;
    const char* analog;
    const char* ortho;
    const char* pano;
  } const cases[] = {
      {1, "12", "13", "14", "15"},
      {2, "/data/photos/IMG_0012.JPG", "/data/photos/scan13.tif", "/data/ortho.tif", "/data/pano.jpg"},
      {3, "IMG_0012.JPG", "scan13.tif", "ortho.tif", "pano.jpg"},
      {4, "Nordfassade", "Nordfassade", "Nordfassade", "Nordfassade"},
      {5, "Aktiv", "Inaktiv", "Extern", "Aktiv"},
      {6, "2", "2", "2", "2"},
      {7, "270", "270", "270", "270"},
      {8, "Ja", "Nein", "Nein", "Nein"},
      {9, "100.0000", "-", "-", "-"},
      {10, "200.0000", "-", "-", "-"},
      {11, "30.0000", "-", "-", "-"},
      {14, "90.000", "-", "-", "-"},
      {15, "0.500", "0.500", "0.500", "0.500"},
      {16, "Digital", "Analog", "Digital", "Digital"},
      {17, "4", "4", "4", "4"},
      {18, "(0.0, 0.0) (4000.0, 3000.0)", "(0.0, 0.0) (4000.0, 3000.0)", "(0.0, 0.0) (4000.0, 3000.0)",
       "(0.0, 0.0) (4000.0, 3000.0)"},
      {19, "3", "3", "3", "3"},
      {20, "EOS", "EOS", "EOS", "EOS"},
      {21, "EOS 24.50mm", "EOS 24.50mm", "EOS 24.50mm", "EOS 24.50mm"},
      {22, "3 - EOS", "3 - EOS", "3 - EOS", "3 - EOS"},
      {23, "3 - EOS 24.50mm", "3 - EOS 24.50mm", "3 - EOS 24.50mm", "3 - EOS 24.50mm"},
      {24, "24.5000", "24.5000", "24.5000", "24.5000"},
      {25, "0.010000", "0.010000", "0.010000", "0.010000"},
      {26, "-0.020000", "-0.020000", "-0.020000", "-0.020000"},
      {27, "10.000000", "10.000000", "10.000000", "10.000000"},
      {28, "1.000000e-04", "1.000000e-04", "1.000000e-04", "1.000000e-04"},
      {29, "-2.000000e-07", "-2.000000e-07", "-2.000000e-07", "-2.000000e-07"},
      {30, "", "", "", ""},
      {32, "0", "0", "0", "0"},
      {33, "1", "1", "1", "1"},
      {34, "0", "0", "0", "0"},
      {35, "0", "0", "0", "0"},
      {36, "@C", "@C", "@C", "@C"},
      {37, "@C", "@C", "@C", "@C"},
      {38, "@C", "@C", "@C", "@C"},
      {39, "@C", "@C", "@C", "@C"},
      {0, "<none>", "<none>", "<none>", "<none>"},
      {40, "<none>", "<none>", "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(digital, c.code), c.digital) << c.code;
    EXPECT_EQ(Cell(analog, c.code), c.analog) << c.code;
    EXPECT_EQ(Cell(ortho, c.code), c.ortho) << c.code;
    EXPECT_EQ(Cell(pano, c.code), c.pano) << c.code;
  }
  // This loop also covers codes 12, 13 and 31, which the table above leaves out: every code from 1
  // to 39 needs a header text.
  for (int code = 1; code <= 39; ++code) EXPECT_NE(VxPhotoColumnOf(code).stringId, 0u) << code;
  EXPECT_EQ(VxGuiText(VxPhotoColumnOf(36).stringId), "Selektiert");
}

TEST(PhotoListColumns, NotOrientedSortsAsZeroAndCameraTexts) {
  VxPhoto a(1), b(2);
  b.SetHasAOR(true);
  b.SetPosAOR(-5, 0, 0);
  // Photo a has no orientation, so its X counts as 0 in the comparison, although its cell would
  // show "-".
  EXPECT_EQ(VxPhotoSortCompare(9, &a, &b), 1);  // 0 > -5
  EXPECT_EQ(VxPhotoSortCompare(1, &a, &b), -1);
  // A code without a column compares as equal, so sorting by it changes nothing.
  EXPECT_EQ(VxPhotoSortCompare(40, &a, &b), 0);
  // A name that already contains the focal length is left as it is; the plain "Nikon" below gets "
  // 24.50mm" appended.
  EXPECT_EQ(VxCameraText(VxCamera(3, 24.5, 0, 0, 0, 0, 0, "Nikon 24mm"), true, true), "3 - Nikon 24mm");
  EXPECT_EQ(VxCameraText(VxCamera(3, 24.5, 0, 0, 0, 0, 0, "Nikon"), true, true), "3 - Nikon 24.50mm");
  EXPECT_EQ(VxUnitHeaderSuffix(VxUnitMicrometer), "[µm]");
  // A value outside the known units gives a visible placeholder instead of an empty suffix.
  EXPECT_EQ(VxUnitHeaderSuffix(static_cast<eVxUnit>(9)), "??");
}

TEST(PhotoListColumns, AcceptRejectAverageExcludeEachOther) {
  VxPhoto p(1);
  p.SetFlag(8);  // Verwerfen
  // Column 37 sets flag 4 and clears flag 8, so 8 becomes 4. Of the three toggles here only this
  // one also clears another flag, and only this one returns true.
  EXPECT_TRUE(VxPhotoToggleCheck(p, 37));
  EXPECT_EQ(p.GetFlag(), 4);
  EXPECT_FALSE(VxPhotoToggleCheck(p, 37));
  EXPECT_EQ(p.GetFlag(), 0);
  EXPECT_FALSE(VxPhotoToggleCheck(p, 36));
  EXPECT_EQ(p.GetFlag(), 2);
}

TEST(PhotoChooser, EntriesAndIds) {
  VxPhoto p(12, "/data/a b.jpg");
  p.SetHasAOR(true);
  // The leading "::" marks a photo with an orientation. VxPhotoEntryId has to skip it to find the
  // number.
  EXPECT_EQ(VxPhotoEntryText(p), ":: 12 - /data/a b.jpg");
  EXPECT_EQ(VxPhotoEntryId(":: 12 - /data/a b.jpg"), 12u);
  // The id is the number at the start of the entry, so the 3 in the file name plays no part. Text
  // without such a number gives 0, which stands for no photo.
  EXPECT_EQ(VxPhotoEntryId("7 - /x/3.jpg"), 7u);
  EXPECT_EQ(VxPhotoEntryId(""), 0u);
  EXPECT_EQ(VxPhotoEntryId("abc"), 0u);
  VxSpheron s;
  s.SetId(4);
  s.SetFilePhoto1("/pano/left.jpg");
  s.SetFilePhoto2("/pano/right.jpg");
  // Only the file names are shown here, whereas a photo's entry keeps the full path.
  EXPECT_EQ(VxSpheronEntryText(s), "4: left.jpg - right.jpg");
}

class PhotoLists : public ::testing::Test {
 protected:
  void SetUp() override {
    for (unsigned id = 1; id <= 5; ++id) {
      auto* photo = new VxPhoto(id, ("/nowhere/p" + std::to_string(id) + ".jpg").c_str());
      // The chooser offers only photos whose pixels can be mapped to image coordinates. Without
      // this transformation the five photos would be filtered out and the chooser tests would
      // start empty.
      photo->GetReseauMainTrafo().SetIdent();
      m_Photos.Add(photo);
    }
    // One camera name lacks the focal length and the other contains it, so both forms of the
    // camera text can occur in the drop-down.
    m_Cameras.Add(VxCamera(3, 24.5, 0, 0, 0, 0, 0, "Nikon"));
    m_Cameras.Add(VxCamera(8, 50, 0, 0, 0, 0, 0, "Canon 50mm"));
  }
  VxPhotoList m_Photos;
  VxCameraList m_Cameras;
};

// The tests address columns by position in this array: 0 id, 1 comment, 2 camera, 3 accept, 4
// reject, 5 X. VxPhotoDispEnd closes the array and is not a column, hence six columns.
const eVxPhotoDispFormat kColumns[] = {VxPhotoDispId,     VxPhotoDispComment, VxPhotoDispCameraIdName,
                                       VxPhotoDispAccept, VxPhotoDispReject,  VxPhotoDispX,
                                       VxPhotoDispEnd};

// Makes the protected handlers public, so the tests can call them directly without mouse or
// keyboard events.
class TestPhotoList : public CPhotoListCtrl {
 public:
  using CPhotoListCtrl::CPhotoListCtrl;
  using CPhotoListCtrl::InplaceEditEnd;
  using CPhotoListCtrl::InplaceEditFillComboBox;
  using CPhotoListCtrl::NotifyCheckboxClicked;
  using CPhotoListCtrl::NotifyInplaceEditStart;
};

TEST_F(PhotoLists, ListFollowsChecksEditsAndSelections) {
  TestPhotoList list(&m_Photos);
  list.SetFormat(kColumns);
  // X is stored in metres and shown in millimetres; the header takes the display unit, "[mm]".
  list.SetUnitFormat(VxPhotoDispX, VxUnitMeter, VxUnitMillimeter);
  list.DoInitialUpdate();
  CountingObserver other(&m_Photos);
  EXPECT_EQ(list.GetItemCount(), 5);
  EXPECT_EQ(list.GetColumnCount(), 6);
  EXPECT_EQ(list.model()->headerData(5, Qt::Horizontal).toString(), "Orientierung X [mm]");

  // Reject, then accept: accept clears reject and is announced once.
  EXPECT_EQ(list.NotifyCheckboxClicked(0, 4), 1);
  other.m_Events.clear();
  EXPECT_EQ(list.NotifyCheckboxClicked(0, 3), 1);
  // The mask 12 covers accept (4) and reject (8). A result of 4 means that accept is set and
  // reject is gone.
  EXPECT_EQ(m_Photos.First()->GetFlag() & 12, 4);
  EXPECT_EQ(other.m_Events.size(), 1u);
  // The return value is the new check state. Taking accept away touches no other check column, and
  // the event count stays at 1.
  EXPECT_EQ(list.NotifyCheckboxClicked(0, 3), 0);
  EXPECT_EQ(other.m_Events.size(), 1u);

  // The camera drop-down only with a camera list.
  EXPECT_EQ(list.NotifyInplaceEditStart(0, 2), CListCtrlEx::eNoEdit);
  list.SetCameraList(&m_Cameras);
  EXPECT_EQ(list.NotifyInplaceEditStart(0, 2), CListCtrlEx::eComboBox);
  // Camera 8 is second in the camera list, so the drop-down must open on row 1 and not simply on
  // the first row.
  m_Photos.First()->SetCamera(VxCamera(8, 50, 0, 0, 0, 0, 0, "Canon 50mm"));
  QComboBox combo;
  EXPECT_EQ(list.InplaceEditFillComboBox(0, 2, &combo), 1);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "3 - Nikon 24.50mm");
  EXPECT_EQ(combo.currentIndex(), 1);
  // The chosen text leads back to the camera in the list, here to id 3. A text that matches no
  // camera still ends the edit with 1, but changes nothing.
  EXPECT_EQ(list.InplaceEditEnd(0, 2, "3 - Nikon 24.50mm"), 1);
  EXPECT_EQ(m_Photos.First()->GetCamera().GetId(), 3u);
  EXPECT_EQ(list.InplaceEditEnd(0, 2, "77 - none"), 1);  // unknown: the camera stays
  EXPECT_EQ(m_Photos.First()->GetCamera().GetId(), 3u);
  EXPECT_EQ(list.InplaceEditEnd(0, 1, "neu"), 1);
  EXPECT_STREQ(m_Photos.First()->GetComment().chars(), "neu");
  // The id column takes no edits, and a null text for an editable column is refused as well; both
  // return 0.
  EXPECT_EQ(list.InplaceEditEnd(0, 0, "9"), 0);
  EXPECT_EQ(list.InplaceEditEnd(0, 1, nullptr), 0);

  // A batch selection is announced once, at its end.
  other.m_Events.clear();
  list.selectAll();
  // The event's object is null because it speaks for the whole selection and not for one photo.
  // Flag 1 is what marks a photo as selected.
  list.UpdateSelectDataInfo(true);
  ASSERT_EQ(other.m_Events.size(), 1u);
  EXPECT_EQ(other.m_Events[0].second, nullptr);
  EXPECT_TRUE(m_Photos.Find(3)->IsFlagSet(1));

  // Following the list.
  m_Photos.Add(new VxPhoto(9));
  EXPECT_EQ(list.GetItemCount(), 6);
  // Subtract only takes the photo out of the list, so the caller has to delete it.
  delete m_Photos.Subtract(m_Photos.Find(9));
  EXPECT_EQ(list.GetItemCount(), 5);
}

TEST_F(PhotoLists, ChooserKeepsTheChosenIdAndEmptiesWithItsList) {
  CPhotoComboBox chooser;
  chooser.SetPhotoList(&m_Photos);
  EXPECT_EQ(chooser.count(), 5);
  // Filling the chooser selects nothing: five entries, but id 0 and no photo.
  EXPECT_EQ(chooser.GetSelPhotoId(), 0u);
  EXPECT_EQ(chooser.GetSelPhoto(), nullptr);
  int emitted = 0;
  QObject::connect(&chooser, &QComboBox::currentIndexChanged, [&emitted] { ++emitted; });
  chooser.SelectPhoto(3u);
  EXPECT_EQ(chooser.GetSelPhotoId(), 3u);
  EXPECT_EQ(chooser.GetSelPhoto(), m_Photos.Find(3));
  // The selection above may emit the signal, so the counter starts again before the rebuilds that
  // must stay silent.
  emitted = 0;
  // Inserted at the front, where a row-based selection could slip. The chooser remembers the id,
  // so photo 3 stays chosen.
  m_Photos.InsertFirst(new VxPhoto(30, "/x.jpg"));  // no réseau transformation: filtered out
  m_Photos.Find(2)->SetHasAOR(true);
  // The notification makes the chooser build its entries again, and photo 2 now gets the "::" of
  // an oriented photo.
  m_Photos.NotifyChanged(m_Photos.Find(2), nullptr);
  EXPECT_EQ(chooser.count(), 5);
  EXPECT_EQ(chooser.itemText(1), ":: 2 - /nowhere/p2.jpg");
  EXPECT_EQ(chooser.GetSelPhotoId(), 3u);
  EXPECT_EQ(emitted, 0);  // rebuilding sends nothing
  m_Photos.Destroy();
  EXPECT_EQ(chooser.count(), 0);
  EXPECT_EQ(chooser.GetSelPhoto(), nullptr);
}

TEST_F(PhotoLists, ChooserOffersPhotosWhosePixelsMapToImageCoordinates) {
  // A digital photo with its pixel frame only (no measured réseau) can be
  // measured on and is offered; a photo with neither is not.
  auto* digital = new VxPhoto(20, "/nowhere/digital.jpg");
  VxSetPixelFrame(*digital, 4000, 3000, 0.005);
  m_Photos.Add(digital);
  m_Photos.Add(new VxPhoto(21, "/nowhere/bare.jpg"));
  CPhotoComboBox chooser;
  chooser.SetPhotoList(&m_Photos);
  // The fixture's five photos and photo 20; photo 21 is left out.
  EXPECT_EQ(chooser.count(), 6);
  chooser.SelectPhoto(20u);
  EXPECT_EQ(chooser.GetSelPhoto(), digital);
  // A photo that is not offered cannot be selected by its id either.
  chooser.SelectPhoto(21u);
  EXPECT_NE(chooser.GetSelPhotoId(), 21u);
}

TEST(SpheronChooser, RemembersItsIdAcrossRebuilds) {
  VxSpheronList list;
  for (unsigned id = 1; id <= 3; ++id) {
    auto* s = new VxSpheron();
    s->SetId(id);
    s->SetFilePhoto1(("/p/a" + std::to_string(id) + ".jpg").c_str());
    s->SetFilePhoto2(("/p/b" + std::to_string(id) + ".jpg").c_str());
    list.Add(s);
  }
  CSpheronComboBox chooser;
  chooser.SetSpheronList(&list);
  chooser.SelectSpheron(2u);
  EXPECT_EQ(chooser.currentText(), "2: a2.jpg - b2.jpg");
  auto* fourth = new VxSpheron();
  // A spheron without file names still gets an entry, so the count rises to 4 while number 2 stays
  // chosen.
  fourth->SetId(4);
  list.Add(fourth);
  EXPECT_EQ(chooser.count(), 4);
  EXPECT_EQ(chooser.GetSelSpheron(), list.Find(2));
  list.Destroy();
  EXPECT_EQ(chooser.count(), 0);
  EXPECT_EQ(chooser.GetSelSpheron(), nullptr);
}

TEST(UnitChooser, FillSelectRead) {
  QComboBox combo;
  EXPECT_EQ(FillComboWithUnits(&combo), 1);
  ASSERT_EQ(combo.count(), 5);
  EXPECT_EQ(combo.itemText(3), "Feet [ft]");
  EXPECT_EQ(GetSelectedUnit(&combo), VxUnitMeter);  // nothing selected
  combo.setCurrentIndex(-1);
  // Without a current row the unit falls back to metres, so callers always get a usable unit.
  EXPECT_EQ(GetSelectedUnit(&combo), VxUnitMeter);
  SelectUnit(&combo, VxUnitInch);
  EXPECT_EQ(combo.currentIndex(), 4);
  // Micrometres are not among the five entries, so the request is ignored and inches in row 4 stay
  // selected.
  SelectUnit(&combo, VxUnitMicrometer);
  EXPECT_EQ(combo.currentIndex(), 4);
  EXPECT_EQ(GetSelectedUnit(&combo), VxUnitInch);
  combo.setCurrentIndex(1);
  EXPECT_EQ(GetSelectedUnit(&combo), VxUnitCentimeter);
  EXPECT_EQ(GetSelectedUnit(std::string("Millimeter [mm]")), VxUnitMillimeter);
  // An unknown text falls back to metres, as an empty selection does.
  EXPECT_EQ(GetSelectedUnit(std::string("Lichtjahre")), VxUnitMeter);
  EXPECT_EQ(GetUnitLanguageString(VxUnitFoot), "Feet [ft]");
  // Micrometres have a header suffix but no entry text, which fits their absence from the
  // drop-down.
  EXPECT_EQ(GetUnitLanguageString(VxUnitMicrometer), "");
}

}  // namespace
