/*
 * Puts the magnifier into two kinds of window: a frameless one that hovers over the measuring
 * position and one in a dock frame with title and buttons. Both are used in the order Create,
 * Start, Update for new positions, Stop. The floating window may take the view's mouse in Start
 * and gives it back in Stop, which Escape, Space, a disabled digitizer and its destructor also
 * reach. The static window is the content of its own frame, so showing, hiding and saving its
 * place go through that frame. In both, m_bSkip makes the next Update do without its usual work
 * after a move the window made itself.
 */
#include "gui/images/CMagnifyWindows.h"

#include "gui/common/CCaptionButton.h"
#include "gui/images/CImageViewBase.h"
#include "gui/images/VxCrossHair.h"
#include "gui/images/VxDigitizerSink.h"
#include "gui/images/VxMagnifierGeometry.h"
#include "gui/images/VxMagnifierSettings.h"
#include "gui/images/VxTargetScanDialog.h"
#include "imaging/VexaGmImage.h"
#include "mfcutil/resources/VxResourceModule.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// Names the frame and also the stored window place; Create and SaveRect must use the same key, or
// the saved place is not found again.
constexpr const char* kStaticWindowKey = "CStaticMagnifyWindow";

// Falls back step by step: a visible main window, the free area of the primary screen, then a
// fixed rectangle, so callers get a usable area in each case.
QRect MainWindowRect() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) return widget->frameGeometry();
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

// What the status bar says while the floating window holds the pointer.
const QString kFloatingHint = QStringLiteral("Esc beendet");

// The status bar of the main window that holds the view.
QStatusBar* StatusBarOf(QWidget* view) {
  // Direct children only, so a status bar deeper in the window, such as that of a nested main
  // window, is not taken by mistake.
  QWidget* top = view ? view->window() : nullptr;
  return top ? top->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The magnifier's title, string 766 of the language pack.
QString Title() {
  // An empty text from the language pack would leave the window without a title, hence the
  // built-in word.
  const QString title = LoadResString(766);
  return title.isEmpty() ? QStringLiteral("Lupe") : title;
}

}  // namespace

// ---- floating window

CFloatingMagnifyWindow::CFloatingMagnifyWindow(CImageViewBase* view)
    : CMagnifyPainter(view ? view->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(kSize, kSize);
}

// Gives the mouse back if the window goes during a measuring run; after an earlier Stop it does
// nothing.
CFloatingMagnifyWindow::~CFloatingMagnifyWindow() { Stop(); }

// Centres the window on the given screen point and brings it back to its starting size, whatever
// size the last run left.
void CFloatingMagnifyWindow::Create(CImageViewBase* view, VxPhoto* photo, QPoint screen) {
  m_pView = view;
  m_pPhoto = photo;
  resize(kSize, kSize);
  move(screen - QPoint(kSize / 2, kSize / 2));
}

void CFloatingMagnifyWindow::Start(VexaGmImage* image, VxPhoto* photo, QPoint, QPoint imagePoint) {
  // Stop returns at once unless this is set, so it comes before anything that Stop has to undo.
  m_bActive = true;
  m_pImage = image;
  m_pPhoto = photo;
  m_Position = imagePoint;
  // Connects to the digitizer's changes, so that Notify can end the run when the digitizer is
  // switched off.
  if (VxDigitizerSink* sink = VxGetDigitizerSink()) ChangeNotifyParent(sink->GetChangeNotifier());
  show();
  FitWindowToZoom();
  if (m_pView && CImageViewBase::CanMovePointer()) {
    m_pView->viewport()->setCursor(Qt::BlankCursor);
    m_pView->viewport()->grabMouse();
    // Records that the mouse was really taken, so Stop releases it and Step wraps it only in that
    // case.
    m_bHoldsPointer = true;
  }
  if (QStatusBar* bar = StatusBarOf(m_pView)) bar->showMessage(kFloatingHint);
  Update(image, photo, {}, imagePoint);
}

// The point passed in is not used: Start and Step set m_Position, with its fractions, before they
// call this.
void CFloatingMagnifyWindow::Update(VexaGmImage* image, VxPhoto* photo, QPoint, QPoint) {
  if (m_bSkip) {
    m_bSkip = false;
    return;
  }
  // Stopped first and restarted at the end, so the automatic measurement waits its full delay from
  // the latest move.
  StopAutoMeasure();
  m_pImage = image;
  m_pPhoto = photo;
  PlaceOverPosition();
  update();
  RestartAutoMeasure();
}

