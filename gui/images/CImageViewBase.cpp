/*
 * Draws an image in a scrollable viewport at zoom levels that step by powers of two, and turns
 * mouse, wheel and keys into magnifier, zoom and scroll actions. The zoom level, the prepared
 * display and the scroll ranges belong together: a change of level is followed by rebuilding the
 * other two, and painting relies on them. Resizes are answered by a delayed fit of the MDI frame
 * through a single-shot timer. All views share one magnifier, made in OnInitialUpdate and closed
 * with the application. Derived views supply the image, photo, stored scale and overlays.
 */
#include "gui/images/CImageViewBase.h"

#include "gui/common/VxMirrorPhoto.h"
#include "gui/images/CMagnifier.h"
#include "gui/images/VxCommandFacade.h"
#include "gui/images/VxImagePopupMenu.h"
#include "gui/images/VxImageZoom.h"
#include "gui/images/processing/CDlgImageProcessing.h"
#include "imaging/VexaGmImage.h"
#include "mfcutil/helpers/CClipboard.h"
#include "mfcutil/window/CVirtualKey.h"

#include "core/model/VxPhoto.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>

#include <array>
#include <memory>

namespace {

// The one magnifier of the process. It is null before the first view's OnInitialUpdate and after
// CloseMagnifier, so callers test GetMagnifier's result.
std::unique_ptr<CMagnifier>& Magnifier() {
  static std::unique_ptr<CMagnifier> magnifier;
  return magnifier;
}

// The magnifier's windows must go while the application is whole: the
// static window writes its place into the registry, and a widget outliving
// the application would be destroyed among the process's static objects.
// The end of the event loop is the regular time; the application object's
// destruction catches a program that never ran one.
void CloseMagnifierWithTheApplication() {
  // Both hooks may fire; the second finds an empty pointer, and resetting that does nothing.
  static bool registered = false;
  if (registered) return;
  registered = true;
  if (QCoreApplication* app = QCoreApplication::instance())
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { CImageViewBase::CloseMagnifier(); });
  qAddPostRoutine([] { CImageViewBase::CloseMagnifier(); });
}

// The last client point any view saw, to drop repeated moves.
QPoint g_LastMouse(-1, -1);

constexpr unsigned kTrackRightButton = 0x0002;  // TPM_RIGHTBUTTON

struct ZoomCommand {
  int id;
  int level;
};
// A level is the exponent of the scale, 2 to the power of level. The low names are rounded: level
// -3 shows 1/8, or 12.5 percent, for kZoom10, and level -6 shows 1/64, about 1.6 percent, for
// kZoom1.
constexpr std::array<ZoomCommand, 9> kZoomCommands{{{CImageViewBase::kZoom400, 2},
                                                    {CImageViewBase::kZoom200, 1},
                                                    {CImageViewBase::kZoom100, 0},
                                                    {CImageViewBase::kZoom50, -1},
                                                    {CImageViewBase::kZoom25, -2},
                                                    {CImageViewBase::kZoom10, -3},
                                                    {CImageViewBase::kZoom5, -4},
                                                    {CImageViewBase::kZoom2, -5},
                                                    {CImageViewBase::kZoom1, -6}}};

const ZoomCommand* FindZoomCommand(int id) {
  for (const ZoomCommand& command : kZoomCommands)
    if (command.id == id) return &command;
  return nullptr;
}

// The view's cursor: a cross drawn from the library's own picture.
const QCursor& ViewCursor() {
  static const QCursor cursor = [] {
    QSvgRenderer picture(QStringLiteral(":/vexa/gui/images/view-cross.svg"));
    if (!picture.isValid()) return QCursor(Qt::CrossCursor);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    picture.render(&painter);
    // The painter has to let go of the pixmap before the cursor takes it. The hot spot 16, 16 is
    // the middle of the 32-pixel picture.
    painter.end();
    return QCursor(pixmap, 16, 16);
  }();
  return cursor;
}

}  // namespace

