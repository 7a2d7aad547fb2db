// The image processing dialog: its sliders and edits, one dialog per view,
// the replay on a worker thread with its progress, cancel, library errors,
// and a view closed during a replay.

#include "core/model/VxPhoto.h"
#include "gui/images/processing/CDlgImageProcessing.h"
#include "gui/images/processing/CDlgImgProcPages.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "mfcutil/edit/CSliderCtrlEx.h"
#include "mfcutil/progress/CTextProgressCtrl.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <Magick++.h>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// Draws a yellow rectangle on blue, so that the image has two colours for the commands to change.
// At 64 x 48 it runs from (16, 12) to (32, 24). The image is allocated with new and handed to the
// caller.
VexaGmImage* RenderedImage(int w, int h) {
  VexaGmImage::InitMagick();
  auto* image = new VexaGmImage();
  Magick::Image& magick = *image;
  magick = Magick::Image(Magick::Geometry(static_cast<unsigned>(w), static_cast<unsigned>(h)),
                         Magick::Color("rgb(40,120,200)"));
  magick.strokeColor(Magick::Color("rgb(250,220,10)"));
  magick.fillColor(Magick::Color("rgb(250,220,10)"));
  magick.draw(Magick::DrawableRectangle(w / 4.0, h / 4.0, w / 2.0, h / 2.0));
  return image;
}

// Gives the pixels as RGBA, 4 bytes each, so that two images can be compared exactly. The width is
// widened to size_t first, which keeps the product from overflowing an int for large images.
std::vector<std::uint8_t> Bytes(const VexaGmImage& image) {
  std::vector<std::uint8_t> bytes(std::size_t(image.Width()) * image.Height() * 4);
  EXPECT_TRUE(image.ExportPixels(bytes.data(), "RGBA"));
  return bytes;
}

struct PhotoWithImage {
  explicit PhotoWithImage(int w = 64, int h = 48) : photo(3, String("p.tif")) {
    auto* attribute = new VxAttributeImage();
    attribute->SetImage(RenderedImage(w, h));
    photo.GetAttributeList()->Add2(attribute);
    // The attribute is in the photo's list before it gets its parent, and it has its image before
    // both.
    attribute->SetParent(&photo);
  }
  // Looks the image up at each call, so a test sees what the photo holds at that moment, also
  // after a replay.
  VexaGmImage& Image() { return *VxAttributeImage::Find(&photo)->GetImage(); }
  VxPhoto photo;
};

template <class T>
T* Child(QWidget* parent, int id) {
  // The dialog's controls carry their numeric id as object name, so id 2203 is found as "2203".
  // The result is null when no child of type T has that name.
  return parent->findChild<T*>(QString::number(id));
}

TEST(ImageProcessingRules, SlidersAndEditTexts) {
  const VxImgProcSlider& brightness = VxContrastSliders()[1];
  const VxImgProcSlider& gamma = VxContrastSliders()[2];
  // The texts differ in their form: the percentage has one decimal and a blank before the sign,
  // while gamma and the colours have two decimals and no unit.
  EXPECT_EQ(VxImgProcEditText(brightness, 1.0), "1.0 %");  // with its blank
  EXPECT_EQ(VxImgProcEditText(gamma, 3.0), "3.00");
  EXPECT_EQ(VxImgProcEditText(VxColourSliders()[0], -0.5), "-0.50");
  // The arguments are the command's number, the number of commands and the percentage within that
  // command.
  EXPECT_EQ(VxImgProcProgressText(2, 4, 35), "2/4: 35%");
  EXPECT_EQ(gamma.editId, 2203);
  // At 90 positions per unit the way from 1.00 to 3.00 takes 180 slider positions.
  EXPECT_EQ(gamma.positionsPerUnit, 90);
}

struct DialogFixture : ::testing::Test {
  // The photo is declared before the view, so the view and the dialogs it owns are destroyed while
  // the photo still exists.
  PhotoWithImage p;
  QWidget view;
  void SetUp() override {
    view.resize(400, 300);
    view.show();
  }
  CDlgImageProcessing* Open() { return CDlgImageProcessing::OpenFor(&view, &p.photo); }
};

