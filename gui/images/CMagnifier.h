#pragma once
// The measuring instrument of the image views. One process-wide CMagnifier
// (made by the first view) owns up to two windows that paint the enlarged
// neighbourhood of the measuring position with the photo's overlays, a
// cross hair, the snap symbol and the next measurement number, and turn
// clicks and keys into image measurements for the digital digitizer:
// - the floating window sits over the image at the measuring position
//   between two middle clicks; where the program can move the pointer it
//   hides, holds and wraps it, elsewhere it follows the real pointer;
// - the static window is a small tool window that follows the cursor.
// The views hand their events in with image pixels (y downwards).
//
// Moves for the static window are coalesced: a move after a quiet spell
// paints at once, the moves close behind it are gathered and the latest is
// painted by a short timer, so a burst paints seldom and the last move is
// always shown. A click or key first paints a move still waiting.

#include "core/base/VxDifftime.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <memory>

class CFloatingMagnifyWindow;
class CImageViewBase;
class CMagnifyPainter;
class CStaticMagnifyWindow;
class QTimer;
class VexaGmImage;
class VxPhoto;

class CMagnifier {
 public:
  enum eMagnifierMode { kFloating = 0, kStatic = 1 };

  // Mode and cross hair from the user's settings.
  CMagnifier();
  virtual ~CMagnifier();
  CMagnifier(const CMagnifier&) = delete;
  CMagnifier& operator=(const CMagnifier&) = delete;

  int GetMode() const { return m_nMode; }
  // Switching to static stops a running floating window (and shows the
  // static window when one exists); to floating hides the static window.
  // The mode is saved.
  void SetMagnfierMode(int mode);

  void OnMouseMove(CImageViewBase* view, VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint,
                   Qt::KeyboardModifiers modifiers);
  // A measurement with key 0.
  void OnLButtonDown(CImageViewBase* view, VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint,
                     Qt::KeyboardModifiers modifiers);
  // Shows or hides the static window; starts or stops the floating one.
  void OnMButtonDown(CImageViewBase* view, VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint,
                     Qt::KeyboardModifiers modifiers);
  void OnKeyDown(int vk, int repeat, unsigned flags, Qt::KeyboardModifiers modifiers = {});

  // The window of the mode grows by delta · max(2^z, 1) pixels.
  virtual void ChangeMagnifierSize(int delta);
  void Repaint();
  // The next cross-hair type (saved).
  void ToggleDrawMagnifierCross();
  void ToggleDrawEpipolarLines();
  void ToggleAutoContrast();
  // The window of the mode goes to p (pixel system, y upwards).
  void MoveMagnifier(QPointF p);
  // Shows a photo point (pixel system, y upwards) in the static window at
  // zoom 1 without cross hair; the mode becomes static (not saved).
  void ShowInMagnifer(VxPhoto* photo, QPointF p);
  void SetAsParent(CImageViewBase* view, VxPhoto* photo);
  // Windows showing photo (null: all) forget their photo and image.
  void NotifyPhotoOrImageWillBeDeleted(VxPhoto* photo);
  void StopMagnifier();
  // The view goes: a floating window over it stops; the static window
  // showing it hides and comes back at the next move over an image view.
  void ViewWillBeDeleted(CImageViewBase* view);
  // Paints a move still waiting for the static window.
  void FlushMove();
  bool HasPendingMove() const { return m_Pending.has; }

  // The shortest time (ms) between two paints of the static window by moves.
  static constexpr int kCoalesceMs = 15;

  QPoint LastPosition() const { return m_LastPosition; }
  CStaticMagnifyWindow* StaticWindow() const { return m_pStatic.get(); }
  CFloatingMagnifyWindow* FloatingWindow() const { return m_pFloating.get(); }

 private:
  // The window the mode acts on (visible floating or static); null when
  // none.
  CMagnifyPainter* Active() const;
  CStaticMagnifyWindow* EnsureStatic(CImageViewBase* view, VxPhoto* photo);
  // The timer that paints gathered moves, made on first use.
  QTimer& MoveTimer();

  std::unique_ptr<CStaticMagnifyWindow> m_pStatic;
  std::unique_ptr<CFloatingMagnifyWindow> m_pFloating;
  QPoint m_LastPosition;
  int m_nMode = kStatic;
  VxDifftime m_MoveWatch;
  bool m_bMoveSeen = false;

  // The latest move not yet painted by the static window.
  struct PendingMove {
    bool has = false;
    QPointer<CImageViewBase> view;
    VexaGmImage* image = nullptr;
    VxPhoto* photo = nullptr;
    QPoint screen;
    QPoint imagePoint;
  };
  PendingMove m_Pending;
  std::unique_ptr<QTimer> m_pMoveTimer;
  QElapsedTimer m_SincePaint;
  // The static window was hidden because its image window closed.
  bool m_bStaticHiddenWithView = false;
};
