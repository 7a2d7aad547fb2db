// The page setup dialog through its controls, its preview, and the mask
// editor against an empty settings registry.

#include "FrameworkTestSupport.h"

#include "core/model/VxOrthoPhoto.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/printing/CDlgEditPrinterFormatMessage.h"
#include "gui/framework/printing/CImagePrinter.h"
#include "gui/framework/printing/CPrintMessageFormater.h"
#include "gui/framework/printing/CVexaPageSetupDialog.h"
#include "gui/framework/printing/VxCalcPrintScaleHelper.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

using namespace framework_test;

namespace {

// Reads one value under the settings key back as text. A value that can't be loaded comes back as
// "<missing>", so a test can tell a setting never written from one stored as an empty string.
std::string Stored(const char* name) {
  std::string text;
  if (!CRegistry(HKEY_CURRENT_USER).LoadKey(kVexaSettingsKey, name, text)) return "<missing>";
  return text;
}

// The dialogs are given plain pointers to the project, formatter and scale helper held here. Each
// test builds its dialog as a local, so the dialog is gone before these members are destroyed.
class PageSetup : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The C locale fixes the decimal point, which expected texts such as "47.619" and "1:100.000
    // m" depend on.
    QLocale::setDefault(QLocale::c());
  }
  // Controls are found by object name, here mostly a number written as text. findChild gives null
  // for an unknown name or a wrong type, and Click uses the result unchecked, so a renamed control
  // crashes the test there instead of failing an expectation.
  QLineEdit* Edit(QWidget& dialog, const char* id) { return dialog.findChild<QLineEdit*>(id); }
  QAbstractSpinBox* Spin(QWidget& dialog, const char* id) { return dialog.findChild<QAbstractSpinBox*>(id); }
  void Click(QWidget& dialog, const char* id) { dialog.findChild<QAbstractButton*>(id)->click(); }

  VxProject m_Project;
  CPrintMessageFormater m_Formatter;
  VxCalcPrintScaleHelper m_Scale;
};

TEST_F(PageSetup, PicturesPerPageByArrowsAndTyping) {
  CVexaPageSetupDialog dialog(CVexaPageSetupDialog::KindOverview, nullptr);
  dialog.SetFormatter(&m_Formatter);
  dialog.SetPhotoList(VxPrintPhotoList(m_Project.GetPhotoList()));
  dialog.OnInitDialog();
  QLineEdit* count = Edit(dialog, "1678");
  QAbstractSpinBox* arrows = Spin(dialog, "1822");
  ASSERT_TRUE(count && arrows);
  EXPECT_EQ(count->text(), "1");
  // Down on 1 stays 1; up walks the table.
  arrows->stepBy(-1);
  EXPECT_EQ(count->text(), "1");
  // 5 is not in the table of valid counts, so the fourth press goes from 4 straight to 6.
  for (const char* expected : {"2", "3", "4", "6", "8"}) {
    arrows->stepBy(1);
    EXPECT_EQ(count->text(), expected);
  }
  arrows->stepBy(-1);
  EXPECT_EQ(dialog.GetPicturesPerPage(), 6);
  // A typed count rounds up when the edit loses the focus.
  const struct {
    const char* typed;
    const char* shown;
  } typed[] = {{"7", "8"}, {"41", "40"}, {"0", "1"}, {"12", "12"}};
  for (const auto& t : typed) {
    count->setText(t.typed);
    // setText neither moves the focus nor emits editingFinished, so the signal is sent by hand. It
    // comes from the spin box, while the text sits in the separate line edit.
    emit arrows->editingFinished();
    EXPECT_EQ(count->text(), t.shown) << t.typed;
  }
  // No editingFinished follows this time, so accept itself has to round the 5 up to 6.
  count->setText("5");
  dialog.accept();
  EXPECT_EQ(dialog.GetPicturesPerPage(), 6);
}

