// The orientation measurement: its rules as tables, the window driven by
// its controls' names with measurements added to the photos' lists, every
// way out of the window, and a pair of the small sample oriented again
// through the window.

#include "compute/orient/VxRelorStartvalue.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPhoto.h"
#include "gui2/global/CDlgGlobalDialogs.h"
#include "gui2/orient/CDlgOrientMeasure.h"
#include "gui2/orient/VxOrientMeasureGUI.h"
#include "gui2/orient/VxOrientMeasureRules.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "mfcutil/coordlist/CCoordListCtrlBase.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace VxOrientMeasureRules;

// Looks a control up by its object name, and the type counts too: a control of another class under
// the right name is also reported as missing. The expectation does not stop the test, so null can
// come back, and callers that use the result at once rely on the name being right.
template <class W = QWidget>
W* Control(QWidget* dialog, const char* name) {
  W* w = dialog->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Stands in for the user's keyboard. QLineEdit::setText emits textChanged but not textEdited, so
// the second step emits it by hand; without it a slot bound to textEdited would not run.
void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->textEdited(text);
}

// The controls on the measuring context's stack.
int Controls(VxMeasure& measure) { return static_cast<VxMeasureControlStack&>(measure).Count(); }

// Objects given to deleteLater go only when their DeferredDelete event is delivered, and a plain
// processEvents does not promise that outside a running event loop. Sending that event type first
// destroys them now; the second call then handles whatever the destruction itself posted.
void RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The process-wide settings the window reads, set for a test and put back.
class SettingsScope {
 public:
  // Keeps a copy of the whole settings object before three of its fields change, so a field added
  // here later is put back as well. The automatic camera assignment is off in every test, whatever
  // the arguments.
  SettingsScope(int autoRelor, int startValues) : m_Saved(sVxGeneralVexaSettings) {
    VxGeneralVexaSettings s = m_Saved;
    s.m_nAutoStartRelor = autoRelor;
    s.m_nRelorStartValues = startValues;
    s.m_nAutoAssignCamera = 0;
    sVxGeneralVexaSettings = s;
  }
  // Runs also when an ASSERT leaves the test early, so changed settings do not leak into the next
  // test.
  ~SettingsScope() { sVxGeneralVexaSettings = m_Saved; }

 private:
  VxGeneralVexaSettings m_Saved;
};

// ---- rules

TEST(OrientMeasureRules, ModesCaptionsButtonsAndStatusLines) {
  // The two spaces after the colon belong to the expected caption; the window tests below spell
  // them out as well.
  const QString prefix = QStringLiteral("Orientierungsmessung:  ");
  // The inputs are positional: the number of photos, then a flag and a count for the pair, a flag
  // and a count for the single photo, whether cameras are assigned, and whether there are
  // erroneous measurements. So {2, true, 9, false, 0, true, true} is a pair with nine common
  // measurements, cameras and errors, and it enables all three buttons.
  struct Case {
    const char* name;
    StatusInput in;
    QString caption;
    bool relor, absor, errors;
    QString absorCaption;
    QString status;
  } cases[] = {
      {"nothing",
       {0, false, 0, false, 0, true, true},
       prefix + "Wählen Sie ein oder zwei Photos zur Orientierung aus.",
       false,
       false,
       false,
       QString(),
       QString()},
      {"single, 3 found",
       {1, false, 0, false, 3, true, false},
       prefix + "Einbildorientierung",
       false,
       false,
       false,
       "Einbild orientieren",
       "Es sind erst 3 gemeinsame Messungen und Objektpunkte vorhanden. Es werden jedoch mindestens  4 benötigt."},
      {"single, enough",
       {1, false, 0, true, 6, true, false},
       prefix + "Einbildorientierung",
       false,
       true,
       false,
       "Einbild orientieren",
       QString()},
      {"single, no camera",
       {1, false, 0, true, 6, false, false},
       prefix + "Einbildorientierung",
       false,
       false,
       false,
       "Einbild orientieren",
       "Sie müssen den zu orientierenden Photos eine Kamera zuweisen."},
      {"pair, 4 found",
       {2, false, 4, false, 0, true, false},
       prefix + "Relative und Absolute Orientierung",
       false,
       false,
       false,
       "Absolut orientieren",
       "Es sind erst 4 gemeinsame Messungen vorhanden. Es werden jedoch mindestens  5 benötigt."},
      {"pair, 4 found, no camera: the count wins",
       {2, false, 4, false, 0, false, false},
       prefix + "Relative und Absolute Orientierung",
       false,
       false,
       false,
       "Absolut orientieren",
       "Es sind erst 4 gemeinsame Messungen vorhanden. Es werden jedoch mindestens  5 benötigt."},
      {"pair, enough, errors",
       {2, true, 9, false, 0, true, true},
       prefix + "Relative und Absolute Orientierung",
       true,
       true,
       true,
       "Absolut orientieren",
       QString()},
      {"pair, no camera",
       {2, true, 9, false, 0, false, false},
       prefix + "Relative und Absolute Orientierung",
       false,
       false,
       false,
       "Absolut orientieren",
       "Sie müssen den zu orientierenden Photos eine Kamera zuweisen."},
  };
  // The first case has its error input set and still expects the delete button disabled, because
  // with no photo chosen nothing may be enabled. The missing camera is reported only once the
  // count suffices: with four of five measurements the line speaks of the count, with nine of the
  // camera.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StatusView view = ComputeStatus(c.in);
    EXPECT_EQ(view.caption, c.caption);
    EXPECT_EQ(view.relorEnabled, c.relor);
    EXPECT_EQ(view.absorEnabled, c.absor);
    EXPECT_EQ(view.deleteErrorsEnabled, c.errors);
    EXPECT_EQ(view.absorCaption, c.absorCaption);
    EXPECT_EQ(view.statusLine, c.status);
    // This holds for a pair only, whether or not its measurements suffice, so it is derived from
    // the mode and has no column in the table.
    EXPECT_EQ(view.setAuto, c.in.mode == 2);
  }
}

