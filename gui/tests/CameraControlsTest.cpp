// The camera and réseau controls and the observation list: their texts as
// tables, and the controls on small lists (selection, edits written back,
// deleted rows, notifications to the list's other observers).

#include "core/model/VxBundleAOB.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/measure/camera/CAobListCtrl.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui/measure/camera/CCameraListCtrl.h"
#include "gui/measure/camera/CDlgSelectCamera.h"
#include "gui/measure/camera/CEditCameraInfo.h"
#include "gui/measure/camera/CReseauComboBox.h"
#include "gui/measure/camera/CReseauListCtrl.h"
#include "gui/measure/camera/VxAobTexts.h"
#include "gui/measure/camera/VxCameraTexts.h"
#include "gui/measure/camera/VxReseauTexts.h"
#include "mfcutil/lists/VxListMenu.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small camera, réseau and observation lists in memory, drives the text functions and
// controls with them, and compares the resulting texts, selections and objects. The Add helpers
// allocate an object, hand it to the list and return the same pointer, so that a test can later
// check a control's answer by identity; no test deletes such an object itself. The list controls
// get their columns and list first, then DoInitialUpdate fills the rows. From then on changes
// travel both ways: an edit in a row reaches the object and the list's observers, and an object
// added to the list reaches the controls.
VxCamera* AddCamera(VxCameraList& list, unsigned id, const char* name, double c = 24.0, int mode = 0) {
  auto* camera = new VxCamera(id, c, 0.01, -0.02, 1e-4, -2e-7, 12.0, name);
  camera->mode = mode;
  list.Add(camera);
  return camera;
}

// Counts the events another observer of a list sees.
struct Listener : VxObserver {
  // Kind and object go in together, so index i in both vectors belongs to the same event. The
  // object pointers serve for comparison by identity and are not dereferenced here.
  void Notify(VxNotifyEvent* event) override {
    kinds.push_back(event->GetKind());
    objects.push_back(event->GetObject());
  }
  std::vector<int> kinds;
  std::vector<void*> objects;
};

// Counts line ends, not pieces of text: "a\nb" gives 1, and a last line without "\n" is not
// counted.
int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(CameraTexts, ComboItems) {
  VxCameraList list;
  struct Case {
    unsigned id;
    const char* name;
    double c;
    const char* text;
  } cases[] = {
      {3, "Wide 24mm", 24.0, "3 - Wide 24mm"}, {4, "Body", 35.12, "4 - Body 35.12mm"}, {12, "", 8.0, "12 -  8.00mm"}};
  // The constant is appended with two decimals, as in "4 - Body 35.12mm", but not to "Wide 24mm",
  // whose name already tells it. With an empty name both separating blanks remain, hence the
  // double space in "12 -  8.00mm".
  for (const Case& c : cases) EXPECT_EQ(VxCameraComboText(*AddCamera(list, c.id, c.name, c.c)), c.text);
  const std::string longName(400, 'x');
  // The limit covers the whole entry including "1 - ", so fewer than 255 of the 400 characters of
  // the name remain.
  EXPECT_EQ(VxCameraComboText(*AddCamera(list, 1, longName.c_str())).size(), 255u);
  EXPECT_EQ(VxLeadingCameraId("12 - Wide"), 12u);
  // A text without a leading number gives 0, so 0 cannot be told apart from a real id 0.
  EXPECT_EQ(VxLeadingCameraId("Wide"), 0u);
}

