#pragma once
// What both magnifier windows share: the enlarged picture around the
// measuring position with the overlays, the cross hair, the snap symbol and
// the next measurement number; the keys that measure, resize and zoom; and
// the automatic measurement after the position rests.

#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CImageViewBase;
class VexaGmImage;
class VxOverlayPainter;
class VxPhoto;

class CMagnifyPainter : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kAutoMeasureTimerId = 1122;
  // How often a shown window looks whether the next number changed.
  static constexpr int kNumberWatchMilliseconds = 200;
  // Half size of the square searched for a réseau cross.
  static constexpr int kCrossSearchHalfSize = 30;
  // Tiles of a panorama whose overlays the magnifier draws: those whose
  // column and row differ by less than this from the tile under the
  // position.
  static constexpr int kPanoramaNeighbourhood = 2;

  explicit CMagnifyPainter(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~CMagnifyPainter() override;

  virtual void Update(VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint) = 0;
  virtual void Start(VexaGmImage* image, VxPhoto* photo, QPoint screen, QPoint imagePoint) = 0;
  virtual void Stop() = 0;
  // The window that is moved, resized, shown and hidden (the painter or
  // the frame around it).
  virtual QWidget* Window() { return this; }
  // A key that reached the window (Windows key number).
  virtual void OnKey(int vk, Qt::KeyboardModifiers modifiers);

  // p in the pixel system (y upwards); the cursor follows.
  void SetImagePosition(QPointF p);
  void Repaint();
  // Measure, resize or zoom by key; false for other keys and while there
  // is no image.
  bool HandleKey(int vk);
  // A measurement at (x, y) in the pixel system (y upwards).
  void Measure(int key, double x, double y, bool suggestion, bool remove);
  void ResizeBy(int n);
  void FitWindowToZoom();
  // The automatic measurement (timer 1122 fired): the target under the
  // position while the target dialog is open, else a réseau cross where
  // the digitizer asks for one.
  void OnAutoMeasure();
  // Forgets photo and image (they are about to go).
  void Forget();

  CImageViewBase* View() const { return m_pView; }
  void SetView(CImageViewBase* view) { m_pView = view; }
  VxPhoto* Photo() const { return m_pPhoto; }
  void SetPhoto(VxPhoto* photo) { m_pPhoto = photo; }
  VexaGmImage* Image() const { return m_pImage; }
  QPointF Position() const { return m_Position; }
  QPoint RoundedPosition() const;
  int Zoom() const { return m_nZoom; }
  void SetZoom(int zoom) { m_nZoom = zoom; }
  int CrossHair() const { return m_nCrossHair; }
  void SetCrossHair(int type) { m_nCrossHair = type; }
  bool DrawEpipolarLines() const { return m_bDrawEpipolarLines; }
  void SetDrawEpipolarLines(bool on) { m_bDrawEpipolarLines = on; }
  bool AutoContrast() const { return m_bAutoContrast; }
  void SetAutoContrast(bool on) { m_bAutoContrast = on; }
  bool IsAutoMeasurePending() const { return m_AutoMeasure.isActive(); }
  // The source region of the last paint (image pixels).
  QRect SourceRect() const { return m_Source; }
  // The next measurement number the last paint wrote (0: none).
  unsigned int ShownNumber() const { return m_nShownNumber; }

 protected:
  // Paints image around (X, Y) for photo; remembers both.
  void Paint(QPainter& painter);
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void RestartAutoMeasure();
  // The overlays of the panorama's tiles beside the one under the position.
  void DrawPanoramaAttributes(VxOverlayPainter& overlay, const QRect& source);
  // Scans for a target while the target dialog is open; false when it is
  // not.
  bool ScanTarget();
  void StopAutoMeasure() { m_AutoMeasure.stop(); }
  // Moves by an arrow key; true when vk was an arrow.
  bool MoveByArrow(int vk, Qt::KeyboardModifiers modifiers);
  // The image height (0 without image).
  int ImageHeight() const;
  // The number the next measurement of the photo gets (0: none).
  unsigned int NextNumber() const;
  // The next number also changes without a move (typed into a dialog, a
  // renumbering): while shown, a changed one is painted at once.
  void CheckNextNumber();

  QPointer<CImageViewBase> m_pView;
  VexaGmImage* m_pImage = nullptr;
  VxPhoto* m_pPhoto = nullptr;
  QPointF m_Position;
  int m_nZoom;
  int m_nCrossHair = 0;
  // One paint without cross hair (showing a point).
  bool m_bNoCrossOnce = false;
  bool m_bSkip = false;
  bool m_bDrawEpipolarLines = true;
  bool m_bAutoContrast = false;
  bool m_bSmooth = false;
  QTimer m_AutoMeasure;
  QRect m_Source;
  unsigned int m_nShownNumber = 0;
  QTimer m_NumberWatch;

  friend class CMagnifier;
};