TEST(OrientMeasureRules, ToleranceAndPointIds) {
  // Lengths are in millimetres. A stored tolerance of 0 means none was set and gives two pixels, 2
  // x 0.005 = 0.01; a stored 0.02 is taken as it is.
  EXPECT_DOUBLE_EQ(InitialTolerance(0, 0.005), 0.01);
  EXPECT_DOUBLE_EQ(InitialTolerance(0.02, 0.005), 0.02);
  // The text shows the same length twice: 0.01 mm is 10 µm, and 0.01 / 0.005 is 2.0 pixels. A
  // tolerance of 0 gives an empty text.
  EXPECT_EQ(ToleranceText(0.01, 0.005), QString::fromUtf8("10µm | 2.0 Pixel"));
  EXPECT_EQ(ToleranceText(0, 0.005), QString());
  // The typed number is in µm and the result in mm. 0.4 µm would be 0.0004 mm and is raised to the
  // lower limit of 0.001; 25 becomes 0.025.
  EXPECT_DOUBLE_EQ(TypedTolerance(QStringLiteral("0.4"), 0.01), 0.001);
  EXPECT_DOUBLE_EQ(TypedTolerance(QStringLiteral("25"), 0.01), 0.025);
  // The window's own display text can be read back: the leading 12 counts and the rest is ignored.
  // Text without a number keeps the current tolerance, here 0.01.
  EXPECT_DOUBLE_EQ(TypedTolerance(QString::fromUtf8("12µm | 2.4 Pixel"), 0.01), 0.012);
  EXPECT_DOUBLE_EQ(TypedTolerance(QStringLiteral("abc"), 0.01), 0.01);
  // The sign is that of the spin control, so -1 makes the value larger: 0.01 goes to 0.011, one µm
  // more. Going down, 0.0015 would reach 0.0005 and stops at 0.001. A tolerance of 0 stays 0 even
  // when stepped up.
  EXPECT_DOUBLE_EQ(StepTolerance(0, -1), 0);
  EXPECT_DOUBLE_EQ(StepTolerance(0.01, -1), 0.011);
  EXPECT_DOUBLE_EQ(StepTolerance(0.0015, 1), 0.001);
  // As with the tolerance, step -1 counts up and 1 counts down. Ids are unsigned and start at 1,
  // so stepping down from 1 or 0 must give 1 and not wrap round; at the upper end 4294967294
  // stays, so the largest unsigned value is never reached.
  struct Step {
    unsigned int id;
    int step;
    unsigned int result;
  } steps[] = {{2, 1, 1}, {1, 1, 1}, {0, 1, 1}, {7, 1, 6}, {1, -1, 2}, {4294967294u, -1, 4294967294u}};
  for (const Step& s : steps) EXPECT_EQ(StepMeasId(s.id, s.step), s.result) << s.id << " " << s.step;
  EXPECT_EQ(TypedMeasId(0), 1u);
  EXPECT_EQ(TypedMeasId(9), 9u);

  // The tone depends on flag bits alone. 128 or 256 gives the normal tone, no flag gives grey, and
  // 1024 gives red even when 128 is set too, so the red check has to come before the normal one.
  VxPoint plain(1), relor(2), einbor(3), erroneous(4), both(5);
  relor.SetFlag(128);
  einbor.SetFlag(256);
  erroneous.SetFlag(1024);
  both.SetFlag(128 | 1024);
  EXPECT_EQ(ToneOf(plain), RowTone::Grey);
  EXPECT_EQ(ToneOf(relor), RowTone::Normal);
  EXPECT_EQ(ToneOf(einbor), RowTone::Normal);
  EXPECT_EQ(ToneOf(erroneous), RowTone::Red);
  EXPECT_EQ(ToneOf(both), RowTone::Red);
  // The filter value follows the point's flags: 0 for the point without any, 1 for the one with
  // 256.
  EXPECT_EQ(UsedImoFilter(&plain), 0u);
  EXPECT_EQ(UsedImoFilter(&einbor), 1u);
}