TEST(CameraTexts, InfoLinesPerModelAndNamesAsTheyStand) {
  VxCameraList list;
  // Indexed by the camera's mode: modes 0 to 2 print parameter lines below the heading, modes 3
  // and 4 the heading alone.
  const int lines[] = {4, 5, 5, 1, 1};
  for (int model = 0; model <= 4; ++model) {
    const std::string text = VxCameraInfoText(*AddCamera(list, 7, "Cam", 24.0, model));
    EXPECT_EQ(Lines(text), lines[model]) << model;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the heading must come first.
    EXPECT_EQ(text.rfind("Kamera: 7 - Cam (" + std::to_string(model) + ")\n", 0), 0u) << text;
  }
  const std::string zero = VxCameraInfoText(*AddCamera(list, 7, "Cam", 24.0, 0));
  EXPECT_NE(zero.find("Hauptpunkt:   Xh 0.0100mm Yh -0.0200 mm\n"), std::string::npos) << zero;
  EXPECT_NE(zero.find("Kammerkonstante:   C 24.0000 mm\n"), std::string::npos);
  // Model 1's distortion line has no comma before Rmax.
  const std::string one = VxCameraInfoText(*AddCamera(list, 7, "Cam", 24.0, 1));
  EXPECT_NE(one.find("R0 12.0  Rmax 0.0\n"), std::string::npos) << one;
  // A "%" in the name is no pattern.
  EXPECT_EQ(Lines(VxCameraInfoText(*AddCamera(list, 8, "100% %s %n", 24.0, 3))), 1);
  CEditCameraInfo info;
  info.SetCamera(*AddCamera(list, 9, "50% %d zoom", 24.0, 3));
  EXPECT_EQ(info.toPlainText(), QString::fromUtf8("Kamera: 9 - 50% %d zoom (3)\n"));
  // The cast picks the pointer overload beside the one taking a reference. A null camera leaves
  // the previous one in place, so id 9 is still there afterwards.
  info.SetCamera(static_cast<const VxCamera*>(nullptr));
  EXPECT_EQ(info.GetCamera().GetId(), 9u);
}

// Camera 12 comes first on purpose: a search for entries starting with "1" would stop at "12 -
// Wide", index 0. The expected index 1 shows that whole ids are compared.
TEST(CameraComboBox, SelectsCameraOneBesideTwelveAndFollowsItsList) {
  VxCameraList list;
  AddCamera(list, 12, "Wide");
  VxCamera* one = AddCamera(list, 1, "Wide");
  CCameraComboBox combo;
  combo.SetCameraList(&list);
  ASSERT_EQ(combo.count(), 2);
  combo.SelectCamera(one);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(combo.GetSelCamera(), one);
  // By id, and again after the list changed.
  combo.SelectCamera(12u);
  EXPECT_EQ(combo.GetSelCameraId(), 12u);
  // Nothing is called on the combo box here; it refills itself when the list changes. The
  // selection survives because camera 12 is found again after the refill.
  AddCamera(list, 5, "Tele 200mm");
  EXPECT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(2), "5 - Tele 200mm");
  EXPECT_EQ(combo.GetSelCameraId(), 12u);
  // An empty list keeps the entries; a camera not in the list gives none.
  VxCameraList empty;
  combo.SetCameraList(&empty);
  EXPECT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.GetSelCamera(), nullptr);
}

TEST(CameraListCtrl, EditsDeletionAndNotification) {
  VxCameraList list;
  VxCamera* a = AddCamera(list, 1, "A");
  AddCamera(list, 2, "B");
  // The end marker closes the table. Row functions take the position in this table, not the enum
  // value: 0 is the id, 1 the name, 2 the constant.
  static const eVxCameraDispFormat columns[] = {VxCameraDispId, VxCameraDispName, VxCameraDispC, VxCameraDispCV,
                                                VxCameraDispEnd};
  CCameraListCtrl ctrl;
  ctrl.SetFormat(columns);
  ctrl.SetCameraList(&list);
  ctrl.DoInitialUpdate();
  ASSERT_EQ(ctrl.GetItemCount(), 2);
  std::string text;
  ctrl.GetItemTextEx(0, 2, text);
  EXPECT_EQ(text, "24.0000");
  Listener other;
  // Attached only after the list is filled and shown, so the first recorded event stems from the
  // edit below.
  other.SetNotifyParent(&list);
  // The sign is dropped on writing back: "-24.5" is stored as 24.5. A return of 1 means that the
  // edit was taken.
  EXPECT_EQ(ctrl.InplaceEditEnd(0, 2, "-24.5"), 1);
  EXPECT_DOUBLE_EQ(a->c, 24.5);
  ASSERT_EQ(other.kinds.size(), 1u);
  EXPECT_EQ(other.objects[0], a);
  EXPECT_EQ(ctrl.InplaceEditEnd(0, 1, "Renamed"), 1);
  EXPECT_STREQ(static_cast<const char*>(a->GetName()), "Renamed");
  // There are two rows, so row 5 does not exist; the edit is refused with 0.
  EXPECT_EQ(ctrl.InplaceEditEnd(5, 1, "x"), 0);
  // The row of the first camera goes, and the camera with it.
  ctrl.SetDeleteMode(CListCtrlEx::eDelete);
  ctrl.SelectCamera(a);
  EXPECT_EQ(ctrl.GetSelCamera(), a);
  // After this command the pointer a must not be dereferenced any more. The checks below therefore
  // look for id 1 in the list instead.
  ctrl.OnListCommand(ID_LIST_DELETE);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Find(1u), nullptr);
  EXPECT_EQ(ctrl.GetItemCount(), 1);
  EXPECT_EQ(ctrl.GetItemCamera(0)->GetId(), 2u);
  EXPECT_EQ(ctrl.GetItemCamera(4), nullptr);
}

