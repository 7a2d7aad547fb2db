// The orientation dialogs: their rules as tables, the dialogs driven by
// their controls' names, and the change into a new coordinate system
// through to the global orientation on a copy of the small sample.

#include "adjust/runner/KloaderEngine.h"
#include "compute/orient/VxEinbildOrStartwerte.h"
#include "compute/orient/VxModelOrientation.h"
#include "compute/orient/VxOrientPhotoUpdate.h"
#include "compute/orient/VxRelorStartvalue.h"
#include "compute/orient/VxSinglePhotoOrientation.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgRenumber.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/orient/CDlgOrientDialogs.h"
#include "gui2/orient/VxOrientDialogLogic.h"
#include "gui2/orient/VxOrientNewCoordSysGUI.h"
#include "gui2/orient/VxOrientStatTexts.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using namespace VxOrientDialogRules;

// Works the dialogs without a user: a test fills or clicks widgets found by their object names,
// which are mostly numeric strings, then checks both the displayed text and the model object
// behind the dialog. Calls that open a modal dialog or ask a question block, so the reaction has
// to be in place first, as a timer from OnNextModal, a queued prompt answer or a DialogScript. The
// small structs ModelResult and NewSystem build the model state for several tests. Where a
// recomputation leaves no other trace, a counting hook shows that it ran.
template <class W = QWidget>
W* Control(QWidget& dialog, const char* name) {
  W* w = dialog.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Types the text as the user would (textEdited follows).
void Type(QLineEdit* edit, const QString& text) {
  // setText alone emits textChanged but not textEdited, so slots bound to user edits would stay
  // silent. The text is set first so that those slots already read the new value from the field.
  edit->setText(text);
  emit edit->textEdited(text);
}

// Runs check on the next modal dialog once it is up.
void OnNextModal(std::function<void(QWidget*)> check) {
  // The timer lives on the heap because it must outlast this function: the caller opens the dialog
  // only afterwards, and the timeout then arrives inside that dialog's own event loop.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, check] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before check runs, because check may process events itself and must not be entered
      // twice. deleteLater is needed since the timer is still emitting its signal here, and the
      // captured check has to survive until the call returns.
      timer->stop();
      timer->deleteLater();
      check(modal);
    }
  });
  // Repeats every 10 ms, since on the first ticks the dialog may not be up yet.
  timer->start(10);
}

TEST(OrientDialogRules, RotationToleranceTextsAndFilters) {
  // Angles in gon, 400 to the circle, and the quarter turn expected for each. Full circles drop
  // out (1000 - 800 = 200, so 2; 420 gives 20, so 0). An angle exactly halfway goes to the lower
  // step: 50 gives 0 and 350 gives 3, while 151 already gives 2. The negative value is not
  // wrapped: -100 gives 0, not 3.
  struct Kappa {
    double gon;
    int rotation;
  } kappas[] = {{380, 0}, {420, 0}, {151, 2}, {-100, 0}, {100, 1}, {50, 0}, {350, 3}, {1000, 2}};
  for (const Kappa& k : kappas) EXPECT_EQ(KappaRotation(k.gon), k.rotation) << k.gon;
  // The button numbers do not run along with the rotation: on the right side 0 is 4128 but 1 is
  // 4131, so adding the rotation to a base number would not do.
  EXPECT_EQ(KappaButtonId(true, 3), 4293);
  EXPECT_EQ(KappaButtonId(false, 0), 4128);
  EXPECT_EQ(KappaButtonId(false, 1), 4131);

  // Deviations have five decimals, tolerances four. The unit only supplies the suffix and the
  // number is not converted: 2.0 stays 2.00000 with the micrometre.
  EXPECT_EQ(DeviationText(0.0123456, VxUnitMillimeter), QStringLiteral("0.01235 mm"));
  EXPECT_EQ(DeviationText(2.0, VxUnitMicrometer), QStringLiteral("2.00000 µm"));
  EXPECT_EQ(ToleranceText(0.05, VxUnitMeter), QStringLiteral("0.0500 m"));
  // A step is 0.1 and a positive step lowers the tolerance: 0.05 - 0.1 would be -0.05 and is held
  // at the minimum of 0.01, while step -1 gives 0.05 + 0.1 = 0.15.
  EXPECT_DOUBLE_EQ(StepTolerance(0.05, 1), 0.01);  // not -0.05
  EXPECT_NEAR(StepTolerance(0.05, -1), 0.15, 1e-12);
  EXPECT_DOUBLE_EQ(ClampTolerance(0.001), 0.01);
  EXPECT_DOUBLE_EQ(ClampTolerance(0.2), 0.2);

  // Flag 2048 marks a rejected point and flag 64 one that has a counterpart. The same two bits are
  // used in ModelResult below.
  VxPoint plain(4), rejected(5), common(6);
  rejected.SetFlag(2048);
  common.SetFlag(64);
  EXPECT_FALSE(IsRejectedPoint(plain));
  EXPECT_TRUE(IsRejectedPoint(rejected));
  EXPECT_EQ(CommonPointFilter(&plain), 0u);
  EXPECT_EQ(CommonPointFilter(&common), 1u);
  // Without a selected point the proposal falls back to number 1, otherwise it is the point's own
  // id.
  EXPECT_EQ(RenumberProposal(nullptr), 1u);
  EXPECT_EQ(RenumberProposal(&rejected), 5u);

  // The plane that does not contain the chosen axis is not offered: XY for the Z axis, XZ for Y
  // and YZ for X.
  EXPECT_FALSE(PlaneButtonsFor(VxLokalSystem::AxisZ).xy);
  EXPECT_TRUE(PlaneButtonsFor(VxLokalSystem::AxisZ).yz);
  EXPECT_FALSE(PlaneButtonsFor(VxLokalSystem::AxisY).xz);
  EXPECT_FALSE(PlaneButtonsFor(VxLokalSystem::AxisX).yz);
}