TEST(OrientMeasureRules, ErrorBoxOfTheModelOrientation) {
  const QString head = QStringLiteral("Es wurden Fehler in der Modellorientierung festgestellt: \n\n");
  VxLokalSystem system;
  // Each distance holds two point ids and a length. The three differ in every value, so a message
  // that took its text from the wrong entry would show.
  system.m_Distance[0] = {3, 7, 1.5};
  system.m_Distance[1] = {4, 8, 2.0};
  system.m_Distance[2] = {5, 9, 2.25};
  // One mark per distance, matched by index: twoMarked picks entries 0 and 2 and leaves out 4 - 8.
  const bool none[3] = {false, false, false};
  const bool twoMarked[3] = {true, false, true};
  const QString tooFew = QString::fromUtf8(
      "Nicht genügend Punkte für eine 3D Transformation\n\nEs existieren nicht genügend gemeinsame 3D Punkte "
      "zwischen\ndem Modell und Projekt, um das in der Relativen Orientierung\nberechnete Modell auf die 3D Punkte "
      "abzubilden.");
  // For too few points the common ids are listed after their count: {12, 4} ends with "Id #2:  12
  // 4 ". The blank after each id is part of the text, and an empty list still gives the "Id #0: "
  // line.
  EXPECT_EQ(ModelOrientErrorText(Trafo3dTooFewPoints, {12, 4}, system, none),
            head + tooFew + QStringLiteral("\n\nId #2:  12  4 "));
  EXPECT_EQ(ModelOrientErrorText(Trafo3dTooFewPoints, {}, system, none), head + tooFew + QStringLiteral("\n\nId #0: "));
  EXPECT_EQ(ModelOrientErrorText(Trafo3dInvalidPointId, {}, system, none),
            head + QStringLiteral("Ungültige Streckeninformation."));
  EXPECT_EQ(ModelOrientErrorText(Trafo3dBadPointCombination, {}, system, none),
            head + QString::fromUtf8("Die Kombination der Punktnummern ist nicht zulässig."));
  // One line for each marked distance, with the length printed to six decimals. With no mark set,
  // only the heading is left.
  EXPECT_EQ(ModelOrientErrorText(Trafo3dScaleError, {}, system, twoMarked),
            head + QString::fromUtf8("Maßstabsfehler in der Strecke 3 - 7  (1.500000) festgestellt.\n"
                                     "Maßstabsfehler in der Strecke 5 - 9  (2.250000) festgestellt.\n"));
  EXPECT_EQ(ModelOrientErrorText(Trafo3dScaleError, {}, system, none), head);
  // These two statuses have no text of their own and share the fallback.
  for (eTrafo3DStatus status : {Trafo3dUnknownPoint, Trafo3dInvalidDistance})
    EXPECT_EQ(ModelOrientErrorText(status, {}, system, none),
              head + QStringLiteral("?? Unbekannter Fehler - Unknown Error"));
}

// ---- the window

// A photo with a given pixel size.
class PixelPhoto : public VxPhoto {
 public:
  // The pixel size fixes the scale between millimetres and pixels, on which the tolerance shown in
  // the window depends.
  PixelPhoto(unsigned int id, double pixel) : VxPhoto(id) { PixelSize = pixel; }
};