// These cameras live on the stack and in no list: cell texts, comparison and edits work on the
// bare objects.
TEST(CameraTexts, ColumnsSortingAndEdits) {
  VxCamera a(1, 24.0, 0.5, 0, 0, 0, 0, "Alpha");
  VxCamera b(2, 24.0, -0.5, 0, 0, 0, 0, "alpha");
  EXPECT_EQ(VxCameraSortCompare(VxCameraDispId, a, b), -1);
  EXPECT_EQ(VxCameraSortCompare(VxCameraDispName, a, b), -1);  // byte-wise: upper case first
  EXPECT_EQ(VxCameraSortCompare(VxCameraDispC, a, b), 0);
  EXPECT_EQ(VxCameraSortCompare(VxCameraDispXh, a, b), 1);
  // An unknown column compares as equal, and an unknown column's cell text is empty, so neither
  // needs a check by the caller.
  EXPECT_EQ(VxCameraSortCompare(99, a, b), 0);
  EXPECT_EQ(VxCameraCellText(a, VxCameraDispA1), "0.000000e+00");
  EXPECT_EQ(VxCameraCellText(a, VxCameraDispXh), "0.500000");
  EXPECT_EQ(VxCameraCellText(a, 19), "");
  EXPECT_FALSE(VxCameraApplyEdit(a, VxCameraDispCV, "3"));  // not editable
  // Text without a number still counts as an applied edit, and the field holds 0.0 afterwards.
  EXPECT_TRUE(VxCameraApplyEdit(a, VxCameraDispR0, "abc"));
  EXPECT_EQ(a.r0, 0.0);
  // A column may have no sample text, so code that uses the sample must allow for null.
  EXPECT_EQ(VxCameraListColumn(VxCameraDispModel).sample, nullptr);
}

TEST(DlgSelectCamera, OkWithoutCamerasReturnsNoCamera) {
  CDlgSelectCamera dialog;
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Kamera auswählen"));
  // exec() blocks in its own event loop, so the accept has to be queued beforehand. It runs once
  // that loop starts; without it the test would wait forever.
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  // Accepted alone does not promise a camera; callers must test the pointer as well.
  EXPECT_EQ(dialog.GetCamera(), nullptr);
}

VxReseauFile* AddReseau(VxReseaufileList& list, const char* name, int px, int py, double w, double h) {
  auto* file = new VxReseauFile();
  file->SetName(String(name));
  file->CreateDigitalFormat(px, py, w, h);
  list.Add(file);
  return file;
}

