// The face texturing dialog offscreen: OK only with faces, hidden faces
// always off, the photo marks of select-all, values outside the radio
// groups, disabled fields returning their values, and the CAD host's -1
// loop with growing face counts.

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/rectify/CDlgVxspDTMTextur.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

// Queues one action for the dialog that the test opens next. The zero timer fires only once an
// event loop runs, and that is the dialog's own modal loop, so this has to be called before the
// blocking call. It fires once, so each opening needs its own call. The action is captured by
// value because this function has returned by the time it runs.
void OnModalDialog(std::function<void(CDlgVxspDTMTextur&)> action) {
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<CDlgVxspDTMTextur*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda, before the null pointer would be dereferenced.
    ASSERT_NE(dialog, nullptr);
    action(*dialog);
  });
}

// Looks a control up by its number. The cast gives null when the control is of another class, and
// the callers use the result unchecked, so T has to match the control behind the number.
template <class T>
T* Child(CDlgVxspDTMTextur& dialog, int id) {
  return qobject_cast<T*>(dialog.Control(id));
}

class DTMTexturDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // In scripted mode the texts of prompts are recorded and can be read back with
    // TakeRecordedTexts. Clearing the script keeps one test's entries out of the next.
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
    // 1 oriented digital, 2 not oriented, 3 oriented analogue, 4 oriented digital
    struct Made {
      unsigned id;
      bool oriented;
      eVxPhototype type;
    };
    // Photo 3 separates two filters: the dialog's list takes every oriented photo (1, 3, 4), while
    // select-all marks only the oriented digital ones (1, 4).
    for (const Made& m :
         {Made{1, true, Digital}, Made{2, false, Digital}, Made{3, true, Analog}, Made{4, true, Digital}}) {
      auto* photo = new VxPhoto(m.id);
      photo->SetHasAOR(m.oriented);
      photo->SetPhototype(m.type);
      m_Project.GetPhotoList()->Add(photo);
    }
  }
  void TearDown() override { VxPrompts::ClearScript(); }
  // Collects the marked photos in list order. The tests compare whole vectors, so the order counts
  // as well as the set.
  std::vector<unsigned> Marked() {
    std::vector<unsigned> ids;
    for (VxPhoto* p = m_Project.GetPhotoList()->First(); p; p = p->Next())
      if (p->IsFlagSet(2)) ids.push_back(p->GetId());
    return ids;
  }

  // Built anew for each test, as gtest creates one fixture object per test, so marks set in one
  // test don't reach another.
  VxProject m_Project;
};

}  // namespace

TEST(DTMTexturRules, EnablingByModeAndFaces) {
  struct Case {
    int mode, faces;
    bool plane, ok;
  };
  // The plane group depends on the mode alone (on for 0) and OK on the face count alone (on above
  // 0). The modes -1, 3 and 7 lie outside the radio buttons and act like the other non-zero ones:
  // {7, 2} gives no plane group but OK.
  const Case cases[] = {{0, 0, true, false},  {0, 3, true, true},   {1, 3, false, true}, {2, 0, false, false},
                        {-1, 1, false, true}, {3, 0, false, false}, {7, 2, false, true}};
  for (const Case& c : cases) {
    const VxDTMTexturEnabling e = VxDTMTexturEnable(c.mode, c.faces);
    EXPECT_EQ(e.planeGroup, c.plane) << c.mode << "/" << c.faces;
    EXPECT_TRUE(e.colourRadio);
    EXPECT_EQ(e.ok, c.ok) << c.mode << "/" << c.faces;
  }
}

TEST_F(DTMTexturDialog, OpeningShowsTheValuesAndKeepsHiddenFacesOff) {
  CDlgVxspDTMTextur dialog;
  dialog.m_pPhotoList = m_Project.GetPhotoList();
  // Plane mode 2 stands for radio button 1962 and texture mode 0 for 2097, which are checked
  // below. The face count is left at its default, so the label shows 0 and OK stays off.
  dialog.m_nVxspMode = 2;
  dialog.m_eTexturMode = 0;
  // Set to true on purpose: OnInitDialog has to reset the member itself, not just show an empty
  // box.
  dialog.m_bHiddenFaces = true;
  dialog.m_dPixelOverlap = 1.5;
  dialog.OnInitDialog();
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("VXSP CAD Flächen mit Texturen versehen"));
  EXPECT_FALSE(dialog.m_bHiddenFaces);
  EXPECT_FALSE(Child<QCheckBox>(dialog, 2094)->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(dialog, 2094)->isEnabled());
  EXPECT_TRUE(Child<QRadioButton>(dialog, 1962)->isChecked());
  EXPECT_TRUE(Child<QRadioButton>(dialog, 2097)->isChecked());
  EXPECT_EQ(Child<QLabel>(dialog, 1947)->text(), "0");
  EXPECT_EQ(Child<QLineEdit>(dialog, 2104)->text(), "1.50");
  EXPECT_FALSE(dialog.OkButton()->isEnabled());      // no faces
  // Photos 1, 3 and 4. The analogue photo 3 is listed too, although select-all passes it over.
  EXPECT_EQ(dialog.PhotoList()->GetItemCount(), 3);  // the oriented ones
}

