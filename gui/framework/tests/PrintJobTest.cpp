// Print runs into PDF files and onto page images: overviews of generated
// photos (one of them without an image file) and a single orthophoto with
// scale labels.

#include "FrameworkTestSupport.h"

#include "core/base/VxMsgTarget.h"
#include "core/base/VxProgressBarRouter.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/framework/printing/CCalcOverviewLayout.h"
#include "gui/framework/printing/CDlgEditPrinterFormatMessage.h"
#include "gui/framework/printing/CImagePrinter.h"
#include "gui/framework/printing/CVexaPageSetupDialog.h"
#include "gui/images/CImageView.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

using namespace framework_test;

namespace {

// Colour names of the photos (the image library starts with the first image).
const char* const kColours[] = {"red", "green", "blue", "yellow", "magenta"};
// In the order of kColours, index by index. The colour named green has 128 in its green channel,
// not 255.
const QRgb kRgb[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(255, 0, 255)};

// The output of a poppler tool on a file.
std::string RunTool(const char* program, const QStringList& arguments) {
  // Waits up to 30 seconds. A tool that cannot be started or does not finish gives a marker text
  // instead of output, in which the searches below find nothing, so the test fails with a readable
  // message. The exit code is not looked at.
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000)) return "<" + std::string(program) + " failed>";
  return process.readAllStandardOutput().toStdString();
}

