// Preparing photos for measuring: the photo number of an added image file
// and the sensor size of a digital camera without réseau description.

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/CDlgSelectPhotoId.h"
#include "gui/measure/camera/CDlgUserDigicamReseau.h"
#include "gui/measure/camera/VxCreateDigicamEntry.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Saves the prompt mode for the length of a scope and puts it back in the destructor, so a test
// that an ASSERT leaves early still hands the earlier mode to the next one. The script is cleared
// at both ends, and nothing carries over from test to test.
struct ScriptedPrompts {
  ScriptedPrompts() {
    previous = VxPrompts::GetMode();
    VxPrompts::SetMode(VxPrompts::Mode::Scripted);
    VxPrompts::ClearScript();
  }
  ~ScriptedPrompts() {
    VxPrompts::ClearScript();
    VxPrompts::SetMode(previous);
  }
  VxPrompts::Mode previous;
};

// ---- photo number

TEST(SelectPhotoId, ATakenNumberIsRefusedAndTheDialogStays) {
  ScriptedPrompts prompts;
  VxProject project;
  project.GetPhotoList()->Add(new VxPhoto(7, "/data/a.jpg"));
  CDlgSelectPhotoId dialog;
  dialog.SetProject(&project);
  // The same number as the photo already in the list, so the first OK meets a collision.
  dialog.SetPhotoId(7);
  dialog.SetFileName(QStringLiteral("/data/b.jpg"));
  EXPECT_EQ(dialog.NumberSpin()->minimum(), 1);
  EXPECT_EQ(dialog.NumberSpin()->maximum(), 32767);
  EXPECT_EQ(dialog.FileText(), QStringLiteral("/data/b.jpg"));
  dialog.show();
  dialog.OkButton()->click();
  // Taking the texts also empties the record; the last check of this test relies on that to show
  // that the second OK raised no message.
  const QStringList texts = VxPrompts::TakeRecordedTexts();
  ASSERT_EQ(texts.size(), 1);
  // The text is compared character by character, including the blank before the second line break.
  EXPECT_EQ(texts[0], QStringLiteral("Die Bildnummer 7 kann für die Datei\n/data/b.jpg \nnicht vergeben werden, da "
                                     "schon ein anderes Bild diese Bildnummer besitzt"));
  EXPECT_TRUE(dialog.isVisible());
  // 0 is also what a rejected dialog returns, so only together with the visibility check does it
  // show that the dialog was not ended.
  EXPECT_EQ(dialog.result(), 0);
  dialog.NumberSpin()->setValue(8);
  dialog.OkButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetPhotoId(), 8u);
  EXPECT_TRUE(VxPrompts::TakeRecordedTexts().isEmpty());
}

// 0 can stand for "cancelled" because the number field starts at 1 and so no photo can be given 0.
TEST(SelectPhotoId, CancelGivesZero) {
  VxProject project;
  for (const bool byEscape : {false, true}) {
    // The answer is registered before the call, since the call returns only after the dialog has
    // been closed.
    VxAnswerNextModal([byEscape](QWidget* shown) {
      auto* dialog = qobject_cast<CDlgSelectPhotoId*>(shown);
      ASSERT_NE(dialog, nullptr);
      if (byEscape)
        dialog->reject();
      else
        dialog->CancelButton()->click();
    });
    EXPECT_EQ(VxRunSelectPhotoId(&project, 3, QStringLiteral("c.jpg")), 0u) << byEscape;
  }
  // The project holds no photos, so the proposed 3 is free and OK returns it unchanged.
  VxAnswerNextModal([](QWidget* shown) { qobject_cast<CDlgSelectPhotoId*>(shown)->OkButton()->click(); });
  EXPECT_EQ(VxRunSelectPhotoId(&project, 3, QStringLiteral("c.jpg")), 3u);
}

// ---- digital camera entry

struct Digicam : ::testing::Test {
  // A digital photo without réseau whose file is a width × height image
  // (no image at all for 0 × 0).
  VxPhoto* AddPhoto(unsigned int id, int width, int height, bool digital = true) {
    // The file name comes from the id, so photos with different ids never share an image.
    const QString path = dir.filePath(QStringLiteral("p%1.png").arg(id));
    if (width > 0 && height > 0) {
      QImage image(width, height, QImage::Format_Grayscale8);
      image.fill(200);
      // EXPECT instead of ASSERT: a fatal gtest assertion compiles only in a function returning
      // void, and this one returns the photo.
      EXPECT_TRUE(image.save(path));
    } else {
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("not an image");
    }
    auto* photo = new VxPhoto(id, String(path.toLocal8Bit().constData()));
    photo->SetPhototype(digital ? Digital : Analog);
    project.GetPhotoList()->Add(photo);
    return photo;
  }
  // Declared before the project and therefore destroyed after it: the image files exist as long as
  // the photos that name them.
  QTemporaryDir dir;
  VxProject project;
};