// Goes from image pixel to viewport to screen, as a top-level window is moved in screen
// coordinates, and then back by half the size to put the position in the middle.
void CFloatingMagnifyWindow::PlaceOverPosition() {
  if (!m_pView) return;
  const QPoint client = m_pView->ImageToClient(RoundedPosition());
  const QPoint screen = m_pView->viewport()->mapToGlobal(client);
  move(screen - QPoint(width() / 2, height() / 2));
}

// Moves by an offset and not to a pointer position, so the measuring position can travel further
// than the hidden pointer has room for.
void CFloatingMagnifyWindow::Step(QPointF offset) {
  m_Position += offset;
  Update(m_pImage, m_pPhoto, {}, RoundedPosition());
  if (!m_bHoldsPointer || !m_pView) return;
  // The hidden pointer wraps at the view's edges.
  const QRect clip(m_pView->viewport()->mapToGlobal(QPoint(0, 0)), m_pView->viewport()->size());
  if (const auto jump = VxMagnifierGeometry::WrapCursor(QCursor::pos(), clip)) {
    // Set before the pointer jumps, because the jump is no movement of the user; the next Update
    // then drops out and clears the flag.
    m_bSkip = true;
    QCursor::setPos(*jump);
  }
}

void CFloatingMagnifyWindow::Stop() {
  // Several paths lead here, among them Notify and the destructor, so a second call must change
  // nothing.
  if (!m_bActive) return;
  m_bActive = false;
  StopAutoMeasure();
  if (m_bHoldsPointer && m_pView) {
    m_pView->viewport()->releaseMouse();
    m_pView->viewport()->setCursor(Qt::CrossCursor);
  }
  // Cleared even if the view has gone in the meantime and there was nothing left to release.
  m_bHoldsPointer = false;
  // Clears the line just while it still shows this window's own hint, so a newer message from
  // elsewhere stays.
  if (QStatusBar* bar = StatusBarOf(m_pView); bar && bar->currentMessage() == kFloatingHint) bar->clearMessage();
  hide();
  if (m_pView) {
    m_pView->viewport()->update();
    m_pView->SetCursorPosition(RoundedPosition());
  }
}

// The event itself is not looked at; the digitizer's present state decides, and a missing
// digitizer counts as switched off.
void CFloatingMagnifyWindow::Notify(VxNotifyEvent*) {
  const VxDigitizerSink* sink = VxGetDigitizerSink();
  if (!sink || !sink->IsEnabled()) Stop();
}

// Escape and Space end the run only if neither the magnifier keys nor the arrows have claimed
// them.
void CFloatingMagnifyWindow::OnKey(int vk, Qt::KeyboardModifiers modifiers) {
  if (HandleKey(vk) || MoveByArrow(vk, modifiers)) return;
  if (vk == VxVk::kEscape || vk == VxVk::kSpace) Stop();
}

// The wheel is turned into the plus and minus keys, so it takes the same path as the keyboard. A
// purely sideways turn has a y of 0 and does nothing.
void CFloatingMagnifyWindow::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta < 0)
    OnKey(VxVk::kAdd, event->modifiers());
  else if (delta > 0)
    OnKey(VxVk::kSubtract, event->modifiers());
  event->accept();
}

// While another window of this application is active, activeWindow() is not null and the run goes
// on.
void CFloatingMagnifyWindow::focusOutEvent(QFocusEvent* event) {
  CMagnifyPainter::focusOutEvent(event);
  // Losing the focus to another application ends the measuring run.
  if (event->reason() == Qt::ActiveWindowFocusReason && !QApplication::activeWindow()) Stop();
}

// ---- static window

CStaticMagnifyWindow::CStaticMagnifyWindow() { m_nCrossHair = VxMagnifierSettings::Load().crossHair; }