// Two photos of a project without orientation, with a camera of pixel size
// 0.005 mm and the given common measurements.
struct TwoPhotos {
  // Both photos get the same ids 1 to common, so that number is exactly what the window counts as
  // common measurements. The coordinates are equal in both photos as well; they serve for counting
  // and list handling, not for a real orientation. The project is handed to the measuring context
  // last, when its lists are complete.
  explicit TwoPhotos(int common) {
    auto* camera = new VxCamera();
    camera->SetId(1);
    project.GetCameraList()->Add(camera);
    for (unsigned int id : {1u, 2u}) {
      VxPhoto* photo = new PixelPhoto(id, 0.005);
      photo->SetActiveFlag(0);
      photo->GetCamera() = *camera;
      for (int i = 1; i <= common; ++i) photo->GetImoList()->Add(new VxPoint(i, i * 1.0, i * 0.5));
      project.GetPhotoList()->Add(photo);
    }
    measure.SetProject(&project);
  }
  // The order matters. Windows that have already ended go first through their deferred deletes, so
  // the loop meets only those that a stopped test left open. The context lets go of the project at
  // the end, while both still exist.
  ~TwoPhotos() {
    RunDeferredDeletes();
    for (CDlgModelessMeasure* dialog : CDlgModelessMeasure::OpenDialogs()) delete dialog;
    measure.SetProject(nullptr);
  }
  VxPhoto* Photo(unsigned int id) { return project.FindPhoto(id); }
  // Members are destroyed in reverse order, so the measuring context goes before the project it
  // was working on.
  VxProject project;
  VxMeasure measure;
};

TEST(OrientMeasureDialog, OpensOnThePairWithBoundStatusAndIds) {
  VxScriptedPrompts prompts;
  SettingsScope settings(0, 0);
  TwoPhotos s(4);
  // Taken before the window exists, so the end of the test can check that the stack is back at
  // this depth.
  const int controls = Controls(s.measure);
  auto* gui = new VxOrientMeasureGUI(&s.measure);
  CDlgOrientMeasure* dialog = gui->GetDlgMeasure();
  ASSERT_NE(dialog, nullptr);
  // Creating the object is enough: its constructor opens the window and puts one control on the
  // stack.
  EXPECT_EQ(Controls(s.measure), controls + 1);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(gui->GetCurrentMode(), OrientMeasPair);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Orientierungsmessung:  Relative und Absolute Orientierung"));
  EXPECT_DOUBLE_EQ(dialog->GetTolerance(), 0.01);
  EXPECT_EQ(Control<QLineEdit>(dialog, "4066")->text(), QString::fromUtf8("10µm | 2.0 Pixel"));
  // Both orientation buttons wait for the fifth common measurement; the status line below gives
  // the reason.
  EXPECT_FALSE(Control<QPushButton>(dialog, "4127")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(dialog, "4117")->isEnabled());
  EXPECT_EQ(
      Control<CStaticEx>(dialog, "4289")->text(),
      QString::fromUtf8("Es sind erst 4 gemeinsame Messungen vorhanden. Es werden jedoch mindestens  5 benötigt."));

  // A fifth common measurement arrives through the photos' lists.
  s.Photo(1)->GetImoList()->Add(new VxPoint(5, 5.0, 2.5));
  // Id 5 becomes common only with this second Add. The window must notice it through the list
  // alone, since nothing here calls it. The last point added becomes the current one, which is why
  // the current list is that of photo 2.
  s.Photo(2)->GetImoList()->Add(new VxPoint(5, 5.0, 2.5));
  EXPECT_TRUE(Control<QPushButton>(dialog, "4127")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>(dialog, "4117")->isEnabled());
  EXPECT_EQ(Control<CStaticEx>(dialog, "4289")->text(), QString());
  EXPECT_EQ(dialog->GetCurrentId(), 5u);
  EXPECT_EQ(dialog->GetCurrentImoList(), s.Photo(2)->GetImoList());

  // Tolerance typed below 1 µm, the edit left as typed.
  auto* bound = Control<QLineEdit>(dialog, "4066");
  // The value is limited to 0.001 mm but the edit keeps 0.4; rewriting the text on each key would
  // disturb the user's typing.
  Type(bound, QStringLiteral("0.4"));
  EXPECT_DOUBLE_EQ(dialog->GetTolerance(), 0.001);
  EXPECT_EQ(bound->text(), QStringLiteral("0.4"));

  // The point id: the spin down from 2 and from 1, and a typed 0.
  auto* id = Control<QLineEdit>(dialog, "4183");
  // Starts from 2, so the first click down gives 1 and the second has to stay there.
  id->setText(QStringLiteral("2"));
  Control<QToolButton>(dialog, "4033.down")->click();
  EXPECT_EQ(dialog->GetMeasId(), 1u);
  Control<QToolButton>(dialog, "4033.down")->click();
  EXPECT_EQ(dialog->GetMeasId(), 1u);
  EXPECT_EQ(id->text(), QStringLiteral("1"));
  Control<QToolButton>(dialog, "4033.up")->click();
  EXPECT_EQ(dialog->GetMeasId(), 2u);
  // The id must also reach the measuring control, or the next measured point would get a number
  // other than the one shown.
  EXPECT_EQ(gui->GetMeasureControl()->GetAssignedMeasId(), 2u);
  // Unlike the tolerance, the id edit is corrected at once: a typed 0 shows as 1.
  Type(id, QStringLiteral("0"));
  EXPECT_EQ(dialog->GetMeasId(), 1u);
  EXPECT_EQ(id->text(), QStringLiteral("1"));

  // Unticking both photos leaves nothing to orient.
  Control<QCheckBox>(dialog, "4145")->click();
  // Mode and title change only after both boxes are cleared; a single ticked photo would still be
  // a case of its own.
  Control<QCheckBox>(dialog, "4146")->click();
  EXPECT_EQ(gui->GetCurrentMode(), OrientMeasNone);
  EXPECT_FALSE(Control<QPushButton>(dialog, "4127")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(dialog, "4117")->isEnabled());
  EXPECT_EQ(dialog->windowTitle(),
            QString::fromUtf8("Orientierungsmessung:  Wählen Sie ein oder zwei Photos zur Orientierung aus."));

  // Button "1" is OK. The object and the window go through deferred deletes, so the live count is
  // checked only after these have run.
  Control<QPushButton>(dialog, "1")->click();
  RunDeferredDeletes();
  EXPECT_EQ(VxOrientMeasureGUI::LiveCount(), 0);
  EXPECT_EQ(Controls(s.measure), controls);
  // Two photos with five measurements each. The fixture does not fill the project's own list, so
  // all ten come from OK.
  EXPECT_EQ(s.project.GetImoList()->Count(), 10) << "OK copies the photos' measurements";
}

