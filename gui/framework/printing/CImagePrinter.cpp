/*
 * Prints photos either as overview pages with several pictures or as one scaled picture on one
 * page. PreparePrinting runs the page setup dialog and leaves its result in the page range, the
 * page info and the scale helper; PrintPages then opens the painter and calls PrintPage for each
 * page, which draws header, pictures and footer. All texts come from the one shared formatter, so
 * its mask, page and photo have to be set before each Expand. Images are loaded just before
 * drawing and released afterwards if they were not loaded before. SetProject clears the photo, so
 * SetPhoto has to follow it.
 */
#include "gui/framework/printing/CImagePrinter.h"

#include "compute/project/VxProject.h"
#include "core/base/TextConversion.h"
#include "core/base/VxProgressBarRouter.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxGUIModule.h"
#include "gui/framework/printing/CCalcOverviewLayout.h"
#include "gui/framework/printing/CDlgEditPrinterFormatMessage.h"
#include "gui/framework/printing/CVexaPageSetupDialog.h"
#include "gui/framework/printing/VxPrintStrings.h"
#include "gui/images/VxImageDisplay.h"
#include "gui/images/overlays/QtOverlayPainter.h"
#include "gui/images/overlays/VxPhotoOverlays.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

QRect ToQRect(const GearRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Right and bottom exclusive, as the layouts count them.
int RightOf(const QRect& r) { return r.left() + r.width(); }
int BottomOf(const QRect& r) { return r.top() + r.height(); }

QFont PrintFont(int points) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  // The size is set in logical pixels because the painter is scaled already: 10 points give 10 *
  // 600 / 72 = 83 pixels, 8 points give 67. A size in points would bring in the device's
  // resolution a second time.
  font.setPixelSize(static_cast<int>(std::lround(points * kPrintLogicalDpi / 72.0)));
  return font;
}

// The painter's scale from logical units to the device's pixels.
void UseLogicalUnits(QPainter& painter, const QPaintDevice& device) {
  // The reset keeps the scale from multiplying up when several pages are drawn with one painter. A
  // device of 300 dpi gets the factor 0.5.
  painter.resetTransform();
  painter.scale(device.logicalDpiX() / double(kPrintLogicalDpi), device.logicalDpiY() / double(kPrintLogicalDpi));
}

QString LabelText(double value) { return QLocale().toString(value, 'f', 3); }

}  // namespace

QString VxPrintQString(const String& text) { return QString::fromStdString(VxCp1252ToUtf8(text)); }

CImagePrinter::CImagePrinter() { SetDialogRunner(nullptr); }

CImagePrinter::~CImagePrinter() = default;

CImagePrinter& CImagePrinter::Instance() {
  static CImagePrinter printer;
  return printer;
}

void CImagePrinter::SetProject(VxProject* project) {
  m_pProject = project;
  m_Formatter.SetProject(project);
  // A photo of the project printed before may be gone with its document;
  // a single picture is always set after its project.
  m_pPhoto = nullptr;
  m_Formatter.SetPhoto(nullptr);
}

QWidget* CImagePrinter::DialogParent() const {
  // m_pView is a QPointer and turns null when its widget is destroyed; the active window then
  // takes its place.
  if (m_pView) return m_pView;
  return QApplication::activeWindow();
}

void CImagePrinter::SetPhoto(VxPhoto* photo) {
  m_pPhoto = photo;
  // A null photo leaves the mode as it was; PreparePrinting refuses the single picture mode
  // without a photo.
  if (photo) m_nMode = kOnePhoto;
}

void CImagePrinter::SetDialogRunner(DialogRunner runner) {
  // An empty runner brings back the default, which shows the dialog modally, so m_Runner can be
  // called without a check.
  if (!runner) runner = [](CVexaPageSetupDialog& dialog) { return dialog.DoModal() == QDialog::Accepted; };
  m_Runner = std::move(runner);
}

VxPrintPhotoList CImagePrinter::GetModeList() const {
  if (!m_pProject) return VxPrintPhotoList();
  if (m_nMode == kOverview) return VxPrintPhotoList(m_pProject->GetPhotoList());
  if (m_nMode == kOverviewRectified) return VxPrintPhotoList(m_pProject->GetOrthoPhotoList());
  return VxPrintPhotoList();
}