// The frame is the parent of this widget and would delete it along with itself. Since m_pFrame is
// destroyed right after this body, the widget has to detach first, or it would be deleted twice.
// The place is saved while the frame still exists.
CStaticMagnifyWindow::~CStaticMagnifyWindow() {
  if (m_pFrame) {
    SaveRect();
    m_pFrame->removeEventFilter(this);
    setParent(nullptr);
  }
}

QWidget* CStaticMagnifyWindow::Window() { return m_pFrame ? static_cast<QWidget*>(m_pFrame.get()) : this; }

// Ids start at 1 and the array at 0, so id 3 is m_pButtons[2]; ids outside 1 to 3 give null.
CCaptionButton* CStaticMagnifyWindow::CaptionButton(int id) const {
  return id >= 1 && id <= 3 ? m_pButtons[id - 1] : nullptr;
}

void CStaticMagnifyWindow::Create(CImageViewBase* view, VxPhoto* photo, QPoint) {
  m_pView = view;
  m_pPhoto = photo;
  // The frame is built once; later calls just exchange view and photo and keep its place and
  // buttons.
  if (m_pFrame) return;
  m_pFrame = std::make_unique<QDockWidget>();
  m_pFrame->setObjectName(kStaticWindowKey);
  m_pFrame->setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  m_pFrame->setAttribute(Qt::WA_ShowWithoutActivating);
  m_pFrame->setFloating(true);
  m_pFrame->installEventFilter(this);

  // The title bar: caption and the three buttons, number 1 on the right.
  m_pCaption = new CCaptionBar;
  m_pCaption->SetTitle(Title());
  // The lens floats beside the image and keeps its buttons usable.
  m_pCaption->SetStayActive(true);
  m_pCaption->SetReceiver([this](unsigned int msg, VxWParam number, VxLParam) {
    if (msg == VxCaptionButtonMessage()) OnCaptionButton(static_cast<int>(number));
  });
  const char* icons[3] = {":/vexa/gui/images/magnifier-cross.svg", ":/vexa/gui/images/magnifier-epipolar.svg",
                          ":/vexa/gui/images/magnifier-contrast.svg"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new CCaptionButton;
    button->AttachFrame(m_pCaption);
    button->Register(i + 1, QIcon(icons[i]));
    m_pButtons[i] = button;
  }
  m_pButtons[1]->SetChecked(m_bDrawEpipolarLines);
  m_pButtons[2]->SetChecked(m_bAutoContrast);
  m_pFrame->setTitleBarWidget(m_pCaption);
  // This makes the frame the parent of this widget, which the destructor has to undo.
  m_pFrame->setWidget(this);

  const QRect main = MainWindowRect();
  // The first place is a square near the lower right corner: with main.right() 1919 it reaches
  // from 1623 to 1887, which is 265 pixels, as both ends count.
  const QRect first(QPoint(main.right() - 296, main.bottom() - 296), QPoint(main.right() - 32, main.bottom() - 32));
  CWinPosSize place(first, kStaticWindowKey);
  // The stored place replaces the default, and it is checked before use, so restoring has to come
  // before checking and both before setGeometry.
  place.WpsRestoreInfo();
  place.WpsCheckInfo();
  m_pFrame->setGeometry(place.GetRect());
  FitWindowToZoom();
  UpdateCaption();
}

void CStaticMagnifyWindow::Start(VexaGmImage* image, VxPhoto* photo, QPoint, QPoint) {
  m_pImage = image;
  m_pPhoto = photo;
  // No real pixel is at (-1, -1), so the first Update differs from it even at (0, 0). Image and
  // photo are already stored here, so without this mark Update could take the first point for
  // unchanged and return.
  m_Position = QPointF(-1, -1);
  if (m_pFrame) m_pFrame->show();
  FitWindowToZoom();
}

void CStaticMagnifyWindow::Update(VexaGmImage* image, VxPhoto* photo, QPoint, QPoint imagePoint) {
  UpdateCaption();
  if (m_bSkip) {
    m_bSkip = false;
    return;
  }
  // Compares whole pixels, so a position of 12.5 set by arrow keys survives a report of pixel 12.
  // Returning here also lets a running wait for the automatic measurement go on.
  if (imagePoint == RoundedPosition() && image == m_pImage && photo == m_pPhoto) return;
  StopAutoMeasure();
  m_pImage = image;
  m_pPhoto = photo;
  m_Position = imagePoint;
  update();
  UpdateCaption();
  RestartAutoMeasure();
}