TEST(OrientMeasureDialog, SwapRenumberDeleteAndDeleteErrors) {
  VxScriptedPrompts prompts;
  SettingsScope settings(1, 0);  // the automatic relative orientation is on
  TwoPhotos s(6);
  auto* gui = new VxOrientMeasureGUI(&s.measure);
  CDlgOrientMeasure* dialog = gui->GetDlgMeasure();
  ASSERT_NE(dialog, nullptr);
  VxPointList* left = s.Photo(1)->GetImoList();
  // The user measures point 7 in the left photo: it becomes current.
  left->Add(new VxPoint(7, 7.0, 3.5));
  ASSERT_EQ(dialog->GetCurrentImoList(), left);
  EXPECT_EQ(dialog->GetCurrentId(), 7u);

  // "Alle Fehler löschen" with nothing flagged changes nothing.
  const int flagsBefore = left->Find(1)->GetFlag();
  const int before = left->Count();
  dialog->OnDeleteErrors();
  EXPECT_EQ(left->Count(), before);
  EXPECT_EQ(left->Find(1)->GetFlag(), flagsBefore) << "no orientation ran";

  // Two rows selected: the caption from the next status update, then a swap.
  auto* list = dialog->findChild<CCoordListCtrlBase*>(QStringLiteral("4193"));
  ASSERT_NE(list, nullptr);
  // Rows are selected by the address of their measurement, not by row number, so the selection
  // does not depend on how the list is sorted.
  TVxArray<const void*> rows;
  rows.Add(left->Find(2));
  rows.Add(left->Find(3));
  list->SelectItem(rows, true);
  TVxArray<const void*> got;
  EXPECT_EQ(list->GetSelectedInfo(&got), 2) << list->GetItemCount();
  // Selecting rows does not change the caption by itself; it becomes "Vertauschen" only when
  // UpdateStatus runs. The test calls that by hand.
  const QString caption = Control<QPushButton>(dialog, "4287")->text();
  EXPECT_EQ(caption, QStringLiteral("&Umnumerieren"));
  dialog->UpdateStatus();
  EXPECT_EQ(Control<QPushButton>(dialog, "4287")->text(), QStringLiteral("Vertauschen"));
  // The pointers are taken before the click. Afterwards Find(2) would give the other point, and
  // the test could not tell a swap from nothing having happened.
  VxPoint* two = left->Find(2);
  VxPoint* three = left->Find(3);
  Control<QPushButton>(dialog, "4287")->click();
  EXPECT_EQ(two->GetId(), 3u);
  EXPECT_EQ(three->GetId(), 2u);

  // Delete the current measurement.
  Control<QPushButton>(dialog, "4286")->click();
  // The current measurement is still point 7; selecting and swapping 2 and 3 did not move it.
  EXPECT_EQ(left->Find(7), nullptr);

  // Erroneous measurements go, both lists.
  s.Photo(1)->GetImoList()->Find(4)->SetFlag(1024);
  // Different ids are flagged in the two photos. The left list loses only 4 and the right one 5
  // and 6, so the unflagged counterpart in the other photo stays.
  s.Photo(2)->GetImoList()->Find(5)->SetFlag(1024);
  s.Photo(2)->GetImoList()->Find(6)->SetFlag(1024);
  const int leftCount = s.Photo(1)->GetImoList()->Count();
  const int rightCount = s.Photo(2)->GetImoList()->Count();
  dialog->OnDeleteErrors();
  EXPECT_EQ(s.Photo(1)->GetImoList()->Count(), leftCount - 1);
  EXPECT_EQ(s.Photo(2)->GetImoList()->Count(), rightCount - 2);
  // Ends the window without OK or a question; the fixture's destructor then runs the deferred
  // deletes.
  dialog->End();
}

