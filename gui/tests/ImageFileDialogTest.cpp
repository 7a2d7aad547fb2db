// The image file dialog, the image type chooser and the keep-focus flag.

#include "gui/images/CImageFileDialog.h"
#include "gui/images/CImageTypeComboBox.h"
#include "gui/images/VxAcadKeepFocus.h"
#include "imaging/VexaGmImage.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns the format's own index field, which the tests use as its position in the save dialog's
// filter list, or -1 when no writeable format has the name.
int WriteIndexNamed(const std::string& name) {
  for (const VexaGmImageFormat& f : VexaGmImage::GetWriteableVexaGmImageFormats())
    if (f.name == name) return f.index;
  return -1;
}

// Creates an empty file; the destructor of QFile closes it. A failed ASSERT leaves just this
// function, and the calling test runs on.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Runs the dialog; step is called once it runs (and may end it).
int RunDialog(CImageFileDialog& dialog, const std::function<void()>& step) {
  // The timer has to be set before DoModal, which blocks. Its zero delay makes step run as soon as
  // the dialog's own event loop turns.
  QTimer::singleShot(0, &dialog, step);
  return dialog.DoModal();
}

// What a user does who picks filter k in the dialog's list of types.
void ChooseFilter(QFileDialog& dialog, int k) {
  // The combo box is found by the object name it has in Qt's own file dialog; a native dialog
  // would have no such child.
  auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  // Setting the index from code does not emit the activated signals, which Qt reserves for a
  // user's choice, so they are emitted by hand to reach the slots behind them.
  types->setCurrentIndex(k);
  emit types->activated(k);
  emit types->textActivated(types->itemText(k));
}

class ImageFileDialog : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString File(const QString& name) const { return folder.filePath(name); }
  // Qt replaces the X's by random characters and removes the folder with its contents when the
  // fixture goes, so tests cannot meet each other's files.
  QTemporaryDir folder{QDir::tempPath() + "/dialog-XXXXXX"};
};

TEST_F(ImageFileDialog, FiltersFollowTheFormatLists) {
  const auto& readable = VexaGmImage::GetReadableVexaGmImageFormats();
  const auto& writeable = VexaGmImage::GetWriteableVexaGmImageFormats();
  ASSERT_FALSE(readable.empty());
  ASSERT_FALSE(writeable.empty());

  // The first argument chooses the kind of dialog: 1 opens files, 0 saves one.
  CImageFileDialog open(1, "", "");
  const QStringList openFilters = open.nameFilters();
  // One combined filter stands before the formats, so readable format k is found at position k +
  // 1.
  ASSERT_EQ(openFilters.size(), qsizetype(readable.size() + 1));
  EXPECT_TRUE(openFilters[0].startsWith("VEXAMETRIC 10 ("));
  // The first, middle and last formats stand for the whole list; a shift by one would show at any
  // of them.
  for (const std::size_t k : {std::size_t(0), readable.size() / 2, readable.size() - 1}) {
    const QString name = QString::fromStdString(readable[k].name);
    EXPECT_TRUE(openFilters[qsizetype(k) + 1].startsWith(QString::fromStdString(readable[k].description)));
    // Both spellings are in the pattern, as in "*.png *.PNG", so files with upper-case extensions
    // are also listed where file names are case-sensitive.
    EXPECT_TRUE(openFilters[qsizetype(k) + 1].contains("*." + name + " *." + name.toUpper()))
        << openFilters[qsizetype(k) + 1].toStdString();
  }
  EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFiles);
  EXPECT_TRUE(open.testOption(QFileDialog::DontUseNativeDialog));

  CImageFileDialog save(0, "", "");
  const QStringList saveFilters = save.nameFilters();
  // There is no combined filter for saving, since a file is written in exactly one format;
  // position k is therefore writeable format k.
  ASSERT_EQ(saveFilters.size(), qsizetype(writeable.size()));
  for (std::size_t k = 0; k < writeable.size(); ++k)
    EXPECT_TRUE(saveFilters[qsizetype(k)].startsWith(QString::fromStdString(writeable[k].description)));
  // Qt's own overwrite question is off because the dialog asks one itself, as the overwrite test
  // shows. With both, the user would be asked twice.
  EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(ImageFileDialog, SaveTakesTheChosenFormatAndCompletesTheExtension) {
  const int jpeg = WriteIndexNamed("jpeg");
  ASSERT_GE(jpeg, 0);
  CImageFileDialog dialog(0, "", "");
  dialog.setDirectory(folder.path());
  const int result = RunDialog(dialog, [&] {
    ChooseFilter(dialog, jpeg);
    // The name has no extension; accept completes it with the name of the chosen format, so
    // "photo" becomes "photo.jpeg".
    dialog.selectFile("photo");
    dialog.accept();
  });
  ASSERT_EQ(result, QDialog::Accepted);
  ASSERT_NE(dialog.GetImageInfo(), nullptr);
  EXPECT_EQ(dialog.GetImageInfo()->name, "jpeg");
  EXPECT_EQ(dialog.GetSaveFileName(), File("photo.jpeg"));

  // A name with an extension stays as typed; an open dialog has no format.
  CImageFileDialog typed(0, "", "");
  typed.setDirectory(folder.path());
  ASSERT_EQ(RunDialog(typed,
                      [&] {
                        typed.selectNameFilter(typed.nameFilters()[jpeg]);
                        // The chosen format is named jpeg, yet "photo.jpg" must not turn into
                        // "photo.jpeg" or "photo.jpg.jpeg".
                        typed.selectFile("photo.jpg");
                        typed.accept();
                      }),
            QDialog::Accepted);
  EXPECT_EQ(typed.GetSaveFileName(), File("photo.jpg"));
  CImageFileDialog open(1, "", "");
  EXPECT_EQ(open.GetImageInfo(), nullptr);
}