TEST_F(DialogFixture, OneDialogPerViewWithItsControls) {
  CDlgImageProcessing* dialog = Open();
  // OpenFor looks for a dialog that the view already has and returns it instead of making a second
  // one.
  EXPECT_EQ(Open(), dialog);  // pressed twice: one dialog
  EXPECT_EQ(view.findChildren<CDlgImageProcessing*>().size(), 1);
  EXPECT_EQ(dialog->windowTitle(), "Bildbearbeitung");
  EXPECT_FALSE(dialog->ProgressBar()->isVisible());
  ASSERT_NE(dialog->Preview()->Image(), nullptr);  // a preview of the photo
  EXPECT_EQ(Child<QLineEdit>(dialog, 1927)->text(), "1.0 %");
  EXPECT_EQ(Child<QLineEdit>(dialog, 2190)->text(), "1.0 %");
  EXPECT_EQ(Child<QLineEdit>(dialog, 2203)->text(), "1.00");
  EXPECT_EQ(Child<QLineEdit>(dialog, 1934)->text(), "0.00");
  dialog->reject();
  // Closing only posts a deferred delete, which an ordinary processEvents may leave waiting.
  // Sending it explicitly destroys the dialog, so that Find no longer meets it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CDlgImageProcessing::Find(&view), nullptr);
  EXPECT_NE(Open(), nullptr);  // a new one after closing
}

TEST_F(DialogFixture, SlidersRecordCommandsAndResetReturnsToDefaults) {
  CDlgImageProcessing* dialog = Open();
  auto* gamma = Child<CSliderCtrlEx>(dialog, 1925);
  // The slider is reversed: its minimum is at the top and stands for the largest gamma, 3.00.
  gamma->setValue(gamma->minimum());  // the top of the reversed slider
  EXPECT_EQ(Child<QLineEdit>(dialog, 2203)->text(), "3.00");
  auto* hue = Child<CSliderCtrlEx>(dialog, 1933);
  hue->setValue(50);
  Child<QPushButton>(dialog, 1555)->click();  // invert
  // Each of the three actions has recorded one command: gamma, hue and invert.
  ASSERT_EQ(dialog->GetCommands().size(), 3u);
  // The source image stays as it was and the commands show in the preview alone, so its bytes
  // serve as the reference for the reset.
  const std::vector<std::uint8_t> unchanged = Bytes(*dialog->GetSourceImage());
  EXPECT_NE(Bytes(*dialog->GetPreviewImage()), unchanged);

  Child<QPushButton>(dialog, 1596)->click();  // "Voransicht zurücksetzen"
  EXPECT_TRUE(dialog->GetCommands().empty());
  EXPECT_EQ(Bytes(*dialog->GetPreviewImage()), unchanged);
  // The neutral values differ: 1 for the contrast page, whose values are factors, and 0 for the
  // colour page, whose values are shifts.
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(dialog->ContrastPage()->Value(i), 1.0);
    EXPECT_DOUBLE_EQ(dialog->ColorPage()->Value(i), 0.0);
  }
  EXPECT_EQ(Child<QLineEdit>(dialog, 2203)->text(), "1.00");
  EXPECT_EQ(Child<QLineEdit>(dialog, 1934)->text(), "0.00");
  dialog->reject();
}

// Replays with a hook per command (on the worker thread).
class HookedDialog : public CDlgImageProcessing {
 public:
  using CDlgImageProcessing::CDlgImageProcessing;
  // The replay must stop here and not first in the base destructor: the worker calls ReplayCommand
  // and reads during and index, which are gone once this destructor has ended.
  ~HookedDialog() override { StopReplay(); }
  // Set it while no replay runs, because the worker thread reads it without a lock.
  std::function<void(int index)> during;
  int index = 0;

 protected:
  void ReplayCommand(VexaGmImage& image, const CImgProcCommand& command) override {
    // The hook runs before the command itself, so a hook that throws keeps this command from being
    // carried out and the index from being raised.
    if (during) during(index);
    ++index;
    CDlgImageProcessing::ReplayCommand(image, command);
  }
};