// ---- every way out ends both objects once and leaves the stack as it was

TEST(OrientMeasureDialog, EveryWayOutEndsThePairOnce) {
  SettingsScope settings(0, 0);
  // Seven ways to end the window: by OK, by cancelling with either answer, by the close box, by
  // the context's termination, by the object's own stop call, and by deleting the object.
  enum Way { Ok, CancelYes, CancelNo, CloseBox, Terminate, Stop, DeleteObject };
  for (Way way : {Ok, CancelYes, CancelNo, CloseBox, Terminate, Stop, DeleteObject}) {
    SCOPED_TRACE(static_cast<int>(way));
    // Prompts and photos are made anew for each way, so questions and measurements do not carry
    // over. The prompts come first and therefore outlive the fixture's clean-up.
    VxScriptedPrompts prompts;
    TwoPhotos s(5);
    // Fills the project's list with 5 + 5 = 10 measurements before the window opens, so that
    // keeping and discarding the later point give different counts.
    s.project.CopyPhotoImoToImo(true);
    const int controls = Controls(s.measure);
    auto* gui = new VxOrientMeasureGUI(&s.measure);
    CDlgOrientMeasure* dialog = gui->GetDlgMeasure();
    ASSERT_NE(dialog, nullptr);
    // QPointer turns null when the window is destroyed, so the test can ask about it after its end
    // without touching a dangling pointer.
    QPointer<CDlgOrientMeasure> watch(dialog);
    // Point 40 is the change made while the window is open; what becomes of it tells the ways out
    // apart.
    s.Photo(1)->GetImoList()->Add(new VxPoint(40, 1.0, 1.0));
    switch (way) {
      case Ok: Control<QPushButton>(dialog, "1")->click(); break;
      case CancelYes:
        // The answer has to be queued before reject, because the question is asked inside that
        // call.
        VxPrompts::QueueAnswer(QStringLiteral("yes"));
        dialog->reject();
        break;
      case CancelNo:
        VxPrompts::QueueAnswer(QStringLiteral("no"));
        dialog->reject();
        break;
      case CloseBox:
        VxPrompts::QueueAnswer(QStringLiteral("no"));
        dialog->close();
        break;
      case Terminate: s.measure.NotifyTerminate(); break;
      case Stop:
        // Stop closes the window, but the object is freed only with the deferred deletes, so the
        // caller may still use it right after the call.
        EXPECT_TRUE(gui->StopDlgMeasure());
        EXPECT_EQ(VxOrientMeasureGUI::LiveCount(), 1) << "the object outlives the call";
        break;
      case DeleteObject:
        // Here nothing is deferred: the window must be gone when delete returns, before any events
        // run.
        delete gui;
        EXPECT_TRUE(watch.isNull()) << "the window went with the object";
        break;
    }
    RunDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(VxOrientMeasureGUI::LiveCount(), 0);
    EXPECT_EQ(Controls(s.measure), controls);
    // Only cancelling and the close box ask, and exactly once; OK and the three ways from outside
    // end without a question.
    const bool asked = way == CancelYes || way == CancelNo || way == CloseBox;
    EXPECT_EQ(prompts.Take().size(), asked ? 1 : 0);
    const bool kept = way == Ok || way == CancelYes;
    // Kept means 10 + 1 = 11 in the project's list. This goes for OK and for cancelling answered
    // with yes; the other five leave the ten from before.
    EXPECT_EQ(s.project.GetImoList()->Count(), kept ? 11 : 10);
    // After a no the photo's own list must be restored as well, not only the project's.
    if (way == CancelNo || way == CloseBox) EXPECT_EQ(s.Photo(1)->GetImoList()->Find(40), nullptr);
  }
}