String CImagePrinter::MaskSetting(int mode, int entry) {
  if (entry < 0 || entry > 2) return String();
  // The entry is added to the first index of its group: the caption (2) of a single picture is 3 +
  // 2 = 5. The range check above keeps an overview entry from running into the single view's
  // masks.
  return VxGetPrintMask((mode == kOnePhoto ? SingleviewHeader : OverviewHeader) + entry);
}

VexaGmImage* CImagePrinter::GetPrintImage(VxPhoto* photo) {
  if (!photo) return nullptr;
  // FindOrAdd can attach an attribute even if its image turns out invalid, which is why the
  // callers release after a failure too.
  VxAttributeImage* attribute = VxAttributeImage::FindOrAdd(photo);
  return attribute && attribute->IsValid() ? attribute->GetImage() : nullptr;
}

void CImagePrinter::ReleasePrintImage(VxPhoto* photo) {
  if (photo && !VxAttributeGUI::Find(photo)) VxAttributeImage::Delete(photo);
}

bool CImagePrinter::RectsTouch(const QRect& a, const QRect& b) {
  const auto inside = [](const QRect& r, int x, int y) {
    return x >= r.left() && x <= RightOf(r) && y >= r.top() && y <= BottomOf(r);
  };
  const auto cornerIn = [&](const QRect& r, const QRect& in) {
    return inside(in, r.left(), r.top()) || inside(in, RightOf(r), r.top()) || inside(in, r.left(), BottomOf(r)) ||
           inside(in, RightOf(r), BottomOf(r));
  };
  // Both directions are needed: when one rectangle lies wholly inside the other, only the inner
  // one has corners within its partner. Shared edges count, so a rectangle ending at x = 10
  // touches one that starts there.
  return cornerIn(a, b) || cornerIn(b, a);
}

bool CImagePrinter::PreparePrinting(VxPrintInfo& info) {
  if (m_nMode == kNoMode || !m_pProject) return false;
  const bool single = m_nMode == kOnePhoto;
  if (single && !m_pPhoto) return false;
  CTemporaryResourceOverride resources(VxGUIModule());

  CVexaPageSetupDialog dialog(single ? CVexaPageSetupDialog::KindSinglePicture : CVexaPageSetupDialog::KindOverview,
                              &GetPrinter(), DialogParent());
  dialog.SetFormatter(&m_Formatter);
  if (single) {
    info.minPage = info.maxPage = 1;
    m_Formatter.SetPageCount(1);
    m_Formatter.SetPhoto(m_pPhoto);
    // The physical size of a photo comes from its loaded image.
    const bool loaded = VxAttributeImage::Find(m_pPhoto) != nullptr;
    if (!m_pPhoto->IsOrthoPhoto() && m_pPhoto->GetActiveFlag() != 0 && !loaded) GetPrintImage(m_pPhoto);
    m_ScaleHelper.SetProject(m_pProject);
    // The helper has to get the photo while the image is loaded, hence between the loading and the
    // release.
    m_ScaleHelper.SetPhoto(m_pPhoto);
    if (!loaded) ReleasePrintImage(m_pPhoto);
    dialog.SetScaleHelper(&m_ScaleHelper);
    dialog.SetPhoto(m_pPhoto);
  } else {
    dialog.SetPhotoList(GetModeList());
    dialog.SetPicturesPerPage(m_OverviewInfo.m_nPicturesPerPage);
  }
  dialog.SetProject(m_pProject);
  // The dialog starts with the layout confirmed last time, as long as the process runs.
  if (m_LastLayout) dialog.SetPageLayout(*m_LastLayout);
  dialog.OnInitDialog();
  // On Cancel the pictures per page, the page info and the remembered layout keep their earlier
  // values.
  if (!m_Runner(dialog)) return false;

  m_OverviewInfo.m_nPicturesPerPage = dialog.GetPicturesPerPage();
  if (!single) {
    // A partly filled last page counts: 17 pictures at 8 per page give 3 pages. Without printable
    // pictures the result is 0, below minPage, and PrintPages then returns false.
    const int pages = DivCeil(GetModeList().CountPrintable(), m_OverviewInfo.m_nPicturesPerPage);
    info.minPage = 1;
    info.maxPage = pages;
    m_Formatter.SetPageCount(pages);
  }
  dialog.CopyPageSetupToPrintInfo(info);
  dialog.GetPageSetupResult(m_PageInfo);
  m_LastLayout = dialog.GetPageLayout();
  return true;
}