TEST_F(Digicam, FindsTheFirstInactiveDigitalPhotoAndSuggestsFiveMicrons) {
  AddPhoto(1, 400, 300, false);  // analog
  VxPhoto* active = AddPhoto(2, 400, 300);
  active->SetActiveFlag(0);
  VxPhoto* wanted = AddPhoto(3, 4000, 3000);
  AddPhoto(4, 800, 600);
  // Photo 1 is analog and photo 2 has its flag at 0, which takes it out of the search. Photo 3 is
  // the first one left, ahead of the equally suitable 4.
  VxCreateDigicamEntry entry(&project);
  ASSERT_EQ(entry.GetPhotoWithNoReseau(), wanted);
  EXPECT_EQ(entry.GetImage_x(), 4000);
  EXPECT_EQ(entry.GetImage_y(), 3000);
  // 4000 pixels of 5 µm make 20 mm, 3000 make 15 mm.
  EXPECT_DOUBLE_EQ(entry.GetCCD_x(), 20.0);
  EXPECT_DOUBLE_EQ(entry.GetCCD_y(), 15.0);
  EXPECT_DOUBLE_EQ(entry.GetPixel_x(), 5.0);
  EXPECT_DOUBLE_EQ(entry.GetPixel_y(), 5.0);
  EXPECT_TRUE(VxHasPhotoWithoutDigicamReseau(&project));
  wanted->SetActiveFlag(0);
  EXPECT_EQ(VxCreateDigicamEntry(&project).GetPhotoWithNoReseau()->GetId(), 4u);
  project.GetPhotoList()->Find(4)->SetActiveFlag(0);
  EXPECT_FALSE(VxHasPhotoWithoutDigicamReseau(&project));
  // Without a candidate photo the entry reports failure instead of adding a réseau.
  EXPECT_FALSE(VxCreateDigicamEntry(&project).AddResultToReseauList(false));
}

TEST_F(Digicam, TheSensorListGivesThePixelSizeAndOkAddsTheNextId) {
  AddPhoto(1, 4608, 3456);
  auto* known = new VxReseauFile;
  // An existing id 5 makes 6 and 7 the ids expected for the two additions below.
  known->SetId(5);
  known->CreateDigitalFormat(100, 100, 1.0, 1.0);
  project.GetReseaufileList()->Add(known);
  VxCreateDigicamEntry entry(&project);
  CDlgUserDigicamReseau dialog(entry);
  EXPECT_TRUE(dialog.PhotoText().contains(QStringLiteral("4608 * 3456 Pixel")));
  EXPECT_EQ(dialog.PixelWidthField()->text(), QStringLiteral("5.000 µm"));
  const int index = dialog.FormatCombo()->findText(QStringLiteral("1/2.3\""));
  // findText gives -1 for a missing entry, and 0 is the blank one, so the format must come after
  // both.
  ASSERT_GT(index, 0);
  EXPECT_EQ(dialog.FormatCombo()->itemText(0), QString());
  dialog.FormatCombo()->setCurrentIndex(index);
  // 6.16 mm over 4608 pixels is 0.0013368 mm, or 1.3368 µm; the height gives the same with about
  // 4.62 mm over 3456 pixels.
  EXPECT_NEAR(dialog.GetEntry().GetPixel_x(), 1.3368, 1e-3);
  EXPECT_NEAR(dialog.GetEntry().GetPixel_y(), 1.3368, 1e-3);
  EXPECT_EQ(dialog.PixelWidthField()->text(), QStringLiteral("1.337 µm"));
  EXPECT_EQ(dialog.PixelHeightField()->text(), QStringLiteral("1.337 µm"));
  EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("6.1600 mm"));
  // A typed width changes only the width's pixel size.
  dialog.WidthEdit()->setValue(9.216);
  // 9.216 mm / 4608 = 0.002 mm.
  EXPECT_EQ(dialog.PixelWidthField()->text(), QStringLiteral("2.000 µm"));
  EXPECT_EQ(dialog.PixelHeightField()->text(), QStringLiteral("1.337 µm"));
  dialog.SuggestButton()->click();
  EXPECT_EQ(dialog.PixelWidthField()->text(), QStringLiteral("5.000 µm"));
  // The suggestion replaces both sides: 3456 × 0.005 mm = 17.28 mm.
  EXPECT_DOUBLE_EQ(dialog.HeightEdit()->value(), 17.28);

  VxCreateDigicamEntry result = dialog.GetEntry();
  ASSERT_TRUE(result.AddResultToReseauList(false));
  // A fresh entry finds photo 1 again: adding a réseau does not take the photo out of the search,
  // only its flag does.
  ASSERT_TRUE(VxCreateDigicamEntry(&project).AddResultToReseauList(false));
  VxReseaufileList* list = project.GetReseaufileList();
  ASSERT_EQ(list->Count(), 3);
  VxReseauFile* first = list->First()->Next();
  EXPECT_EQ(first->GetId(), 6u);
  EXPECT_EQ(list->Last()->GetId(), 7u);
  EXPECT_EQ(String(first->GetComment()), String("Temp"));
  EXPECT_EQ(first->GetExifPixelWidth(), 4608);
  EXPECT_EQ(first->GetExifPixelHeight(), 3456);
  EXPECT_EQ(first->GetCrossList().Count(), 4);
  // 4608 × 0.005 mm, so the suggested size was stored and not the 9.216 mm typed before.
  EXPECT_NEAR(first->GetReseauWidth(), 23.04, 1e-9);
}

