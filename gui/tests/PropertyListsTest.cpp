// Property value lists: the rows of a photo's and a project's details, their
// edits, the tag list, the EXIF list with its Ctrl+D copy, and the EXIF item
// chooser.

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CPropValueListCtrl.h"
#include "gui/images/VxExifTagCombo.h"
#include "gui/images/VxPropertyRows.h"
#include "imaging/IGImageTag.h"
#include "imaging/attributes/VxAttributeExif.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Photos, a project, tags and EXIF data are built in memory, handed to row builders or list
// controls, and the resulting captions and values are compared with fixed German texts. Edits run
// by calling the lists' in-place edit hooks directly, so no editor has to be opened; the result is
// then checked in the model and in the list's own row. The photo, tag and EXIF lists get their
// data first and fill on DoInitialUpdate, while the project list fills on SetProject alone.
std::vector<std::string> Captions(const VxPropertyRows& rows) {
  std::vector<std::string> captions;
  for (const auto& row : rows) captions.push_back(row.first);
  return captions;
}

TEST(PhotoDetails, RowsByStateAndKind) {
  VxPhoto photo(7, "/data/IMG_7.JPG");
  photo.SetType(Digital);
  photo.SetComment("Giebel");
  // The flag runs against its name: 0 gives "Ja" in the row "Aktiv", 1 gives "Nein".
  photo.SetActiveFlag(0);
  // No row has index -2, so the 11 expected below must have been written by the call.
  int oriented = -2;
  const VxPropertyRows active = VxPhotoDetailRows(photo, &oriented);
  EXPECT_EQ(Captions(active), (std::vector<std::string>{"Nummer", "Kommentar", "Aktiv", "Bildtyp", "Bilddatei",
                                                        "Réseaudatei", "Réseautransformation", "Pixelgröße", "CCD",
                                                        "Bildmessungen", "Vxsp Ebenen", "Orientiert", "Kamera"}));
  EXPECT_EQ(oriented, 11);
  EXPECT_EQ(active[2].second, "Ja");
  EXPECT_EQ(active[11].second, "Nein");

  // Of the 13 digital rows an analog photo loses the five from "Bilddatei" to "CCD", and the
  // orientation adds "Orientiert (x,y,z)": 13 - 5 + 1 = 9.
  photo.SetActiveFlag(1);
  photo.SetType(Analog);
  photo.SetHasAOR(true);
  photo.SetPosAOR(1, 2, 3);
  const VxPropertyRows inactive = VxPhotoDetailRows(photo, &oriented);
  EXPECT_EQ(Captions(inactive),
            (std::vector<std::string>{"Nummer", "Kommentar", "Aktiv", "Bildtyp", "Bildmessungen", "Vxsp Ebenen",
                                      "Orientiert", "Orientiert (x,y,z)", "Kamera"}));
  EXPECT_EQ(inactive[2].second, "Nein");
  EXPECT_EQ(inactive[3].second, "Analog (Papierabzug)");
  // Only the position, 19 characters long, is compared; what follows it in the value is left open.
  EXPECT_EQ(inactive[7].second.substr(0, 19), "1.000, 2.000, 3.000");
}

class DetailsList : public CPhotoDetailsCtrl {
 public:
  using CPhotoDetailsCtrl::InplaceEditEnd;
  using CPhotoDetailsCtrl::InplaceEditFillComboBox;
  using CPhotoDetailsCtrl::NotifyInplaceEditStart;
};

TEST(PhotoDetails, OrientedRowOffersJaOnlyForAnOrientedPhoto) {
  VxPhoto photo(7);
  photo.SetHasAOR(true);
  DetailsList list;
  list.SetPhoto(&photo);
  list.DoInitialUpdate();
  // The index is asked for because it depends on the rows before it: 11 for the digital photo
  // above, 6 for the analog one.
  const int row = list.GetOrientedRow();
  ASSERT_GT(row, 0);
  EXPECT_EQ(list.NotifyInplaceEditStart(row, 1), CListCtrlEx::eComboBox);
  EXPECT_EQ(list.NotifyInplaceEditStart(1, 1), CListCtrlEx::eEditField);
  // Column 0 holds the caption and refuses an edit even where the value beside it can be edited.
  EXPECT_EQ(list.NotifyInplaceEditStart(1, 0), CListCtrlEx::eNoEdit);
  QComboBox both;
  list.InplaceEditFillComboBox(row, 1, &both);
  EXPECT_EQ(both.count(), 2);
  // A return of 1 means the edit was taken, 0 that it was refused. "Nein" removes the orientation
  // from the photo itself, after which "Ja" is no longer offered: an orientation can be dropped
  // here but not made.
  EXPECT_EQ(list.InplaceEditEnd(row, 1, "Nein"), 1);
  EXPECT_FALSE(photo.HasAOR());
  QComboBox one;
  list.InplaceEditFillComboBox(row, 1, &one);
  ASSERT_EQ(one.count(), 1);
  EXPECT_EQ(one.itemText(0), "Nein");
  EXPECT_EQ(list.InplaceEditEnd(1, 1, "neuer Kommentar"), 1);
  EXPECT_STREQ(photo.GetComment().chars(), "neuer Kommentar");
  // The row keeps its own text, so an edit has to update it as well as the photo.
  EXPECT_EQ(list.GetRow(1)->m_Value, "neuer Kommentar");
  EXPECT_EQ(list.InplaceEditEnd(0, 1, "9"), 0);
  // The comment row can be edited, so it is the null text that is refused here.
  EXPECT_EQ(list.InplaceEditEnd(1, 1, nullptr), 0);
}