// Reads the number behind "Pages:", which is 6 characters long; stoi skips the blanks in between.
// Without that label, as after a failed tool run, the result is -1 and matches no expected count.
int PdfPages(const QString& file) {
  const std::string info = RunTool("pdfinfo", {file});
  const std::string::size_type at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Counts, at every progress display of a printed picture, how many photos of
// the project hold a decoded image.
class ImageCounter : public VxMsgTarget {
 public:
  // Progress messages go to this object for as long as it lives, so it must be created before the
  // print run. The destructor clears the receiver, so that no message reaches a dead object.
  explicit ImageCounter(VxProject& project) : m_Project(project) { VxProgressBarRouter::SetMsgHWND(this); }
  ~ImageCounter() override { VxProgressBarRouter::SetMsgHWND(nullptr); }
  bool Post(unsigned int msg, VxWParam, VxLParam) override {
    if (msg != VxProgressBarRouter::GetMsgShowProgressBar()) return true;
    // rfind with position 0 tests for a prefix. Only displays whose text begins with "Drucke "
    // count as a picture; other progress texts pass by.
    if (VxProgressBarRouter::GetProgressBarText().rfind("Drucke ", 0) != 0) return true;
    int held = 0;
    // Adds 1 for each photo with an image attribute. Only the photo list is walked, so orthophotos
    // are not counted.
    for (VxPhoto* p = m_Project.GetPhotoList()->First(); p; p = p->Next()) held += VxAttributeImage::Find(p) != nullptr;
    maxHeld = std::max(maxHeld, held);
    ++pictures;
    return true;
  }
  VxProject& m_Project;
  int maxHeld = 0;
  int pictures = 0;
};

// Sets up a temporary folder with real image files, a project whose photos refer to them, and a
// printer working on that project. The tests replace the page setup dialog by a function, run
// PreparePrinting, print, and then read the PDF or the page image back.
class PrintJob : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The C locale fixes the decimal point, so that texts such as "100.500" read and parse alike
    // on every machine.
    QLocale::setDefault(QLocale::c());
    // Must come before AddPhoto, which creates the first image.
    VexaGmImage::InitMagick();
    ASSERT_TRUE(m_Folder.isValid());
    // Five printable photos (landscape and portrait), the third entry
    // without an image file.
    const int sizes[][2] = {{300, 200}, {200, 300}, {240, 160}, {160, 240}, {300, 150}};
    for (int i = 0; i < 5; ++i) {
      // The photo without a file goes in before p3, so the list runs p1, p2, missing, p3, p4, p5.
      // A printer that failed to skip it would shift all later pictures by one cell.
      if (i == 2) AddPhoto(99, "missing.jpg", 300, 200, false);
      AddPhoto(i + 1, "p" + std::to_string(i + 1) + ".jpg", sizes[i][0], sizes[i][1], true, kColours[i]);
    }
    // The first three masks serve the overviews, the last three the single picture, each as
    // header, footer and picture text. Both headers are empty.
    SetMasks("", "Seite $Page von $NbrOfPages", "Bild $PhotoShortName", "", "Seite $Page von $NbrOfPages",
             "Ortho $PhotoId");
    m_Printer.SetProject(&m_Project);
  }
  void TearDown() override {
    // The printer lets go of the project before the base class tears down.
    m_Printer.SetProject(nullptr);
    FrameworkTest::TearDown();
  }

  VxPhoto* AddPhoto(unsigned id, const std::string& name, int w, int h, bool write, const char* colour = "white") {
    const std::string path = m_Folder.filePath(QString::fromStdString(name)).toStdString();
    if (write) {
      VexaGmImage image(GearRect(w, h), Magick::Color(colour));
      EXPECT_TRUE(image.WriteFile(path));
    }
    // The path is set even when no file was written; that is how the photo with the missing image
    // comes about. The project's list takes the new photo over, and nothing here deletes it.
    auto* photo = new VxPhoto(id, path.c_str());
    // The region runs from the first to the last pixel, hence the 1 subtracted: a width of 300
    // gives 0 to 299.
    photo->SetDigiRegion(VxRegion(0.0, 0.0, w - 1.0, h - 1.0));
    m_Project.GetPhotoList()->Add(photo);
    return photo;
  }
  static void SetMasks(const char* h1, const char* f1, const char* p1, const char* h3, const char* f3, const char* p3) {
    // The settings are read as a whole, changed and written back, so all other values stay as they
    // are.
    VxGeneralVexaSettings settings = sVxGeneralVexaSettings.Get();
    const char* masks[6] = {h1, f1, p1, h3, f3, p3};
    // Row i / 3 is the kind of print and column i % 3 the text. Entry 4, f3, lands in [1][1].
    for (int i = 0; i < 6; ++i) settings.m_PrintFormat[i / 3][i % 3] = masks[i];
    sVxGeneralVexaSettings.Set(settings);
  }
  QString PdfPath(const char* name) const { return m_Folder.filePath(name); }
  // The caller must have filled info with PreparePrinting, which determines the range of pages.
  bool PrintToPdf(const QString& path, VxPrintInfo& info) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    return m_Printer.PrintPages(pdf, info);
  }
  // Four pictures per page typed into the page setup.
  void PrepareFourPerPage(VxPrintInfo& info) {
    m_Printer.SetMode(CImagePrinter::kOverview);
    // The function takes the place of the user at the page setup. The fields are found by their
    // object names, which are numbers written as text.
    m_Printer.SetDialogRunner([](CVexaPageSetupDialog& dialog) {
      dialog.findChild<QLineEdit*>("1678")->setText("4");
      // setText does not make Qt emit editingFinished, which normally follows Enter or the loss of
      // focus, so the signal is emitted by hand.
      emit dialog.findChild<QAbstractSpinBox*>("1822")->editingFinished();
      dialog.accept();
      return true;
    });
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(m_Printer.PreparePrinting(info));
  }

  QTemporaryDir m_Folder{QDir::tempPath() + "/print-XXXXXX"};
  VxProject m_Project;
  CImagePrinter m_Printer;
};

