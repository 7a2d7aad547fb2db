// The interactive réseau measurement: the photo selection, the
// pre-measurement wizard, the measurement window and the one holder of a
// running measurement.

#include "compute/project/VxProject.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/ReseauScene.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/CDlgReseauMeasure.h"
#include "gui/measure/CDlgReseauPhotoSelect.h"
#include "gui/measure/CDlgReseauwizzard.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxReseauMeasureHolder.h"
#include "gui/measure/VxReseaumessungGUI.h"
#include "imaging/attributes/VxAttributeExif.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace {

using measure_test::CallLog;
using measure_test::MakeReseauProject;
using measure_test::ReseauIds;
using RM = VxReseauMeasurement;

// Delivers pending events and, separately, the deferred deletions, because processEvents() called
// outside a running event loop leaves objects given to deleteLater() alive. Three rounds are run
// since handling one event can post another: a window's deletion, for example, can lead to the
// next dialog. Tests call it before they check anything that happens only after a click has
// returned.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A measurement that notes when it asks to be ended.
class NotingReseauGUI : public VxReseaumessungGUI {
 public:
  using VxReseaumessungGUI::VxReseaumessungGUI;
  // The override below only counts, so a measurement that asks to be ended stays alive and the
  // test can still look at its dialogs afterwards. A count of 0 at the end of a walk means that no
  // step took the measurement for finished.
  int releases = 0;
  void ReleaseLater() override { ++releases; }
};

// Holds the project, the measuring object and at most one measurement. A test calls Make() first,
// then either Start() for the dialogs in their real order or GuiSelectPhoto() to go straight to a
// photo.
class ReseauDialogs : public ::testing::Test {
 protected:
  ReseauDialogs() {
    // Scripted mode has to be set before a dialog opens. The recorded texts are taken and dropped
    // so that a message from an earlier test cannot satisfy a check in this one.
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::TakeRecordedTexts();
    measure.SetProject(project.get());
    // The digital photo tells its camera, which names its description.
    auto* exif = new VxAttributeExif();
    ExifInfo info;
    info.IsExif = 1;
    std::strcpy(info.CameraModel, "Canon EOS 5D");
    info.Width = ReseauIds::CanonWidth;
    info.Height = ReseauIds::CanonHeight;
    exif->SetInfo(info);
    Photo(ReseauIds::CanonPhoto)->AddAttribute(exif);
  }
  // The order matters: the measurement goes first, since it was built on the measuring object,
  // then Settle() carries out the deletions it left behind while the project still exists, and
  // only then is the project detached.
  ~ReseauDialogs() override {
    rm.reset();
    Settle();
    measure.SetProject(nullptr);
  }
  // The reference stays valid until the fixture is torn down or Make() is called again, which
  // replaces the measurement. Nothing is shown yet; that takes Start().
  NotingReseauGUI& Make() {
    rm = std::make_unique<NotingReseauGUI>(&measure, false);
    return *rm;
  }
  VxReseauFile* Grid() { return project->GetReseaufileList()->First(); }
  VxPhoto* Photo(unsigned int id) { return project->FindPhoto(id); }
  // Measures crosses of the grid photo where the réseau has them, with a
  // small deviation on each, and lets the measurement recompute.
  void MeasureCrosses(std::initializer_list<unsigned int> ids) {
    // Needs a measurement with a selected photo, and ids that the grid contains, because the
    // result of Find() is dereferenced unchecked.
    VxPhoto* photo = rm->GetReseauPhoto();
    // The deviation changes sign and grows by half from cross to cross, so that it is not one
    // common offset which a transformation would absorb. In x it runs 0.001, -0.0015, 0.00225, and
    // y gets half of it with the opposite sign. Each call starts again at 0.001.
    double shift = 0.001;
    for (unsigned int id : ids) {
      // A copy, so that the deviation does not move the cross in the réseau itself.
      VxPoint p(*Grid()->GetCrossList().Find(id, 0));
      p.X += shift;
      p.Y -= shift / 2;
      shift = -shift * 1.5;
      photo->AddMeasure(p, NoBikoConversion);
    }
    // The points went directly into the photo, so the measurement has to be told to recompute;
    // once after the last cross is enough.
    rm->CalcMainReseau();
  }

