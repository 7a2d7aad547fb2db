// The GUI side of the photo attributes: the page dialog, the wait cursor,
// the texts, and saving a photo's image through the save dialog.

#include "core/base/VxLogger.h"
#include "core/model/VxPhoto.h"
#include "gui/images/CDlgSelectPage.h"
#include "gui/images/CImageFileDialog.h"
#include "gui/images/VxGuiImagePorts.h"
#include "gui/images/VxSavePhotoImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The log lines written while it lives.
class LogLines : public VxLogger {
 public:
  // Registers itself with the program's master logger. If there is none, it first makes its own
  // and registers that, so the tests run alone as well as beside a master logger that is already
  // set up.
  LogLines() : VxLogger(4) {
    if (!VxApplicationLogger::GetMasterLogger()) {
      m_pOwnMaster = std::make_unique<VxMasterLogger>();
      m_pOwnMaster->SetFormat("$mesg");
      VxApplicationLogger::RegisterMasterLogger(m_pOwnMaster.get());
    }
    VxApplicationLogger::GetMasterLogger()->AddLogger(this);
  }
  // Order matters: this logger leaves the master first, then an own master is unregistered. The
  // unique_ptr frees that master after this body, when the global pointer is already null.
  ~LogLines() override {
    VxApplicationLogger::GetMasterLogger()->SubtractLogger(this);
    if (m_pOwnMaster) VxApplicationLogger::RegisterMasterLogger(nullptr);
  }
  // The level is ignored. Each text ends with a newline, and Has() searches the whole collected
  // string, so part of a line is enough for a match.
  int Log(int, const char* text) override {
    lines += std::string(text) + "\n";
    return 1;
  }
  bool Has(const std::string& text) const { return lines.find(text) != std::string::npos; }
  std::string lines;

 private:
  std::unique_ptr<VxMasterLogger> m_pOwnMaster;
};

const std::vector<VexaGmImageInfo> kPages = {{100, 75, 0}, {400, 300, 0}, {200, 150, 0}};

TEST(SelectPage, ListsThePagesAndReturnsTheChosenNumber) {
  struct Case {
    int digitalPage, preselected;
  };
  // Page numbers count from 1 and list rows from 0, so page 2 preselects row 1 and page 3 row 2.
  // Page 0 (none set) and page 9 (beyond the three pages) both fall back to row 0.
  for (const Case c : {Case{0, 0}, Case{2, 1}, Case{3, 2}, Case{9, 0}}) {
    VxPhoto photo(1, "/photos/multi.tif");
    photo.SetDigPictPage(c.digitalPage);
    CDlgSelectPage dialog(nullptr, photo, kPages);
    EXPECT_EQ(dialog.windowTitle(), "Seitenauswahl");
    ASSERT_EQ(dialog.PageList()->count(), 3);
    EXPECT_EQ(dialog.PageList()->itemText(1), "2 (400 x 300)");
    EXPECT_EQ(dialog.PageList()->currentIndex(), c.preselected);
    EXPECT_EQ(dialog.findChild<QLabel*>("file")->text(), "/photos/multi.tif");
    // The page stays 0 until the dialog is accepted; only then does row 2 become page 3.
    EXPECT_EQ(dialog.GetPage(), 0);
    dialog.PageList()->setCurrentIndex(2);
    dialog.accept();
    EXPECT_EQ(dialog.GetPage(), 3);
  }
}