struct ReplayFixture : DialogFixture {
  HookedDialog* dialog = nullptr;
  QStringList texts;
  void SetUp() override {
    DialogFixture::SetUp();
    // The view is the parent and deletes the dialog; a test need not do so.
    dialog = new HookedDialog(&view);
    dialog->SetPhoto(&p.photo);
    dialog->Create();
    // The queued connection runs the lambda from the GUI thread's event loop, where the text of a
    // widget may be read. As the dialog is also the context object, nothing is called after its
    // deletion.
    QObject::connect(
        dialog, &CDlgImageProcessing::ProgressMessage, dialog,
        [this](int parameter, int, int, int) {
          if (parameter == 3) texts << dialog->ProgressBar()->GetWindowText();
        },
        Qt::QueuedConnection);
  }
  void FourCommands() {
    dialog->AddCommand(CImgProcCommand(CImgProcCommand::Invert));
    dialog->AddCommand(CImgProcCommand(CImgProcCommand::Grey));
    dialog->AddCommand(CImgProcCommand(CImgProcCommand::Invert));
    dialog->AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  }
};

TEST_F(ReplayFixture, OkReplaysInOrderWithProgressAndCloses) {
  FourCommands();
  // The copy is taken before the replay changes the photo and goes through the same four
  // operations in the same order.
  VexaGmImage expected(p.Image());
  expected.ContrastInvert();
  expected.ConvertToGray();
  expected.ContrastInvert();
  expected.ContrastInvert();
  // QPointer becomes null by itself when the dialog is deleted, so the check at the end does not
  // touch a dead object.
  QPointer<CDlgImageProcessing> alive = dialog;
  // The spy has to exist before the click, or a quick replay could finish unseen.
  QSignalSpy finished(dialog, &CDlgImageProcessing::ReplayFinished);
  Child<QPushButton>(dialog, 1)->click();
  // The click returns while the worker is still busy. OK is locked against a second start, and
  // Cancel stays available.
  EXPECT_TRUE(dialog->IsReplaying());
  EXPECT_FALSE(Child<QPushButton>(dialog, 1)->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(dialog, 2)->isEnabled());
  ASSERT_TRUE(finished.wait(10000));
  // The signal's argument tells whether the result was applied; the photo already holds it when
  // the signal arrives.
  EXPECT_TRUE(finished.at(0).at(0).toBool());
  EXPECT_EQ(Bytes(p.Image()), Bytes(expected));
  // Texts "k/4: p%", k from 1 to 4, p a multiple of 5 per command.
  ASSERT_FALSE(texts.isEmpty());
  QStringList steps;
  // Successive texts of one command, such as "1/4: 5%" and "1/4: 10%", are reduced to a single
  // entry "1/4".
  for (const QString& text : texts) {
    const QString step = text.section(':', 0, 0);
    if (steps.isEmpty() || steps.back() != step) steps << step;
  }
  EXPECT_EQ(steps.front(), "1/4");
  EXPECT_EQ(steps.back(), "4/4");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());  // OK closed the dialog
}

TEST_F(ReplayFixture, ApplyKeepsTheDialogOpenWithTheNewImage) {
  dialog->AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  VexaGmImage expected(p.Image());
  expected.ContrastInvert();
  QSignalSpy finished(dialog, &CDlgImageProcessing::ReplayFinished);
  // This button applies the commands like OK, but leaves the dialog open.
  Child<QPushButton>(dialog, 1921)->click();
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(Bytes(p.Image()), Bytes(expected));
  EXPECT_TRUE(dialog->isVisible());
  // The list is emptied after applying, so that pressing OK next does not invert the photo a
  // second time.
  EXPECT_TRUE(dialog->GetCommands().empty());
  EXPECT_TRUE(Child<QPushButton>(dialog, 1)->isEnabled());
  dialog->reject();
}