TEST_F(DTMTexturDialog, OutOfRangeModesSetNoRadioButton) {
  CDlgVxspDTMTextur dialog;
  dialog.m_pPhotoList = m_Project.GetPhotoList();
  dialog.m_nVxspMode = 5;
  dialog.m_eTexturMode = -1;
  dialog.m_nFaceCount = 4;
  dialog.OnInitDialog();
  // Covers both groups: 1961, 1965 and 1962 for the plane, 2097, 2100 and 2191 for the texture. A
  // value outside its group must not fall back to a first button.
  for (int id : {1961, 1965, 1962, 2097, 2100, 2191}) EXPECT_FALSE(Child<QRadioButton>(dialog, id)->isChecked()) << id;
  EXPECT_TRUE(Child<QRadioButton>(dialog, 2100)->isEnabled());
  // Texture mode -1 is not 0, so the whole plane group is off, while OK follows the four faces.
  for (int id : {2101, 1961, 1965, 1962, 2104}) EXPECT_FALSE(dialog.Control(id)->isEnabled()) << id;
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

TEST_F(DTMTexturDialog, SelectAllSkipsUnorientedAndAnaloguePhotos) {
  m_Project.GetPhotoList()->First()->Next()->SetFlag(2);  // photo 2, not oriented, marked before
  CDlgVxspDTMTextur dialog;
  dialog.m_pPhotoList = m_Project.GetPhotoList();
  dialog.OnInitDialog();
  dialog.OnButtonSelPhoto();
  // Select-all adds marks and clears none, so photo 2 keeps the mark it had before, and the
  // analogue photo 3 stays unmarked.
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 2, 4}));
  dialog.OnButtonDeselPhoto();
  EXPECT_TRUE(Marked().empty());
  // The same action through its button, now starting from no marks: without the earlier mark on
  // photo 2 only 1 and 4 remain.
  Child<QPushButton>(dialog, 1963)->click();
  EXPECT_EQ(Marked(), (std::vector<unsigned>{1, 4}));
  // The thumbnail follows the list's last selected photo.
  dialog.PhotoList()->SelectLine(2, true);
  ASSERT_NE(dialog.Thumbnail()->GetPhoto(), nullptr);
  EXPECT_EQ(dialog.Thumbnail()->GetPhoto()->GetId(), 4u);
  // Null is ignored, and the thumbnail keeps the photo it shows.
  dialog.SetActPhoto(nullptr);
  EXPECT_EQ(dialog.Thumbnail()->GetPhoto()->GetId(), 4u);
}