TEST(SelectPage, TheChooserAsksModallyAndCancelGivesNothing) {
  VxPhoto photo(1, "multi.tif");
  VxDialogPageChooser chooser;
  for (const bool ok : {true, false}) {
    // The answer has to be set up before ChoosePage, because the dialog exists only while that
    // call is running.
    VxAnswerNextModal([ok](QWidget* dialog) {
      dialog->findChild<QComboBox*>()->setCurrentIndex(1);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    // Row 1 is selected in both rounds, so the 0 after Cancel shows that the selection alone does
    // not count.
    EXPECT_EQ(chooser.ChoosePage(photo, kPages), ok ? 2 : 0);
  }
}

TEST(GuiImagePorts, WaitCursorAndTexts) {
  VxInstallGuiImagePorts();
  {
    // The inner block ends the scope object's life, and with it the wait cursor, before the check
    // that no override cursor is left.
    VxBusyScope busy;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(VxImagingText(753, "a.jpg"), "Kann das Bild a.jpg nicht laden.");
  EXPECT_EQ(VxImagingText(915, "b.tif"), "Speichere Bilddatei b.tif");
  EXPECT_NE(VxGetPageChooser(), nullptr);
  // The ports are set through free functions and outlive this test, so they are put back to null
  // here. Otherwise later tests in the same program would find them installed.
  VxSetPageChooser(nullptr);
  VxSetBusyIndicator(nullptr);
  VxSetImagingTextSource(nullptr);
}

TEST(SavePhotoImage, TheChosenFileBecomesThePhotosFile) {
  QTemporaryDir folder(QDir::tempPath() + "/save-XXXXXX");
  ASSERT_TRUE(folder.isValid());
  // old.png is never written. The image to save lives only in memory, in the attribute.
  VxPhoto photo(1, folder.filePath("old.png").toUtf8().constData());
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(new VexaGmImage(GearRect(30, 20)));
  photo.AddAttribute(attribute);

  VxAnswerNextModal([&](QWidget* dialog) {
    auto* files = qobject_cast<CImageFileDialog*>(dialog);
    // An ASSERT inside the lambda leaves only the lambda, not the test, so the result of the save
    // is asserted again outside.
    ASSERT_NE(files, nullptr);
    files->setDirectory(folder.path());
    // The dialog leaves a name field that has the keyboard focus alone (the user is typing), and
    // whether the shown dialog got the focus yet depends on timing.
    if (QWidget* focused = files->focusWidget()) focused->clearFocus();
    files->selectFile("new.png");
    files->accept();
  });
  ASSERT_TRUE(VxSavePhotoImage(attribute));
  EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(photo.GetName())), folder.filePath("new.png"));
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("new.png")));

  VxAnswerNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
  EXPECT_FALSE(VxSavePhotoImage(attribute));
  // No dialog answer is set up for this call: a null attribute must return false without asking.
  EXPECT_FALSE(VxSavePhotoImage(nullptr));
}

// Saving a JPEG photo as a JPEG keeps the quality it was written with; the
// photo names the new file, and the log says so.
TEST(SavePhotoImage, AJpegKeepsItsQualityAndTheLogNamesTheNewFile) {
  QTemporaryDir folder(QDir::tempPath() + "/save-XXXXXX");
  ASSERT_TRUE(folder.isValid());
  const std::string source = folder.filePath("IMG_0001.JPG").toStdString();
  {
    VexaGmImage written(GearRect(64, 48), Magick::Color("orange"));
    written.SetQuality(92);
    ASSERT_TRUE(written.WriteFile(source));
  }
  VxPhoto photo(7, source.c_str());
  VxAttributeImage* attribute = VxAttributeImage::FindOrAdd(&photo);
  ASSERT_NE(attribute, nullptr);
  // The attribute has read the image from the photo's file, so 92 comes out of the JPEG itself and
  // not from the object that wrote it.
  EXPECT_EQ(attribute->GetImage()->GetSourceQuality(), 92u);

  // Created after the photo is loaded, so only the lines written while saving are collected.
  LogLines log;
  VxAnswerNextModal([&](QWidget* dialog) {
    auto* files = qobject_cast<CImageFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    // The proposed name's format is chosen.
    ASSERT_NE(files->GetImageInfo(), nullptr);
    EXPECT_EQ(files->GetImageInfo()->name, "jpg");
    if (QWidget* focused = files->focusWidget()) focused->clearFocus();
    files->selectFile("copy.jpg");
    files->accept();
  });
  ASSERT_TRUE(VxSavePhotoImage(attribute));
  const QString copy = folder.filePath("copy.jpg");
  EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(photo.GetName())), copy);
  // Read again from disk into a fresh image, so the 92 must have gone through the new file.
  VexaGmImage reread;
  ASSERT_TRUE(reread.ReadImageFile(copy.toStdString()));
  EXPECT_EQ(reread.GetSourceQuality(), 92u);
  EXPECT_TRUE(log.Has("Bild 7 verwendet jetzt die Bilddatei " + copy.toStdString())) << log.lines;
}

}  // namespace