CImageViewBase::CImageViewBase(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Moves must arrive with no button pressed too, for the magnifier to follow the pointer.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // Qt no longer clears the viewport, so paintEvent has to cover the dirty area itself: background
  // outside the image, display inside.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(ViewCursor());
  m_ResizeTimer.setSingleShot(true);
  m_ResizeTimer.setInterval(kResizeDelayMs);
  connect(&m_ResizeTimer, &QTimer::timeout, this, &CImageViewBase::OnResizeTimer);
  connect(horizontalScrollBar(), &QScrollBar::sliderMoved, this,
          [this](int position) { OnThumbTrack(Qt::Horizontal, position); });
  connect(verticalScrollBar(), &QScrollBar::sliderMoved, this,
          [this](int position) { OnThumbTrack(Qt::Vertical, position); });
}

CImageViewBase::~CImageViewBase() {
  if (CMagnifier* magnifier = GetMagnifier()) magnifier->ViewWillBeDeleted(this);
  if (m_pImageProcessing) m_pImageProcessing->close();
}

VexaGmImage* CImageViewBase::GetImage(bool) { return nullptr; }
double CImageViewBase::GetScreenScale() { return 100.0; }
VxPhoto* CImageViewBase::GetPhoto() const { return nullptr; }

// These platforms do not let a program place the pointer, so SetCursorPosition does nothing there.
bool CImageViewBase::CanMovePointer() {
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal" && platform != "wayland";
}

CMagnifier* CImageViewBase::GetMagnifier() { return Magnifier().get(); }

void CImageViewBase::CloseMagnifier() { Magnifier().reset(); }

void CImageViewBase::MagnifierPhotoWillBeDeleted(VxPhoto* photo) {
  if (CMagnifier* magnifier = GetMagnifier()) magnifier->NotifyPhotoOrImageWillBeDeleted(photo);
}

QColor CImageViewBase::BackgroundColour() { return QColor(109, 109, 109); }

// An empty size stands for "no image"; callers test isEmpty. The image is loaded if need be.
QSize CImageViewBase::ImageSize() {
  VexaGmImage* image = GetImage(true);
  if (!image || !image->isValid()) return {};
  return {image->Width(), image->Height()};
}

void CImageViewBase::OnInitialUpdate() {
  if (VexaGmImage* image = GetImage(true); image && image->isValid()) {
    m_nZoomLevel = VxImageZoom::ZoomLevelFromScreenScale(GetScreenScale());
    // Only a photo without its own stored scale may have its opening level adjusted in
    // FitFrameToImage.
    m_bOpeningZoom = !HasOwnScreenScale();
    CreateDiB();
    SetScrollSizes();
    // A hidden frame has no final viewport size yet; showEvent then does the fit.
    if (QWidget* frame = Frame(); frame && frame->isVisible())
      FitFrameToImage();
    else
      m_bFitOnShow = true;
  } else {
    SetScrollSizes();
  }
  if (!Magnifier()) {
    Magnifier() = std::make_unique<CMagnifier>();
    CloseMagnifierWithTheApplication();
  }
}

void CImageViewBase::FitFrameToImage() {
  QWidget* frame = Frame();
  if (!frame || !frame->parentWidget()) return;
  const QRect area = frame->parentWidget()->rect();
  const QRect place = frame->geometry();
  // The frame first takes the room from its corner to the area's far edges, less a margin: in an
  // area 1000 wide with the frame at 100, right() is 999 and the width becomes 999 - 116 = 883. At
  // least 32 remain, even for a frame placed beyond the edge.
  frame->resize(std::max(area.right() - (place.left() + 16), 32), std::max(area.bottom() - (place.top() + 32), 32));
  if (m_bOpeningZoom) {
    // A small image (a small orthophoto at the initial zoom) would open in a
    // window of a few pixels.
    m_bOpeningZoom = false;
    // Done after the resize above, because the level is judged against the viewport's new size;
    // the flag makes it happen once.
    const int level = VxImageZoom::OpeningLevel(ImageSize(), m_nZoomLevel, viewport()->size());
    if (level != m_nZoomLevel) {
      m_nZoomLevel = level;
      CreateDiB();
      SetScrollSizes();
    }
  }
  const QSize zoomed = VxImageZoom::ZoomedSize(ImageSize(), m_nZoomLevel);
  // An image smaller than the frame pulls it in to image plus borders; otherwise the frame may
  // only shrink, so it does not outgrow the room it was given.
  const bool fits = zoomed.width() < frame->width() && zoomed.height() < frame->height();
  ResizeParentToFit(!fits);
}