  // Members are destroyed in reverse order, so the project outlives everything that refers to it,
  // and the log is declared before the measuring object that gets its address.
  std::unique_ptr<VxProject> project = MakeReseauProject();
  CallLog contextLog;
  measure_test::RecordingMeasure measure{&contextLog};
  std::unique_ptr<NotingReseauGUI> rm;
};

// ---- the photo selection

TEST_F(ReseauDialogs, PhotoSelectionOpensWithTheCornerCrossesAndRefusesAnInvalidReseau) {
  NotingReseauGUI& r = Make();
  r.Start();
  CDlgReseauPhotoSelect* dialog = r.GetPhotoSelectDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), "Réseaumessung - Photo auswählen");
  // The first photo without réseau, its file's corner crosses selected.
  EXPECT_EQ(dialog->PhotoNumber()->value(), 1);
  EXPECT_EQ(dialog->CommentField()->text(), "grid photo");
  EXPECT_EQ(dialog->ReseauField()->text(), "grid.res");
  unsigned int c1 = 0, c2 = 0;
  // The expected crosses are asked from the grid itself, so the test does not depend on the
  // numbering of the scene.
  ASSERT_TRUE(Grid()->FindCrossId(c1, c2));
  EXPECT_EQ(dialog->Cross1()->text().toUInt(), c1);
  EXPECT_EQ(dialog->Cross2()->text().toUInt(), c2);

  // "Extern" only for a number that no photo has.
  EXPECT_FALSE(dialog->ExternButton()->isEnabled());
  dialog->PhotoNumber()->stepBy(1);  // the next photo
  EXPECT_EQ(dialog->PhotoNumber()->value(), 2);
  EXPECT_EQ(dialog->ReseauField()->text(), "Canon EOS 5D");
  dialog->PhotoNumber()->setValue(50);
  // setValue() does not send editingFinished, which a user causes by pressing Enter or leaving the
  // field, so the test sends it by hand. Without it the number would be in the field but not taken
  // over as the template photo.
  emit dialog->PhotoNumber()->editingFinished();
  EXPECT_EQ(r.GetTemplatePhoto().GetId(), 50u);
  EXPECT_TRUE(dialog->ExternButton()->isEnabled());

  // A new photo without a réseau file: "&Messen" asks for one and stays.
  if (!r.IsValidReseaufile()) {
    dialog->MeasureButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepPhotoSelect);
    // Taken after the click, so the last text is the message of this refusal.
    const QStringList texts = VxPrompts::TakeRecordedTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.back(), "Sie haben keine Réseaudatei für das Photo ausgewählt");
  }
  // Typed crosses are taken.
  dialog->PhotoNumber()->setValue(1);
  emit dialog->PhotoNumber()->editingFinished();
  dialog->Cross1()->setText("7");
  dialog->Cross2()->setText("19");
  // Only the second field reports the end of editing, yet both numbers must arrive: the handler
  // has to read the two fields together.
  emit dialog->Cross2()->editingFinished();
  EXPECT_EQ(r.GetCross1(), 7u);
  EXPECT_EQ(r.GetCross2(), 19u);

  // "&Messen" with the grid: the comment is stored, the wizard opens.
  dialog->CommentField()->setText("neu");
  dialog->MeasureButton()->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepPreMeasure);
  // The photo itself must have the comment by the time the wizard opens, not only when the
  // measurement is finished.
  EXPECT_EQ(Photo(1)->GetComment(), String("neu"));
  ASSERT_NE(r.GetWizard(), nullptr);
  EXPECT_EQ(r.releases, 0);
}