class ProjectList : public CProjectDetailsCtrl {
 public:
  using CProjectDetailsCtrl::InplaceEditEnd;
  using CProjectDetailsCtrl::InplaceEditFillComboBox;
};

TEST(ProjectDetails, RowsUnitAndDestroyedProject) {
  // Held by pointer so that the project can be destroyed below while the list still shows it.
  auto project = std::make_unique<VxProject>();
  project->GetPhotoList()->Add(new VxPhoto(1));
  ProjectList list;
  list.SetProject(project.get());
  const std::vector<std::string> expected{"Projektdatei",
                                          "Maßeinheit",
                                          "Anzahl Bilder",
                                          "...davon digital",
                                          "...davon analog",
                                          "...davon extern",
                                          "Anzahl Objektpunkte",
                                          "Anzahl Bildmessungen",
                                          "Anzahl Entzerrungsebenen",
                                          "Anzahl Einbildmessungsebenen",
                                          "",
                                          "Réseaudatei",
                                          "Kameradaten"};
  ASSERT_EQ(list.GetItemCount(), static_cast<int>(expected.size()));  // no panoramas: no row for them
  for (int i = 0; i < list.GetRowCount(); ++i) EXPECT_EQ(list.GetRow(i)->m_Caption, expected[i]) << i;
  EXPECT_EQ(list.GetRow(6)->m_Value, "0");

  QComboBox units;
  EXPECT_EQ(list.InplaceEditFillComboBox(1, 1, &units), 1);
  EXPECT_EQ(list.InplaceEditEnd(1, 1, "Inch [in]"), 1);
  EXPECT_EQ(project->GetUnit(), VxUnitInch);
  EXPECT_EQ(list.GetRow(1)->m_Value, "Inch [in]");

  // The list must notice the destruction by itself: it forgets the project and drops its rows
  // without a call from here.
  project.reset();
  EXPECT_EQ(list.GetProject(), nullptr);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetRowCount(), 0);
  list.FillItems();  // nothing to read
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(TagList, OneRowPerTag) {
  IGImageTagArray tags;
  const std::uint32_t resolution[2] = {300, 1};
  tags.Add(IGImageTag(10282, 5, resolution, sizeof resolution));
  tags.Add(IGImageTag(42, 2, "x", 2));
  CTagListCtrl list;
  list.SetTags(&tags);
  // A null array is ignored; the two rows expected below come from the first call.
  list.SetTags(nullptr);
  list.DoInitialUpdate();
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetRow(0)->m_Caption, "XRESNUMERATOR");
  EXPECT_EQ(list.GetRow(0)->m_Value, "300 1  ");
  EXPECT_EQ(list.GetRow(1)->m_Caption, "(42) ??");
}

TEST(ExifList, RowsAndTheCameraLineOnce) {
  VxPhoto photo(1);
  auto* exif = new VxAttributeExif();
  ExifInfo info;
  info.IsExif = 1;
  std::strcpy(info.CameraModel, "EOS");
  info.Width = 10;
  info.Height = 20;
  exif->SetInfo(info);
  photo.AddAttribute(exif);
  CExifListCtrl list;
  list.SetPhoto(&photo);
  list.DoInitialUpdate();
  list.show();
  ASSERT_GE(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetRow(0)->m_Caption, "Kamera Modell");
  // Known text goes in first, so that a match below can only come from the key press.
  QApplication::clipboard()->setText("vorher");
  QTest::keyClick(&list, Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(list.IsCameraLineCopied());
  EXPECT_EQ(QApplication::clipboard()->text(), "{ \"EOS\" 0 \"EOS\"   10   20  0.000 0.000 }");

  VxPhoto none(2);
  CExifListCtrl empty;
  empty.SetPhoto(&none);
  empty.DoInitialUpdate();
  EXPECT_EQ(empty.GetItemCount(), 0);
}

TEST(ExifItemChooser, SettingsListWithCaptionSelected) {
  QComboBox combo;
  FillComboBox(&combo, VxExifAssignTags(), ExifTagIptcCaption);
  EXPECT_EQ(combo.count(), 7);
  EXPECT_EQ(combo.currentText(), "IPTC Caption");
  EXPECT_EQ(GetSelectedExifTag(&combo), ExifTagIptcCaption);
  SelectExifTag(&combo, ExifTagArtist);
  EXPECT_EQ(combo.currentText(), "Künstler");
  // With no current entry the answer is ExifTagNone, the same as for a null combo box.
  combo.setCurrentIndex(-1);
  EXPECT_EQ(GetSelectedExifTag(&combo), ExifTagNone);
  EXPECT_EQ(GetSelectedExifTag(nullptr), ExifTagNone);
  FillComboBox(nullptr, VxExifAssignTags(), ExifTagNone);
  QComboBox other;
  // Of the two tags passed only ExifTagArtist gets an entry. The tag to select is not among them,
  // and the selection ends on index 0 instead of staying empty.
  FillComboBox(&other, {ExifTagArtist, static_cast<eExifTag>(4)}, ExifTagIptcCaption);
  EXPECT_EQ(other.count(), 1);
  EXPECT_EQ(other.currentIndex(), 0);
}

}  // namespace
