/*
 * Keeps a window's frame rectangle and its minimized or maximized state in the registry and
 * applies them again. Construction loads the record and pulls the rectangle back onto a present
 * screen; the setters then do nothing unless a valid rectangle was loaded or set by a move. A
 * window can be placed directly, or the values can be written into creation data before it exists.
 * Rectangles are frames in global coordinates, so they are converted for child windows and for the
 * client size that Qt expects.
 */
#include "mfcutil/window/CWinPosSize.h"

#include "platform/registry/CRegistry.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kPositionsKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Window Positions";
// The number of pixels of a window that must stay within the screen's edges.
constexpr int kMargin = 45;

// Squared distance from a point to the nearest point of a rectangle, 0 inside it. Squares are
// enough for comparing: a point 3 to the side and 4 below gives 25.
long long Distance2(const QRect& r, const QPoint& p) {
  const long long dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
  const long long dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
  return dx * dx + dy * dy;
}

std::vector<QRect> ApplicationScreens() {
  std::vector<QRect> screens;
  // Without an application the list stays empty, and VxWpsCheckRect then returns its rectangle
  // unchanged.
  if (QGuiApplication::instance() != nullptr)
    for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
  return screens;
}

// The window's frame in global coordinates.
QRect FrameOf(const QWidget* window) {
  if (window->isWindow()) return window->frameGeometry();
  // A child widget has no window frame, so its own area stands for it.
  return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

// What the frame adds to the client area: a frame of 816 × 639 around 800 × 600 gives 16 × 39.
QSize FrameMargins(const QWidget* window) {
  return window->isWindow() ? window->frameGeometry().size() - window->geometry().size() : QSize(0, 0);
}

// Gives the window the frame size once it is shown: before that the window
// system has not told the size of the frame around the client area.
class FrameSizeFixer : public QObject {
 public:
  // The window is the parent, so the fixer goes with it if the window is never shown.
  FrameSizeFixer(QWidget* window, QSize frame) : QObject(window), m_pWindow(window), m_Frame(frame) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_pWindow && event->type() == QEvent::Show) {
      // Works for the first show only; later shows leave the user's size alone.
      m_pWindow->removeEventFilter(this);
      QPointer<QWidget> window = m_pWindow;
      // Copied because deleteLater() may remove this object before the timer function runs.
      const QSize frame = m_Frame;
      // Waits for the show event to be finished, when the frame's size can be known. With the
      // window as context, the call is dropped if the window is destroyed first.
      QTimer::singleShot(0, window, [window, frame] {
        if (window && window->frameGeometry().size() != frame) window->resize(frame - FrameMargins(window));
      });
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* m_pWindow;
  QSize m_Frame;
};

void PlaceFrame(QWidget* window, const QRect& frame, bool withSize) {
  if (window->isWindow()) {
    window->move(frame.topLeft());  // a window's position is its frame's
  } else {
    // A child's position counts from its parent, so the global point is converted.
    window->move(window->parentWidget()->mapFromGlobal(frame.topLeft()));
  }
  if (!withSize) return;
  // resize() sets the client area, hence the subtraction of the frame.
  window->resize(frame.size() - FrameMargins(window));
  if (window->isWindow() && !window->isVisible()) new FrameSizeFixer(window, frame.size());
}

}  // namespace

QRect VxWpsCheckRect(const QRect& frame, const std::vector<QRect>& screens) {
  if (screens.empty()) return frame;
  const QPoint centre = frame.center();
  // Takes the first screen that holds the centre, else the nearest one, for instance when a
  // monitor has been removed.
  const QRect* screen = nullptr;
  for (const QRect& s : screens)
    if (s.contains(centre)) {
      screen = &s;
      break;
    }
  if (screen == nullptr) {
    screen = &screens.front();
    for (const QRect& s : screens)
      if (Distance2(s, centre) < Distance2(*screen, centre)) screen = &s;
  }
  const int sx = screen->x(), sy = screen->y(), w = frame.width(), h = frame.height();
  int left = frame.x(), top = frame.y();
  // Shifts the frame just far enough to leave the margin visible, without changing its size. On a
  // screen from 0 to 1920, a frame 400 wide at −390 moves to −355, and one at 1900 moves to 1875.
  if (left < sx && left + w < sx + kMargin) left = sx + kMargin - w;
  if (left > sx + screen->width() - kMargin) left = sx + screen->width() - kMargin;
  if (top < sy && top + h < sy + kMargin) top = sy + kMargin - h;
  if (top > sy + screen->height() - kMargin) top = sy + screen->height() - kMargin;
  return QRect(left, top, w, h);
}

CWinPosSize::CWinPosSize(QWidget* window, const char* keyName)
    : m_pWindow(window), m_KeyName(keyName != nullptr ? QString::fromUtf8(keyName) : QString()) {
  WpsRestoreInfo();
}

// The default rectangle stays in force when no record is found, and fills in for numbers that a
// record lacks.
CWinPosSize::CWinPosSize(const QRect& defaultRect, const char* keyName)
    : m_KeyName(keyName != nullptr ? QString::fromUtf8(keyName) : QString()), m_Rect(defaultRect) {
  WpsRestoreInfo();
}