TEST_F(ReseauDialogs, CancellingThePhotoSelectionEndsTheMeasurement) {
  NotingReseauGUI& r = Make();
  r.Start();
  ASSERT_NE(r.GetPhotoSelectDialog(), nullptr);
  r.GetPhotoSelectDialog()->CancelButton()->click();
  // The request is counted during the click itself, without Settle(). The dialog object is still
  // there to be asked, because the noting measurement does not delete itself.
  EXPECT_EQ(r.releases, 1);
  EXPECT_FALSE(r.GetPhotoSelectDialog()->isVisible());
}

TEST_F(ReseauDialogs, ExternAddsTheNewPhotoAndGoesOnToThePhotoWithoutReseau) {
  NotingReseauGUI& r = Make();
  r.Start();
  CDlgReseauPhotoSelect* dialog = r.GetPhotoSelectDialog();
  dialog->PhotoNumber()->setValue(60);
  emit dialog->PhotoNumber()->editingFinished();
  // Gives the new photo its réseau directly instead of through a file choice. Refresh() then makes
  // the dialog read the changed state before the button is clicked.
  r.LoadReseaufile("grid.res", 1);
  dialog->Refresh();
  dialog->ExternButton()->click();
  ASSERT_NE(Photo(60), nullptr);
  EXPECT_EQ(Photo(60)->GetActiveFlag(), 2);
  EXPECT_EQ(dialog->PhotoNumber()->value(), 1);  // the first photo without réseau
  // The dialog now shows photo 1, which the project has, so there is nothing external left to add.
  EXPECT_FALSE(dialog->ExternButton()->isEnabled());
}

// ---- the wizard

TEST_F(ReseauDialogs, WizardPagesByModeAndStep) {
  struct Row {
    RM::ePreReseaumode mode;
    std::vector<CDlgReseauwizzard::ePage> pages;
  };
  using W = CDlgReseauwizzard;
  // The order in each row is the page order. The last row casts in a mode without pages: the
  // wizard must then be empty and still usable, which is why the checks on the current page below
  // skip an empty row.
  const Row rows[] = {
      {RM::PreReseauAnalog, {W::PageCorners, W::PageCross1, W::PageCross2}},
      {RM::PreReseauDigital, {W::PageRotation, W::PageCross1, W::PageCross2}},
      {RM::PreReseauDigitalSensor, {W::PageRotation, W::PageCross1}},
      {static_cast<RM::ePreReseaumode>(7), {}},
  };
  NotingReseauGUI& r = Make();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    CDlgReseauwizzard wizard(&r, row.mode);
    EXPECT_EQ(wizard.windowTitle(), "Réseau");
    EXPECT_TRUE(wizard.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(wizard.PageCount(), static_cast<int>(row.pages.size()));
    for (int i = 0; i < wizard.PageCount(); ++i) EXPECT_EQ(wizard.PageKind(i), row.pages[i]);
    EXPECT_EQ(wizard.CurrentPage(), row.pages.empty() ? W::PageNone : row.pages.front());
    // True even for the wizard without pages, so the result does not tell whether a page was
    // shown. After Detach() the same call gives false.
    EXPECT_TRUE(wizard.ShowStep(RM::PreStepCross1));
    if (!row.pages.empty()) EXPECT_EQ(wizard.CurrentPage(), W::PageCross1);
    // Step 5 in the one-cross mode has no page: the cross 1 page stays.
    wizard.ShowStep(RM::PreStepCross2);
    // Three pages are the opening page and two crosses; the sensor mode has two pages, the opening
    // page and cross 1.
    const bool twoCrosses = row.pages.size() == 3;
    if (!row.pages.empty()) EXPECT_EQ(wizard.CurrentPage(), twoCrosses ? W::PageCross2 : W::PageCross1);
    // Steps without a page leave it.
    const W::ePage before = wizard.CurrentPage();
    // Neither the pixel extent nor the end of the pre-measurement has a page, so both must leave
    // the wizard where it is instead of blanking it.
    wizard.ShowStep(RM::PreStepPixelExtent);
    wizard.ShowStep(RM::PreStepDone);
    EXPECT_EQ(wizard.CurrentPage(), before);
    wizard.Detach();
    EXPECT_FALSE(wizard.ShowStep(RM::PreStepCross1));
  }
}

