#pragma once
// The two magnifier windows.

#include "core/base/VxStandardNotifier.h"
#include "gui/images/CMagnifyPainter.h"

#include <memory>

class CCaptionBar;
class CCaptionButton;
class QDockWidget;

// Sits over the image at the measuring position while it runs (between two
// middle clicks). Where the program can move the pointer it hides and holds
// the pointer in the view; elsewhere the pointer stays visible and free.
// It stops when the digitizer it measures for is switched off.
class CFloatingMagnifyWindow : public CMagnifyPainter, public VxObserver {
  Q_OBJECT
 public:
  static constexpr int kSize = 264;

  explicit CFloatingMagnifyWindow(CImageViewBase* view);
  ~CFloatingMagnifyWindow() override;

  // Centred on the screen point.
  void Create(CImageViewBase* view, VxPhoto* photo, QPoint screen);
  void Update(VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint) override;
  void Start(VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint) override;
  void Stop() override;
  void OnKey(int vk, Qt::KeyboardModifiers modifiers) override;
  bool IsActive() const { return m_bActive; }
  // The position moved by a step; cursor wrapped where it can be.
  void Step(QPointF offset);
  void SetSkip() { m_bSkip = true; }
  // The digitizer changed.
  void Notify(VxNotifyEvent* event) override;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void PlaceOverPosition();
  bool m_bActive = false;
  bool m_bHoldsPointer = false;
};

// A small tool window (a floating dock window whose own title bar carries
// the cross-hair, epipolar-line and auto-contrast buttons) that follows the
// cursor. Its place is kept under "CStaticMagnifyWindow".
class CStaticMagnifyWindow : public CMagnifyPainter {
  Q_OBJECT
 public:
  enum Button { kCrossHairButton = 1, kEpipolarButton = 2, kAutoContrastButton = 3 };

  CStaticMagnifyWindow();
  ~CStaticMagnifyWindow() override;

  // Creates the frame at its stored place (the first time at the lower
  // right of the main window).
  void Create(CImageViewBase* view, VxPhoto* photo, QPoint screen);
  void Update(VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint) override;
  void Start(VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint) override;
  void Stop() override;
  QWidget* Window() override;
  void OnKey(int vk, Qt::KeyboardModifiers modifiers) override;
  // A title-bar button: 1 next cross hair (saved), 2 epipolar lines,
  // 3 auto contrast.
  void OnCaptionButton(int id);
  // Shows image point p (y downwards) once without cross hair at zoom 1.
  void ShowPoint(CImageViewBase* view, VxPhoto* photo, VexaGmImage* image, QPointF p);
  void UpdateCaption();
  QString Caption() const;
  void SaveRect();
  QDockWidget* Frame() const { return m_pFrame.get(); }
  CCaptionButton* CaptionButton(int id) const;
  void SetSkip() { m_bSkip = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Opens the target dialog.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<QDockWidget> m_pFrame;
  CCaptionBar* m_pCaption = nullptr;
  CCaptionButton* m_pButtons[3] = {};
};