void CImagePrinter::BeginPrinting(QPainter&) { BeginPrinting(); }

void CImagePrinter::BeginPrinting() {
  // PrintPage calls this as well, so the fonts exist even if the caller went straight to a page.
  if (m_bFonts) return;
  m_TextFont = PrintFont(kTextPoints);
  m_LabelFont = PrintFont(kLabelPoints);
  m_bFonts = true;
}

QRect CImagePrinter::DrawText(QPainter& painter, const QFont& font, int x, int y, const QString& text) const {
  const QFontMetrics metrics(font);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // drawText takes the baseline, so the ascent is added to put the top of the text at y.
  painter.drawText(QPoint(x, y + metrics.ascent()), text);
  return QRect(x, y, metrics.horizontalAdvance(text), metrics.height());
}

void CImagePrinter::DrawHeader(QPainter& painter, const GearRect& area) {
  m_Formatter.SetMask(MaskSetting(m_nMode, 0));
  const QString text = VxPrintQString(m_Formatter.Expand());
  if (text.isEmpty()) return;
  // The header stands above the print area, its lower edge on the area's top and its left edge on
  // the area's left.
  DrawText(painter, m_TextFont, area.left, area.top - QFontMetrics(m_TextFont).height(), text);
}

void CImagePrinter::DrawFooter(QPainter& painter, const GearRect& area) {
  m_Formatter.SetMask(MaskSetting(m_nMode, 1));
  const QString text = VxPrintQString(m_Formatter.Expand());
  if (text.isEmpty()) return;
  // The footer hangs below the print area and is right-aligned by subtracting the text's width.
  DrawText(painter, m_TextFont, area.right - QFontMetrics(m_TextFont).horizontalAdvance(text), area.bottom, text);
}

void CImagePrinter::PrintPage(QPainter& painter, VxPrintInfo& info) {
  BeginPrinting();
  if (painter.device()) UseLogicalUnits(painter, *painter.device());
  m_LastPictureRects.clear();
  const GearRect area = m_DrawRect = m_PageInfo.GetPrintArea(info);
  // Has to come before the header and footer, whose masks can contain the page number.
  m_Formatter.SetPage(info.currentPage);
  DrawHeader(painter, area);
  if (m_nMode == kOverview || m_nMode == kOverviewRectified)
    PrintOverviewPage(painter, info);
  else if (m_nMode == kOnePhoto)
    PrintSinglePicture(painter);
  DrawFooter(painter, area);
}

void CImagePrinter::PrintOverviewPage(QPainter& painter, const VxPrintInfo& info) {
  const CCalcOverviewLayout layout(m_DrawRect, m_OverviewInfo.m_nPicturesPerPage, kOverviewGapPercent);
  int number = 0;
  // Each page walks the list from its start, because a picture's page and cell follow from its
  // running number alone. With 8 per page, picture 10 falls on page 2.
  for (VxPhoto* photo = GetModeList().FirstPrintable(); photo; photo = NextPhotoWithImage(photo->Next())) {
    const VxRegion& region = photo->GetDigiRegion();
    // The added 1 keeps the extent at least one pixel wide and high when the region's size is 0.
    const GearRect extent(0, 0, static_cast<int>(region.Width()) + 1, static_cast<int>(region.Height()) + 1);
    int page = 0;
    const QRect rect = ToQRect(layout.FitCell(++number, page, extent));
    // Numbers only grow, so once a picture belongs to a later page nothing further can fall on
    // this one.
    if (page > info.currentPage) break;
    // Skipped before the image is touched, so pictures of earlier pages are counted but not
    // loaded.
    if (page < info.currentPage) continue;
    const bool loaded = VxAttributeImage::Find(photo) != nullptr;
    // The number has been counted already, so a picture whose image cannot be had leaves its cell
    // blank and the following ones stay in place.
    if (GetPrintImage(photo)) {
      m_Formatter.SetMask(MaskSetting(m_nMode, 2));
      m_Formatter.SetPhoto(photo);
      m_LastPictureRects.push_back(rect);
      // Target and picture are the same rectangle here: the cell shows the whole picture,
      // uncropped.
      DrawPhoto(painter, photo, rect, rect);
    }
    if (!loaded) ReleasePrintImage(photo);
  }
}