TEST_F(PrintJob, OverviewOfFivePhotosOnTwoPdfPages) {
  // Created before printing, so that it sees the progress display of every picture.
  ImageCounter counter(m_Project);
  VxPrintInfo info;
  PrepareFourPerPage(info);
  EXPECT_EQ(m_Printer.GetPicturesPerPage(), 4);
  EXPECT_EQ(info.minPage, 1);
  // Five printable photos at four to a page need two pages. The sixth list entry, without a file,
  // takes no place.
  EXPECT_EQ(info.maxPage, 2);
  EXPECT_EQ(m_Printer.GetFormatter().GetPageCount(), 2);
  EXPECT_EQ(m_Printer.GetPageInfo().m_bHimetric, 1);
  // A4 is 210 mm wide, here in hundredths of a millimetre.
  EXPECT_EQ(m_Printer.GetPageInfo().m_nPaperWidth, 21000);

  const QString pdf = PdfPath("overview.pdf");
  ASSERT_TRUE(PrintToPdf(pdf, info));
  EXPECT_EQ(PdfPages(pdf), 2);
  // The "-" makes pdftotext write to standard output, where RunTool picks the text up.
  const std::string text = RunTool("pdftotext", {pdf, "-"});
  EXPECT_EQ(Occurrences(text, "Seite 1 von 2"), 1) << text;
  EXPECT_EQ(Occurrences(text, "Seite 2 von 2"), 1) << text;
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Occurrences(text, "Bild p" + std::to_string(i) + ".jpg"), 1) << i;
  EXPECT_EQ(Occurrences(text, "missing"), 0);

  // One decoded image at a time, none left afterwards.
  EXPECT_EQ(counter.pictures, 5);
  // A maximum of 1 means that each picture's image is released before the next one is displayed. A
  // run that kept them would reach 5 here.
  EXPECT_EQ(counter.maxHeld, 1);
  for (VxPhoto* photo = m_Project.GetPhotoList()->First(); photo; photo = photo->Next())
    EXPECT_EQ(VxAttributeImage::Find(photo), nullptr) << photo->GetId();
}

TEST_F(PrintJob, RenderedPageHasThePicturesAtTheirCellsAndNoHeader) {
  VxPrintInfo info;
  PrepareFourPerPage(info);
  // A4 at 60 dpi: a tenth of the logical units.
  QImage page(496, 702, QImage::Format_RGB32);
  // Qt wants dots per metre: 60 / 0.0254 is 2362.2, rounded to 2362.
  page.setDotsPerMeterX(qRound(60 / 0.0254));
  page.setDotsPerMeterY(qRound(60 / 0.0254));
  page.fill(Qt::white);
  info.currentPage = 1;
  ASSERT_TRUE(m_Printer.PrintPageOn(page, info));

  // A4 with 20 mm margins at 600 dpi.
  const GearRect area = m_Printer.GetDrawRect();
  // 20 mm are 472.4 units at 600 dpi, the right edge at 190 mm is 4488.2 and the lower edge at 277
  // mm is 6543.3, all cut to whole units.
  EXPECT_EQ(area, GearRect(472, 472, 4488, 6543));
  EXPECT_EQ(info.pageWidth, 4488 - 472);
  EXPECT_EQ(info.pageHeight, 6543 - 472);
  const CCalcOverviewLayout layout(area, 4, 4);
  // The extents of p1 to p4. The third one belongs to p3, as the photo without a file is skipped.
  const int extents[][2] = {{300, 200}, {200, 300}, {240, 160}, {160, 240}};
  const std::vector<QRect>& rects = m_Printer.GetLastPictureRects();
  ASSERT_EQ(rects.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    int cellPage = 0;
    // Pictures count from 1 in the layout, while the rectangles of the printer are indexed from 0.
    // FitCell also reports the page of the cell, which is not needed here.
    const GearRect expected = layout.FitCell(i + 1, cellPage, GearRect(0, 0, extents[i][0], extents[i][1]));
    EXPECT_EQ(rects[i], QRect(expected.left, expected.top, expected.Width(), expected.Height())) << i;
    // The picture's colour at its centre on the page image.
    const QPoint centre = rects[i].center() / 10;
    // The rectangles are in units of 600 dpi and the page has 60 dpi, hence the division by 10.
    // The tolerance of 4 allows for small colour changes through JPEG and scaling.
    const QRgb pixel = page.pixel(centre);
    EXPECT_NEAR(qRed(pixel), qRed(kRgb[i]), 4) << i;
    EXPECT_NEAR(qGreen(pixel), qGreen(kRgb[i]), 4) << i;
    EXPECT_NEAR(qBlue(pixel), qBlue(kRgb[i]), 4) << i;
  }
  // Left column first: pictures 1 and 2 share a column.
  EXPECT_LT(rects[0].center().x(), rects[2].center().x());
  EXPECT_EQ(rects[0].center().x(), rects[1].center().x());

  // The empty header mask leaves the band above the printable area white;
  // the footer stands below it on the right.
  const int textHeight = QFontMetrics(m_Printer.GetTextFont()).height();
  bool headerWhite = true, footerInk = false;
  // The band is one text line high and ends at the upper edge of the printable area. A single
  // pixel that is not pure white makes the test fail.
  for (int y = (area.top - textHeight) / 10; y < area.top / 10; ++y)
    for (int x = area.left / 10; x < area.right / 10; ++x) headerWhite &= page.pixel(x, y) == qRgb(255, 255, 255);
  // Dividing by 20 instead of 10 starts the search at half of the right edge, column 224 up to
  // 448. One dark pixel there is enough to prove a footer.
  for (int y = area.bottom / 10; y <= (area.bottom + textHeight) / 10; ++y)
    for (int x = area.right / 20; x < area.right / 10; ++x) footerInk |= qGray(page.pixel(x, y)) < 128;
  EXPECT_TRUE(headerWhite);
  EXPECT_TRUE(footerInk);
}

