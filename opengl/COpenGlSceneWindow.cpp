/*
 * Feeds Qt's mouse, wheel and key events to the scene's handlers and decides when a frame may stay
 * simplified. Drags, wheel steps and navigation keys call NoteNavigation, which marks the next
 * frame as a navigation frame and restarts the settle timer. Once the timer fires or a button is
 * released, EndNavigation redraws in full if a full render was requested meanwhile. The clipboard
 * copy uses a frame grabbed from the same window.
 */
#include "opengl/COpenGlSceneWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>

#include "mfcutil/helpers/CClipboard.h"

namespace {

bool IsCopyKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_C && event.modifiers().testFlag(Qt::ControlModifier);
}

}  // namespace

COpenGlSceneWindow::COpenGlSceneWindow(QWidget* parent, Qt::WindowFlags flags) : COpenGlWidget(parent, flags) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt would send move events only while a button is held, and the scene would
  // not see plain hovering.
  setMouseTracking(true);
  m_Settle.setSingleShot(true);
  m_Settle.setInterval(kSettleMs);
  QObject::connect(&m_Settle, &QTimer::timeout, this, [this] { EndNavigation(); });
}

COpenGlSceneWindow::~COpenGlSceneWindow() = default;

void COpenGlSceneWindow::NoteNavigation() {
  m_bNavigationFrame = true;
  // Starting a running timer restarts it, so it fires only kSettleMs after the last navigation
  // input.
  m_Settle.start();
}

void COpenGlSceneWindow::EndNavigation() {
  m_bNavigationFrame = false;
  // Needed when a button release gets here before the timer does; a later timeout would only
  // repeat the work.
  m_Settle.stop();
  if (m_FullRenderRequest != 0) {
    // The request is cleared before the redraw, so OnCanvasPaint does not prepare the same full
    // render a second time.
    m_FullRenderRequest = 0;
    GlPrepareFullRender();
    GlRedraw();
  }
}

void COpenGlSceneWindow::OnCanvasPaint() {
  // Only a frame drawn for navigation keeps what earlier frames thinned.
  if (!m_bNavigationFrame && m_FullRenderRequest != 0) {
    m_FullRenderRequest = 0;
    GlPrepareFullRender();
  }
  // The mark holds for one frame; the next one counts as navigation only if new input sets it
  // again.
  m_bNavigationFrame = false;
  COpenGlWidget::OnCanvasPaint();
}

QImage COpenGlSceneWindow::GlFrameImage() {
  // A copy or a print is drawn anew, with every point.
  m_bNavigationFrame = false;
  QImage frame = GlGrabFramebuffer();
  if (frame.isNull()) return frame;
  // The clear colour has alpha 0: the colours are taken as they are and
  // made opaque, never un-premultiplied (which would turn them black).
  frame = frame.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  for (int y = 0; y < frame.height(); ++y) {
    uchar* line = frame.scanLine(y);
    // In this format a pixel is the four bytes R, G, B, A, so the alpha of pixel x is at 4 * x +
    // 3.
    for (int x = 0; x < frame.width(); ++x) line[4 * x + 3] = 0xFF;
  }
  // With alpha 255 premultiplied and plain colours are the same bytes, so relabelling the format
  // is enough and no pixel is recalculated.
  frame.reinterpretAsFormat(QImage::Format_RGBA8888);
  return frame.convertToFormat(QImage::Format_RGB32);
}

int COpenGlSceneWindow::GlCopyToClipboard() { return CClipboard::SetBitmap(GlFrameImage()); }

void COpenGlSceneWindow::OnLeftButtonDown(unsigned int flags, const QPoint& point) {
  GlOnMouseLButtonDown(flags, point);
}

void COpenGlSceneWindow::OnLeftButtonUp(unsigned int flags, const QPoint& point) { GlOnMouseLButtonUp(flags, point); }

