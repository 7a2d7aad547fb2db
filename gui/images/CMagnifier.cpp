/*
 * Passes the image views' mouse, button and key events to one of two magnifying windows, the one
 * m_nMode selects, and carries out the display commands for them. Floating moves become offsets
 * from m_LastPosition and are applied directly. Static moves are stored in m_Pending, where a
 * newer one replaces an older one, and FlushMove paints them, either at once or from a timer.
 * Clicks and keys flush that store first, then reach the window through Active(), which may be
 * null. The windows belong to this object, while views, photos and images are only borrowed.
 */
#include "gui/images/CMagnifier.h"

#include "core/model/VxPhoto.h"
#include "gui/images/CImageView.h"
#include "gui/images/CMagnifyWindows.h"
#include "gui/images/VxCrossHair.h"
#include "gui/images/VxMagnifierGeometry.h"
#include "gui/images/VxMagnifierSettings.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {
// Up to this time (seconds) between two moves the view under the cursor
// gets the focus.
constexpr double kFocusInterval = 0.4;
}  // namespace

CMagnifier::CMagnifier() { m_nMode = VxMagnifierSettings::Load().mode; }

// The timer's callback captures this, so the timer must not outlive the object; it is a member and
// the destructor drops it first.
QTimer& CMagnifier::MoveTimer() {
  if (!m_pMoveTimer) {
    m_pMoveTimer = std::make_unique<QTimer>();
    m_pMoveTimer->setSingleShot(true);
    m_pMoveTimer->callOnTimeout([this] { FlushMove(); });
  }
  return *m_pMoveTimer;
}

CMagnifier::~CMagnifier() {
  m_pMoveTimer.reset();
  m_pFloating.reset();
  m_pStatic.reset();
}

// The two modes differ: a hidden floating window counts as none, but the static window is returned
// even while hidden. Callers must allow for null.
CMagnifyPainter* CMagnifier::Active() const {
  if (m_nMode == kFloating) return m_pFloating && m_pFloating->isVisible() ? m_pFloating.get() : nullptr;
  return m_pStatic.get();
}

void CMagnifier::SetMagnfierMode(int mode) {
  if (mode == m_nMode) return;
  if (mode == kStatic) {
    if (m_pFloating && m_pFloating->IsActive()) {
      m_pFloating->Stop();
      if (m_pStatic && m_pStatic->Frame()) m_pStatic->Frame()->show();
    }
  } else if (m_pStatic) {
    m_pStatic->Stop();
  }
  m_nMode = mode;
  // The settings are loaded afresh and only the mode is replaced before saving.
  VxMagnifierSettings settings = VxMagnifierSettings::Load();
  settings.mode = mode == kFloating ? VxMagnifierSettings::Floating : VxMagnifierSettings::Static;
  settings.SaveMode();
}

// Create runs on each call, also for a window that already exists. The returned pointer is never
// null and stays owned by m_pStatic.
CStaticMagnifyWindow* CMagnifier::EnsureStatic(CImageViewBase* view, VxPhoto* photo) {
  if (!m_pStatic) m_pStatic = std::make_unique<CStaticMagnifyWindow>();
  m_pStatic->Create(view, photo, {});
  return m_pStatic.get();
}