// The page count is the number of pictures divided by the pictures per page, rounded up: 5 / 4
// gives 2 pages, and 5 / 2 gives 3 after the arrows.
TEST_F(PageSetup, PageCountFollowsThePicturesPerPageItStartsWith) {
  // Five printable orthophotos at the four pictures per page of the last run.
  for (unsigned id = 1; id <= 5; ++id) {
    auto* ortho = new VxOrthoPhoto(id);
    ortho->SetName(("o" + std::to_string(id) + ".tif").c_str());
    m_Project.GetOrthoPhotoList()->Add(ortho);
  }
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  settings.m_PrintFormat[0][0] = "$Page/$NbrOfPages";
  // settings is a copy, so the new mask counts only once it is set back. This must precede
  // OnInitDialog, because the mask field is checked right after it with no mask chosen by hand.
  sVxGeneralVexaSettings.Set(settings);
  CVexaPageSetupDialog dialog(CVexaPageSetupDialog::KindOverview, nullptr);
  dialog.SetFormatter(&m_Formatter);
  dialog.SetPhotoList(VxPrintPhotoList(m_Project.GetOrthoPhotoList()));
  // Set before OnInitDialog, so that the first page count already uses 4 and not the default of 1.
  dialog.SetPicturesPerPage(4);
  dialog.OnInitDialog();
  EXPECT_EQ(m_Formatter.GetPageCount(), 2);
  EXPECT_EQ(Edit(dialog, "1696")->text(), "1/2");
  Spin(dialog, "1822")->stepBy(-2);  // 4 -> 3 -> 2
  EXPECT_EQ(Edit(dialog, "1696")->text(), "1/3");
}

// The dialog is initialised while the list is still empty and the photo is added afterwards, so
// thumbnails and preview must follow the live list and not a state taken at start.
TEST_F(PageSetup, OverviewPreviewShowsThumbnailsAndGreyPlaceholders) {
  CVexaPageSetupDialog dialog(CVexaPageSetupDialog::KindOverview, nullptr);
  dialog.SetFormatter(&m_Formatter);
  dialog.SetPhotoList(VxPrintPhotoList(m_Project.GetOrthoPhotoList()));
  dialog.SetPicturesPerPage(4);
  dialog.OnInitDialog();
  // One printable orthophoto with a red thumbnail; the other cells grey.
  VexaGmImage::InitMagick();
  auto* ortho = new VxOrthoPhoto(1);
  ortho->SetName("ortho.tif");
  m_Project.GetOrthoPhotoList()->Add(ortho);
  auto* thumbnail = new VxAttributeThumbnail();
  thumbnail->SetLoadThumbnailOnAdd(0);
  thumbnail->SetImage(new VexaGmImage(GearRect(60, 40), Magick::Color("red")));
  ortho->AddAttribute(thumbnail);
  // Thumbnail indices start at 0, while the layout numbers its cells from 1.
  ASSERT_EQ(dialog.GetThumbnail(0), thumbnail);
  EXPECT_EQ(dialog.GetThumbnail(1), nullptr);

  // Pixels of an RGB32 image read back with full alpha, as qRgb builds them, so the colours
  // compare exactly. The white fill marks whatever the preview leaves unpainted.
  QImage image(400, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before any pixel of the image is read.
    QPainter painter(&image);
    dialog.DrawPreview(painter, QRect(0, 0, 400, 600));
  }
  // Portrait: cells 1, 2 in the left column, 3, 4 in the right one.
  const QPoint centres[] = {{96, 144}, {96, 455}, {303, 144}, {303, 455}};
  EXPECT_EQ(image.pixel(centres[0]), qRgb(255, 0, 0));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(image.pixel(centres[i]), qRgb(180, 180, 180)) << i;
  // Odd cells hold a landscape placeholder, even ones a portrait one.
  EXPECT_EQ(image.pixel(303, 144 - 70), qRgb(255, 255, 255));
  // In cell 2 a point 100 pixels above the centre is still grey, while in cell 3 just 70 pixels
  // above is already outside the flatter placeholder.
  EXPECT_EQ(image.pixel(96, 455 - 100), qRgb(180, 180, 180));

  // Without any printable photo every cell shows a placeholder.
  m_Project.GetOrthoPhotoList()->Destroy();
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    dialog.DrawPreview(painter, QRect(0, 0, 400, 600));
  }
  for (const QPoint& centre : centres) EXPECT_EQ(image.pixel(centre), qRgb(180, 180, 180));
}