TEST_F(ReseauDialogs, WizardMarksTheMeasuredCornerOnly) {
  NotingReseauGUI& r = Make();
  CDlgReseauwizzard wizard(&r, RM::PreReseauAnalog);
  const CDlgReseauwizzard::Page* corners = wizard.FindPage(CDlgReseauwizzard::PageCorners);
  ASSERT_NE(corners, nullptr);
  EXPECT_TRUE(corners->corner[0]->text().isEmpty());
  // The second size mark belongs to corner[1]. Marking it first shows that a mark depends on the
  // step reported and not on how many corners are done.
  EXPECT_TRUE(wizard.UpdateStep(RM::PreStepSizeMark2));  // before corner 1
  EXPECT_TRUE(corners->corner[0]->text().isEmpty());
  EXPECT_EQ(corners->corner[1]->text(), "OK");
  wizard.UpdateStep(RM::PreStepCross1);  // changes nothing
  EXPECT_TRUE(corners->corner[0]->text().isEmpty());
  // Analog crosses cannot be fine-adjusted: both boxes off.
  wizard.ShowStep(RM::PreStepCross1);
  const CDlgReseauwizzard::Page* cross = wizard.FindPage(CDlgReseauwizzard::PageCross1);
  EXPECT_FALSE(cross->fine->isEnabled());
  EXPECT_FALSE(cross->rest->isEnabled());
  EXPECT_FALSE(wizard.FinishButton()->isEnabled());
}

TEST_F(ReseauDialogs, RotationPageOfADigitalCameraReseauOffersFinish) {
  NotingReseauGUI& r = Make();
  // Selects the photo without the selection dialog, which this test does not need. The wizard
  // takes its hint and its Finish button from the selected photo, so the selection must come
  // before the wizard is built.
  r.GuiSelectPhoto(ReseauIds::CanonPhoto);
  ASSERT_TRUE(r.IsDigitalCameraReseau());
  CDlgReseauwizzard wizard(&r, RM::PreReseauDigitalSensor);
  ASSERT_EQ(wizard.CurrentPage(), CDlgReseauwizzard::PageRotation);
  EXPECT_TRUE(wizard.FinishButton()->isEnabled());
  EXPECT_TRUE(wizard.BackButton()->isEnabled());
  const CDlgReseauwizzard::Page* rotation = wizard.FindPage(CDlgReseauwizzard::PageRotation);
  EXPECT_EQ(rotation->hint->text(),
            "Klicken Sie auf \"Fertig stellen\" um die Reseaumessung vollautomatisch zu beenden, oder messen Sie "
            "das vorgeschlagene Réseaukreuz um die Messung manuell abzuschliessen.");
  // All four turn buttons show the same photo; they differ only in the quarter turns.
  for (int q = 0; q < 4; ++q) EXPECT_EQ(rotation->turn[q]->GetPhoto(), Photo(ReseauIds::CanonPhoto));

  // A réseau of crosses: no Finish, the stored hint.
  r.GuiSelectPhoto(ReseauIds::GridPhoto);
  CDlgReseauwizzard grid(&r, RM::PreReseauDigital);
  EXPECT_FALSE(grid.FinishButton()->isEnabled());
  // The text is compared character by character, including the double blank before "Reseaukreuz".
  EXPECT_EQ(grid.FindPage(CDlgReseauwizzard::PageRotation)->hint->text(),
            "Sie können aber auch sogleich das dargestellte  Reseaukreuz messen.");
}

