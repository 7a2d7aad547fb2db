#pragma once
// The one printer of the process for photos and overviews, the image views'
// VxImagePrinter. A print command of a view sets the printer's view, project
// and mode (1 overview of the photos, 2 overview of the orthophotos, 3 one
// picture, set by SetPhoto), then runs Print: the page setup dialog of the
// mode, and on OK every page directly on the printer in use (a PDF file where
// the machine has no printer). A view that drives the pages itself calls
// PreparePrinting, BeginPrinting and PrintPage for each page.
//
// Pages are drawn in logical units: device pixels at 600 dpi with the origin
// at the paper's top-left corner (see CPageInfo.h). Every page carries a
// header and a footer, every picture a caption (the masks of the settings).
// Overviews load each picture's image only while it is drawn and drop it
// afterwards unless a window shows the photo.

#include "gui/framework/printing/CPageInfo.h"
#include "gui/framework/printing/CPrintMessageFormater.h"
#include "gui/framework/printing/VxCalcPrintScaleHelper.h"
#include "gui/framework/printing/VxPrintPhotoList.h"

#include <QFont>
#include <QPageLayout>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CImageViewBase;
class CVexaPageSetupDialog;
class QPainter;
class QPaintDevice;
class QPrinter;
class VexaGmImage;
class VxPhoto;
class VxProject;

class CImagePrinter : public VxImagePrinter {
 public:
  static constexpr int kNoMode = 0;
  // Runs the prepared page setup dialog; true when it ends with OK.
  using DialogRunner = std::function<bool(CVexaPageSetupDialog&)>;

  static constexpr int kOverviewGapPercent = 4;
  static constexpr int kTextPoints = 10;
  static constexpr int kLabelPoints = 8;

  CImagePrinter();
  CImagePrinter(const CImagePrinter&) = delete;
  CImagePrinter& operator=(const CImagePrinter&) = delete;
  ~CImagePrinter() override;

  // The process's printer (GUI thread).
  static CImagePrinter& Instance();

  // The image view that prints (its window parents the page setup).
  void SetView(CImageViewBase* view) override { m_pImageView = view; }
  CImageViewBase* GetImageView() const { return m_pImageView; }
  // Any other window that prints (the thumbnail views).
  void SetViewWidget(QWidget* view) { m_pView = view; }
  // Also hands the project to the formatter (unit text).
  void SetProject(VxProject* project) override;
  VxProject* GetProject() const { return m_pProject; }
  void SetMode(int mode) override { m_nMode = mode; }
  int GetMode() const { return m_nMode; }
  // A photo selects mode 3.
  void SetPhoto(VxPhoto* photo) override;
  VxPhoto* GetPhoto() const { return m_pPhoto; }

  // The page setup of the mode; on OK the pages of the run, the page info and
  // the pictures per page are taken over. False: no printing.
  bool PreparePrinting(VxPrintInfo& info) override;
  // Creates the fonts once.
  void BeginPrinting();
  void BeginPrinting(QPainter& painter) override;
  // Draws page info.currentPage, in logical units on the painter's device.
  void PrintPage(QPainter& painter, VxPrintInfo& info) override;
  // Every page of a prepared run onto the printer; false when it cannot be
  // opened or the run has no page.
  bool PrintPages(QPrinter& printer, VxPrintInfo& info);
  // One page onto any paint device (a QImage in the tests), scaled from
  // logical units by the device's resolution.
  bool PrintPageOn(QPaintDevice& device, VxPrintInfo& info);
  // The print command: PreparePrinting, then PrintPages on the printer in use.
  bool Print();
  // The commands of the views: an overview of the project's photos (mode 1)
  // or orthophotos (mode 2), and one picture.
  bool PrintOverview(QWidget* view, VxProject* project, int mode);
  bool PrintPicture(QWidget* view, VxProject* project, VxPhoto* photo);
  // The page setup alone (the application's command): the overview page
  // setup of the project's photos, taken over for the next print run.
  bool RunPageSetup(VxProject* project);

  // The printer in use, created on first use; without a printer on the
  // machine it writes a PDF file.
  QPrinter& GetPrinter();
  // Lays the page info's paper onto the printer (full page, 600 dpi).
  void ApplyPageInfo(QPrinter& printer) const;

  void SetDialogRunner(DialogRunner runner);
  const CPageInfo& GetPageInfo() const { return m_PageInfo; }
  void SetPageInfo(const CPageInfo& info) { m_PageInfo = info; }
  int GetPicturesPerPage() const { return m_OverviewInfo.m_nPicturesPerPage; }
  void SetPicturesPerPage(int n) { m_OverviewInfo.m_nPicturesPerPage = n; }
  CPrintMessageFormater& GetFormatter() { return m_Formatter; }
  VxCalcPrintScaleHelper& GetScaleHelper() { return m_ScaleHelper; }
  const QFont& GetTextFont() const { return m_TextFont; }
  const QFont& GetLabelFont() const { return m_LabelFont; }
  // The photos of the overview mode (mode 1: photos, 2: orthophotos).
  VxPrintPhotoList GetModeList() const;

  // The printable area and the picture rectangles of the last page printed
  // (logical units), the pictures in the order drawn.
  const GearRect& GetDrawRect() const { return m_DrawRect; }
  const std::vector<QRect>& GetLastPictureRects() const { return m_LastPictureRects; }

  // The photo's image for printing (loaded when needed); null when it cannot
  // be had. Release drops it unless a window shows the photo.
  static VexaGmImage* GetPrintImage(VxPhoto* photo);
  static void ReleasePrintImage(VxPhoto* photo);
  // A corner of one rectangle lies inside the other (edges included).
  static bool RectsTouch(const QRect& a, const QRect& b);
  // The mask setting of a print mode: 0 header, 1 footer, 2 caption.
  static String MaskSetting(int mode, int entry);

 private:
  void DrawHeader(QPainter& painter, const GearRect& area);
  void DrawFooter(QPainter& painter, const GearRect& area);
  void PrintOverviewPage(QPainter& painter, const VxPrintInfo& info);
  QWidget* DialogParent() const;
  void PrintSinglePicture(QPainter& painter);
  void DrawScaleLabels(QPainter& painter);
  void DrawPhoto(QPainter& painter, VxPhoto* photo, const QRect& target, const QRect& picture);
  void DrawOverlays(QPainter& painter, VxPhoto* photo, const VexaGmImage& image, const QRect& picture);
  // Draws the text with its top-left corner at (x, y); returns its rectangle.
  QRect DrawText(QPainter& painter, const QFont& font, int x, int y, const QString& text) const;

  QPointer<QWidget> m_pView;
  CImageViewBase* m_pImageView = nullptr;
  int m_nMode = kNoMode;
  VxProject* m_pProject = nullptr;
  VxPhoto* m_pPhoto = nullptr;
  CPrintMessageFormater m_Formatter;
  CProjectOverviewPrintInfo m_OverviewInfo;
  CPageInfo m_PageInfo;
  VxCalcPrintScaleHelper m_ScaleHelper;
  QFont m_TextFont;
  QFont m_LabelFont;
  bool m_bFonts = false;
  std::unique_ptr<QPrinter> m_pPrinter;
  std::unique_ptr<QObject> m_pAppGuard;
  std::optional<QPageLayout> m_LastLayout;
  DialogRunner m_Runner;
  GearRect m_DrawRect;
  std::vector<QRect> m_LastPictureRects;
};

// Text of the system (UTF-8, or CP1252 bytes of older files) for Qt.
QString VxPrintQString(const String& text);