void CMagnifier::OnMouseMove(CImageViewBase* view, VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint,
                             Qt::KeyboardModifiers modifiers) {
  if (m_nMode == kFloating) {
    if (!m_pFloating) return;
    // A floating window that is no longer visible is dropped here; if it were kept, the next
    // middle click would merely end it instead of opening a new one.
    if (!m_pFloating->isVisible()) {
      m_pFloating.reset();
      return;
    }
    const double step = VxMagnifierGeometry::Step(modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
    const auto offset = VxMagnifierGeometry::MouseStep(m_LastPosition, imagePoint, step);
    // Stored even when the move gives no offset, so the next move is measured from here.
    m_LastPosition = imagePoint;
    if (!offset) return;
    m_pFloating->SetView(view);
    m_pFloating->Step(*offset);
    return;
  }
  // The first move creates the static window without a middle click. Later, a hidden window
  // returns by a move only if it vanished with its view; one hidden by a middle click stays
  // hidden.
  if (!m_pStatic) {
    EnsureStatic(view, photo);
    m_pStatic->Start(image, photo, screen, imagePoint);
  } else if (m_bStaticHiddenWithView && !m_pStatic->Window()->isVisible()) {
    // Back after its image window closed.
    EnsureStatic(view, photo)->Start(image, photo, screen, imagePoint);
  }
  m_bStaticHiddenWithView = false;
  m_LastPosition = imagePoint;
  if (m_pStatic->Window()->isVisible()) {
    // The first move counts as 0 and gives no focus. After a 2 s pause the next move gives none
    // either, but one following 0.1 s later does.
    const double elapsed = m_bMoveSeen ? m_MoveWatch.CurrentValue() : 0.0;
    if (elapsed != 0.0 && elapsed <= kFocusInterval && view) {
      if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
      }
      view->setFocus();
      m_pStatic->SetView(view);
    }
    // A move after a quiet spell paints at once; moves close behind it wait
    // for the timer, which paints the latest of them.
    m_Pending = {true, view, image, photo, screen, imagePoint};
    // While the timer runs, a move only replaces m_Pending. Otherwise, with the last paint 6 ms
    // ago, the timer is set to 15 - 6 = 9 ms.
    if (!MoveTimer().isActive()) {
      if (!m_SincePaint.isValid() || m_SincePaint.elapsed() >= kCoalesceMs)
        FlushMove();
      else
        MoveTimer().start(kCoalesceMs - static_cast<int>(m_SincePaint.elapsed()));
    }
  }
  m_MoveWatch.Start();
  m_bMoveSeen = true;
}

void CMagnifier::FlushMove() {
  if (m_pMoveTimer) m_pMoveTimer->stop();
  if (!m_Pending.has) return;
  // The move is copied and the store emptied before painting, so a nested call finds nothing to
  // paint twice.
  PendingMove move = m_Pending;
  m_Pending = {};
  // A view that went meanwhile takes its move with it.
  if (!move.view || !m_pStatic || !m_pStatic->Window()->isVisible()) return;
  // Started before the paint, so the time spent painting counts towards the interval.
  m_SincePaint.start();
  m_pStatic->Update(move.image, move.photo, move.screen, move.imagePoint);
}

void CMagnifier::OnLButtonDown(CImageViewBase*, VexaGmImage*, VxPhoto*, QPoint, QPoint,
                               Qt::KeyboardModifiers modifiers) {
  // OnKeyDown paints a waiting move first: the click measures where it is shown.
  OnKeyDown(0, 1, 0, modifiers);
}

void CMagnifier::OnMButtonDown(CImageViewBase* view, VexaGmImage* image, VxPhoto* photo, QPoint screen,
                               QPoint imagePoint, Qt::KeyboardModifiers) {
  // A move left waiting could otherwise be painted by the timer after the Start below and put an
  // older point back.
  FlushMove();
  if (m_nMode == kStatic) {
    if (m_pStatic && m_pStatic->Frame() && m_pStatic->Frame()->isVisible()) {
      m_pStatic->Stop();
      return;
    }
    EnsureStatic(view, photo)->Start(image, photo, screen, imagePoint);
    m_pStatic->Update(image, photo, screen, imagePoint);
    return;
  }
  if (m_pFloating) {
    m_pFloating->Stop();
    m_pFloating.reset();
    return;
  }
  // Set before the window starts, so the first move is measured from the clicked point.
  m_LastPosition = imagePoint;
  m_pFloating = std::make_unique<CFloatingMagnifyWindow>(view);
  m_pFloating->Create(view, photo, screen);
  m_pFloating->Start(image, photo, screen, imagePoint);
}

void CMagnifier::OnKeyDown(int vk, int, unsigned, Qt::KeyboardModifiers modifiers) {
  FlushMove();
  if (CMagnifyPainter* window = Active()) window->OnKey(vk, modifiers);
}

void CMagnifier::ChangeMagnifierSize(int delta) {
  if (CMagnifyPainter* window = Active()) window->ResizeBy(delta);
}

void CMagnifier::Repaint() {
  if (CMagnifyPainter* window = Active()) window->Repaint();
}