TEST(ReseauControls, AReseauMadeFromAPhotoShowsThePhotosSensor) {
  // Such a réseau has no crosses; its sensor is the photo's image region.
  VxPhoto photo;
  photo.SetName(String("img_1.jpg"));
  // Pixel bounds are inclusive, so 0 to 1023 makes 1024 pixels. The millimetre region is a plain
  // difference: -12 to 12 makes 24 mm.
  photo.SetDigiRegion(VxRegion(0, 0, 1023, 767));
  photo.SetBikoRegion(VxRegion(-12, -9, 12, 9));
  const VxReseauFile file(&photo);
  EXPECT_EQ(VxReseauComboText(file), " \t 1024*768 Pixel\t 24.000 * 18.000 mm");
  EXPECT_EQ(VxReseauCellText(file, 5), "24.000");
  // The area in square millimetres: 24 * 18 = 432.0.
  EXPECT_EQ(VxReseauCellText(file, 7), "432.0");
  // The pixel size in micrometres: 24 mm / 1024 = 0.0234375 mm, shown as 23.44. The height gives
  // the same, 18 / 768.
  EXPECT_EQ(VxReseauCellText(file, 9), "23.44");
}

TEST(ReseauControls, TextsSelectionSortingAndDeletion) {
  VxReseaufileList list;
  VxReseauFile* cam1 = AddReseau(list, "CAM1", 4256, 2832, 36.0, 23.9);
  VxReseauFile* cam2 = AddReseau(list, "CAM2", 2832, 4256, 23.9, 36.0);
  EXPECT_EQ(VxReseauComboText(*cam1), "CAM1 \t 4256*2832 Pixel\t 36.000 * 23.900 mm");
  // 36.0 * 23.9 = 860.4 square millimetres.
  EXPECT_EQ(VxReseauCellText(*cam1, 7), "860.4");
  // Megapixels: 4256 * 2832 = 12052992, shown as 12.05. The second file has the sides swapped and
  // so the same product, which makes column 8 compare as equal below.
  EXPECT_EQ(VxReseauCellText(*cam1, 8), "12.05");
  EXPECT_EQ(VxReseauCellText(*cam1, 5), "36.000");
  EXPECT_EQ(VxReseauSortCompare(8, *cam1, *cam2), 0);  // equal products
  EXPECT_EQ(VxReseauSortCompare(3, *cam1, *cam2), 1);
  EXPECT_EQ(VxReseauSortCompare(0, *cam1, *cam2), -1);
  EXPECT_EQ(VxReseauListColumn(2).header, "Kommentar");
  EXPECT_EQ(VxReseauListColumn(10).header, "");

  CReseauComboBox combo;
  combo.SetReseauList(&list);
  ASSERT_EQ(combo.count(), 2);
  // Filling the box selects its first entry without a call to SelectReseau.
  EXPECT_EQ(combo.GetSelReseau(), cam1);
  // Any entry's file is selected, not only the first one's.
  combo.SelectReseau(cam2);
  EXPECT_EQ(combo.GetSelReseau(), cam2);
  VxReseaufileList empty;
  combo.SetReseauList(&empty);
  EXPECT_EQ(combo.count(), 2);

  CReseauListCtrl ctrl(&list);
  ctrl.DoInitialUpdate();
  ASSERT_EQ(ctrl.GetItemCount(), 2);
  std::string text;
  ctrl.GetItemTextEx(0, 8, text);
  EXPECT_EQ(text, "12.05");
  ctrl.SetDeleteMode(CListCtrlEx::eDelete);
  // Row 1 is the second file, CAM2, so CAM1 must be the one left.
  ctrl.SelectLine(1, true);
  ctrl.OnListCommand(ID_LIST_DELETE);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.First(), cam1);
  EXPECT_EQ(ctrl.GetItemCount(), 1);
  // Files added elsewhere appear.
  AddReseau(list, "CAM3", 10, 10, 1, 1);
  EXPECT_EQ(ctrl.GetItemCount(), 2);
}

