/*
 * Draws an enlarged piece of a photo around a measuring position and turns keys, or a position
 * that rests, into measurements. The position is kept in image pixels with y downwards, while
 * measurements use y upwards, so values are flipped with the image height on the way. Paint
 * derives the source region from widget size, zoom and position, then draws the picture, the
 * overlays, the cross hair and the next number; the overlay pass also fills a shared snap object.
 * Keys go to HandleKey first and to MoveByArrow if it declines. One timer leads to OnAutoMeasure
 * after a rest; the other repaints a shown window when the next number has changed.
 */
#include "gui/images/CMagnifyPainter.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMagnifySnap.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxColourSetting.h"
#include "gui/images/CImageViewBase.h"
#include "gui/images/VxCadSuperimpositionDrawer.h"
#include "gui/images/VxCommandFacade.h"
#include "gui/images/VxCrossHair.h"
#include "gui/images/VxDigitizerSink.h"
#include "gui/images/VxImageDisplay.h"
#include "gui/images/VxImageZoom.h"
#include "gui/images/VxMagnifierGeometry.h"
#include "gui/images/VxMagnifierMeasure.h"
#include "gui/images/VxReseauCrossFinder.h"
#include "gui/images/VxTargetScanDialog.h"
#include "gui/images/overlays/QtOverlayPainter.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/images/overlays/VxAttributeDrawVxspItem.h"
#include "gui/images/overlays/VxAttributeImageRubberband.h"
#include "gui/images/overlays/VxDrawItem.h"
#include "gui/images/overlays/VxOverlayDrawers.h"
#include "gui/images/overlays/VxOverlayTransform.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "imaging/overlays/VxAttributeRegionsOfInterest.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/features/VxAttributeImgFeature.h"
#include "match/targets/scanner/VxTargetScanner.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/window/CVirtualKey.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// A flat-capped line fills the pixels from its start up to, not including,
// its end only while it runs towards larger coordinates; run backwards it
// fills its end pixel too. Shifted by one pixel on such an axis it leaves
// the end pixel free as well, so the edge lines of the cross hair stop the
// same distance short of the centre from every side, whatever the window's
// size does to the phase of their dashes.
QLine EndPixelFree(const QLine& line) {
  // A line from (10, 3) to (4, 3) becomes (11, 3) to (5, 3), so pixel 4 stays free; y is not
  // shifted because both ends share it.
  return line.translated(line.x2() < line.x1() ? 1 : 0, line.y2() < line.y1() ? 1 : 0);
}

// The snap symbol: a circle with the point's label.
const VxDrawSymbolStyle* SnapStyle() {
  // Static, so the pointer stays valid for symbols that keep it beyond the call.
  static const VxDrawSymbolStyle style(5, -1, RGB(255, 0, 255), RGB(255, 0, 255));
  return &style;
}

// A negative setting is raised to 0 before the cast, since -1 would otherwise turn into
// 4294967295. Without a facade or an open project the id is 0 as well.
unsigned int AutoOrientStartId() {
  VxCommandFacade* facade = VxGetCommandFacade();
  VxProject* project = facade ? facade->GetCurrentVexaProject() : nullptr;
  return project ? unsigned(std::max(0, project->GetProjectSettings().m_nAutoOrientStartId)) : 0u;
}