// Relies on PreparePrinting, which has made sure of the photo and filled the scale helper.
void CImagePrinter::PrintSinglePicture(QPainter& painter) {
  VxPhoto* photo = m_pPhoto;
  const bool loaded = VxAttributeImage::Find(photo) != nullptr;
  if (GetPrintImage(photo)) {
    m_Formatter.SetMask(MaskSetting(m_nMode, 2));
    m_Formatter.SetPhoto(photo);
    // The visible part serves as the clip and the picture rectangle as the scale, so a picture
    // larger than its place on the paper is cropped rather than shrunk.
    const QRect visible = ToQRect(VxHimetricToLogical(m_ScaleHelper.GetVisiblePaperRect()));
    const QRect picture = ToQRect(VxHimetricToLogical(m_ScaleHelper.GetPictureRect()));
    m_LastPictureRects.push_back(picture);
    DrawPhoto(painter, photo, visible, picture);
  }
  if (!loaded) ReleasePrintImage(photo);
  // The labels need just the scale helper, so they can follow the release and appear even without
  // an image.
  DrawScaleLabels(painter);
}

void CImagePrinter::DrawScaleLabels(QPainter& painter) {
  m_ScaleHelper.CalcScaleLabels();
  const std::vector<VxScaleLabel>& xLabels = m_ScaleHelper.GetXLabels();
  const std::vector<VxScaleLabel>& yLabels = m_ScaleHelper.GetYLabels();
  // 100 HIMETRIC units are 1 mm, about 24 logical units at 600 dpi; ticks reach this far to both
  // sides of the axis.
  const int tick = VxHimetricToLogical(100);
  const QFontMetrics metrics(m_LabelFont);
  const auto at = [](const VxScaleLabel& label) {
    return QPoint(VxHimetricToLogical(label.x), VxHimetricToLogical(label.y));
  };
  QRect last;
  const auto label = [&](const QRect& rect, const QString& text) {
    // A label that touches the last one drawn is dropped. A dropped label does not become the last
    // one, so dense scales thin out evenly instead of vanishing. The rectangle carries over from
    // the x axis to the y axis, which keeps the first y label off the last x label.
    if (!last.isNull() && RectsTouch(rect, last)) return;
    last = DrawText(painter, m_LabelFont, rect.left(), rect.top(), text);
  };
  painter.save();
  painter.setPen(QPen(Qt::black, 0));
  // The axis line runs from the first to the last label and needs two of them.
  if (m_ScaleHelper.GetXLabelsOn() && xLabels.size() >= 2) {
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(at(xLabels.front()), at(xLabels.back()));
    for (const VxScaleLabel& x : xLabels) {
      const QPoint p = at(x);
      // DrawText leaves its own pen of width 1 behind, so the hairline pen is set again before
      // each tick.
      painter.setPen(QPen(Qt::black, 0));
      painter.drawLine(p.x(), p.y() - tick, p.x(), p.y() + tick);
      const QString text = LabelText(x.value);
      const int width = metrics.horizontalAdvance(text);
      // Centred below the tick.
      label(QRect(p.x() - width / 2, p.y() + tick, width, metrics.height()), text);
    }
  }
  if (m_ScaleHelper.GetYLabelsOn() && yLabels.size() >= 2) {
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(at(yLabels.front()), at(yLabels.back()));
    for (const VxScaleLabel& y : yLabels) {
      const QPoint p = at(y);
      painter.setPen(QPen(Qt::black, 0));
      painter.drawLine(p.x() - tick, p.y(), p.x() + tick, p.y());
      const QString text = LabelText(y.value);
      // Right of the tick, centred on its height.
      label(QRect(p.x() + tick, p.y() - metrics.height() / 2, metrics.horizontalAdvance(text), metrics.height()), text);
    }
  }
  painter.restore();
}

