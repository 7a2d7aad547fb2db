#pragma once
// The scrolling window that shows a photo's image at one of nine
// power-of-two zoom levels (2^L, L = -6 … 2) and hands every click, key
// and wheel turn to the process-wide magnifier, which measures. The view
// keeps its zoom level in step with the photo's screen scale; what is drawn
// comes from a display built for the level (VxViewDisplay: a reduced level
// or zoomed tiles, never a whole-size copy).
//
// The view takes every key while it has the focus, so that the frames'
// shortcuts never see keys typed into an image. Painting happens only in
// paintEvent.

#include "gui/common/VxCommandIds.h"
#include "gui/images/VxImageViewInput.h"
#include "gui/images/VxViewDisplay.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>

class CMagnifier;
class VexaGmImage;
class VxPhoto;

class CImageViewBase : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Command numbers of the view (context menu and image menu).
  enum Command {
    kCopy = VxCommandIdOf("EditCopy"),
    kZoom400 = VxCommandIdOf("Zoom400"),
    kZoom200 = VxCommandIdOf("Zoom200"),
    kZoom100 = VxCommandIdOf("Zoom100"),
    kZoom50 = VxCommandIdOf("Zoom50"),
    kZoom25 = VxCommandIdOf("Zoom25"),
    kZoom10 = VxCommandIdOf("Zoom10"),
    kZoom5 = VxCommandIdOf("Zoom5"),
    kZoom2 = VxCommandIdOf("Zoom2"),
    kZoom1 = VxCommandIdOf("Zoom1"),
    kMagnifierFloating = VxCommandIdOf("MagnifierFloating"),
    kMagnifierStatic = VxCommandIdOf("MagnifierStatic"),
    kImageProcessing = VxCommandIdOf("ImageProcessing"),
    kRotate = VxCommandIdOf("RotatePhoto"),
    kMirrorVertical = VxCommandIdOf("MirrorVertical"),
    kMirrorHorizontal = VxCommandIdOf("MirrorHorizontal"),
  };
  // The resize timer refits the frame 50 ms after the last size change.
  static constexpr int kResizeTimerId = 1123;
  static constexpr int kResizeDelayMs = 50;

  explicit CImageViewBase(QWidget* parent = nullptr);
  ~CImageViewBase() override;

  // The photo's image (decoded now when load is set); null here.
  virtual VexaGmImage* GetImage(bool load);
  // The photo's screen scale in percent; 100 here.
  virtual double GetScreenScale();
  // Whether the screen scale is the photo's own (kept from an earlier
  // window); a window without one opens small images larger. False here.
  virtual bool HasOwnScreenScale() { return false; }
  virtual VxPhoto* GetPhoto() const;
  // Binds the view: zoom level from the screen scale, display, scroll
  // sizes, the frame fitted into its MDI area; makes the magnifier.
  virtual void OnInitialUpdate();

  // The process-wide magnifier; null before the first initial update.
  static CMagnifier* GetMagnifier();
  // The magnifier and its windows go (the static window saves its place);
  // the next initial update makes a new one. Runs by itself when the
  // application's event loop ends, at the latest when the application
  // object goes.
  static void CloseMagnifier();
  // The photo (null: every photo) or its image goes away.
  static void MagnifierPhotoWillBeDeleted(VxPhoto* photo);

  int GetZoomLevel() const { return m_nZoomLevel; }
  QPoint GetZoomCentre() const { return m_ZoomCentre; }
  void SetZoomFactor(int level);
  // Zooms to level (kept within the nine) so that the image point under the
  // client point stays there; the photo keeps the new scale.
  void ZoomAbout(QPoint client, int level);
  // Rebuilds the display for the current level.
  bool CreateDiB();
  // Scroll sizes, frame fit and zoom-centre scroll after a zoom change.
  void CreateDispImage(bool redraw);
  // The image's pixels changed: the display is built anew and redrawn.
  void RegenerateDisplay();
  void SetScrollSizes();
  // Refits the frame to the zoomed image (the measuring GUI calls it too).
  void SetFrameSize(bool shrinkOnly);
  void StartOnSizeTimer();
  bool IsResizeTimerActive() const { return m_ResizeTimer.isActive(); }
  // The scroll position in device pixels.
  QPoint ScrollPosition() const;
  void ScrollTo(QPoint position);
  // Puts the mouse cursor on image pixel p (nothing where the pointer
  // cannot be moved by the program).
  void SetCursorPosition(QPoint p);
  // The program can move the pointer (not on Wayland or offscreen).
  static bool CanMovePointer();
  // The client point of image pixel p (its top-left corner).
  QPoint ImageToClient(QPoint p) const;
  QPoint ClientToImage(QPoint client) const;
  // Redraws the photo's rubber band (at the next paint).
  void DrawAsyncRubberband();
  // Copies what the window shows to the clipboard.
  bool CopyToClipboard();

  // A command of the context or image menu; false when not the view's.
  virtual bool OnCommand(int id);
  virtual bool IsCommandEnabled(int id) const;
  virtual bool IsCommandChecked(int id) const;
  bool IsImageProcessingOpen() const;
  void SetImageProcessingDialog(QWidget* dialog) { m_pImageProcessing = dialog; }

  // The background outside the image.
  static QColor BackgroundColour();

 protected:
  // Overlays over the image; the painter's origin is the viewport's corner.
  virtual void DrawOverlays(QPainter& painter);
  // A magnifier key: goes to the magnifier.
  virtual void SendMagnifierKey(int vk, Qt::KeyboardModifiers modifiers);
  // A middle press at the client point (Space uses the cursor's).
  virtual void MiddlePress(QPoint client, Qt::KeyboardModifiers modifiers);
  // Fits the frame (parent window) to the zoomed image; only smaller when
  // shrinkOnly.
  void ResizeParentToFit(bool shrinkOnly);
  QWidget* Frame() const;

  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnResizeTimer();
  // The frame takes what is left of the MDI area right and below its
  // corner, then shrinks to the zoomed image.
  void FitFrameToImage();
  void OnThumbTrack(Qt::Orientation orientation, int position);
  void ShowContextMenu(QPoint client);
  QSize ImageSize();

  int m_nZoomLevel = 0;
  QPoint m_ZoomCentre;  // (0, 0): none set
  VxViewDisplay m_Display;
  QTimer m_ResizeTimer;
  bool m_bCustomCursor = true;
  // A frame not shown yet has no laid-out view to measure: fitted on show.
  bool m_bFitOnShow = false;
  // The first fit may still raise the zoom of a small image.
  bool m_bOpeningZoom = false;
  QPointer<QWidget> m_pImageProcessing;
  VxKeyRepeatFilter m_KeyFilter;
};