// The magnifier's overlays: like the view's, but points from the
// automatic orientation's start id on keep their labels at half size, and
// Hough elements come before the image features.
void DrawMagnifierAttributes(VxOverlayPainter& painter, VxPhoto& photo, const VxMatrix& m, bool epipolar,
                             int imageHeight, QPointF position) {
  // Each layer is skipped when its lookup gives null. The order of the calls is the drawing order,
  // so later layers lie over earlier ones.
  if (VxAttributeDrawItem* items = VxAttributeDrawItem::Find(&photo))
    items->Draw(painter, m, epipolar, AutoOrientStartId(), 0);
  if (VxAttributeDrawVxspItem* planes = VxAttributeDrawVxspItem::Find(&photo)) planes->Draw(painter, m);
  if (VxCadSuperimpositionDrawer* cad = VxGetCadSuperimpositionDrawer()) cad->Draw(painter, m, photo);
  if (const VxAttributeHoughElements* targets = VxAttributeHoughElements::Find(&photo))
    VxDrawHoughElements(painter, m, *targets, true, true);
  if (const VxAttributeImgFeature* features = VxAttributeImgFeature::Find(&photo))
    VxDrawImageFeatures(painter, m, features->GetFeatures());
  if (const VxAttributeImgFeature_NoDesc* features = VxAttributeImgFeature_NoDesc::Find(&photo))
    VxDrawImageFeatures(painter, m, features->GetFeatures());
  if (FindAttributeRegionsOfInterest(&photo) != nullptr) VxDrawRegionsOfInterest(painter, m, photo);
  if (const VxAttributeHdMeasure* dense = VxAttributeHdMeasure::Find(&photo))
    VxDrawHdMeasure(painter, m, *dense, imageHeight);
  if (VxAttributeImageRubberband* band = VxAttributeImageRubberband::Find(&photo)) {
    // The band's end is moved during the paint itself, so it follows the magnifier. Half a pixel
    // aims at the pixel's centre, and y is flipped: with height 100, position (10, 20) gives
    // (10.5, 79.5).
    band->SetEnd(VxPoint(0, position.x() + 0.5, imageHeight - position.y() - 0.5));
    band->Draw(painter, m);
  }
}