void CImageViewBase::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  if (!m_bFitOnShow) return;
  m_bFitOnShow = false;
  FitFrameToImage();
}

void CImageViewBase::SetZoomFactor(int level) {
  m_nZoomLevel = std::clamp(level, VxImageZoom::kMinLevel, VxImageZoom::kMaxLevel);
  CreateDispImage(true);
}

bool CImageViewBase::CreateDiB() {
  VexaGmImage* image = GetImage(true);
  // A null image is handed over too, so the display does not keep pointing at one that is gone.
  if (image != m_Display.Image()) m_Display.SetImage(image);
  if (!image || !image->isValid()) return false;
  return m_Display.Prepare(m_nZoomLevel);
}

void CImageViewBase::CreateDispImage(bool redraw) {
  SetScrollSizes();
  if (QWidget* frame = Frame(); frame && !frame->isMaximized()) ResizeParentToFit(true);
  // Read after the frame was fitted, since that changes the viewport the centring is computed for.
  const QSize window = viewport()->size();
  CreateDiB();
  const QSize image = ImageSize();
  if (!image.isEmpty()) {
    const int displayWidth = VxImageZoom::ZoomedSize(image, m_nZoomLevel).width();
    // Centres on the magnifier position noted when the context menu opened; without a result the
    // scroll position stays.
    if (auto scroll = VxImageZoom::ZoomCentreScroll(m_ZoomCentre, displayWidth, image.width(), window))
      ScrollTo(*scroll);
  }
  if (redraw) viewport()->update();
}

void CImageViewBase::RegenerateDisplay() {
  // Marks the prepared picture as outdated although image and level are the same, as after
  // mirroring.
  m_Display.Invalidate();
  CreateDispImage(true);
}

void CImageViewBase::SetScrollSizes() {
  const QSize image = ImageSize();
  const VxViewScrollSizes sizes =
      VxViewScrollSizes::Of(image.isEmpty() ? std::nullopt : std::optional(image), viewport()->size(), m_nZoomLevel);
  // A total width of 1600 in a viewport of 600 gives the range 0 to 1000; an image that fits gives
  // 0 and cannot be scrolled.
  horizontalScrollBar()->setRange(0, std::max(0, sizes.total.width() - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, sizes.total.height() - viewport()->height()));
  horizontalScrollBar()->setSingleStep(sizes.line.width());
  verticalScrollBar()->setSingleStep(sizes.line.height());
  horizontalScrollBar()->setPageStep(sizes.page.width());
  verticalScrollBar()->setPageStep(sizes.page.height());
}

// Null when the view does not sit in an MDI child window; frame handling is then skipped.
QWidget* CImageViewBase::Frame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void CImageViewBase::ResizeParentToFit(bool shrinkOnly) {
  QWidget* frame = Frame();
  const QSize image = ImageSize();
  if (!frame || image.isEmpty()) return;
  const QSize zoomed = VxImageZoom::ZoomedSize(image, m_nZoomLevel);
  // Title bar, borders and scroll bars. With a frame of 420 x 350, a viewport of 400 x 300 and a
  // zoomed image of 300 x 200, extra is 20 x 50 and the frame becomes 320 x 250. An image of 800 x
  // 600 would want 820 x 650, which shrinkOnly cuts back to 420 x 350.
  const QSize extra = frame->size() - viewport()->size();
  QSize wanted = zoomed + extra;
  if (shrinkOnly) wanted = wanted.boundedTo(frame->size());
  if (wanted != frame->size()) frame->resize(wanted);
  SetScrollSizes();
}

void CImageViewBase::SetFrameSize(bool shrinkOnly) {
  if (!isVisible()) return;
  VexaGmImage* image = GetImage(false);
  if (!image || !image->isValid()) return;
  const QSize zoomed = VxImageZoom::ZoomedSize({image->Width(), image->Height()}, m_nZoomLevel);
  // An image that covers the viewport both ways leaves no margin to cut off.
  if (shrinkOnly && zoomed.width() >= viewport()->width() && zoomed.height() >= viewport()->height()) return;
  SetScrollSizes();
  ResizeParentToFit(shrinkOnly);
}