void CWinPosSize::WpsRestoreInfo() {
  std::string text;
  if (m_KeyName.isEmpty() || !CRegistry().LoadKey(kPositionsKey, m_KeyName.toStdString(), text) || text.empty()) return;
  // Filled with the present values first, so a record with fewer than six numbers changes only
  // those it has.
  int v[6] = {m_Rect.x(), m_Rect.y(), m_Rect.x() + m_Rect.width(), m_Rect.y() + m_Rect.height(), m_bIconic, m_bZoomed};
  std::sscanf(text.c_str(), "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  // The record holds left, top, right and bottom, the last two as position plus size: "100 50 500
  // 350 0 0" gives 400 × 300 at (100, 50).
  m_Rect = QRect(v[0], v[1], v[2] - v[0], v[3] - v[1]);
  m_bIconic = v[4];
  m_bZoomed = v[5];
  m_bValid = 1;
  // The screens may have changed since the record was saved.
  WpsCheckInfo();
}

void CWinPosSize::WpsSaveInfo() {
  // Takes the live values when there is a window; otherwise the stored ones are written.
  if (m_pWindow != nullptr) {
    m_Rect = FrameOf(m_pWindow);
    m_bIconic = m_pWindow->isMinimized() ? 1 : 0;
    m_bZoomed = m_pWindow->isMaximized() ? 1 : 0;
  }
  if (m_KeyName.isEmpty()) return;
  // Six numbers of up to 11 characters, five spaces and the end mark need 72.
  char record[96];
  std::snprintf(record, sizeof record, "%d %d %d %d %d %d", m_Rect.x(), m_Rect.y(), m_Rect.x() + m_Rect.width(),
                m_Rect.y() + m_Rect.height(), m_bIconic, m_bZoomed);
  CRegistry().SaveKey(kPositionsKey, m_KeyName.toStdString(), record);
}

void CWinPosSize::WpsSetPosSize() {
  if (m_bValid && m_pWindow != nullptr) PlaceFrame(m_pWindow, m_Rect, true);
}

void CWinPosSize::WpsSetPosition() {
  if (m_bValid && m_pWindow != nullptr) PlaceFrame(m_pWindow, m_Rect, false);
}

void CWinPosSize::WpsSetMinMax() {
  if (!m_bValid || m_pWindow == nullptr) return;
  // Minimized wins when both flags are set. The other state bits of the window are kept.
  if (m_bIconic)
    m_pWindow->setWindowState(m_pWindow->windowState() | Qt::WindowMinimized);
  else if (m_bZoomed)
    m_pWindow->setWindowState(m_pWindow->windowState() | Qt::WindowMaximized);
}

void CWinPosSize::WpsPreCreateMinMax(VxWindowCreateInfo& info) const {
  if (!m_bValid) return;
  if (m_bIconic)
    info.states |= Qt::WindowMinimized;
  else if (m_bZoomed)
    info.states |= Qt::WindowMaximized;
}

void CWinPosSize::WpsPreCreateSetPosSize(VxWindowCreateInfo& info, int compensate) const {
  if (!m_bValid) return;
  WpsPreCreateSetPos(info, compensate);
  // A record whose right edge lies left of its left edge gives a negative width; the creation size
  // is made positive.
  info.cx = std::abs(m_Rect.width());
  info.cy = std::abs(m_Rect.height());
}

void CWinPosSize::WpsPreCreateSetPos(VxWindowCreateInfo& info, int compensate) const {
  if (!m_bValid) return;
  info.x = m_Rect.x();
  info.y = m_Rect.y();
  if (compensate) WpsCompensate(info.x, info.y);
}

void CWinPosSize::WpsMove(int x, int y, int compensate) {
  if (m_pWindow == nullptr) return;
  // Starts from the present frame, so the move keeps the size, and the rectangle counts as valid
  // from here on.
  m_Rect = FrameOf(m_pWindow);
  m_bValid = 1;
  m_Rect.moveTo(x, y);
  if (compensate) {
    // WpsCompensate changes its arguments, so it works on copies.
    int cx = x, cy = y;
    WpsCompensate(cx, cy);
    m_Rect.moveTo(cx, cy);
  }
  WpsCheckInfo();
  if (compensate)
    m_pWindow->move(m_Rect.topLeft());  // already relative to the main window
  else
    PlaceFrame(m_pWindow, m_Rect, false);
}

void CWinPosSize::WpsCompensate(int& x, int& y) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) return;
  // Prefers the active window if it is a main window, else takes the first visible main window;
  // without either, the point stays as it is.
  QWidget* main = qobject_cast<QMainWindow*>(QApplication::activeWindow());
  for (QWidget* w : QApplication::topLevelWidgets())
    if (main == nullptr && w->isVisible() && qobject_cast<QMainWindow*>(w) != nullptr) main = w;
  if (main == nullptr) return;
  const QPoint client = main->mapToGlobal(QPoint(0, 0));
  // Makes the point relative to the main window's client area, not below 0: with the client at
  // (200, 100), the point (250, 80) becomes (50, 0).
  x = std::max(0, x - client.x());
  y = std::max(0, y - client.y());
}

void CWinPosSize::WpsCheckInfo() { m_Rect = VxWpsCheckRect(m_Rect, ApplicationScreens()); }