TEST_F(ReseauDialogs, FinishOnTheRotationPageMeasuresThePhotoAndGoesOnToTheNextSelection) {
  NotingReseauGUI& r = Make();
  r.Start();
  CDlgReseauPhotoSelect* selection = r.GetPhotoSelectDialog();
  selection->PhotoNumber()->setValue(ReseauIds::CanonPhoto);
  emit selection->PhotoNumber()->editingFinished();
  // A precondition: only with the camera's description as réseau does the wizard open on the
  // rotation page with Finish enabled.
  ASSERT_EQ(selection->ReseauField()->text(), "Canon EOS 5D");
  selection->MeasureButton()->click();
  ASSERT_NE(r.GetWizard(), nullptr);
  ASSERT_EQ(r.GetWizard()->CurrentPage(), CDlgReseauwizzard::PageRotation);
  r.GetWizard()->FinishButton()->click();
  // The wizard closed itself; the photo is finished; the next photo
  // selection is open.
  EXPECT_EQ(r.GetWizard(), nullptr);
  EXPECT_EQ(Photo(ReseauIds::CanonPhoto)->GetActiveFlag(), 0);
  EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepPhotoSelect);
  // Asked for again rather than using `selection`, since the earlier dialog may have been replaced
  // by then.
  ASSERT_NE(r.GetPhotoSelectDialog(), nullptr);
  EXPECT_TRUE(r.GetPhotoSelectDialog()->isVisible());
  // A request to end could still be waiting in the event queue, so the queue is emptied before the
  // count is checked.
  Settle();
  EXPECT_EQ(r.releases, 0);
}

TEST_F(ReseauDialogs, TheWholeWalkOfAnAnalogPhotoOpensAndClosesEachDialog) {
  NotingReseauGUI& r = Make();
  r.Start();
  r.GetPhotoSelectDialog()->MeasureButton()->click();
  ASSERT_NE(r.GetWizard(), nullptr);
  EXPECT_EQ(r.GetWizard()->CurrentPage(), CDlgReseauwizzard::PageCorners);
  // Cancel in the wizard starts again with the photo selection.
  r.GetWizard()->CancelButton()->click();
  EXPECT_EQ(r.GetWizard(), nullptr);
  EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepPhotoSelect);
  ASSERT_NE(r.GetPhotoSelectDialog(), nullptr);
  EXPECT_TRUE(r.GetPhotoSelectDialog()->isVisible());
  Settle();
  // Into the wizard again and on to the measurement window.
  r.GetPhotoSelectDialog()->MeasureButton()->click();
  // Moves on without measuring corners or crosses in the wizard; only the change of dialogs
  // matters here.
  r.NextStep();
  EXPECT_EQ(r.GetWizard(), nullptr);
  ASSERT_NE(r.GetMeasureDialog(), nullptr);
  EXPECT_TRUE(r.GetMeasureDialog()->isVisible());
  // Cancel drops the measurements; the next photo selection follows once
  // the window is gone.
  MeasureCrosses({1, 5, 21, 25});
  // The window's Cancel button is found by its object name "2", OK by "1". With another name
  // findChild() would return null and the click would crash the test.
  r.GetMeasureDialog()->findChild<QPushButton*>("2")->click();
  // Checked before Settle(): the measurements go during the click, while the window goes only with
  // the deferred deletion.
  EXPECT_EQ(Photo(1)->CountMeasure(), 0);
  Settle();
  EXPECT_EQ(r.GetMeasureDialog(), nullptr);
  EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepPhotoSelect);
  ASSERT_NE(r.GetPhotoSelectDialog(), nullptr);
  EXPECT_TRUE(r.GetPhotoSelectDialog()->isVisible());
}

// ---- the measurement window