TEST_F(PageSetup, ScaleArrowsRoundingAndSteps) {
  VxOrthoPhoto ortho(1);
  ortho.SetObjectRegion(VxRegion(0.0, 0.0, 10.0, 5.0));
  m_Project.SetUnit(VxUnitMeter);
  m_Scale.SetProject(&m_Project);
  m_Scale.SetPhoto(&ortho);
  CVexaPageSetupDialog dialog(CVexaPageSetupDialog::KindSinglePicture, nullptr);
  dialog.SetFormatter(&m_Formatter);
  dialog.SetScaleHelper(&m_Scale);
  dialog.SetPhoto(&ortho);
  dialog.SetProject(&m_Project);
  dialog.OnInitDialog();
  QLineEdit* scale = Edit(dialog, "1668");
  QAbstractSpinBox* arrows = Spin(dialog, "1815");
  ASSERT_TRUE(scale && arrows);
  // Fitted into A4 less 20 mm margins: 170 mm for 10 m.
  EXPECT_NEAR(m_Scale.GetScale(), 0.017, 1e-12);
  // The default step is padded to two digits, hence the leading blank; "10 mm" further down has
  // none.
  EXPECT_EQ(Edit(dialog, "1669")->text(), " 5 mm");

  const struct {
    const char* typed;
    int steps;
    const char* shown;
  } arrowCases[] = {{"250", 1, "260"},   {"250", -1, "240"},      {"0.5", 1, "0.51"},
                    {"0.5", -1, "0.49"}, {"0.001", -1, "0.0009"}, {"1000", 1, "1100"}};
  // In these cases a press changes the value by a tenth of its leading power of ten: 250 moves by
  // 10, 0.5 by 0.01, 1000 by 100 and 0.001 by 0.0001.
  for (const auto& c : arrowCases) {
    scale->setText(c.typed);
    arrows->stepBy(c.steps);
    EXPECT_EQ(scale->text(), c.shown) << c.typed << " " << c.steps;
  }
  scale->setText("260");
  arrows->stepBy(1);
  // The field and the formatter hold the number after "1:", the helper its reciprocal: 270 in the
  // field is a scale of 1 / 270.
  EXPECT_NEAR(m_Scale.GetScale(), 1.0 / 270, 1e-15);
  EXPECT_EQ(m_Formatter.GetScale(), 270.0);

  const struct {
    const char* typed;
    const char* shown;
  } rounding[] = {{"47.619", "47"}, {"0.4", "0.5"}, {"0.3", "0.333333333333"}, {"0", "1"}};
  // From 1 upwards the fraction is cut off. Below 1 the reciprocal is cut instead: 1 / 0.4 = 2.5
  // becomes 2 and shows 0.5, and 1 / 0.3 becomes 3 and shows 0.333333333333. Zero has no
  // reciprocal and becomes 1.
  for (const auto& r : rounding) {
    scale->setText(r.typed);
    Click(dialog, "1610");
    EXPECT_EQ(scale->text(), r.shown) << r.typed;
  }

  // A 10 mm step moves the picture 10 mm per press; the centre button
  // centres it again.
  scale->setText("100");
  Click(dialog, "1557");
  const GearRect centred = m_Scale.GetPictureRect();
  // The step is typed without a unit; the next move reads it and rewrites the field as "10 mm".
  // Rectangles are in hundredths of a millimetre, so 10 mm is 1000.
  Edit(dialog, "1669")->setText("10");
  Click(dialog, "1605");
  EXPECT_EQ(Edit(dialog, "1669")->text(), "10 mm");
  EXPECT_NEAR(m_Scale.GetPictureRect().left - centred.left, 1000, 1);
  Click(dialog, "1573");
  EXPECT_NEAR(m_Scale.GetPictureRect().top - centred.top, 1000, 1);
  Click(dialog, "1614");
  Click(dialog, "1576");
  // The last two presses undo the moves right and down, and the rectangle must match exactly,
  // without the tolerance of 1 used above.
  EXPECT_EQ(m_Scale.GetPictureRect(), centred);

  // The single-picture masks; a photo that is no orthophoto shows "[mm]".
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
  // The first index picks the dialog kind, 1 for the single picture, and the second the entry in
  // the mask list, 1 for "Fußzeile".
  settings.m_PrintFormat[1][1] = "1:$Scale $Unit";
  sVxGeneralVexaSettings.Set(settings);
  auto* masks = dialog.findChild<QComboBox*>("1994");
  ASSERT_EQ(masks->count(), 3);
  EXPECT_EQ(masks->itemText(1), "Fußzeile");
  masks->setCurrentIndex(1);
  // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test sends
  // it. The mask changed after OnInitDialog is picked up here.
  emit masks->activated(1);
  EXPECT_EQ(Edit(dialog, "1696")->text(), "1:100.000 m");
}