TEST_F(ImageFileDialog, TheFirstFilterIsThatOfTheProposedExtension) {
  struct Case {
    const char* file;
    const char* format;  // null: none matches, the list's first stays
  };
  // The first name is in capitals and must still find the format "jpg", so the comparison cannot
  // depend on case.
  const Case cases[] = {{"IMG_0042.JPG", "jpg"}, {"scan.tif", "tif"}, {"plan.png", "png"}, {"odd.xyz123", nullptr}};
  for (const Case& c : cases) {
    CImageFileDialog dialog(0, "", File(c.file));
    // Without a matching format the expected position is 0, the first filter of the list.
    const int index = c.format ? WriteIndexNamed(c.format) : 0;
    ASSERT_GE(index, 0) << c.file;
    EXPECT_EQ(dialog.selectedNameFilter(), dialog.nameFilters()[index]) << c.file;
    if (c.format) {
      ASSERT_NE(dialog.GetImageInfo(), nullptr) << c.file;
      EXPECT_EQ(dialog.GetImageInfo()->name, c.format);
    }
  }
}

TEST_F(ImageFileDialog, AnotherFilterChangesTheExtensionShown) {
  const int bmp = WriteIndexNamed("bmp"), tiff = WriteIndexNamed("tiff");
  ASSERT_GE(bmp, 0);
  ASSERT_GE(tiff, 0);
  CImageFileDialog dialog(0, "", "");
  dialog.setDirectory(folder.path());
  // This sets the starting filter from code; the later ChooseFilter acts as the user and triggers
  // the change of extension.
  dialog.selectNameFilter(dialog.nameFilters()[bmp]);
  dialog.selectFile("facade.bmp");
  ChooseFilter(dialog, tiff);
  ASSERT_NE(dialog.GetImageInfo(), nullptr);
  EXPECT_EQ(dialog.GetImageInfo()->name, "tiff");
  auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  // Just the extension is exchanged, the rest of the typed name stays.
  EXPECT_EQ(name->text(), "facade.tiff");
}