TEST(OrientMeasureDialog, ASecondObjectMakesASecondWindowAndStartTwiceOne) {
  VxScriptedPrompts prompts;
  SettingsScope settings(0, 0);
  TwoPhotos s(5);
  auto* first = new VxOrientMeasureGUI(&s.measure);
  // Both objects share one measuring context, and each has its own window and control.
  auto* second = new VxOrientMeasureGUI(&s.measure);
  EXPECT_NE(first->GetDlgMeasure(), second->GetDlgMeasure());
  CDlgOrientMeasure* dialog = first->GetDlgMeasure();
  // Starting again succeeds but keeps the window that is already open.
  EXPECT_TRUE(first->StartDlgMeasure());
  EXPECT_EQ(first->GetDlgMeasure(), dialog);
  // Deleting works at once, so the live count is 0 without running deferred deletes.
  delete second;
  delete first;
  EXPECT_EQ(VxOrientMeasureGUI::LiveCount(), 0);
}

TEST(OrientMeasureDialog, AnEndRequestDuringANestedDialogWaitsForIt) {
  VxScriptedPrompts prompts;
  SettingsScope settings(0, 0);
  TwoPhotos s(5);
  const int controls = Controls(s.measure);
  auto* gui = new VxOrientMeasureGUI(&s.measure);
  QPointer<CDlgOrientMeasure> dialog(gui->GetDlgMeasure());
  bool aliveAfterRequest = false;
  // The click on 4318 further down does not return while its dialog is open, so the end request
  // has to come from a timer that fires inside that dialog's event loop.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    QWidget* modal = QApplication::activeModalWidget();
    // Until the nested dialog is up there is nothing to test; the timer simply fires again 10 ms
    // later.
    if (modal == nullptr) return;
    // Stopped before anything else, since the processEvents below could otherwise run this handler
    // again. It is released with deleteLater because it is still sending its own signal.
    timer->stop();
    timer->deleteLater();
    s.measure.NotifyTerminate();
    QCoreApplication::processEvents();
    // Sampled while the nested dialog is still open: the window and its object must survive the
    // request, as the click handler further up the call stack still has to return into them.
    aliveAfterRequest = !dialog.isNull() && VxOrientMeasureGUI::LiveCount() == 1;
    // Lets the click return; only then may the waiting end request take effect.
    modal->close();
  });
  timer->start(10);
  Control<QPushButton>(dialog, "4318")->click();  // the point comparison, modal
  EXPECT_TRUE(aliveAfterRequest);
  RunDeferredDeletes();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(VxOrientMeasureGUI::LiveCount(), 0);
  EXPECT_EQ(Controls(s.measure), controls);
}

// ---- a pair of the small sample oriented again through the window

struct SampleWithTwoUnoriented {
  SampleWithTwoUnoriented() {
    // The path comes from the build. The sample is copied into a temporary folder, so the tests
    // work on copies and leave the source tree alone.
    const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block");
    for (const QString& name : QDir(source).entryList(QDir::Files))
      QFile::copy(source + "/" + name, folder.path() + "/" + name);
    const QByteArray file = (folder.path() + "/small-block.pro").toUtf8();
    // The same file is read twice. The one in stored stays untouched and supplies the expected
    // orientation; the other is changed and oriented again.
    EXPECT_EQ(stored.Read(file.constData()), 1);
    EXPECT_EQ(project.Read(file.constData()), 1);
    std::vector<VxPhoto*> photos;
    for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) photos.push_back(photo);
    // The second and third photos are used, so the sample needs at least three.
    EXPECT_GE(photos.size(), 3u);
    first = photos[1];
    second = photos[2];
    for (VxPhoto* photo : {first, second}) {
      // The position is zeroed besides clearing the flag, so the later comparison cannot pass on a
      // position left over from the file.
      photo->SetPosAOR(0.0, 0.0, 0.0);
      photo->SetHasAOR(false);
    }
    measure.SetProject(&project);
  }
  ~SampleWithTwoUnoriented() {
    RunDeferredDeletes();
    // A test that stopped early leaves its window open.
    for (CDlgModelessMeasure* dialog : CDlgModelessMeasure::OpenDialogs()) delete dialog;
    measure.SetProject(nullptr);
  }
  QTemporaryDir folder;
  VxProject stored, project;
  VxPhoto* first = nullptr;
  VxPhoto* second = nullptr;
  VxMeasure measure;
};