// Each start begins the delay anew, so a drag of the frame's edge ends in one fit after the last
// resize.
void CImageViewBase::StartOnSizeTimer() { m_ResizeTimer.start(); }

void CImageViewBase::OnResizeTimer() { SetFrameSize(true); }

QPoint CImageViewBase::ScrollPosition() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void CImageViewBase::ScrollTo(QPoint position) {
  horizontalScrollBar()->setValue(position.x());
  verticalScrollBar()->setValue(position.y());
}

void CImageViewBase::OnThumbTrack(Qt::Orientation orientation, int position) {
  if (m_nZoomLevel <= 0) return;
  QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  bar->setValue(VxImageZoom::ThumbTrackPosition(position, m_nZoomLevel));
}

QPoint CImageViewBase::ImageToClient(QPoint p) const {
  return VxImageZoom::ImageToClient(p, ScrollPosition(), m_nZoomLevel);
}

QPoint CImageViewBase::ClientToImage(QPoint client) const {
  return VxImageZoom::ClientToImage(client, ScrollPosition(), m_nZoomLevel);
}

void CImageViewBase::SetCursorPosition(QPoint p) {
  if (!CanMovePointer()) return;
  QCursor::setPos(viewport()->mapToGlobal(ImageToClient(p)));
}

void CImageViewBase::DrawAsyncRubberband() { viewport()->update(); }

bool CImageViewBase::CopyToClipboard() { return CClipboard::SetAsBitmap(viewport()) != 0; }

// ---- painting

void CImageViewBase::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  const QPoint scroll = ScrollPosition();
  const QSize image = ImageSize();
  const QRect zoomed(-scroll, VxImageZoom::ZoomedSize(image, m_nZoomLevel));
  // The area outside the image only.
  const QRegion outside = QRegion(dirty) - QRegion(zoomed);
  for (const QRect& r : outside) painter.fillRect(r, BackgroundColour());
  if (image.isEmpty()) return;
  // In viewport coordinates; adding the scroll gives the place in the zoomed image, so client x =
  // 10 at scroll 40 is column 50.
  const QRect part = dirty.intersected(zoomed);
  // A display that cannot be built at this level drops one level per paint.
  if (!m_Display.Draw(painter, m_nZoomLevel, part.translated(scroll), part.topLeft()) &&
      m_nZoomLevel > VxImageZoom::kMinLevel) {
    // CreateDispImage asks for another paint, which tries the smaller level; at kMinLevel the step
    // down ends.
    --m_nZoomLevel;
    CreateDispImage(true);
    return;
  }
  DrawOverlays(painter);
}

void CImageViewBase::DrawOverlays(QPainter&) {}

void CImageViewBase::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  SetScrollSizes();
  if (QWidget* frame = Frame(); frame && frame->isMaximized()) {
    // Image frames do not stay maximised: restored and centred.
    frame->showNormal();
    if (QWidget* area = frame->parentWidget())
      frame->move((area->width() - frame->width()) / 2, (area->height() - frame->height()) / 2);
    // The restored size brings its own resize event, which starts the timer.
    return;
  }
  StartOnSizeTimer();
}

// Everything is redrawn, since the overlays are placed from the scroll position at each paint.
void CImageViewBase::scrollContentsBy(int, int) { viewport()->update(); }

// ---- mouse and keys

bool CImageViewBase::viewportEvent(QEvent* event) {
  // While the context menu is up the flag is off and the arrow stays.
  if (event->type() == QEvent::Enter && m_bCustomCursor) viewport()->setCursor(ViewCursor());
  return QAbstractScrollArea::viewportEvent(event);
}