TEST_F(ReseauDialogs, MeasurementWindowFollowsTheMeasuredCrosses) {
  NotingReseauGUI& r = Make();
  r.GuiSelectPhoto(ReseauIds::GridPhoto);
  CDlgReseauMeasure dialog(&r);
  // The 15 characters are "Réseaumessung" with 13, the colon and the blank. What follows them is
  // left open.
  EXPECT_EQ(dialog.windowTitle().left(15), "Réseaumessung: ");
  // Before any cross: "-" and nothing to delete; no transformation.
  EXPECT_EQ(dialog.DeleteLastButton()->text(), "Messung - &löschen");
  EXPECT_FALSE(dialog.DeleteLastButton()->isEnabled());
  EXPECT_EQ(dialog.WorstCross()->text(), "-");
  EXPECT_FALSE(dialog.WorstCross()->isEnabled());
  EXPECT_FALSE(dialog.DeleteShownButton()->isEnabled());
  for (int t = 1; t <= 4; ++t) EXPECT_FALSE(dialog.TrafoButton(t)->isEnabled()) << t;
  EXPECT_FALSE(dialog.AutoMeasureButton()->isEnabled());  // an analog photo

  // The buttons follow the suggestion as crosses come in.
  MeasureCrosses({1, 25});
  const int two = r.SuggestReseautrafo();
  MeasureCrosses({5, 21, 13, 3, 11, 15, 23});
  const int many = r.SuggestReseautrafo();
  // Only the tendency is fixed: two crosses must allow some transformation and nine a higher one.
  // Which types those are is left to SuggestReseautrafo().
  ASSERT_GE(two, 1);
  ASSERT_GT(many, two);
  // The buttons up to the suggested type are enabled and those above it are not. With a suggestion
  // of 3, buttons 1 to 3 would be on and 4 off.
  for (int t = 1; t <= 4; ++t) EXPECT_EQ(dialog.TrafoButton(t)->isEnabled(), t <= many) << t;
  EXPECT_TRUE(dialog.AutoTrafo()->isChecked());
  EXPECT_EQ(dialog.DeleteLastButton()->text(), "Messung 23 &löschen");

  // A fixed transformation clears "&Automatisch" and ticks its button.
  dialog.TrafoButton(1)->click();
  EXPECT_FALSE(dialog.AutoTrafo()->isChecked());
  EXPECT_TRUE(dialog.TrafoButton(1)->isChecked());
  EXPECT_EQ(r.GetActualTrafo(), VxTrafo2DHelmert);
  double dx = 0.0, dy = 0.0;
  r.GetMediumError(dx, dy);
  // The factor 1000 turns the error into the µm named in the clipboard line, so 0.00123 reads
  // "1.23".
  EXPECT_EQ(dialog.MeanDx()->text(), QString::asprintf("%.2f", dx * 1000.0));
  EXPECT_EQ(dialog.MeanDy()->text(), QString::asprintf("%.2f", dy * 1000.0));
  EXPECT_EQ(dialog.ClipboardLine(),
            QString::fromLocal8Bit(Photo(1)->GetName().chars()) +
                QString::asprintf(" | Helmert | dx %.2f µm   dy %.2f µm", dx * 1000.0, dy * 1000.0));
  dialog.AutoTrafo()->click();
  EXPECT_TRUE(dialog.AutoTrafo()->isChecked());

  // Deleting the last cross's measurement.
  dialog.DeleteLastButton()->click();
  EXPECT_EQ(Photo(1)->FindMeasure(23), nullptr);
  // "Last" means last measured, not the highest number: the crosses came in as 5, 21, 13, 3, 11,
  // 15, 23, so 15 follows once 23 is gone.
  EXPECT_EQ(dialog.DeleteLastButton()->text(), "Messung 15 &löschen");

  // The vector bound never goes below 0.
  dialog.VectorBound()->setValue(0.2);
  // Far more steps down than 0.2 should need, so the value is pushed against its lower bound. The
  // photo view has to follow to exactly 0 as well.
  for (int k = 0; k < 1000; ++k) dialog.VectorBound()->stepBy(-1);
  EXPECT_EQ(dialog.VectorBound()->value(), 0.0);
  EXPECT_EQ(dialog.PhotoView()->GetVectorLimit(), 0.0);
}