void CImagePrinter::DrawPhoto(QPainter& painter, VxPhoto* photo, const QRect& target, const QRect& picture) {
  VexaGmImage* image = GetPrintImage(photo);
  if (!image) return;
  const QString progress = VxGUIModule().String(kPrintProgressString).arg(VxPrintQString(photo->GetName()));
  VxProgressBarRouter::ShowProgressBar(progress.toUtf8().constData(), 0, 100);

  painter.save();
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::white);
  // Frame and white ground are drawn one unit outside the target and before the clip is set; the
  // clip then keeps the picture from painting over the frame.
  painter.drawRect(target.adjusted(-1, -1, 1, 1));
  painter.setClipRect(target);
  // The image at no more pixels than the device shows of it.
  const QRectF device = painter.transform().mapRect(QRectF(picture));
  const int width = std::max(1, static_cast<int>(std::ceil(device.width())));
  const int height = std::max(1, static_cast<int>(std::ceil(device.height())));
  QImage bitmap;
  if (image->Width() > width || image->Height() > height) {
    // The reduction works on a copy, because the loaded image may be in use by a window and its
    // full size is needed for the overlays below.
    VexaGmImage reduced(*image);
    if (reduced.Resize(width, height, true))
      bitmap = VxImageDisplay::RegionImage(reduced, QRect(0, 0, reduced.Width(), reduced.Height()));
  } else {
    bitmap = VxImageDisplay::RegionImage(*image, QRect(0, 0, image->Width(), image->Height()));
  }
  // Without a bitmap the white ground stays, and overlays and caption are still drawn.
  if (!bitmap.isNull()) painter.drawImage(QRectF(picture), bitmap);
  VxProgressBarRouter::HideProgressBar();
  // Gets the unreduced image, as the overlay scale is computed from its full pixel size. The clip
  // is still active, so overlays end at the target's edge.
  DrawOverlays(painter, photo, *image, picture);
  painter.setClipping(false);
  painter.restore();

  // Drawn after the restore, since the caption lies below the target and the clip would cut it
  // off. The caller has set the caption mask and the photo.
  const QString caption = VxPrintQString(m_Formatter.Expand());
  if (!caption.isEmpty()) DrawText(painter, m_TextFont, target.left() - 1, BottomOf(target) + 1, caption);
}

void CImagePrinter::DrawOverlays(QPainter& painter, VxPhoto* photo, const VexaGmImage& image, const QRect& picture) {
  QtOverlayPainter overlay(painter, true);
  // Sizes of 0 count as 1, so the scale factors below never divide by zero.
  const double w = image.Width() == 0 ? 1.0 : image.Width();
  const double h = image.Height() == 0 ? 1.0 : image.Height();
  const double width = picture.width() == 0 ? 1.0 : picture.width();
  const double height = picture.height() == 0 ? 1.0 : picture.height();
  VxPhotoOverlayOptions options;
  if (m_pProject) options.noLabelFromId = static_cast<unsigned>(m_pProject->GetProjectSettings().m_nAutoOrientStartId);

  auto* panorama = photo->IsZoriPanorama() ? static_cast<VxZarerUruzPano*>(photo) : nullptr;
  if (!panorama || !m_pProject || panorama->GetPhotoIdTable().GetColumns() == 0) {
    // Maps overlay coordinates with y upwards from the image's bottom-left corner to the page,
    // where y runs downwards. An image of 4000 x 3000 in a picture of 2000 x 1500 at (100, 200)
    // has bottom 1700, and the point (1000, 3000) lands at (600, 200), on the top edge.
    const double values[9] = {width / w, 0.0, double(picture.left()), 0.0, -height / h, double(BottomOf(picture)), 0.0,
                              0.0,       1.0};
    DrawPhotoAttributes(overlay, photo, VxMatrix(values, 3, 3), options);
    return;
  }
  // The horizontal factor serves both axes; the panorama is centred vertically.
  const double f = width / w;
  // An image of 6000 x 1000 in a picture of 3000 x 600 has f = 0.5 and a height of 500, so it
  // starts 50 units below the picture's top.
  const double top = picture.top() + (picture.height() - h * f) / 2.0;
  const double bottom = top + h * f;
  const double toPage[9] = {f, 0.0, double(picture.left()), 0.0, -f, bottom, 0.0, 0.0, 1.0};
  const VxIdTable2D& table = panorama->GetPhotoIdTable();
  const int parts = table.GetColumns() * table.GetRows();
  for (int index = 0; index < parts; ++index) {
    VxPhoto* part = m_pProject->GetPhotoList()->Find(table.Cells()[index]);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    VxMatrix offset(3, 3);
    offset.SetIdent();
    // A part that is not in the project, or has no pixel region or offset, is left out without
    // stopping the others.
    if (!part || !panorama->GetPixelRegion(index, x0, y0, x1, y1) || !panorama->CalcOffset(index, offset, false))
      continue;
    // The pixel region is measured downwards from the panorama's top, unlike the overlay
    // coordinates, so it is added to top and not taken from bottom.
    const QRectF clip(QPointF(picture.left() + x0 * f, top + y0 * f), QPointF(picture.left() + x1 * f, top + y1 * f));
    painter.save();
    // Intersecting keeps the clip set by DrawPhoto in force; the restore below brings it back for
    // the next part.
    painter.setClipRect(clip.intersected(QRectF(picture)), Qt::IntersectClip);
    // The product applies the offset first, from the part into the panorama, and then the step
    // onto the page; the order cannot be swapped.
    DrawPhotoAttributes(overlay, part, VxMatrix(toPage, 3, 3) * offset, options);
    painter.restore();
  }
}