bool COpenGlSceneWindow::IsNavigationKey(const QKeyEvent& event) {
  // Must come before the modifier test, which would turn away Ctrl+C because of its Ctrl.
  if (IsCopyKey(event)) return true;
  // Frame shortcuts with Ctrl or Alt (print, save) stay the frame's.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (GlKeyParamOf(event).m_nChar) {
    case 27:
    case 33:
    case 34:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 45:
    case 46:
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case 'P':
    case 'T':
    case 112:
    case 116:
    case 107:
    case 109: return true;
    default: return false;
  }
}

void COpenGlSceneWindow::mousePressEvent(QMouseEvent* event) {
  // The modifiers are stored before any handler runs, in this and the other event methods.
  GlSetEventModifiers(event->modifiers());
  const unsigned int flags = GlMouseFlags(event->buttons(), event->modifiers());
  const QPoint point = GlDevicePos(event->position());
  switch (event->button()) {
    case Qt::LeftButton: OnLeftButtonDown(flags, point); break;
    case Qt::MiddleButton: GlOnMouseMButtonDown(flags, point); break;
    case Qt::RightButton: GlOnMouseRButtonDown(flags, point); break;
    default: break;
  }
  event->accept();
}

void COpenGlSceneWindow::mouseReleaseEvent(QMouseEvent* event) {
  GlSetEventModifiers(event->modifiers());
  const unsigned int flags = GlMouseFlags(event->buttons(), event->modifiers());
  const QPoint point = GlDevicePos(event->position());
  switch (event->button()) {
    case Qt::LeftButton: OnLeftButtonUp(flags, point); break;
    case Qt::MiddleButton: GlOnMouseMButtonUp(flags, point); break;
    case Qt::RightButton: GlOnMouseRButtonUp(flags, point); break;
    default: break;
  }
  // A released button ends a drag (another button still held starts the
  // next one with its first move).
  EndNavigation();
  event->accept();
}

void COpenGlSceneWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double click is no new press: a pick would
  // undo the first one.
  GlSetEventModifiers(event->modifiers());
  // A double click with another button is accepted without any action, though its release still
  // reaches mouseReleaseEvent.
  if (event->button() == Qt::MiddleButton) Gl_ZoomAll(1, 1);
  event->accept();
}

void COpenGlSceneWindow::mouseMoveEvent(QMouseEvent* event) {
  GlSetEventModifiers(event->modifiers());
  // Only a move with a button held is navigation; hovering leaves the full picture alone. The mark
  // is set before the handler, so a redraw it causes already counts as a navigation frame.
  if (event->buttons() != Qt::NoButton) NoteNavigation();
  GlOnMouseMove(GlMouseFlags(event->buttons(), event->modifiers()), GlDevicePos(event->position()));
  event->accept();
}

void COpenGlSceneWindow::wheelEvent(QWheelEvent* event) {
  GlSetEventModifiers(event->modifiers());
  const unsigned int flags = GlMouseFlags(event->buttons(), event->modifiers());
  const QPoint point = GlDevicePos(event->position());
  // Three deltas of 50 give 0, 0 and then 1 step; a single delta of 240 gives 2 and so two handler
  // calls of 120 each.
  const int steps = m_WheelSteps.Add(event->angleDelta().y());
  if (steps != 0) NoteNavigation();
  // For 0 steps this is negative but unused, as the loop below does not run.
  const short delta = steps > 0 ? CGlWheelSteps::kStep : -CGlWheelSteps::kStep;
  for (int i = 0; i < std::abs(steps); ++i) GlOnMouseWheel(flags, delta, point);
  event->accept();
}

void COpenGlSceneWindow::keyPressEvent(QKeyEvent* event) {
  GlSetEventModifiers(event->modifiers());
  // The copy key is dealt with here and does not reach the scene's key handler or start
  // navigation, although IsNavigationKey accepts it.
  if (IsCopyKey(*event)) {
    GlCopyToClipboard();
  } else {
    const CGlKeyParam key = GlKeyParamOf(*event);
    if (IsNavigationKey(*event)) NoteNavigation();
    GlOnKeyDown(key.m_nChar, key.m_nRepCnt, key.m_nFlags);
  }
  event->accept();
}