TEST_F(ReseauDialogs, MeasurementWindowOkFinishesThePhoto) {
  NotingReseauGUI& r = Make();
  r.Start();
  r.GetPhotoSelectDialog()->MeasureButton()->click();
  r.NextStep();
  ASSERT_NE(r.GetMeasureDialog(), nullptr);
  MeasureCrosses({1, 5, 21, 25, 13});
  // Makes sure there is a computed transformation before OK is clicked; otherwise the checks below
  // would not show that a measured photo was finished.
  ASSERT_NE(Photo(1)->GetReseauMainTrafo().GetType(), VxTrafo2DNone);
  r.GetMeasureDialog()->findChild<QPushButton*>("1")->click();
  EXPECT_EQ(Photo(1)->GetActiveFlag(), 0);
  // As after Cancel, no measured crosses remain; here the cleared active flag shows that the photo
  // was finished.
  EXPECT_EQ(Photo(1)->CountMeasure(), 0);
  Settle();
  EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepPhotoSelect);
  // The next selection outlives the window that was active when it opened.
  ASSERT_NE(r.GetPhotoSelectDialog(), nullptr);
  EXPECT_TRUE(r.GetPhotoSelectDialog()->isVisible());
  // Qt deletes children with their parent, so a selection that was a child of the closing
  // measurement window would disappear with it.
  EXPECT_EQ(r.GetPhotoSelectDialog()->parent(), nullptr);
}

// ---- the holder

TEST(ReseauHolder, OneMeasurementAtATimeEndedByCancelTerminateOrProjectChange) {
  // No fixture here: the test uses the real measuring object and the holder's own measurement, so
  // ReleaseLater() really ends it. The prompt mode therefore has to be set by hand.
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  std::unique_ptr<VxProject> project = MakeReseauProject();
  VxMeasureGUI measure;
  measure.SetProject(project.get());
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(VxStartReseauMeasurement(&measure, ReseauIds::CanonPhoto));
    VxReseaumessungGUI* running = VxRunningReseauMeasurement();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->GetTemplatePhoto().GetId(), ReseauIds::CanonPhoto);
    // A refused start must leave the running measurement untouched, hence the comparison of the
    // pointers.
    EXPECT_FALSE(VxStartReseauMeasurement(&measure, 0));  // one runs
    EXPECT_EQ(VxRunningReseauMeasurement(), running);
    switch (way) {
      case 0:
        running->GetPhotoSelectDialog()->CancelButton()->click();
        EXPECT_TRUE(VxIsReseauMeasurementRunning());  // until the click has returned
        Settle();
        break;
      // This way and the next must end the measurement before the call returns: no Settle() comes
      // between them and the check below.
      case 1: measure.NotifyTerminate(); break;
      case 2: VxEndReseauMeasurement(); break;
    }
    EXPECT_FALSE(VxIsReseauMeasurementRunning());
    // Removes what is still waiting for deletion, so that the next round starts without leftovers.
    Settle();
  }
  // Unattended: no dialog, the measurement ends by itself.
  VxPrompts::SetMode(VxPrompts::Mode::Unattended);
  // The start still reports success; the measurement ends only when events are handled, which is
  // why it can be asked for its dialog in the next line.
  ASSERT_TRUE(VxStartReseauMeasurement(&measure, 0));
  EXPECT_EQ(VxRunningReseauMeasurement()->GetPhotoSelectDialog(), nullptr);
  Settle();
  EXPECT_FALSE(VxIsReseauMeasurementRunning());
  // The mode outlives this test, so it is put back from unattended.
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  measure.SetProject(nullptr);
}

}  // namespace