TEST_F(ReplayFixture, CancelMidReplayAndLibraryErrorsLeaveThePhoto) {
  const std::vector<std::uint8_t> before = Bytes(p.Image());
  // A library error: shown, the photo unchanged, the dialog stays.
  FourCommands();
  // The error comes at the third command, after two have been carried out. That the photo is still
  // unchanged shows that the replay does not work on the photo's own image.
  dialog->during = [](int i) {
    if (i == 2) throw Magick::ErrorCorruptImage("injected failure");
  };
  VxCapturedMessages messages;
  QSignalSpy finished(dialog, &CDlgImageProcessing::ReplayFinished);
  Child<QPushButton>(dialog, 1)->click();
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].contains("injected failure"));
  EXPECT_EQ(Bytes(p.Image()), before);
  EXPECT_TRUE(dialog->isVisible());
  // The commands survive the failure, so the same list can be replayed again, which the second
  // half of the test does.
  EXPECT_EQ(dialog->GetCommands().size(), 4u);

  // Cancel while the second command runs: nothing applied, the dialog closes.
  std::atomic<bool> reached{false}, release{false};
  // The failed replay left the index at 2, because the throw came before it was raised. Without
  // the reset the hook would not see index 1 in the next run.
  dialog->index = 0;
  dialog->during = [&](int i) {
    if (i != 1) return;
    reached = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  QPointer<CDlgImageProcessing> alive = dialog;
  Child<QPushButton>(dialog, 1)->click();
  // Waits with the event loop running, so the replay's messages are still delivered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, 10000));
  Child<QPushButton>(dialog, 2)->click();  // "Abbrechen"
  // Cancel is only a request: the command that is running has to return before the replay can end,
  // and the hook still holds it.
  EXPECT_TRUE(dialog->IsReplaying());
  release = true;
  ASSERT_TRUE(finished.wait(10000));
  // The same spy holds the failure of the first replay, so the last entry is the one that belongs
  // to the cancel.
  EXPECT_FALSE(finished.back().at(0).toBool());
  EXPECT_EQ(Bytes(p.Image()), before);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST(ImageProcessingDialog, ClosingTheViewDuringAReplayAppliesNothing) {
  PhotoWithImage p;
  const std::vector<std::uint8_t> before = Bytes(p.Image());
  auto* view = new QWidget;
  view->show();
  auto* dialog = new HookedDialog(view);
  dialog->SetPhoto(&p.photo);
  dialog->Create();
  std::atomic<bool> reached{false};
  // A pause of 20 ms in each command makes it likely that the view is deleted in the middle of the
  // replay.
  dialog->during = [&](int) {
    reached = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  dialog->AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  dialog->AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  dialog->accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, 10000));
  // The view deletes its child dialog, whose destructor stops the replay, so no worker is left
  // using the hook's local variables.
  delete view;  // takes the dialog with it
  // Messages that the worker had already posted are dealt with now; they must not bring the result
  // into the photo.
  QCoreApplication::processEvents();
  EXPECT_EQ(Bytes(p.Image()), before);
}

// The GUI thread's events during the replay of a large photo. The size comes
// from VEXA_REPLAY_MEGAPIXELS (default 2; the 50 MP figure is run by hand).
TEST(ImageProcessingDialog, GuiThreadServesEventsDuringAReplay) {
  const char* env = std::getenv("VEXA_REPLAY_MEGAPIXELS");
  const double megapixels = env ? std::atof(env) : 2.0;
  // Solves w * h = pixels for a 4:3 format. With 2 megapixels w is 1632 and h is 1224, together
  // 1997568 pixels.
  const int w = static_cast<int>(std::sqrt(megapixels * 1e6 * 4 / 3)), h = w * 3 / 4;
  PhotoWithImage p(w, h);
  QWidget view;
  view.show();
  CDlgImageProcessing* dialog = CDlgImageProcessing::OpenFor(&view, &p.photo);
  dialog->AddCommand(CImgProcCommand(CImgProcCommand::Invert));
  dialog->AddCommand(CImgProcCommand(CImgProcCommand::Grey));
  QSignalSpy finished(dialog, &CDlgImageProcessing::ReplayFinished);
  QElapsedTimer clock;
  qint64 last = 0, worst = 0;
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    // Keeps the longest time between two ticks, the first one counted from the start of the clock.
    // A blocked GUI thread would show as one long gap.
    worst = std::max(worst, now - last);
    last = now;
    ++ticks;
  });
  clock.start();
  timer.start();
  dialog->accept();
  // The wait runs the event loop in which the timer fires; the two minutes leave room for much
  // larger sizes set through the variable.
  ASSERT_TRUE(finished.wait(120000));
  timer.stop();
  // The times depend on the machine and are only printed. What is required is that the timer fired
  // at all and that the replay succeeded.
  std::printf("replay of %d x %d pixels: %lld ms, %d timer events, longest gap %lld ms\n", w, h,
              static_cast<long long>(clock.elapsed()), ticks, static_cast<long long>(worst));
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(finished.at(0).at(0).toBool());
}

}  // namespace