TEST_F(ImageFileDialog, OverwritingAnExistingFileAsksAndNoKeepsTheDialogOpen) {
  const int jpeg = WriteIndexNamed("jpeg");
  Touch(File("old.jpeg"));
  for (const bool yes : {false, true}) {
    // Answers the question with yes or no in place of the user and records its text, so no message
    // box blocks the test.
    VxAnsweredQuestions answers(yes);
    CImageFileDialog dialog(0, "", "");
    dialog.setDirectory(folder.path());
    bool stillOpen = false;
    const int result = RunDialog(dialog, [&] {
      ChooseFilter(dialog, jpeg);
      dialog.selectFile("old");  // completed to old.jpeg before the test
      dialog.accept();
      // After a no, accept returns with the dialog still open. It must then be rejected here, or
      // DoModal would not come back and the test would hang.
      stillOpen = dialog.isVisible();
      if (stillOpen) dialog.reject();
    });
    // One question per round, whichever the answer; the first round leaves the file in place for
    // the second.
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0],
              "Es existiert schon eine Datei mit diesem Namen!\nSoll Sie überschrieben werden?");
    EXPECT_EQ(stillOpen, !yes);
    EXPECT_EQ(result, yes ? QDialog::Accepted : QDialog::Rejected);
  }

  // A new file is not asked about.
  VxAnsweredQuestions answers(false);
  CImageFileDialog dialog(0, "", "");
  dialog.setDirectory(folder.path());
  EXPECT_EQ(RunDialog(dialog,
                      [&] {
                        ChooseFilter(dialog, jpeg);
                        dialog.selectFile("new");
                        dialog.accept();
                      }),
            QDialog::Accepted);
  EXPECT_TRUE(answers.Questions().isEmpty());
}

TEST_F(ImageFileDialog, OpenReturnsEverySelectedFile) {
  QString typed;
  for (int i = 0; i < 200; ++i) {
    // The number is padded to three digits, so i = 7 gives photo_007.jpg.
    const QString name = QString("photo_%1.jpg").arg(i, 3, 10, QChar('0'));
    Touch(File(name));
    // Qt's name field takes several files when each name is in quotes and a blank stands between
    // them.
    typed += "\"" + name + "\" ";
  }
  CImageFileDialog dialog(1, "", "");
  dialog.setDirectory(folder.path());
  ASSERT_EQ(RunDialog(dialog,
                      [&] {
                        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(typed);
                        dialog.accept();
                      }),
            QDialog::Accepted);
  // The list starts with an entry to show that GetOpenFileNames appends: it returns the 200 it
  // added, while the list then holds 201.
  QStringList files{"kept"};
  EXPECT_EQ(dialog.GetOpenFileNames(files), 200);
  ASSERT_EQ(files.size(), 201);
  EXPECT_EQ(files[0], "kept");
  // The names were typed without a folder, but come back as full paths.
  EXPECT_TRUE(files.contains(File("photo_000.jpg")));
  EXPECT_TRUE(files.contains(File("photo_199.jpg")));
}

TEST(ImageTypeComboBox, ListsTheTypesThatHaveAFormatAndSelectsByType) {
  CImageTypeComboBox box;
  // An empty box has no selection and reports GmTypeOther.
  EXPECT_EQ(box.GetSelectedImageFormat(), GmTypeOther);

  // GmTypeUndefined has no format and gets no entry, so four types give three rows and TIFF moves
  // up to row 2.
  box.FillComboBox({GmTypeBMP, GmTypeUndefined, GmTypeJPEG, GmTypeTIFF});
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.GetSelectedImageFormat(), GmTypeBMP);
  EXPECT_EQ(box.itemText(2), QString::fromStdString(VexaGmImage::GetFormat(GmTypeTIFF)->description));

  box.SelectImageFormat(GmTypeTIFF);
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_EQ(box.GetSelectedImageFormat(), GmTypeTIFF);
  // A type that is not in the box leaves the selection at TIFF and does not clear it.
  box.SelectImageFormat(GmTypeUndefined);  // no format: nothing changes
  EXPECT_EQ(box.currentIndex(), 2);
  box.SelectImageFormat(GmTypeJPEG);
  EXPECT_EQ(box.GetSelectedImageFormat(), GmTypeJPEG);
}

TEST(AcadKeepFocus, IsOnAtStartAndReturnsThePreviousValue) {
  EXPECT_TRUE(IsAcadKeepFocus());
  // Each call returns the value before it, so a caller can switch the flag and later put the old
  // value back.
  EXPECT_TRUE(EnableAcadKeepFocus(false));
  EXPECT_FALSE(EnableAcadKeepFocus(false));
  EXPECT_FALSE(IsAcadKeepFocus());
  // The flag is shared by the whole process; this call also restores its initial state for tests
  // that run later.
  EXPECT_FALSE(EnableAcadKeepFocus(true));
  EXPECT_TRUE(IsAcadKeepFocus());
}

}  // namespace