TEST(AobTexts, CodesAndConvertedValues) {
  struct Case {
    int code;
    const char* text;
  } codes[] = {{1, "X"}, {2, "Y"}, {3, "Z"}, {123, "XYZ"}, {7, ""}};
  for (const Case& c : codes) EXPECT_EQ(VxAobCodeText(c.code), c.text) << c.code;
  // Case does not matter on the way back, and unknown or empty text becomes 123. The two
  // directions are thus no exact inverse: code 7 gives "", and "" gives 123.
  struct Back {
    const char* text;
    int code;
  } back[] = {{"x", 1}, {"Y", 2}, {"z", 3}, {"xyz", 123}, {"A", 123}, {"", 123}};
  for (const Back& b : back) EXPECT_EQ(VxAobCodeFromText(b.text), b.code) << b.text;

  VxBundleAOB aob;
  aob.Value = 1.5;
  // The stored unit comes first, the shown one second. 1.5 m reads "1500.000", and "1234.5" typed
  // in millimetres is stored as 1.2345 m.
  const VxUnitPair metres{VxUnitMeter, VxUnitMillimeter};
  EXPECT_EQ(VxAobCellText(aob, VxAobDispValue, metres), "1500.000");
  EXPECT_TRUE(VxAobApplyEdit(aob, VxAobDispValue, "1234.5", metres));
  EXPECT_DOUBLE_EQ(aob.Value, 1.2345);
  EXPECT_EQ(VxAobCellText(aob, VxAobDispValue, metres), "1234.500");
  EXPECT_EQ(VxAobHeaderText(VxAobDispValue, VxUnitMillimeter), "Beobachtung [mm]");
  EXPECT_EQ(VxAobHeaderText(VxAobDispSigma, static_cast<eVxUnit>(9)), "Genauigkeit ??");
  EXPECT_EQ(VxAobHeaderText(VxAobDispPoint1, VxUnitNone), "Punkt 1");
  // The active state cannot be set by text; in the list it is switched by a click on the check
  // box.
  EXPECT_FALSE(VxAobApplyEdit(aob, VxAobDispActive, "1", metres));
}

TEST(AobListCtrl, CheckBoxCodeComboAndConvertedEdits) {
  VxBundleAOBList list;  // 25 default rows
  static const eVxAobDispFormat columns[] = {VxAobDispCode,  VxAobDispActive, VxAobDispPoint1, VxAobDispPoint2,
                                             VxAobDispValue, VxAobDispSigma,  VxAobDispEnd};
  CAobListCtrl ctrl(&list);
  ctrl.SetFormat(columns);
  // Affects display and input only: the value stays in metres in the object, so "250" typed below
  // is stored as 2.5.
  ctrl.SetUnitFormat(VxAobDispValue, VxUnitMeter, VxUnitCentimeter);
  ctrl.DoInitialUpdate();
  ASSERT_EQ(ctrl.GetItemCount(), list.Count());
  VxBundleAOB* first = ctrl.GetItemAob(0);
  ASSERT_FALSE(first->IsActive());
  Listener other;
  other.SetNotifyParent(&list);
  // Column 1 is the active flag in the table above. One click switches it and sends one change
  // event naming the row's observation.
  EXPECT_EQ(ctrl.NotifyCheckboxClicked(0, 1), 1);
  EXPECT_TRUE(first->IsActive());
  ASSERT_EQ(other.kinds.size(), 1u);
  EXPECT_EQ(other.kinds[0], eVxNotifyChanged);
  EXPECT_EQ(other.objects[0], first);
  EXPECT_EQ(ctrl.NotifyCheckboxClicked(0, 0), 0);  // not the check box column
  // The code from the combo's text, the value in the shown unit.
  EXPECT_EQ(ctrl.InplaceEditEnd(0, 0, "xyz"), 1);
  EXPECT_EQ(first->Kind, 123);
  EXPECT_EQ(ctrl.InplaceEditEnd(0, 0, "y"), 1);
  EXPECT_EQ(first->Kind, 2);
  EXPECT_EQ(ctrl.InplaceEditEnd(0, 4, "250"), 1);
  EXPECT_DOUBLE_EQ(first->Value, 2.5);
  std::string text;
  ctrl.GetItemTextEx(0, 4, text);
  EXPECT_EQ(text, "250.000");
  EXPECT_EQ(ctrl.GetFormat().GetUnit(4), VxUnitCentimeter);
  EXPECT_EQ(CAobListCtrl::GetAobCodeAsXYZ(3), "Z");
  EXPECT_EQ(CAobListCtrl::CalcAobCodeFromXYZ("Q"), 123);
}

}  // namespace