// ---- start values

TEST(OrientDialogs, RelativeStartValues) {
  VxScriptedPrompts prompts;
  VxRelorStartvalue start;
  // All nine values differ, so two fields exchanged on reading or writing would show up in the
  // comparison.
  start.SetKappa1(10);
  start.SetOmega1(2);
  start.SetPhi1(3);
  start.SetKappa2(110);
  start.SetOmega2(4);
  start.SetPhi2(5);
  start.SetBx(1);
  start.SetBy(0.25);
  start.SetBz(-0.5);
  // A copy taken beforehand, because the dialog works on start itself through the pointer.
  const VxRelorStartValueElem before = start.Values();
  {
    // OK without edits writes what was read.
    CDlgRelorStartvalue dialog(&start);
    EXPECT_TRUE(Control<QLineEdit>(dialog, "4170")->isReadOnly());
    EXPECT_TRUE(Control<QLineEdit>(dialog, "4175")->isReadOnly());
    EXPECT_FALSE(Control<QLineEdit>(dialog, "4171")->isReadOnly());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // Both arrays use the same order, so the index printed on failure names the value: 0 to 2 are
  // omega, phi and kappa of the first photo, 3 to 5 those of the second, 6 to 8 the base.
  const double got[9] = {start.Values().Omega1, start.Values().Phi1, start.Values().Kappa1,
                         start.Values().Omega2, start.Values().Phi2, start.Values().Kappa2,
                         start.Values().Bx,     start.Values().By,   start.Values().Bz};
  const double want[9] = {before.Omega1, before.Phi1, before.Kappa1, before.Omega2, before.Phi2,
                          before.Kappa2, before.Bx,   before.By,     before.Bz};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
  {
    // Text in a field keeps the dialog and changes nothing.
    CDlgRelorStartvalue dialog(&start);
    // A fresh QDialog already has result 0, the same as Rejected. The marker -1 tells a dialog
    // that stayed open from one that was closed either way.
    dialog.setResult(-1);
    // A valid entry goes in beside the invalid one on purpose: accept must check all fields before
    // it writes, so the 200 may not reach kappa 2, which stays at 110.
    Control<QLineEdit>(dialog, "4167")->setText(QStringLiteral("200"));
    Control<QLineEdit>(dialog, "4158")->setText(QStringLiteral("abc"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), -1);
    EXPECT_EQ(prompts.Take(), QStringList({QStringLiteral("Bitte geben Sie eine Zahl ein.")}));
    EXPECT_NEAR(start.GetKappa2(), 110, 1e-9);
    // Cancel leaves the set too.
    dialog.reject();
    EXPECT_NEAR(start.GetKappa2(), 110, 1e-9);
  }
  {
    CDlgRelorStartvalue dialog(&start);
    // A decimal comma is accepted as well as a point: "212,5" is read as 212.5. The fields left
    // alone keep their values.
    Control<QLineEdit>(dialog, "4167")->setText(QStringLiteral("212,5"));
    dialog.accept();
    EXPECT_NEAR(start.GetKappa2(), 212.5, 1e-9);
    EXPECT_NEAR(start.GetOmega1(), 2, 1e-9);
  }
}

TEST(OrientDialogs, SinglePhotoStartValues) {
  VxScriptedPrompts prompts;
  VxEinbildOrStartwerte start;
  start.SetKappa(100);
  start.SetPos(VxPoint(0, 1.0, 2.0, 3.0));
  CDlgEinorStartvalue dialog(&start);
  // Field 4279 is the Y position and 4168 is omega. The good 7.5 must not be stored while omega is
  // still "x", so Y stays 2.0 after the first accept.
  Control<QLineEdit>(dialog, "4279")->setText(QStringLiteral("7.5"));
  Control<QLineEdit>(dialog, "4168")->setText(QStringLiteral("x"));
  dialog.setResult(-1);
  dialog.accept();
  EXPECT_EQ(dialog.result(), -1);
  EXPECT_DOUBLE_EQ(start.GetPos().Y, 2.0);
  // Only omega is corrected. The 7.5 typed before the refused accept is still in its field and is
  // now written together with the 12.
  Control<QLineEdit>(dialog, "4168")->setText(QStringLiteral("12"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(start.GetPos().Y, 7.5);
  EXPECT_DOUBLE_EQ(start.GetPos().X, 1.0);
  EXPECT_NEAR(start.GetOmega(), 12, 1e-9);
  EXPECT_NEAR(start.GetKappa(), 100, 1e-9);
}

TEST(OrientDialogs, RotationButtons) {
  CDlgOrientKappa dialog;
  dialog.m_PhotoLeft = QStringLiteral("1 - a.jpg");
  dialog.m_RotationLeft = 3;
  dialog.m_RotationRight = 0;
  // Init carries the public members into the controls, so they have to be set before it.
  dialog.Init();
  EXPECT_TRUE(Control<QRadioButton>(dialog, "4293")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(dialog, "4128")->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(dialog, "4294")->isChecked());
  EXPECT_EQ(Control<QLabel>(dialog, "4257")->text(), QStringLiteral("1 - a.jpg"));
  EXPECT_FALSE(Control<QRadioButton>(dialog, "4128")->icon().isNull());
  // A click writes the member at once, without an accept. Left and right are separate exclusive
  // groups: choosing 4131 releases 4128 but leaves 4293 on the left checked.
  Control<QRadioButton>(dialog, "4131")->click();
  EXPECT_EQ(dialog.m_RotationRight, 1);
  EXPECT_FALSE(Control<QRadioButton>(dialog, "4128")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(dialog, "4293")->isChecked());
}

// ---- model orientation result

class HookCounter : public LinkHdl {
 public:
  // Matches the signature a Link expects and only counts. ModelResult has no control points, so
  // each recomputation fails and calls this hook, which makes the count a measure of
  // recomputations.
  int LnkHdl(void*) {
    ++count;
    return 1;
  }
  int count = 0;
};

// A model orientation with four result points, ready for the result dialog. Points 1 to 3 have a
// counterpart and point 4 has none, so the filter leaves three of the four rows.
struct ModelResult {
  ModelResult() : orientation(&project) {
    project.SetUnit(VxUnitMillimeter);
    project.GetProjectSettings().m_dOrientAbsor = 0.05;
    for (unsigned id = 1; id <= 4; ++id) {
      auto* p = new VxPoint(id, id * 1.0, 2.0, 3.0);
      if (id != 4) p->SetFlag(64);
      // Point 2 carries both flags. A rejected point still has its counterpart and must stay in
      // the filtered list.
      if (id == 2) p->SetFlag(2048);
      orientation.GetResultPoints().Add(p);
    }
    orientation.SetHookLink(VxModelOrientation::HookOrientByObjPtsInvalid, Link(&failures, &HookCounter::LnkHdl));
  }
  // Declared before orientation, which is constructed with its address. Members are destroyed in
  // reverse order, so the project also outlives the orientation.
  VxProject project;
  VxModelOrientation orientation;
  HookCounter failures;
};

TEST(OrientDialogs, ModelResultTextsFilterAndTolerance) {
  ModelResult m;
  // No measure is passed, as this test renumbers nothing and so has nothing to redraw.
  CDlgAbsorResult dialog(&m.orientation, nullptr);
  EXPECT_EQ(Control<QLabel>(dialog, "4284")->text(), DeviationText(m.orientation.GetRmsX(), VxUnitMillimeter));
  EXPECT_TRUE(Control<QLabel>(dialog, "4283")->text().endsWith(QStringLiteral(" mm")));
  EXPECT_EQ(Control<QLineEdit>(dialog, "4067")->text(), QStringLiteral("0.0500 mm"));
  EXPECT_TRUE(Control<QCheckBox>(dialog, "4132")->isChecked());
  CCoordListCtrl* list = dialog.List();
  EXPECT_EQ(list->GetItemCount(), 4);
  // Only the points with a counterpart.
  Control<QCheckBox>(dialog, "4132")->click();
  EXPECT_EQ(list->GetItemCount(), 3);
  Control<QCheckBox>(dialog, "4132")->click();
  EXPECT_EQ(list->GetItemCount(), 4);

  // Each change of the tolerance recomputes; never below 0.01.
  Type(Control<QLineEdit>(dialog, "4067"), QStringLiteral("0.001"));
  // The 0.001 typed is raised to the minimum before it is stored in the project, and the field is
  // rewritten with the value actually used.
  EXPECT_DOUBLE_EQ(m.project.GetProjectSettings().m_dOrientAbsor, 0.01);
  EXPECT_EQ(Control<QLineEdit>(dialog, "4067")->text(), QStringLiteral("0.0100 mm"));
  EXPECT_EQ(m.failures.count, 1);
  Type(Control<QLineEdit>(dialog, "4067"), QStringLiteral("0.05"));
  EXPECT_EQ(m.failures.count, 2);
  // From 0.05 one step down would give -0.05, so the result is 0.01. The step up then starts from
  // that held value and gives 0.01 + 0.1 = 0.11, not the 0.05 of before.
  Control<QToolButton>(dialog, "4384.down")->click();
  EXPECT_DOUBLE_EQ(m.project.GetProjectSettings().m_dOrientAbsor, 0.01);
  EXPECT_EQ(m.failures.count, 3);
  Control<QToolButton>(dialog, "4384.up")->click();
  EXPECT_NEAR(m.project.GetProjectSettings().m_dOrientAbsor, 0.11, 1e-12);
  EXPECT_EQ(m.failures.count, 4);
}

TEST(OrientDialogs, ModelResultRenumberProposal) {
  ModelResult m;
  CDlgAbsorResult dialog(&m.orientation, nullptr);
  QString proposed;
  // Notes the number the dialog offers, then leaves by reject, so the same action serves both
  // calls and changes no point.
  auto cancelRenumber = [&](QWidget* modal) {
    if (auto* label = modal->findChild<QLabel*>(QStringLiteral("oldId"))) proposed = label->text();
    qobject_cast<QDialog*>(modal)->reject();
  };
  // Has to be armed before OnRenumber, which does not return until the modal dialog is closed.
  OnNextModal(cancelRenumber);
  dialog.OnRenumber();
  EXPECT_EQ(proposed, QStringLiteral("1"));
  dialog.List()->SelectCoord(m.orientation.GetResultPoints().Find(3));
  OnNextModal(cancelRenumber);
  dialog.OnRenumber();
  EXPECT_EQ(proposed, QStringLiteral("3"));
  EXPECT_EQ(m.failures.count, 0) << "a cancelled renumbering recomputes nothing";
}

TEST(OrientDialogs, ModelResultRenumberingRenamesRedrawsAndRecomputes) {
  using namespace measure_test;
  ModelResult m;
  VxPhoto left(1, String("l.jpg")), right(2, String("r.jpg"));
  // Point 3 exists in both photos, in the model list and in the result points, so that the
  // renumbering has to reach each of these places.
  left.AddImoFast(VxPoint(3, 1.0, 1.0), NoBikoConversion);
  right.AddImoFast(VxPoint(3, 2.0, 1.0), NoBikoConversion);
  m.orientation.SetPhotoLeft(&left);
  m.orientation.SetPhotoRight(&right);
  m.orientation.GetModellList()->Add(new VxPoint(3, 0.5, 0.5, 0.5));
  CallLog calls;
  RecordingMeasure measure(&calls);
  CDlgAbsorResult dialog(&m.orientation, &measure);
  dialog.List()->SelectCoord(m.orientation.GetResultPoints().Find(3));
  OnNextModal([](QWidget* modal) {
    auto* renumber = qobject_cast<CDlgRenumber*>(modal);
    ASSERT_NE(renumber, nullptr);
    renumber->NumberSpin()->setValue(77);
    renumber->OkButton()->click();
  });
  dialog.OnRenumber();
  EXPECT_NE(m.orientation.GetModellList()->Find(77), nullptr);
  EXPECT_EQ(m.orientation.GetModellList()->Find(3), nullptr);
  EXPECT_NE(left.GetImoList()->Find(77), nullptr);
  EXPECT_NE(right.GetImoList()->Find(77), nullptr);
  // One symbol is removed and one added per photo, hence two of each for the left and right photo.
  EXPECT_EQ(measure.Count("DeleteImoDrawItemSymbol"), 2);
  EXPECT_EQ(measure.Count("AddImoAsDrawItemSymbol"), 2);
  EXPECT_EQ(m.failures.count, 1) << "recomputed (and reported, without control points)";
  // The photos are declared after m and are destroyed before it, so the orientation must let go of
  // their addresses first.
  m.orientation.SetPhotoLeft(nullptr);
  m.orientation.SetPhotoRight(nullptr);
}

// ---- photo update

TEST(OrientDialogs, PhotoUpdatePositionsAndDecisions) {
  VxProject project;
  VxPhoto photo(7, String("p7.jpg"));
  photo.SetPosAOR(1.0, 2.0, 3.0);
  photo.SetHasAOR(true);
  VxModelOrientation model(&project);
  // The cast addresses the VxAORData part of the orientation, whose position is the one the update
  // texts show as fresh.
  static_cast<VxAORData&>(model).SetPosAOR(1.5, 2.0, 2.0);
  VxSinglePhotoOrientation single;
  static_cast<VxAORData&>(single).SetPosAOR(4.0, 5.0, 6.0);

  // Passed by address: the dialog reports the user's decision through this variable and not
  // through its result code.
  eVxUpdate mode = VxUpdateMean;
  VxPhotoUpdateInfo fromModel(&photo, &mode, &model);
  const PhotoUpdateTexts t = MakePhotoUpdateTexts(fromModel);
  EXPECT_EQ(t.existing[0], QStringLiteral("1.0000"));
  EXPECT_EQ(t.fresh[0], QStringLiteral("1.5000"));
  // The difference is new minus old: for Z that is 2.0 - 3.0 = -1.0, with four decimals.
  EXPECT_EQ(t.difference[2], QStringLiteral("-1.0000"));
  VxPhotoUpdateInfo fromSingle(&photo, &mode, &single);
  EXPECT_EQ(MakePhotoUpdateTexts(fromSingle).fresh[1], QStringLiteral("5.0000"));

  struct Case {
    const char* button;
    eVxUpdate decision;
  } cases[] = {{"4202", VxUpdateKeepOld}, {"4198", VxUpdateMean}, {"4199", VxUpdateTakeNew}};
  for (const Case& c : cases) {
    // Preset to something other than the expected decision, so a button that writes nothing is
    // noticed.
    mode = c.decision == VxUpdateMean ? VxUpdateTakeNew : VxUpdateMean;
    CDlgUpdatePhotoAor dialog(&fromSingle);
    EXPECT_EQ(Control<QLabel>(dialog, "4302")->text(), QStringLiteral("4.0000"));
    Control<QPushButton>(dialog, c.button)->click();
    EXPECT_EQ(mode, c.decision) << c.button;
    // The result is 0 for all three buttons, even when the new values are taken. Callers have to
    // read mode.
    EXPECT_EQ(dialog.result(), 0);
  }
  // Escape keeps the preset decision.
  mode = VxUpdateMean;
  CDlgUpdatePhotoAor dialog(&fromModel);
  dialog.reject();
  EXPECT_EQ(mode, VxUpdateMean);
}

// ---- new coordinate system

// Object points 1 … 5 of a small block; the file points are them turned by
// 100 gon about Z, scaled by 2 and moved.
struct NewSystem {
  // Five points that are neither on one line nor in one plane, so any three of them determine the
  // transformation.
  NewSystem() {
    const double xyz[5][3] = {{0, 0, 0}, {10, 0, 0}, {10, 8, 1}, {0, 8, 2}, {5, 4, 6}};
    for (unsigned id = 1; id <= 5; ++id)
      project.GetCooList()->Add(new VxPoint(id, xyz[id - 1][0], xyz[id - 1][1], xyz[id - 1][2]));
  }
  // A turn by 100 gon takes (x, y) to (-y, x). Point 3 at (10, 8, 1) thus becomes (100 - 16, 200 +
  // 20, 50 + 2) = (84, 220, 52).
  static VxPoint Moved(const VxPoint& p) { return VxPoint(p.GetId(), 100 - 2 * p.Y, 200 + 2 * p.X, 50 + 2 * p.Z); }
  // Returns moved copies that keep their ids, by which they are matched with the project's points.
  // The ids must exist in the project, since the result of Find is dereferenced.
  VxPointList FilePoints(std::initializer_list<unsigned> ids) {
    VxPointList list;
    for (unsigned id : ids) list.Add(Moved(*project.GetCooList()->Find(id)));
    return list;
  }
  VxProject project;
};

TEST(OrientDialogs, NewSystemNeedsFourThenThreeCommonPoints) {
  NewSystem s;
  // Three common points are the minimum. With two, the rotation about the line through them stays
  // undetermined.
  struct Case {
    std::initializer_list<unsigned> ids;
    bool ok;
  } cases[] = {{{1, 2, 3, 4}, true}, {{1, 2, 3}, true}, {{1, 2}, false}};
  for (const Case& c : cases) {
    VxChangeCoordSystem change(&s.project);
    change.SetAsControlPoints(s.FilePoints(c.ids));
    const NewCoordResult r = RecomputeNewCoordSystem(change);
    EXPECT_EQ(r.ok, c.ok) << c.ids.size();
    if (r.ok) {
      // The scale is the 2 from Moved, and the deviations are zero because the file points are an
      // exact transformation.
      EXPECT_TRUE(r.text.startsWith(QStringLiteral("Maßstab: 2.000  Mittlere Abweichungen: dx: 0.000")))
          << qPrintable(r.text);
    } else {
      EXPECT_EQ(r.status, Trafo3dTooFewPoints);
      EXPECT_EQ(r.text, GetTrafo3DErrorAsText(Trafo3dTooFewPoints));
    }
  }
}

TEST(OrientDialogs, NewSystemDialogLoadsTheFileAndEnablesOk) {
  VxScriptedPrompts prompts;
  NewSystem s;
  QTemporaryDir folder;
  const QString file = folder.path() + "/two.coo";
  {
    // The inner block matters: leaving it flushes the stream and closes the file before the dialog
    // reads it.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream text(&out);
    for (unsigned id : {1u, 2u}) {
      const VxPoint p = NewSystem::Moved(*s.project.GetCooList()->Find(id));
      text << id << " 7 " << p.X << ' ' << p.Y << ' ' << p.Z << '\n';
    }
  }
  CDlgOrientNewCoordsystem dialog;
  // The project must be known before Init, which checks it for control points and sets the state
  // of the buttons.
  dialog.m_ChangeCoordSystem.SetProject(&s.project);
  dialog.Init();
  EXPECT_TRUE(prompts.Take().isEmpty()) << "no control points: nothing asked";
  EXPECT_FALSE(Control<QPushButton>(dialog, "1")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(dialog, "4287")->isEnabled());
  // Queued before the click, because the button's handler asks for the file name and takes this
  // answer at once.
  VxPrompts::QueueAnswer(file);
  Control<QPushButton>(dialog, "4315")->click();
  EXPECT_EQ(dialog.m_ChangeCoordSystem.GetControlPoints().Count(), 2);
  EXPECT_EQ(Control<QLineEdit>(dialog, "4314")->text(), file);
  auto* result = Control<CStaticEx>(dialog, "4316");
  // The two points are loaded and the file name is shown, yet OK stays locked: loading and being
  // sufficient are separate matters.
  EXPECT_EQ(result->text(), GetTrafo3DErrorAsText(Trafo3dTooFewPoints));
  EXPECT_EQ(result->GetTextColor(), RGB(255, 0, 0));
  EXPECT_FALSE(Control<QPushButton>(dialog, "1")->isEnabled());
  // Two more points in the control list: OK.
  VxPointList more = s.FilePoints({1, 2, 3, 4});
  // No method of the dialog is called here. It follows the change of the control points by itself
  // and recomputes.
  dialog.m_ChangeCoordSystem.SetAsControlPoints(more);
  EXPECT_TRUE(Control<QPushButton>(dialog, "1")->isEnabled());
  EXPECT_TRUE(result->text().startsWith(QStringLiteral("Maßstab: 2.000")));
  // All five project points are transformed, including point 5, which has no counterpart among the
  // four control points.
  EXPECT_EQ(dialog.m_ChangeCoordSystem.GetTransformedPoints().Count(), 5);
  // A file that cannot be read leaves the control points.
  VxPrompts::QueueAnswer(folder.path() + "/missing.coo");
  Control<QPushButton>(dialog, "4315")->click();
  EXPECT_EQ(dialog.m_ChangeCoordSystem.GetControlPoints().Count(), 4);
}

TEST(OrientDialogs, NewSystemQuestionAnsweredNoChangesNothing) {
  VxScriptedPrompts prompts;
  NewSystem s;
  // A control flag on a single point is enough to make the project one with control points, which
  // triggers the question.
  s.project.GetCooList()->Find(1)->SetControlFlags(7);
  const VxPoint before = *s.project.GetCooList()->Find(3);
  VxMeasure measure;
  measure.SetProject(&s.project);
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  // The constructor runs the whole procedure, questions and dialogs included, so the answer has to
  // be queued before it. Afterwards only the outcome can be asked for.
  VxOrientNewCoordSysGUI run(&measure);
  EXPECT_FALSE(run.WasTransformed());
  const QStringList asked = prompts.Take();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.front().startsWith(QStringLiteral("Dieses Projekt enthält Passpunkte.")));
  EXPECT_DOUBLE_EQ(s.project.GetCooList()->Find(3)->X, before.X);
  EXPECT_EQ(s.project.GetCooList()->Find(1)->GetControlFlags(), 7);
  measure.SetProject(nullptr);
}

// The whole change on a copy of the small sample: its points turned by 30°
// about Z, scaled by 1.5 and moved, with the four control points as such;
// after the change and the global orientation the project's points are the
// file's.
TEST(OrientNewCoordSysRun, TheProjectEndsInTheFilesSystem) {
  VxCaptureLog log;
  VxScriptedPrompts prompts;
  QTemporaryDir folder;
  const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block");
  for (const QString& name : QDir(source).entryList(QDir::Files))
    QFile::copy(source + "/" + name, folder.path() + "/" + name);
  // Set as the static default because this test holds no VXBundleAdjustGUI object of its own on
  // which to set a runner.
  VXBundleAdjustGUI::SetDefaultEngineRunner(MakeKloaderEngineRunner());
  VxProject project;
  ASSERT_GT(project.Read((folder.path() + "/small-block.pro").toUtf8().constData()), 0);
  const double a = 30.0 * M_PI / 180.0, s = 1.5;
  std::map<unsigned, VxPoint> wanted;
  const QString file = folder.path() + "/new-system.coo";
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream text(&out);
    // Fixed notation with six decimals. QTextStream's default counts six significant digits and
    // would shorten 512.990381 to 512.99, about as coarse as the 0.01 tolerance below.
    text.setRealNumberPrecision(6);
    text.setRealNumberNotation(QTextStream::FixedNotation);
    for (VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) {
      // Turn, scale, then shift. A point at (10, 0, 0) goes to X = 500 + 1.5 * 0.8660 * 10 =
      // 512.99, Y = -300 + 1.5 * 0.5 * 10 = -292.5 and Z = 20.
      VxPoint q(p->GetId(), 500 + s * (std::cos(a) * p->X - std::sin(a) * p->Y),
                -300 + s * (std::sin(a) * p->X + std::cos(a) * p->Y), 20 + s * p->Z);
      wanted[q.GetId()] = q;
      text << q.GetId() << ' ' << (p->GetControlFlags() != 0 ? "123" : "0") << ' ' << q.X << ' ' << q.Y << ' ' << q.Z
           << '\n';
    }
  }
  ASSERT_EQ(wanted.size(), 12u);
  VxMeasure measure;
  measure.SetProject(&project);
  // Answers are used in the order they are queued: first the question about the control points,
  // then the file name asked for by button 4315.
  VxPrompts::QueueAnswer(QStringLiteral("yes"));  // the project has control points
  VxPrompts::QueueAnswer(file);
  // Gives for each dialog class the buttons to press. In the first dialog 4315 must come before
  // "1", because OK is enabled only once enough control points are loaded.
  DialogScript answers({{"CDlgOrientNewCoordsystem", {{"4315", "1"}}},
                        {"CDlgGlobalSelectPhoto", {{"4274", "1"}}},
                        {"CDlgGlobalInvalidCoo", {{"1"}}},
                        {"CDlgGlobalDefineLokalSystem", {{"1"}}},
                        {"CDlgGlobalDefAob", {{"1"}}},
                        {"CDlgGlobalResult", {{"1"}}}});
  VxOrientNewCoordSysGUI run(&measure);
  EXPECT_TRUE(run.WasTransformed());
  ASSERT_FALSE(answers.seen.empty());
  EXPECT_EQ(answers.seen.front(), QStringLiteral("CDlgOrientNewCoordsystem"));
  EXPECT_EQ(answers.seen.back(), QStringLiteral("CDlgGlobalResult"));
  int compared = 0;
  for (VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) {
    auto it = wanted.find(p->GetId());
    // Points that are not in the file are passed over. The count checked after the loop makes sure
    // that none of the twelve went missing this way.
    if (it == wanted.end()) continue;
    ++compared;
    // One hundredth is allowed, since the final coordinates come out of the global orientation and
    // not straight from the transformation.
    EXPECT_NEAR(p->X, it->second.X, 0.01) << p->GetId();
    EXPECT_NEAR(p->Y, it->second.Y, 0.01) << p->GetId();
    EXPECT_NEAR(p->Z, it->second.Z, 0.01) << p->GetId();
  }
  EXPECT_EQ(compared, 12);
  measure.SetProject(nullptr);
}

TEST(OrientDialogs, SelectCoordSystemClosesOnceThereAreObjectPoints) {
  VxScriptedPrompts prompts;
  QTemporaryDir folder;
  const QString empty = folder.path() + "/empty.coo";
  const QString points = folder.path() + "/points.coo";
  {
    QFile out(empty);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QFile full(points);
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    // The second column is 0, so these are plain object points without control flags. That is all
    // the dialog needs to close.
    full.write("1 0 1.0 2.0 3.0\n2 0 4.0 5.0 6.0\n");
  }
  VxProject project;
  VxMeasure measure;
  measure.SetProject(&project);
  CDlgSelectCoordSystem dialog(&measure);
  dialog.setResult(-1);
  VxPrompts::QueueAnswer(empty);
  Control<QPushButton>(dialog, "4121")->click();
  EXPECT_EQ(dialog.result(), -1) << "still no object points: the dialog stays";
  VxPrompts::QueueAnswer(points);
  // The same button as before. Once the project has object points the dialog accepts itself,
  // without a separate OK.
  Control<QPushButton>(dialog, "4121")->click();
  EXPECT_EQ(project.GetCooList()->Count(), 2);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  measure.SetProject(nullptr);
}

// ---- local system

TEST(OrientDialogs, LocalSystemUnitPlanesSpinsAndStatus) {
  VxScriptedPrompts prompts;
  VxPointList model;
  // The ids are out of order to show the sorting. The points lie at 10 (1, 3), 20 (2, 0), 30 (3,
  // 3) and 40 (4, 0), so the first three by id are not on one line and can define a system.
  for (unsigned id : {30u, 10u, 20u, 40u}) model.Add(new VxPoint(id, id * 0.1, (id % 20) * 0.3, 0.0));
  CDlgDefineLokalSystem dialog(&model, VxUnitMillimeter);
  dialog.m_LokalSystem.m_nAxisMode = VxLokalSystem::AxisX;
  dialog.m_LokalSystem.m_nPlaneMode = VxLokalSystem::PlaneXY;
  dialog.Init();
  EXPECT_EQ(model.First()->GetId(), 10u) << "re-sorted by id";
  EXPECT_EQ(GetSelectedUnit(Control<QComboBox>(dialog, "4290")), VxUnitMillimeter);

  // Z axis with the XY plane: YZ, and XY disabled.
  Control<QRadioButton>(dialog, "4216")->click();
  EXPECT_EQ(dialog.m_LokalSystem.m_nPlaneMode, VxLokalSystem::PlaneYZ);
  EXPECT_FALSE(Control<QRadioButton>(dialog, "4210")->isEnabled());
  EXPECT_TRUE(Control<QRadioButton>(dialog, "4213")->isChecked());
  EXPECT_EQ(Control<QLabel>(dialog, "4267")->text(), QStringLiteral("Startpunkt der Z Achse:"));
  EXPECT_EQ(Control<QLabel>(dialog, "4259")->text(), QStringLiteral("Punkt in der YZ Ebene:"));

  // Spins wrap at both ends.
  auto* start = Control<QLineEdit>(dialog, "4190");
  // The arrows step through the ids that exist, not through whole numbers: up from 40, the
  // largest, leads to 10, and down from 10 leads back to 40.
  Type(start, QStringLiteral("40"));
  Control<QToolButton>(dialog, "4230.up")->click();
  EXPECT_EQ(start->text(), QStringLiteral("10"));
  Control<QToolButton>(dialog, "4230.down")->click();
  EXPECT_EQ(start->text(), QStringLiteral("40"));

  // Unknown id: red, OK disabled with its text.
  dialog.SuggestFirstPoints();
  Type(start, QStringLiteral("99"));
  EXPECT_EQ(start->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_FALSE(Control<QPushButton>(dialog, "1")->isEnabled());
  auto* message = Control<CStaticEx>(dialog, "4289");
  EXPECT_EQ(message->text(), GetTrafo3DErrorAsText(Trafo3dUnknownPoint));

  // Good definition points, but no distance yet: still not to be taken.
  Type(start, QStringLiteral("10"));
  EXPECT_EQ(start->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_FALSE(Control<QPushButton>(dialog, "1")->isEnabled());
  EXPECT_EQ(message->text(), GetTrafo3DErrorAsText(Trafo3dInvalidDistance));
  // The two end points of the distance. Different ids are not enough: while the length is still 0
  // there is no scale, and OK stays locked.
  Type(Control<QLineEdit>(dialog, "4173"), QStringLiteral("10"));
  Type(Control<QLineEdit>(dialog, "4178"), QStringLiteral("20"));
  EXPECT_FALSE(Control<QPushButton>(dialog, "1")->isEnabled()) << "a distance of length 0";
  // The length alone re-checks and leaves the field as typed.
  auto* length = Control<QLineEdit>(dialog, "4161");
  // The field is not reformatted while the user types, as that would disturb the entry. The comma
  // is understood all the same: 2,50 counts as 2.5.
  Type(length, QStringLiteral("2,50"));
  EXPECT_EQ(length->text(), QStringLiteral("2,50"));
  EXPECT_TRUE(Control<QPushButton>(dialog, "1")->isEnabled());
  EXPECT_TRUE(message->text().isEmpty());

  // OK: the unit chosen; a shift that is not a number keeps the dialog.
  auto* unit = Control<QComboBox>(dialog, "4290");
  SelectUnit(unit, VxUnitCentimeter);
  // Field 4152 is the shift in Y. It is checked only on accept, which asks for a number once and
  // keeps the dialog open.
  Control<QLineEdit>(dialog, "4152")->setText(QStringLiteral("up"));
  dialog.setResult(-1);
  dialog.accept();
  EXPECT_EQ(dialog.result(), -1);
  EXPECT_EQ(prompts.Take().size(), 1);
  Control<QLineEdit>(dialog, "4152")->setText(QStringLiteral("1.5"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_Unit, VxUnitCentimeter);
  EXPECT_DOUBLE_EQ(dialog.m_LokalSystem.m_dOriginY, 1.5);
  // Changing the unit from millimetre to centimetre does not convert the length: the 2.5 typed
  // stays 2.5.
  EXPECT_DOUBLE_EQ(dialog.m_LokalSystem.m_Distance[0].m_dLength, 2.5);
}

// ---- comparison

TEST(OrientDialogs, ComparisonDrawsTheSelectedMeasurements) {
  CDlgCompareCooImo dialog;
  VxPointList& compared = dialog.m_Compare.GetComparedPoints();
  for (unsigned id : {1u, 2u, 3u}) {
    VxPoint p(id, id * 1.0, 2.0, 0.0);
    p.SetPhotoId(5);
    // The deviation in X depends on the id, so the 0.003 expected below identifies point 3.
    p.Dx = 0.001 * id;
    p.Dy = -0.002;
    compared.Add(p);
  }
  dialog.Init();
  EXPECT_EQ(dialog.List()->GetItemCount(), 3);
  VxPointList* shown = dialog.m_ShowPhoto.GetImoList();
  EXPECT_EQ(shown->Count(), 0);
  // Flag 1 is the selection. Setting it on a point does not tell the dialog, so the list is
  // notified explicitly after both changes.
  compared.Find(1)->SetFlag(1);
  compared.Find(3)->SetFlag(1);
  compared.NotifyChanged(nullptr, nullptr);
  ASSERT_EQ(shown->Count(), 2);
  EXPECT_EQ(shown->First()->GetId(), 1u);
  // The display photo holds copies without the selection flag and, until box 4006 is checked, with
  // zero deviations. The compared points keep theirs, which is why the box can bring them back.
  EXPECT_EQ(shown->First()->GetFlag(), 0);
  EXPECT_EQ(shown->First()->Dx, 0.0) << "without deviations";
  Control<QCheckBox>(dialog, "4006")->click();
  ASSERT_EQ(shown->Count(), 2);
  EXPECT_DOUBLE_EQ(shown->First()->Next()->Dx, 0.003);
  Control<QCheckBox>(dialog, "4006")->click();
  EXPECT_EQ(shown->First()->Next()->Dx, 0.0);
  // Closing: the display photo is not rebuilt any more.
  dialog.accept();
  // Were the dialog still listening, this third selection would raise the count to 3.
  compared.Find(2)->SetFlag(1);
  compared.NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(shown->Count(), 2);
}

// The view draws the display photo in the first photo's image format.
TEST(CtxOrientDialogs, ComparisonViewDrawsTheImageFormat) {
  VxProject project;
  auto* photo = new VxPhoto(5, String("p5.jpg"));
  photo->SetBikoRegion(VxRegion(-12, -9, 12, 9));
  project.GetPhotoList()->Add(photo);
  CDlgCompareCooImo dialog;
  // Run while there are no measurements, to make the project known to the comparison. The single
  // compared point is then added by hand.
  dialog.m_Compare.DoCompare(&project);
  // The image format spans -12 to 12 and -9 to 9, so its centre is (0, 0). The point at (2, 3)
  // lies off the centre pixel that is sampled below.
  VxPoint p(1, 2.0, 3.0, 0.0);
  p.SetPhotoId(5);
  p.SetFlag(1);
  dialog.m_Compare.GetComparedPoints().Add(p);
  dialog.Init();
  dialog.show();
  // The OpenGL view can only deliver a frame once the window is really on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.m_Compare.GetComparedPoints().NotifyChanged(nullptr, nullptr);
  EXPECT_EQ(dialog.m_ShowPhoto.GetImoList()->Count(), 1);
  QApplication::processEvents();
  dialog.View()->repaint();
  QApplication::processEvents();
  const QImage frame = dialog.View()->GlFrameImage();
  ASSERT_FALSE(frame.isNull());
  // The centre pixel lies inside the image format and must be nearly white, so even its weakest
  // channel exceeds 200. The corner pixel lies outside it and must be dark, so even its strongest
  // channel stays below 80.
  const QColor middle(frame.pixel(frame.width() / 2, frame.height() / 2));
  EXPECT_GT(std::min({middle.red(), middle.green(), middle.blue()}), 200) << middle.name().toStdString();
  const QColor corner(frame.pixel(1, 1));
  EXPECT_LT(std::max({corner.red(), corner.green(), corner.blue()}), 80) << corner.name().toStdString();
}

}  // namespace