// Hides the frame but keeps it for the next Create. View, photo and image are not owned, so they
// are let go here.
void CStaticMagnifyWindow::Stop() {
  SaveRect();
  StopAutoMeasure();
  if (m_pFrame) m_pFrame->hide();
  m_pView = nullptr;
  m_pPhoto = nullptr;
  m_pImage = nullptr;
}

void CStaticMagnifyWindow::OnKey(int vk, Qt::KeyboardModifiers modifiers) {
  if (HandleKey(vk)) {
    UpdateCaption();
    return;
  }
  if (MoveByArrow(vk, modifiers)) {
    // MoveByArrow has already set the position and told the view; the next Update is dropped so
    // that its whole-pixel point does not overwrite a fraction.
    m_bSkip = true;
    UpdateCaption();
  }
}

void CStaticMagnifyWindow::OnCaptionButton(int id) {
  switch (id) {
    case kCrossHairButton: {
      m_nCrossHair = VxCrossHairShape::Next(m_nCrossHair);
      // Loaded afresh before saving, so that the cross hair is the one value changed in the
      // settings. The other two buttons store nothing here.
      VxMagnifierSettings settings = VxMagnifierSettings::Load();
      settings.crossHair = m_nCrossHair;
      settings.SaveCrossHair();
      break;
    }
    case kEpipolarButton: m_bDrawEpipolarLines = !m_bDrawEpipolarLines; break;
    case kAutoContrastButton: m_bAutoContrast = !m_bAutoContrast; break;
    default: return;
  }
  // The cross-hair button steps, it does not stay down.
  if (m_pButtons[0]) m_pButtons[0]->SetChecked(false);
  // Set from the flags again, so a button shows the real state whatever the click did to it.
  if (m_pButtons[1]) m_pButtons[1]->SetChecked(m_bDrawEpipolarLines);
  if (m_pButtons[2]) m_pButtons[2]->SetChecked(m_bAutoContrast);
  Repaint();
}

// Shows a point at zoom 1, twice the size, and leaves out the cross hair for one paint so that it
// does not cover the point. p is taken as it is, in image pixels with y downwards, unlike in
// SetImagePosition.
void CStaticMagnifyWindow::ShowPoint(CImageViewBase* view, VxPhoto* photo, VexaGmImage* image, QPointF p) {
  m_pView = view;
  m_pPhoto = photo;
  m_pImage = image;
  m_Position = p;
  m_nZoom = 1;
  m_bNoCrossOnce = true;
  if (m_pFrame) m_pFrame->show();
  FitWindowToZoom();
  UpdateCaption();
  Repaint();
}

QString CStaticMagnifyWindow::Caption() const {
  return VxMagnifierGeometry::StaticCaption(Title(), m_nZoom, m_Position);
}

void CStaticMagnifyWindow::UpdateCaption() {
  if (!m_pFrame) return;
  const QString caption = Caption();
  // Runs with every Update, so the title is touched only when its text differs.
  if (m_pFrame->windowTitle() != caption) {
    m_pFrame->setWindowTitle(caption);
    if (m_pCaption) m_pCaption->SetTitle(caption);
  }
}

void CStaticMagnifyWindow::SaveRect() {
  if (!m_pFrame) return;
  CWinPosSize place(m_pFrame.get(), kStaticWindowKey);
  place.WpsSaveInfo();
}

void CStaticMagnifyWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  CMagnifyPainter::mouseDoubleClickEvent(event);
  // While that dialog is running, the automatic measurement scans for targets instead of looking
  // for a réseau cross.
  if (VxTargetScanDialog* dialog = VxGetTargetScanDialog()) dialog->Dlg();
}

// Closing the frame by its button does not pass through Stop, so the place is saved here as well.
bool CStaticMagnifyWindow::eventFilter(QObject* watched, QEvent* event) {
  // Closing the frame only hides it (it is not deleted on close); the
  // window stays for the next time. The close is not refused: a refused
  // close would also stop the application from quitting while the lens
  // shows.
  if (watched == m_pFrame.get() && event->type() == QEvent::Close) SaveRect();
  return CMagnifyPainter::eventFilter(watched, event);
}