TEST_F(Digicam, AnImageWithoutSizeShowsNoPixelSizeAndCannotBeConfirmed) {
  AddPhoto(1, 0, 0);
  VxCreateDigicamEntry entry(&project);
  // An unreadable image does not exclude the photo from the search; it only leaves the size at 0.
  ASSERT_NE(entry.GetPhotoWithNoReseau(), nullptr);
  EXPECT_EQ(entry.GetImage_x(), 0);
  CDlgUserDigicamReseau dialog(entry);
  EXPECT_EQ(dialog.PixelWidthField()->text(), QStringLiteral("-"));
  EXPECT_EQ(dialog.PixelHeightField()->text(), QStringLiteral("-"));
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  // Choosing a format supplies a sensor size, but with 0 pixels there is still nothing to divide
  // it by.
  dialog.FormatCombo()->setCurrentIndex(3);
  EXPECT_EQ(dialog.PixelWidthField()->text(), QStringLiteral("-"));
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  // The entry refuses on its own, independently of the disabled button.
  EXPECT_FALSE(entry.AddResultToReseauList(false));
  EXPECT_EQ(project.GetReseaufileList()->Count(), 0);
}

TEST_F(Digicam, CancelAddsNothing) {
  AddPhoto(1, 640, 480);
  // Closing the window counts as cancelling, as QDialog turns a close into a reject.
  VxAnswerNextModal([](QWidget* shown) { shown->close(); });
  EXPECT_FALSE(VxRunUserDigicamReseau(&project, nullptr));
  EXPECT_EQ(project.GetReseaufileList()->Count(), 0);
  VxAnswerNextModal([](QWidget* shown) { qobject_cast<CDlgUserDigicamReseau*>(shown)->OkButton()->click(); });
  EXPECT_TRUE(VxRunUserDigicamReseau(&project, nullptr));
  EXPECT_EQ(project.GetReseaufileList()->Count(), 1);
}

TEST_F(Digicam, TheProjectWindowsFormOpensWithoutWaitingAndOnlyOnce) {
  // Needed because the form does not open in unattended mode; this makes the test independent of
  // the mode the run started in.
  ScriptedPrompts prompts;
  const int before = project.GetReseaufileList()->Count();
  AddPhoto(1, 640, 480);
  QWidget owner;
  // QPointer turns null once the dialog is deleted, which lets the test observe its end without
  // touching a dead object.
  QPointer<CDlgUserDigicamReseau> dialog = VxOpenUserDigicamReseau(&project, &owner);
  ASSERT_NE(dialog, nullptr);  // returned at once, the dialog still open
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(VxOpenUserDigicamReseau(&project, &owner), nullptr);  // not a second one
  dialog->OkButton()->click();
  EXPECT_EQ(project.GetReseaufileList()->Count(), before + 1);
  // deleteLater takes effect only in an event loop, and none runs here, so the pending deletion is
  // delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  // Its owner takes an open dialog with it; unattended runs open none.
  {
    QWidget window;  // a project window closed while its dialog is open
    dialog = VxOpenUserDigicamReseau(&project, &window);
    ASSERT_NE(dialog, nullptr);
  }
  // The parent's destructor deletes its child at once, so no pending event has to be delivered;
  // the count below shows that nothing was added on the way.
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(project.GetReseaufileList()->Count(), before + 1);
  VxPrompts::SetMode(VxPrompts::Mode::Unattended);
  // No dialog is open any more, so the null comes from the mode and not from the rule of one
  // dialog at a time.
  EXPECT_EQ(VxOpenUserDigicamReseau(&project, &owner), nullptr);
}

}  // namespace