void CMagnifier::ToggleDrawMagnifierCross() {
  CMagnifyPainter* window = Active();
  if (!window) return;
  // The static window handles this as a press of its own caption button; the code below serves
  // only the floating one.
  if (window == m_pStatic.get()) {
    m_pStatic->OnCaptionButton(CStaticMagnifyWindow::kCrossHairButton);
    return;
  }
  window->SetCrossHair(VxCrossHairShape::Next(window->CrossHair()));
  VxMagnifierSettings settings = VxMagnifierSettings::Load();
  settings.crossHair = window->CrossHair();
  settings.SaveCrossHair();
  window->Repaint();
}

void CMagnifier::ToggleDrawEpipolarLines() {
  CMagnifyPainter* window = Active();
  // The test for null matters: with no static window and no active one, both pointers are null and
  // compare equal.
  if (window == m_pStatic.get() && window) return m_pStatic->OnCaptionButton(CStaticMagnifyWindow::kEpipolarButton);
  if (window) {
    window->SetDrawEpipolarLines(!window->DrawEpipolarLines());
    window->Repaint();
  }
}

void CMagnifier::ToggleAutoContrast() {
  CMagnifyPainter* window = Active();
  if (window == m_pStatic.get() && window) return m_pStatic->OnCaptionButton(CStaticMagnifyWindow::kAutoContrastButton);
  if (window) {
    window->SetAutoContrast(!window->AutoContrast());
    window->Repaint();
  }
}

void CMagnifier::MoveMagnifier(QPointF p) {
  // Chosen directly rather than through Active(), so a floating window is moved even while hidden.
  CMagnifyPainter* window = m_nMode == kFloating ? static_cast<CMagnifyPainter*>(m_pFloating.get())
                                                 : static_cast<CMagnifyPainter*>(m_pStatic.get());
  if (window) window->SetImagePosition(p);
}

void CMagnifier::ShowInMagnifer(VxPhoto* photo, QPointF p) {
  if (m_pFloating) {
    m_pFloating->Stop();
    m_pFloating.reset();
  }
  // Set before the view and image are looked up, so the mode is static even when the function
  // returns early.
  m_nMode = kStatic;
  CImageViewBase* view = CImageView::FromPhoto(photo);
  VexaGmImage* image = view ? view->GetImage(false) : nullptr;
  if (!image) return;
  const VxRegion& region = photo->GetDigiRegion();
  // Turns the upward y into a row counted from the top: with Top 3000, Bottom 0 and y 1000 the row
  // is 2000.
  const double row = region.Top() - region.Bottom() - p.y();
  EnsureStatic(view, photo)->ShowPoint(view, photo, image, QPointF(p.x(), row));
}

void CMagnifier::SetAsParent(CImageViewBase* view, VxPhoto* photo) {
  for (CMagnifyPainter* window :
       {static_cast<CMagnifyPainter*>(m_pStatic.get()), static_cast<CMagnifyPainter*>(m_pFloating.get())}) {
    if (!window) continue;
    window->SetView(view);
    window->SetPhoto(photo);
  }
}

void CMagnifier::NotifyPhotoOrImageWillBeDeleted(VxPhoto* photo) {
  for (CMagnifyPainter* window :
       {static_cast<CMagnifyPainter*>(m_pStatic.get()), static_cast<CMagnifyPainter*>(m_pFloating.get())}) {
    if (window && (!photo || window->Photo() == photo)) window->Forget();
  }
}

void CMagnifier::StopMagnifier() {
  if (m_pStatic) m_pStatic->Stop();
  if (m_pFloating) m_pFloating->Stop();
}

void CMagnifier::ViewWillBeDeleted(CImageViewBase* view) {
  // A null view means that it is already gone or that nothing waits; clearing is right in both
  // cases.
  if (m_Pending.view == view || !m_Pending.view) m_Pending = {};
  if (m_pFloating && m_pFloating->View() == view) {
    m_pFloating->Forget();
    m_pFloating->Stop();
    m_pFloating->SetView(nullptr);
    m_pFloating.reset();
  }
  if (m_pStatic && m_pStatic->View() == view) {
    // Read before Stop hides the window, so that only a window that was showing comes back with
    // the next move.
    const bool shown = m_pStatic->Window()->isVisible();
    m_pStatic->Forget();
    m_pStatic->Stop();
    m_bStaticHiddenWithView = shown;
  }
}