QPrinter& CImagePrinter::GetPrinter() {
  if (!m_pPrinter) {
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The printer goes with the application (the process's printer outlives it).
    if (QCoreApplication* application = QCoreApplication::instance()) {
      m_pAppGuard = std::make_unique<QObject>();
      // The guard is the connection's context object: if this printer object goes first, the guard
      // goes with it and the lambda is disconnected.
      QObject::connect(application, &QObject::destroyed, m_pAppGuard.get(), [this] { m_pPrinter.reset(); });
    }
    if (QPrinterInfo::availablePrinters().isEmpty()) {
      m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
      const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      m_pPrinter->setOutputFileName(folder + QStringLiteral("/vexametric.pdf"));
    }
  }
  return *m_pPrinter;
}

void CImagePrinter::ApplyPageInfo(QPrinter& printer) const {
  printer.setResolution(kPrintLogicalDpi);
  // A paper width of 21000 in HIMETRIC becomes 210 mm; otherwise the numbers are millimetres
  // already.
  const double k = m_PageInfo.m_bHimetric ? 0.01 : 1.0;  // to millimetres
  const double width = m_PageInfo.m_nPaperWidth * k, height = m_PageInfo.m_nPaperHeight * k;
  // Without a usable paper size the printer keeps its own layout.
  if (width > 0 && height > 0) {
    const bool landscape = width > height;
    // QPageSize is given upright and the orientation turns it: 297 x 210 mm becomes the size 210 x
    // 297 with Landscape. A square sheet counts as portrait.
    const QPageSize size(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    printer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  }
  // After the layout, which brings back the standard mode.
  printer.setFullPage(true);
}

bool CImagePrinter::PrintPages(QPrinter& printer, VxPrintInfo& info) {
  if (info.maxPage < info.minPage) return false;
  // Resolution and layout have to be set before the painter begins on the printer, so that they
  // hold from the first page on.
  ApplyPageInfo(printer);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  BeginPrinting();
  for (int page = info.minPage; page <= info.maxPage; ++page) {
    // begin has opened the first page already, so newPage is called just between pages and no
    // blank sheet is added.
    if (page > info.minPage && !printer.newPage()) break;
    info.currentPage = page;
    PrintPage(painter, info);
  }
  return painter.end();
}

bool CImagePrinter::PrintPageOn(QPaintDevice& device, VxPrintInfo& info) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  BeginPrinting();
  // Draws the page in info.currentPage, which the caller has to set; the page info is not applied
  // to the device.
  PrintPage(painter, info);
  return painter.end();
}

bool CImagePrinter::Print() {
  VxPrintInfo info;
  if (!PreparePrinting(info)) return false;
  return PrintPages(GetPrinter(), info);
}

bool CImagePrinter::PrintOverview(QWidget* view, VxProject* project, int mode) {
  SetViewWidget(view);
  SetProject(project);
  SetMode(mode);
  return Print();
}

bool CImagePrinter::PrintPicture(QWidget* view, VxProject* project, VxPhoto* photo) {
  SetViewWidget(view);
  SetProject(project);
  // After SetProject, which clears the photo.
  SetPhoto(photo);
  // A null photo ends here without a dialog, as the mode may still be that of an earlier overview.
  return photo && Print();
}

bool CImagePrinter::RunPageSetup(VxProject* project) {
  SetProject(project);
  // An orthophoto overview stays selected; the other modes turn into the photo overview, so this
  // setup never asks for a single picture.
  if (m_nMode != kOverviewRectified) m_nMode = kOverview;
  VxPrintInfo info;
  // The page range in info is dropped. What lasts for the next run are the members: page info,
  // pictures per page and layout.
  return PreparePrinting(info);
}