TEST_F(PageSetup, MaskEditorInsertOkAndCancel) {
  m_Formatter.SetMask("Seite ");
  m_Formatter.SetPage(4);
  // Cancel runs first, because its checks need the footer setting still empty and the registry
  // value missing; the OK pass fills both.
  for (const bool ok : {false, true}) {
    CDlgEditPrinterFormatMessage editor;
    editor.SetSource(&m_Formatter);
    editor.SetTarget(OverviewFooter);
    editor.SetCaption("Fußzeile");
    editor.OnInitDialog();
    EXPECT_EQ(editor.windowTitle(), "Fußzeile");
    auto* tokens = editor.findChild<QComboBox*>("1988");
    ASSERT_EQ(tokens->count(), 20);
    EXPECT_EQ(tokens->currentText(), "Drucken. Aktuelle Seite");
    EXPECT_EQ(Edit(editor, "1652")->text(), "Seite ");
    editor.findChild<QPushButton*>("1585")->click();
    EXPECT_EQ(Edit(editor, "1652")->text(), "Seite $Page");
    // The inserted token goes behind the existing text, and the preview expands it with the page 4
    // set on the formatter.
    EXPECT_EQ(Edit(editor, "1696")->text(), "Seite 4");
    if (ok) {
      editor.accept();
    } else {
      editor.reject();
      // Cancel leaves formatter, setting and registry alone.
      EXPECT_EQ(std::string(m_Formatter.GetMask().chars()), "Seite ");
      EXPECT_EQ(std::string(VxGetPrintMask(OverviewFooter).chars()), "");
      EXPECT_EQ(Stored("OverviewFooter"), "<missing>");
    }
  }
  // OK: formatter, live setting and all settings in the registry at once.
  EXPECT_EQ(std::string(m_Formatter.GetMask().chars()), "Seite $Page");
  EXPECT_EQ(std::string(VxGetPrintMask(OverviewFooter).chars()), "Seite $Page");
  EXPECT_EQ(Stored("OverviewFooter"), "Seite $Page");
  // The header was never edited. Reading "" and not "<missing>" shows that OK wrote it along with
  // the footer.
  EXPECT_EQ(Stored("OverviewHeader"), "");
  EXPECT_NE(Stored("AutoSave"), "<missing>");
}

TEST_F(PageSetup, AMaskEditedThroughTheDialogStaysWhenThePageSetupIsCancelled) {
  CVexaPageSetupDialog dialog(CVexaPageSetupDialog::KindOverview, nullptr);
  dialog.SetFormatter(&m_Formatter);
  dialog.SetPhotoList(VxPrintPhotoList(m_Project.GetPhotoList()));
  dialog.OnInitDialog();
  auto* masks = dialog.findChild<QComboBox*>("1994");
  masks->setCurrentIndex(2);
  emit masks->activated(2);
  // The runner stands in for showing the editor, so the click below returns without waiting for a
  // user. It must be set before that click, and it accepts the editor itself.
  dialog.SetMaskEditorRunner([](CDlgEditPrinterFormatMessage& editor) {
    EXPECT_EQ(editor.windowTitle(), "Bildbeschriftung");
    editor.findChild<QLineEdit*>("1652")->setText("Bild $PhotoId");
    editor.accept();
    return true;
  });
  dialog.findChild<QPushButton*>("1581")->click();
  // No photo is set on the formatter, so the token expands to its own name without the dollar
  // sign.
  EXPECT_EQ(Edit(dialog, "1696")->text(), "Bild PhotoId");
  dialog.reject();
  // The editor's OK has already stored the mask, so rejecting the page setup doesn't take it back.
  EXPECT_EQ(std::string(VxGetPrintMask(OverviewPhoto).chars()), "Bild $PhotoId");
  EXPECT_EQ(Stored("OverviewPhoto"), "Bild $PhotoId");
}

TEST_F(PageSetup, PaperAndMarginsInHundredthsOfAMillimetre) {
  CVexaPageSetupDialog dialog(CVexaPageSetupDialog::KindOverview, nullptr);
  // QMarginsF takes left, top, right, bottom. Four different values would reveal any two that got
  // swapped.
  dialog.SetPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 15, 20, 25),
                                   QPageLayout::Millimeter));
  CPageInfo info;
  dialog.GetPageSetupResult(info);
  EXPECT_EQ(info.m_bHimetric, 1);
  EXPECT_EQ(info.m_nPaperWidth, 29700);
  EXPECT_EQ(info.m_nPaperHeight, 21000);
  EXPECT_EQ(info.m_nMarginLeft, 1000);
  EXPECT_EQ(info.m_nMarginTop, 1500);
  EXPECT_EQ(info.m_nMarginRight, 2000);
  EXPECT_EQ(info.m_nMarginBottom, 2500);
  // The area is the paper less its margins: right 29700 - 2000 = 27700, bottom 21000 - 2500 =
  // 18500.
  EXPECT_EQ(dialog.GetPrintableArea(), GearRect(1000, 1500, 27700, 18500));
  // Portrait through the control.
  dialog.findChild<QAbstractButton*>("portrait")->click();
  dialog.GetPageSetupResult(info);
  EXPECT_EQ(info.m_nPaperWidth, 21000);
  EXPECT_EQ(info.m_nPaperHeight, 29700);
}

}  // namespace