// With colours or an orthophoto the plane fields are disabled but keep and
// return their values; the marks stay changed after a cancel.
TEST_F(DTMTexturDialog, DisabledFieldsKeepAndReturnTheirValues) {
  int planeMode = 1, textureMode = 0;
  bool hidden = true, distortion = false, byDistance = true;
  double overlap = 3.25;
  OnModalDialog([](CDlgVxspDTMTextur& dialog) {
    // Button 2191 is texture mode 2, which switches the plane group off. 1965, the button of plane
    // mode 1, stays checked although it can no longer be clicked.
    Child<QRadioButton>(dialog, 2191)->click();
    EXPECT_FALSE(Child<QLineEdit>(dialog, 2104)->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(dialog, 1965)->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(dialog, 1965)->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, 2100)->isEnabled());
    // Marks photos 1 and 4, which gives the cancelled second round something to clear.
    dialog.OnButtonSelPhoto();
    dialog.OkButton()->click();
  });
  // The result is 1 for OK, 2 for cancel and -1 for the request to select objects in the drawing.
  EXPECT_EQ(DoDlgVxspDTMTextur(&m_Project, planeMode, 2, textureMode, hidden, overlap, distortion, byDistance), 1);
  EXPECT_EQ(textureMode, 2);
  EXPECT_EQ(planeMode, 1);
  EXPECT_EQ(overlap, 3.25);
  EXPECT_FALSE(hidden);
  EXPECT_FALSE(distortion);
  EXPECT_TRUE(byDistance);

  OnModalDialog([](CDlgVxspDTMTextur& dialog) {
    // The order matters: the second round opens with texture mode 2, so 1961 is disabled until
    // 2097 brings the plane group back, and click() on a disabled button does nothing.
    Child<QRadioButton>(dialog, 2097)->click();
    Child<QRadioButton>(dialog, 1961)->click();
    Child<QCheckBox>(dialog, 2106)->setChecked(true);
    dialog.OnButtonDeselPhoto();
    dialog.reject();
  });
  EXPECT_EQ(DoDlgVxspDTMTextur(&m_Project, planeMode, 2, textureMode, hidden, overlap, distortion, byDistance), 2);
  EXPECT_EQ(textureMode, 0);  // the radio buttons write at once
  EXPECT_EQ(planeMode, 0);
  EXPECT_FALSE(distortion);  // a check box only with OK
  EXPECT_TRUE(Marked().empty());
}

TEST_F(DTMTexturDialog, OverlapThatIsNoNumberKeepsTheDialog) {
  int planeMode = 0, textureMode = 0;
  bool hidden = false, distortion = true, byDistance = false;
  double overlap = 0.0;
  OnModalDialog([](CDlgVxspDTMTextur& dialog) {
    // The first OK is refused with a recorded message and the dialog stays open. The corrected
    // text and the second OK then run in the same modal call, which therefore returns 1.
    Child<QLineEdit>(dialog, 2104)->setText(QStringLiteral("zwei"));
    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(VxPrompts::TakeRecordedTexts(), QStringList{QStringLiteral("Geben Sie eine Zahl ein.")});
    Child<QLineEdit>(dialog, 2104)->setText(QStringLiteral("2.5"));
    dialog.OkButton()->click();
  });
  EXPECT_EQ(DoDlgVxspDTMTextur(&m_Project, planeMode, 1, textureMode, hidden, overlap, distortion, byDistance), 1);
  EXPECT_EQ(overlap, 2.5);
}

// The CAD host's command: "Objekte selektieren" until the faces are there,
// each call with the new count, then OK with the values of the last round.
TEST_F(DTMTexturDialog, ScriptedSelectionLoop) {
  int planeMode = 0, textureMode = 0;
  bool hidden = false, distortion = true, byDistance = false;
  double overlap = 0.0;
  std::vector<QString> counts;
  std::vector<bool> okEnabled;
  int faces = 0, calls = 0, result = 0;
  do {
    // The two vectors are filled by reference, which works because the action runs inside the call
    // further down in the same pass. The round number is copied.
    OnModalDialog([&, calls](CDlgVxspDTMTextur& dialog) {
      counts.push_back(Child<QLabel>(dialog, 1947)->text());
      okEnabled.push_back(dialog.OkButton()->isEnabled());
      // Only the first round enters values. The later rounds touch no field, so the values checked
      // at the end have come through two returns of -1.
      if (calls == 0) {
        Child<QRadioButton>(dialog, 1962)->click();
        Child<QLineEdit>(dialog, 2104)->setText(QStringLiteral("4"));
        Child<QCheckBox>(dialog, 2184)->setChecked(true);
      }
      if (calls < 2)
        Child<QPushButton>(dialog, 1509)->click();
      else
        dialog.OkButton()->click();
    });
    result = DoDlgVxspDTMTextur(&m_Project, planeMode, faces, textureMode, hidden, overlap, distortion, byDistance);
    ++calls;
    // The limit of ten calls ends the loop should the dialog go on returning -1.
    faces += 5;  // the user selected more faces in the drawing
  } while (result == -1 && calls < 10);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(counts, (std::vector<QString>{"0", "5", "10"}));
  EXPECT_EQ(okEnabled, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(planeMode, 2);
  EXPECT_EQ(overlap, 4.0);
  // The box ticked in the first round is returned with -1 as well, unlike after a cancel, which
  // drops the check boxes.
  EXPECT_TRUE(byDistance);
}