QColor CrossColour() {
  // COLORREF holds red in its lowest byte, QRgb holds blue there, so the channels are taken out
  // one by one; passing the number on would swap red and blue.
  const COLORREF c = sVxColourSetting.MagnifierCrossColour;
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

CMagnifyPainter::CMagnifyPainter(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_nZoom(VxMagnifierGeometry::kStartZoom) {
  // Qt no longer clears the background with this attribute, so Paint has to fill the whole
  // rectangle before it may return early.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Single shot: every restart begins the wait anew, so a measurement comes once after the last
  // move and not repeatedly while the position rests.
  m_AutoMeasure.setSingleShot(true);
  connect(&m_AutoMeasure, &QTimer::timeout, this, &CMagnifyPainter::OnAutoMeasure);
  m_NumberWatch.setInterval(kNumberWatchMilliseconds);
  connect(&m_NumberWatch, &QTimer::timeout, this, &CMagnifyPainter::CheckNextNumber);
}

CMagnifyPainter::~CMagnifyPainter() = default;

// floor and not a plain cast, because a cast rounds towards zero: -0.5 must become pixel -1,
// outside the image, and not pixel 0.
QPoint CMagnifyPainter::RoundedPosition() const {
  return {int(std::floor(m_Position.x())), int(std::floor(m_Position.y()))};
}

int CMagnifyPainter::ImageHeight() const { return m_pImage && m_pImage->isValid() ? m_pImage->Height() : 0; }

void CMagnifyPainter::Repaint() { update(); }

// Starting a running timer restarts its wait. The delay is at least 1 ms, so a setting of 0 or
// less still gives a valid interval.
void CMagnifyPainter::RestartAutoMeasure() {
  m_AutoMeasure.start(std::max(1, sVxGeneralVexaSettings.Get().m_nAutoMeasureDelay));
}

// Flips y into the stored system: with height 1000, y = 300 is kept as 700. The view gets the
// floored position, so m_Position must be set before it is told.
void CMagnifyPainter::SetImagePosition(QPointF p) {
  if (!m_pImage) return;
  m_Position = QPointF(p.x(), ImageHeight() - p.y());
  if (m_pView) m_pView->SetCursorPosition(RoundedPosition());
  Repaint();
}

// Both pointers are plain and not owned here, so they are dropped before their objects go. The
// timer stops too, as a pending measurement would have nothing to work on; the next paint shows
// just the background.
void CMagnifyPainter::Forget() {
  m_pPhoto = nullptr;
  m_pImage = nullptr;
  StopAutoMeasure();
  update();
}

void CMagnifyPainter::Measure(int key, double x, double y, bool suggestion, bool remove) {
  if (!m_pPhoto) return;
  VxMagnifierMeasure(m_pPhoto, {key, x, y, suggestion, remove}, VxGetDigitizerSink());
}

// The result says whether the key was consumed, not whether a measurement came about: without a
// photo, Measure does nothing, but the key still counts as handled and is not tried as an arrow.
bool CMagnifyPainter::HandleKey(int vk) {
  if (!m_pImage) return false;
  const double x = m_Position.x();
  const double y = ImageHeight() - m_Position.y();
  switch (VxMagnifierKeys::Classify(vk)) {
    case VxMagnifierKeyAction::Measure: Measure(vk, x, y, false, false); return true;
    case VxMagnifierKeyAction::Grow: ResizeBy(1); return true;
    case VxMagnifierKeyAction::Shrink: ResizeBy(-1); return true;
    case VxMagnifierKeyAction::DeleteSuggestion: Measure(vk, x, y, false, true); return true;
    // Both directions share one branch because ZoomAfterKey reads the direction from the key
    // itself. The window is fitted afterwards, since the fitting size depends on the zoom.
    case VxMagnifierKeyAction::ZoomIn:
    case VxMagnifierKeyAction::ZoomOut:
      m_nZoom = VxMagnifierGeometry::ZoomAfterKey(m_nZoom, vk);
      FitWindowToZoom();
      return true;
    case VxMagnifierKeyAction::NotHandled: return false;
  }
  return false;
}

// Nothing changes when the key is no arrow, so a caller can go on to try other keys. The position
// keeps its fractions; just the cursor sent to the view is floored.
bool CMagnifyPainter::MoveByArrow(int vk, Qt::KeyboardModifiers modifiers) {
  const double step = VxMagnifierGeometry::Step(modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
  const auto offset = VxMagnifierKeys::ArrowOffset(vk, step);
  if (!offset) return false;
  m_Position += *offset;
  if (m_pView) m_pView->SetCursorPosition(RoundedPosition());
  Repaint();
  return true;
}

void CMagnifyPainter::OnKey(int vk, Qt::KeyboardModifiers modifiers) {
  if (!HandleKey(vk)) MoveByArrow(vk, modifiers);
}

// A key without a Windows number gives 0 and is not passed on. The event is accepted either way,
// so it does not travel on to the parent widget.
void CMagnifyPainter::keyPressEvent(QKeyEvent* event) {
  const int vk = VxVirtualKeyOf(event->key(), event->modifiers(), event->nativeVirtualKey());
  if (vk != 0) OnKey(vk, event->modifiers());
  event->accept();
}

// Width and height change by the same amount, and neither is asked to go below 16 pixels.
// FitWindowToZoom then corrects the result to a size that suits the zoom.
void CMagnifyPainter::ResizeBy(int n) {
  const int delta = VxMagnifierGeometry::ResizeDelta(n, m_nZoom);
  QWidget* window = Window();
  window->resize(std::max(window->width() + delta, 16), std::max(window->height() + delta, 16));
  FitWindowToZoom();
}

// The fitting size is that of the painter, but the outer window is what gets resized, so the
// difference is added to it and title bar and borders keep their share: painter 200, fitted 204,
// frame 230 gives frame 234. The update comes in any case, because the zoom may have changed while
// the size did not.
void CMagnifyPainter::FitWindowToZoom() {
  const QSize fitted = VxMagnifierGeometry::FitClientToZoom(size(), m_nZoom);
  if (fitted != size()) {
    QWidget* window = Window();
    window->resize(window->size() + (fitted - size()));
  }
  update();
}

// True means that the open dialog claims the automatic measurement, even if there are no pixels to
// scan or no target is found; OnAutoMeasure then leaves out the search for a réseau cross. The
// photo must not be null, which the caller has checked.
bool CMagnifyPainter::ScanTarget() {
  VxTargetScanDialog* dialog = VxGetTargetScanDialog();
  if (!dialog || !dialog->IsDlgRunning()) return false;
  VxAttributeImage* attribute = VxAttributeImage::Find(m_pPhoto);
  // The pixel map is taken just when the photo's attribute holds the very image being shown,
  // because the position counts in that image's pixels.
  ImageMap<VxBgra>* pixels = attribute && attribute->GetImage() == m_pImage ? attribute->GetBgraMap() : nullptr;
  if (!pixels) return true;
  VxTargetScanner scanner;
  VxTargetScanReport report;
  const QPoint at = RoundedPosition();
  const bool found = scanner.DoTargetScan(*pixels, at.x(), at.y(), dialog->GetSettings(), report);
  // The report is shown for a failed scan too; a measurement follows only a found target, flipped
  // to y upwards and marked as a suggestion.
  dialog->ShowReport(report);
  if (found) {
    const VxFineScanTarget& target = scanner.GetTarget();
    Measure('0', target.GetX(), ImageHeight() - target.GetY(), true, false);
  }
  return true;
}

void CMagnifyPainter::OnAutoMeasure() {
  // Checked again here because image and photo may have changed while the timer was waiting.
  if (!m_pImage || !m_pPhoto || !m_pImage->isValid()) return;
  // The target dialog's scan comes first; the réseau cross otherwise.
  if (ScanTarget()) return;
  VxDigitizerSink* sink = VxGetDigitizerSink();
  VxReseauCrossFinder* finder = VxGetReseauCrossFinder();
  // The digitizer has to allow it twice: under id 0 and under the id of this photo.
  if (!sink || !finder || !sink->IsMeasureCrossBelowMouseEnabled(0) ||
      !sink->IsMeasureCrossBelowMouseEnabled(m_pPhoto->GetId()))
    return;
  double cx = 0, cy = 0;
  m_pImage->BeginPixelOperation();
  const int found =
      finder->FindReseauCrossCenter(*m_pImage, m_Position.x(), m_Position.y(), &cx, &cy, kCrossSearchHalfSize);
  m_pImage->EndPixelOperation();
  // 0 is the finder's success value, so any other result leaves the position unmeasured. The
  // centre comes with y downwards and is flipped.
  if (found == 0) Measure('0', cx, ImageHeight() - cy, true, false);
}

// The cast relies on the caller having asked IsZoriPanorama first. FindPhotoAndPixelXY leaves its
// hit in the panorama object, where the GetFound calls below read it, so it has to succeed before
// they are used.
void CMagnifyPainter::DrawPanoramaAttributes(VxOverlayPainter& overlay, const QRect& source) {
  auto* pano = static_cast<VxZarerUruzPano*>(m_pPhoto);
  VxMeasure* measure = VxMeasure::GetInstance();
  const int height = ImageHeight();
  if (!measure || !pano->FindPhotoAndPixelXY(m_Position.x(), height - m_Position.y())) return;
  const unsigned int under = pano->GetFoundPhotoId();
  // The zoom is a power of two: 2 gives a factor of 4, 0 gives 1 and -1 gives 0.5.
  const double z = std::ldexp(1.0, m_nZoom);
  // S · T_src: the zoom and the shown region's corner.
  const double shown[9] = {z, 0, -source.left() * z, 0, z, -source.top() * z, 0, 0, 1};
  const double flip[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const VxIdTable2D& ids = pano->GetPhotoIdTable();
  const int columns = ids.GetColumns();
  // The index runs row by row: with 4 columns, i = 6 is column 2, row 1. An empty table never
  // enters the loop, so there is no division by zero columns.
  for (int i = 0; i < columns * ids.GetRows(); ++i) {
    const unsigned int id = ids.Get(i % columns, i / columns);
    // Made anew for every tile, so the offset of one tile cannot carry over into the next.
    VxMatrix offset(identity, 3, 3);
    // The neighbour test stands first, so no offset is worked out for tiles far from the position.
    if (!pano->AreSideBySide(under, id, kPanoramaNeighbourhood) || !pano->CalcOffset(i, offset, true)) continue;
    VxPhoto* tile = measure->IsProjectValid() ? measure->FindPhoto(id) : nullptr;
    if (!tile) continue;
    // Read from right to left: turn y downwards, shift the tile to its place in the panorama, then
    // zoom and move into the window. With zoom 1 and source.left() 10, a panorama x of 12 lands at
    // (12 - 10) * 2 = 4.
    const VxMatrix m = VxMatrix(shown, 3, 3) * offset * VxMatrix(flip, 3, 3);
    const int tileHeight = int(tile->GetDigiRegion().Height());
    const QPointF position(pano->GetFoundPixelX(), tileHeight - pano->GetFoundPixelY());
    DrawMagnifierAttributes(overlay, *tile, m, m_bDrawEpipolarLines, tileHeight, position);
  }
}

void CMagnifyPainter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

// The watch runs between show and hide, so a hidden magnifier costs no regular lookups.
void CMagnifyPainter::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_NumberWatch.start();
}

void CMagnifyPainter::hideEvent(QHideEvent* event) {
  m_NumberWatch.stop();
  QWidget::hideEvent(event);
}

// Brings the cases without a number together as 0: no measure object, and the largest unsigned
// value, which stands for none. Callers need to test for 0 alone.
unsigned int CMagnifyPainter::NextNumber() const {
  VxMeasure* measure = VxMeasure::GetInstance();
  const unsigned int next = measure ? measure->GetNextMeasId(m_pPhoto) : 0;
  return next == unsigned(-1) ? 0 : next;
}

// Paint records the number it finds, so one repaint settles the difference. Without photo, view or
// image Paint leaves the record at 0, and comparing would ask for a repaint at every tick.
void CMagnifyPainter::CheckNextNumber() {
  if (!isVisible() || !m_pPhoto || !m_pView || !m_pImage) return;
  if (NextNumber() != m_nShownNumber) update();
}

void CMagnifyPainter::Paint(QPainter& painter) {
  painter.fillRect(rect(), palette().color(QPalette::Window));
  // Reset before the early returns, so that SourceRect and ShownNumber report nothing when nothing
  // was drawn.
  m_Source = {};
  m_nShownNumber = 0;
  if (!m_pPhoto || !m_pView || !m_pImage || !m_pImage->isValid()) return;
  const QPoint position = RoundedPosition();
  const QSize image(m_pImage->Width(), m_pImage->Height());
  const QRect source = VxMagnifierGeometry::SourceRect(size(), m_nZoom, position, image);
  if (source.isEmpty()) return;
  m_Source = source;

  // The picture: only the source region, equalized on demand.
  QImage region;
  if (m_bAutoContrast) {
    VexaGmImage part;
    // QRect::right() is the last pixel inside, so 1 is added to pass the end: left 10 and width 5
    // give right() 14 and an end of 15. Contrast is worked out from this region alone and so
    // changes with the position.
    if (m_pImage->GetRegion(part, GearRect(source.left(), source.top(), source.right() + 1, source.bottom() + 1))) {
      try {
        // A failed equalization must not end the paint, so the exception stops here and the region
        // is still drawn from part.
        part.equalize();
      } catch (const std::exception&) {}
      // The cut-out part has its own origin, hence (0, 0) and not the source corner.
      region = VxImageDisplay::RegionImage(part, QRect(QPoint(0, 0), source.size()));
    }
  } else {
    region = VxImageDisplay::RegionImage(*m_pImage, source);
  }
  const QSize zoomed = VxImageZoom::ZoomedSize(source.size(), m_nZoom);
  // Without a picture the overlays, cross hair and number are still drawn.
  if (!region.isNull()) {
    // Enlarged pixels stay sharp squares; a reduced picture (50 %) is
    // filtered, as in the image view.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_bSmooth || m_nZoom < 0);
    painter.drawImage(QRect(QPoint(0, 0), zoomed), region);
  }

  // Overlays in the pixel system of the photo, collecting the snap point.
  const double z = std::ldexp(1.0, m_nZoom);
  // The corner is given in zoomed pixels and rounded: at zoom -1, source.left() 5 becomes 2.5 and
  // then 3.
  const VxMatrix m =
      VxOverlayMatrix(m_nZoom, image.height(), int(std::lround(source.left() * z)), int(std::lround(source.top() * z)));
  VxMagnifySnap& snap = GetMagnifySnap();
  // The snap object is shared, so the order matters: set the centre (y upwards) and drop the last
  // paint's point before the overlays are drawn, as they offer their points while collecting is
  // on.
  snap.SetCollecting(true);
  snap.SetCenter(m_Position.x(), image.height() - m_Position.y());
  snap.SetInvalid();
  {
    QtOverlayPainter overlay(painter);
    if (m_pPhoto->IsZoriPanorama())
      DrawPanoramaAttributes(overlay, source);
    else
      DrawMagnifierAttributes(overlay, *m_pPhoto, m, m_bDrawEpipolarLines, image.height(), m_Position);
    // Collecting ends before the snap symbol is drawn, so the symbol does not offer itself as a
    // point.
    snap.SetCollecting(false);
    if (snap.IsValid()) {
      const VxPoint& p = snap.GetSnapPoint();
      // A snap point outside the shown region is discarded, so nobody snaps to a point the window
      // does not show.
      if (source.contains(QPoint(int(std::floor(p.X)), int(std::floor(image.height() - p.Y))))) {
        VxDrawItemSymbol symbol(p.GetId(), p.X, p.Y, SnapStyle());
        symbol.Draw(overlay, m);
      } else {
        snap.SetInvalid();
      }
    }
  }
  snap.SetCollecting(false);

  // The cross hair.
  const int crossType = m_bNoCrossOnce ? VxCrossHairShape::kNone : m_nCrossHair;
  // Used up by this paint. The early returns above leave the flag set, so it waits for a paint
  // that really shows the picture.
  m_bNoCrossOnce = false;
  // Any fraction counts as a half-pixel position, so 12.5 sets the flag and 12.0 does not.
  const bool halfX = m_Position.x() != std::floor(m_Position.x());
  const bool halfY = m_Position.y() != std::floor(m_Position.y());
  const VxCrossHairShape cross =
      VxCrossHairShape::Make(crossType, m_nZoom, position - source.topLeft(), halfX, halfY, size());
  QPen pen(CrossColour(), cross.penWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setStyle(cross.pen == VxCrossPen::Solid     ? Qt::SolidLine
               : cross.pen == VxCrossPen::DashDot ? Qt::DashDotLine
                                                  : Qt::DashLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const QLine& line : cross.lines) painter.drawLine(EndPixelFree(line));
  for (int r : cross.radii) painter.drawEllipse(cross.centre, r, r);

  // The number of the next measurement.
  if (VxMeasure::GetInstance()) {
    const unsigned int next = NextNumber();
    m_nShownNumber = next;
    if (next != 0) {
      QString text = QString::number(next);
      if (snap.IsEnabled()) text += " " + LoadResString(1313);
      painter.setBackgroundMode(Qt::OpaqueMode);
      painter.setBackground(Qt::black);
      painter.setPen(Qt::white);
      const QFontMetrics metrics(painter.font());
      // drawText takes the baseline, so the ascent is added to put the top of the text 5 pixels
      // below the edge.
      painter.drawText(QPoint(5, 5 + metrics.ascent()), text);
    }
  }
}