TEST_F(PrintJob, SinglePictureWithScaleLabels) {
  // An orthophoto 9 m x 5 m from x = 100.2 at 1:70: labels every 0.5 m
  // (7.1 mm apart) from 100 on, narrower than their texts, so every second
  // text is left out while its tick is drawn.
  const std::string path = m_Folder.filePath("ortho.jpg").toStdString();
  VexaGmImage image(GearRect(360, 200), Magick::Color("gray"));
  ASSERT_TRUE(image.WriteFile(path));
  VxOrthoPhoto* ortho = new VxOrthoPhoto(7);
  ortho->SetName(path.c_str());
  ortho->SetDigiRegion(VxRegion(0.0, 0.0, 359.0, 199.0));
  // From x = 100.2 to 109.2, so neither end falls on a multiple of 0.5. The first and the last
  // label therefore stand closer to their neighbours than the others do.
  ortho->SetObjectRegion(VxRegion(100.2, 200.0, 109.2, 205.0));
  m_Project.SetUnit(VxUnitMeter);
  m_Project.GetOrthoPhotoList()->Add(ortho);

  m_Printer.SetPhoto(ortho);
  EXPECT_EQ(m_Printer.GetMode(), CImagePrinter::kOnePhoto);
  double fitted = 0;
  m_Printer.SetDialogRunner([&fitted](CVexaPageSetupDialog& dialog) {
    // Read before the field is overwritten with 70, so it holds the scale the dialog proposed by
    // itself.
    fitted = dialog.findChild<QLineEdit*>("1668")->text().toDouble();
    dialog.findChild<QCheckBox*>("1626")->setChecked(true);
    dialog.findChild<QLineEdit*>("1668")->setText("70");
    dialog.accept();
    return true;
  });
  VxPrintInfo info;
  ASSERT_TRUE(m_Printer.PreparePrinting(info));
  EXPECT_EQ(info.maxPage, 1);
  // Fitted into 170 mm x 257 mm at first: 1 : 9 / 0.17.
  EXPECT_NEAR(fitted, 9.0 / 0.17, 1e-6);
  VxCalcPrintScaleHelper& scale = m_Printer.GetScaleHelper();
  EXPECT_TRUE(scale.GetXLabelsOn());
  // The helper keeps the scale as a fraction, the formatter keeps its denominator.
  EXPECT_NEAR(scale.GetScale(), 1.0 / 70, 1e-12);
  EXPECT_EQ(m_Printer.GetFormatter().GetScale(), 70.0);

  // The texts are wider than 0.5 m and narrower than 0.8 m on the paper.
  m_Printer.BeginPrinting();
  const double textWidth = QFontMetrics(m_Printer.GetLabelFont()).horizontalAdvance("100.500");
  // One metre of the object in printer units: 600 / 25.4 * 1000 / 70 is about 337.4.
  const double metre = 600 / 25.4 * 1000 / 70;
  ASSERT_GT(textWidth, 0.5 * metre);
  // These two bounds carry the expected texts below. A text wider than 0.5 m, about 169 units,
  // collides with a neighbour at the normal spacing; one narrower than 0.8 m still fits between
  // 100.2 and 101.0.
  ASSERT_LT(textWidth, 0.8 * metre);

  const QString pdf = PdfPath("single.pdf");
  ASSERT_TRUE(PrintToPdf(pdf, info));
  EXPECT_EQ(PdfPages(pdf), 1);
  const std::string text = RunTool("pdftotext", {pdf, "-"});
  EXPECT_EQ(Occurrences(text, "Seite 1 von 1"), 1) << text;
  EXPECT_EQ(Occurrences(text, "Ortho 7"), 1) << text;
  // 100.200 is placed first. 100.500 is too close to it and drops out, 101.000 fits again, and
  // from there every second text stays.
  for (const char* shown : {"100.200", "101.000", "102.000", "105.000", "109.000"})
    EXPECT_EQ(Occurrences(text, shown), 1) << shown << "\n" << text;
  // 109.200 at the right end is only 0.2 m from 109.000, which is already placed, so it is left
  // out as well.
  for (const char* dropped : {"100.500", "101.500", "108.500", "109.200"})
    EXPECT_EQ(Occurrences(text, dropped), 0) << dropped << "\n" << text;
  EXPECT_EQ(VxAttributeImage::Find(ortho), nullptr);

  // The dropped text's tick is drawn: a page at 120 dpi, just above the axis.
  QImage page(992, 1403, QImage::Format_RGB32);
  page.setDotsPerMeterX(qRound(120 / 0.0254));
  page.setDotsPerMeterY(qRound(120 / 0.0254));
  page.fill(Qt::white);
  ASSERT_TRUE(m_Printer.PrintPageOn(page, info));
  const std::vector<VxScaleLabel>& labels = scale.GetXLabels();
  ASSERT_GE(labels.size(), 3u);
  // Label 1 is 100.5, the first value on the 0.5 m raster, whose text was dropped.
  EXPECT_NEAR(labels[1].value, 100.5, 1e-9);
  const int x = VxHimetricToLogical(labels[1].x), y = VxHimetricToLogical(labels[1].y);
  // 15 units above the axis are 3 pixels on this page. The second probe, 12 pixels to the right,
  // must be white, which shows that the dark pixel belongs to a narrow tick and not to a filled
  // area.
  EXPECT_LT(qGray(page.pixel(x / 5, (y - 15) / 5)), 128);
  EXPECT_EQ(qGray(page.pixel((x + 60) / 5, (y - 15) / 5)), 255);
}