TEST(OrientMeasureRun, ThePairOfTheSampleIsOrientedAgain) {
  VxScriptedPrompts prompts;
  SettingsScope settings(0, 0);
  SampleWithTwoUnoriented s;
  auto* gui = new VxOrientMeasureGUI(&s.measure);
  CDlgOrientMeasure* dialog = gui->GetDlgMeasure();
  ASSERT_NE(dialog, nullptr);
  // The test does not choose the photos; the window finds the two without an orientation itself,
  // in project order.
  ASSERT_EQ(gui->GetFirstPhoto(), s.first);
  ASSERT_EQ(gui->GetSecondPhoto(), s.second);
  ASSERT_TRUE(Control<QPushButton>(dialog, "4127")->isEnabled())
      << Control<CStaticEx>(dialog, "4289")->text().toStdString();
  // The relative orientation comes first. Its result must be valid before the absolute one is
  // started with 4117.
  Control<QPushButton>(dialog, "4127")->click();
  ASSERT_TRUE(gui->IsRelorValid()) << Control<CStaticEx>(dialog, "4289")->text().toStdString();
  EXPECT_TRUE(Control<CStaticEx>(dialog, "4264")->isEnabled());
  EXPECT_TRUE(Control<CStaticEx>(dialog, "4264")->text().endsWith(QStringLiteral(" Pixel")));

  // The answers are set up before the click, since the two dialogs named here would otherwise wait
  // for a user. Each is ended with its button "1".
  DialogScript answers({{"CDlgAbsorResult", {{"1"}}}, {"CDlgUpdatePhotoAor", {{"1"}}}});
  Control<QPushButton>(dialog, "4117")->click();
  Control<QPushButton>(dialog, "1")->click();
  RunDeferredDeletes();
  EXPECT_EQ(VxOrientMeasureGUI::LiveCount(), 0);
  for (VxPhoto* photo : {s.first, s.second}) {
    SCOPED_TRACE(testing::Message() << "photo " << photo->GetId());
    // Compared with the photo of the same id from the untouched copy.
    const VxPhoto& truth = *s.stored.FindPhoto(photo->GetId());
    ASSERT_TRUE(photo->HasAOR());
    // Vector and matrix indexes start at 1 here. Positions may differ by 0.005 and rotation
    // elements by 0.0005, because a new computation does not reproduce the stored digits exactly.
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(photo->GetPosAOR()[i], truth.GetPosAOR()[i], 5e-3) << i;
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(photo->GetRotAOR()[i][j], truth.GetRotAOR()[i][j], 5e-4) << i << j;
    }
  }
}

TEST(OrientMeasureRun, CancelWithNoRestoresTheMeasurements) {
  VxScriptedPrompts prompts;
  SettingsScope settings(0, 0);
  SampleWithTwoUnoriented s;
  // Both counts are taken before the window opens, as that is the state a cancel has to bring
  // back.
  const int projectImos = s.project.GetImoList()->Count();
  const int firstImos = s.first->GetImoList()->Count();
  auto* gui = new VxOrientMeasureGUI(&s.measure);
  CDlgOrientMeasure* dialog = gui->GetDlgMeasure();
  ASSERT_NE(dialog, nullptr);
  s.first->GetImoList()->Add(new VxPoint(900, 1.0, 2.0));
  // Subtract takes the point out of the list and hands it to the caller, who has to delete it.
  delete s.first->GetImoList()->Subtract(s.first->GetImoList()->First());
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  dialog->reject();
  RunDeferredDeletes();
  EXPECT_EQ(VxOrientMeasureGUI::LiveCount(), 0);
  EXPECT_EQ(s.project.GetImoList()->Count(), projectImos);
  // One point was added and one removed, so this count would match even without a restore. The
  // search for 900 below shows that the list was really put back.
  EXPECT_EQ(s.first->GetImoList()->Count(), firstImos);
  EXPECT_EQ(s.first->GetImoList()->Find(900), nullptr);
}

}  // namespace