bool CImageViewBase::event(QEvent* event) {
  // Every key typed into the view is the view's, never a shortcut's.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

void CImageViewBase::mousePressEvent(QMouseEvent* event) {
  const QPoint client = event->position().toPoint();
  const QPoint screen = event->globalPosition().toPoint();
  const QPoint image = ClientToImage(client);
  CMagnifier* magnifier = GetMagnifier();
  switch (event->button()) {
    case Qt::LeftButton:
      if (magnifier) magnifier->OnLButtonDown(this, GetImage(false), GetPhoto(), screen, image, event->modifiers());
      break;
    case Qt::MiddleButton: MiddlePress(client, event->modifiers()); break;
    case Qt::RightButton: ShowContextMenu(client); break;
    default: break;
  }
  event->accept();
}

void CImageViewBase::MiddlePress(QPoint client, Qt::KeyboardModifiers modifiers) {
  if (CMagnifier* magnifier = GetMagnifier())
    magnifier->OnMButtonDown(this, GetImage(false), GetPhoto(), viewport()->mapToGlobal(client), ClientToImage(client),
                             modifiers);
}

void CImageViewBase::ShowContextMenu(QPoint client) {
  if (QWidget* frame = Frame()) frame->activateWindow();
  m_bCustomCursor = false;
  viewport()->setCursor(Qt::ArrowCursor);
  CMagnifier* magnifier = GetMagnifier();
  // Taken before the menu opens, so that a zoom chosen there centres on the magnifier's last
  // position.
  if (magnifier) m_ZoomCentre = magnifier->LastPosition();
  if (VxImagePopupMenu* menu = VxGetImagePopupMenu()) {
    ImagePopupMenuInfo info;
    info.photo = GetPhoto();
    info.zoomPercent = VxImageZoom::ZoomPercentFromLevel(m_nZoomLevel);
    info.magnifierStatic = magnifier && magnifier->GetMode() == CMagnifier::kStatic;
    const QPoint screen = viewport()->mapToGlobal(client);
    menu->Show(info, screen.x(), screen.y(), this, kTrackRightButton);
  }
  m_bCustomCursor = true;
  viewport()->setCursor(ViewCursor());
}

void CImageViewBase::mouseMoveEvent(QMouseEvent* event) {
  const QPoint client = event->position().toPoint();
  if (client == g_LastMouse) return;
  g_LastMouse = client;
  if (CMagnifier* magnifier = GetMagnifier())
    magnifier->OnMouseMove(this, GetImage(false), GetPhoto(), event->globalPosition().toPoint(), ClientToImage(client),
                           event->modifiers());
  DrawAsyncRubberband();
}

void CImageViewBase::wheelEvent(QWheelEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool ctrl = modifiers & Qt::ControlModifier;
  // Some platforms turn a Shift turn into a sideways one.
  const QPoint delta = event->angleDelta();
  const int turn = delta.y() != 0 ? delta.y() : delta.x();
  switch (VxImageViewInput::Wheel(shift, ctrl)) {
    case VxImageViewInput::WheelAction::Magnifier:
      for (int vk : VxImageViewInput::WheelKeys(turn, shift, ctrl)) SendMagnifierKey(vk, modifiers);
      break;
    case VxImageViewInput::WheelAction::ZoomView:
      ZoomAbout(event->position().toPoint(), m_nZoomLevel + VxImageViewInput::WheelZoomStep(turn));
      break;
    case VxImageViewInput::WheelAction::Scroll:
      verticalScrollBar()->setValue(verticalScrollBar()->value() + VxImageViewInput::WheelScroll(delta.y()));
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() + VxImageViewInput::WheelScroll(delta.x()));
      break;
  }
  event->accept();
}

void CImageViewBase::ZoomAbout(QPoint client, int level) {
  level = std::clamp(level, VxImageZoom::kMinLevel, VxImageZoom::kMaxLevel);
  if (level == m_nZoomLevel) return;
  // Must be computed from the old level and scroll. Going from level 0 to 1 with scroll 100 and
  // the pointer at 50, the image point is 150, then 300 when doubled, so the scroll has to be 250
  // to keep it under the pointer.
  const QPoint scroll = VxImageZoom::ZoomAboutPointScroll(client, ScrollPosition(), m_nZoomLevel, level);
  m_nZoomLevel = level;
  if (QWidget* frame = Frame(); frame && !frame->isMaximized()) ResizeParentToFit(true);
  SetScrollSizes();
  CreateDiB();
  // The ranges for the new level have to be set first, because a scroll bar cuts a value to its
  // range.
  ScrollTo(scroll);
  // Stored as the photo's own scale, so the photo opens at this zoom next time.
  if (VxPhoto* photo = GetPhoto()) photo->SetScreenScale(VxImageZoom::ZoomPercentFromLevel(level));
  viewport()->update();
}