// Three separate reasons to refuse: no mode chosen, the page setup cancelled, and no project. In
// the last case the dialog function would accept, so the refusal comes from the missing project
// alone.
TEST_F(PrintJob, CancelAndMissingProjectPrintNothing) {
  VxPrintInfo info;
  m_Printer.SetMode(CImagePrinter::kNoMode);
  EXPECT_FALSE(m_Printer.PreparePrinting(info));
  m_Printer.SetMode(CImagePrinter::kOverview);
  m_Printer.SetDialogRunner([](CVexaPageSetupDialog&) { return false; });
  EXPECT_FALSE(m_Printer.PreparePrinting(info));
  m_Printer.SetProject(nullptr);
  m_Printer.SetDialogRunner([](CVexaPageSetupDialog&) { return true; });
  EXPECT_FALSE(m_Printer.PreparePrinting(info));
}

TEST_F(PrintJob, PageSetupAloneIsKeptForTheNextRun) {
  // Set up without a print run. What is accepted here must stay in the printer for the second
  // dialog below.
  m_Printer.SetDialogRunner([](CVexaPageSetupDialog& dialog) {
    dialog.findChild<QAbstractButton*>("landscape")->click();
    dialog.findChild<QLineEdit*>("1678")->setText("2");
    dialog.accept();
    return true;
  });
  ASSERT_TRUE(m_Printer.RunPageSetup(&m_Project));
  // Landscape swaps the sides of A4, so the width is now 297 mm.
  EXPECT_EQ(m_Printer.GetPageInfo().m_nPaperWidth, 29700);
  EXPECT_EQ(m_Printer.GetPicturesPerPage(), 2);
  // The next page setup starts from there.
  m_Printer.SetDialogRunner([](CVexaPageSetupDialog& dialog) {
    EXPECT_EQ(dialog.GetPageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1678")->text(), "2");
    dialog.accept();
    return true;
  });
  VxPrintInfo info;
  m_Printer.SetMode(CImagePrinter::kOverview);
  ASSERT_TRUE(m_Printer.PreparePrinting(info));
  // Five photos at the kept two per page fill three pages.
  EXPECT_EQ(info.maxPage, 3);
}

TEST_F(PrintJob, AViewDrivesThePagesThroughItsPrinterPort) {
  // As an image view prints: its own printer and painter, page by page.
  VxImagePrinter& port = m_Printer;
  port.SetProject(&m_Project);
  port.SetMode(VxImagePrinter::kOverview);
  m_Printer.SetDialogRunner([](CVexaPageSetupDialog& dialog) {
    dialog.findChild<QLineEdit*>("1678")->setText("3");
    dialog.accept();
    return true;
  });
  VxPrintInfo info;
  ASSERT_TRUE(port.PreparePrinting(info));
  // Three per page: p1 to p3 on the first, p4 and p5 on the second.
  EXPECT_EQ(info.maxPage, 2);
  const QString pdf = PdfPath("view.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  // Puts the painter's origin at the edge of the paper. The printable area already contains the
  // margins, so they would otherwise be applied twice.
  printer.setFullPage(true);
  QPainter painter(&printer);
  port.BeginPrinting(painter);
  for (info.currentPage = info.minPage; info.currentPage <= info.maxPage; ++info.currentPage) {
    // A QPrinter starts with its first page open. Calling newPage before page 1 as well would
    // leave an empty sheet in front.
    if (info.currentPage > info.minPage) printer.newPage();
    port.PrintPage(painter, info);
  }
  // Ending the painter completes the PDF, so this has to come before the tools read the file.
  painter.end();
  EXPECT_EQ(PdfPages(pdf), 2);
  const std::string text = RunTool("pdftotext", {pdf, "-"});
  EXPECT_EQ(Occurrences(text, "Seite 2 von 2"), 1) << text;
  EXPECT_EQ(Occurrences(text, "Bild p4.jpg"), 1) << text;

  // The start of the application registers the process's printer.
  VxSetImagePrinter(nullptr);
  CVexaAppBaseStatic::StartVexametric();
  EXPECT_EQ(VxGetImagePrinter(), &CImagePrinter::Instance());
  CVexaAppBaseStatic::EndVexametric();
  // Leaves no printer registered for the tests that follow.
  VxSetImagePrinter(nullptr);
}

// A project document over a project it does not own.
class ProjectDocument : public FakeDocument {
 public:
  // Only a reference is kept, so the project has to outlive the document.
  explicit ProjectDocument(VxProject& project) : m_Project(project) {}
  VxProject* GetProject() const override { return &m_Project; }

 private:
  VxProject& m_Project;
};

// The width and height of a PDF's first page in points.
QSizeF PdfPageSize(const QString& file) {
  // Parses the text behind "Page size:", 10 characters long. Without that label the result is an
  // invalid size; if the numbers cannot be read, both stay 0.
  const std::string info = RunTool("pdfinfo", {file});
  const std::string::size_type at = info.find("Page size:");
  if (at == std::string::npos) return QSizeF();
  double width = 0, height = 0;
  std::sscanf(info.c_str() + at + 10, "%lf x %lf", &width, &height);
  return QSizeF(width, height);
}

TEST_F(PrintJob, TheImageViewPrintsOntoThePrinterOfThePageSetupWithoutAnotherDialog) {
  ProjectDocument document(m_Project);
  CImageView view(&document, VxPhotoDesc(m_Project.GetPhotoList()->First()));
  // The view asks for the registered printer, so the fixture's one takes that place. The previous
  // one is kept and put back at the end, before the fixture destroys its printer.
  VxImagePrinter* previous = VxSetImagePrinter(&m_Printer);
  QPrinter& printer = m_Printer.GetPrinter();
  // The very printer that the page setup configures is switched to PDF, so the view's print
  // commands write files and reach no device.
  printer.setOutputFormat(QPrinter::PdfFormat);
  m_Printer.SetDialogRunner([](CVexaPageSetupDialog& dialog) {
    dialog.findChild<QAbstractButton*>("landscape")->click();
    // The pictures per page are typed only into the overview kind; the single picture print goes
    // through the same function without them.
    if (dialog.GetKind() == CVexaPageSetupDialog::KindOverview) dialog.findChild<QLineEdit*>("1678")->setText("4");
    dialog.accept();
    return true;
  });
  // A print dialog would wait for the user: count and close it.
  int printDialogs = 0;
  // The timer also fires inside the event loop of a modal dialog. An unexpected print dialog is
  // thus closed within about 20 ms and counted, instead of blocking the test.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&printDialogs] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      ++printDialogs;
      dialog->reject();
    }
  });
  closer.start(20);

  const QString overview = PdfPath("view-overview.pdf");
  printer.setOutputFileName(overview);
  EXPECT_TRUE(view.OnCommand(CImageView::kPrintOverview));
  EXPECT_EQ(PdfPages(overview), 2);
  std::string text = RunTool("pdftotext", {overview, "-"});
  EXPECT_EQ(Occurrences(text, "Seite 2 von 2"), 1) << text;
  EXPECT_EQ(Occurrences(text, "Bild p5.jpg"), 1) << text;

  const QString single = PdfPath("view-single.pdf");
  // The file name has to change before the second command, or it would write over the overview.
  printer.setOutputFileName(single);
  EXPECT_TRUE(view.OnCommand(CImageView::kPrint));
  EXPECT_EQ(m_Printer.GetPhoto(), m_Project.GetPhotoList()->First());
  EXPECT_EQ(PdfPages(single), 1);
  text = RunTool("pdftotext", {single, "-"});
  EXPECT_EQ(Occurrences(text, "Seite 1 von 1"), 1) << text;
  // The paper chosen in the page setup: A4 landscape.
  const QSizeF paper = PdfPageSize(single);
  // In points of 1/72 inch: 297 mm are 841.9 and 210 mm are 595.3.
  EXPECT_NEAR(paper.width(), 841.9, 1.0);
  EXPECT_NEAR(paper.height(), 595.3, 1.0);

  EXPECT_EQ(printDialogs, 0);
  VxSetImagePrinter(previous);
}

TEST(PrintRects, TouchingTexts) {
  const QRect a(0, 0, 100, 20);
  EXPECT_TRUE(CImagePrinter::RectsTouch(a, QRect(50, 10, 100, 20)));
  EXPECT_TRUE(CImagePrinter::RectsTouch(QRect(50, 10, 100, 20), a));
  // A QRect at 0 with width 100 ends at column 99, so one starting at 100 follows without a gap
  // and already counts as touching. From 101 on, one free column separates them.
  EXPECT_TRUE(CImagePrinter::RectsTouch(a, QRect(100, 0, 50, 20)));  // edges meet
  EXPECT_FALSE(CImagePrinter::RectsTouch(a, QRect(101, 0, 50, 20)));
  // Here the columns coincide, but the rows end at 19 and start again at 30. Touching needs both
  // directions.
  EXPECT_FALSE(CImagePrinter::RectsTouch(a, QRect(0, 30, 100, 20)));
}

}  // namespace