void CImageViewBase::keyPressEvent(QKeyEvent* event) {
  event->accept();
  // A key let in here has to reach Done at the end, so no case below may return early.
  if (!m_KeyFilter.Begin(event->isAutoRepeat())) return;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const int vk = VxVirtualKeyOf(event->key(), modifiers, event->nativeVirtualKey());
  switch (VxImageViewInput::Key(vk, modifiers & Qt::ControlModifier)) {
    case VxImageViewInput::KeyAction::MiddlePress:
      // A key event carries no position; the pointer's current place stands in for the click.
      MiddlePress(viewport()->mapFromGlobal(QCursor::pos()), modifiers);
      break;
    case VxImageViewInput::KeyAction::Copy: CopyToClipboard(); break;
    case VxImageViewInput::KeyAction::Magnifier:
      // Shift, Ctrl and Alt alone never measure or move.
      if (vk != 0 && (vk < 16 || vk > 18)) SendMagnifierKey(vk, modifiers);
      break;
  }
  DrawAsyncRubberband();
  m_KeyFilter.Done();
}

void CImageViewBase::SendMagnifierKey(int vk, Qt::KeyboardModifiers modifiers) {
  if (CMagnifier* magnifier = GetMagnifier()) magnifier->OnKeyDown(vk, 1, 0, modifiers);
}

// ---- commands

bool CImageViewBase::OnCommand(int id) {
  if (id == kCopy) {
    CopyToClipboard();
    return true;
  }
  if (const ZoomCommand* zoom = FindZoomCommand(id)) {
    SetZoomFactor(zoom->level);
    if (VxPhoto* photo = GetPhoto()) photo->SetScreenScale(VxImageZoom::ZoomPercentFromLevel(zoom->level));
    return true;
  }
  // The cases below answer true even when there is no magnifier, photo or facade: the command
  // belongs to the view and must not be passed on to the frame.
  CMagnifier* magnifier = GetMagnifier();
  switch (id) {
    case kMagnifierFloating:
      if (magnifier) magnifier->SetMagnfierMode(CMagnifier::kFloating);
      return true;
    case kMagnifierStatic:
      if (magnifier) magnifier->SetMagnfierMode(CMagnifier::kStatic);
      return true;
    case kImageProcessing:
      if (!IsImageProcessingOpen())
        if (VxPhoto* photo = GetPhoto()) m_pImageProcessing = CDlgImageProcessing::OpenFor(this, photo);
      return true;
    case kRotate:
      if (VxCommandFacade* facade = VxGetCommandFacade()) facade->ExecutePhotoRotate(GetPhoto());
      return true;
    case kMirrorVertical:
      // The prepared display still shows the old pixels; it is rebuilt only when the mirroring
      // returns true.
      if (VxMirrorPhoto(GetPhoto()).Vertical()) RegenerateDisplay();
      return true;
    case kMirrorHorizontal:
      if (VxMirrorPhoto(GetPhoto()).Horizontal()) RegenerateDisplay();
      return true;
    default: return false;
  }
}

bool CImageViewBase::IsImageProcessingOpen() const {
  // The dialog may have been opened from elsewhere, in which case m_pImageProcessing is null and
  // Find tells.
  return !m_pImageProcessing.isNull() || CDlgImageProcessing::Find(const_cast<CImageViewBase*>(this)) != nullptr;
}

bool CImageViewBase::IsCommandEnabled(int id) const {
  if (id == kImageProcessing) return !IsImageProcessingOpen();
  if (id == kRotate) {
    const VxCommandFacade* facade = VxGetCommandFacade();
    return facade && facade->CanExecutePhotoRotate();
  }
  return true;
}

bool CImageViewBase::IsCommandChecked(int id) const {
  // The levels in the table differ, so at most one zoom item is checked, also after the wheel
  // changed the level.
  if (const ZoomCommand* zoom = FindZoomCommand(id)) return zoom->level == m_nZoomLevel;
  const CMagnifier* magnifier = GetMagnifier();
  if (id == kMagnifierFloating) return magnifier && magnifier->GetMode() == CMagnifier::kFloating;
  if (id == kMagnifierStatic) return magnifier && magnifier->GetMode() == CMagnifier::kStatic;
  return false;
}
