#pragma once
// A scrolling strip (or grid) of thumbnail buttons, one per shown photo of a
// project's photo list. A button can mark one point of its photo (an image
// measurement by id, or a projected object point), tells the photo's
// description as its tool tip, and reports left and right presses to the
// whole process through VxThumbnailClickHub (photo, whether the mouse was
// on the marker, the marked point). Only photos with a valid thumbnail are
// shown; the strip follows the list's change and removal events.

#include "core/base/VxStandardNotifier.h"
#include "core/model/VxPoint.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QPointer>

#include <vector>

class CPhotoThumbNailControl;
class VxPhoto;
class VxPhotoList;

class CThumbnailCtrlButton : public QWidget {
  Q_OBJECT
 public:
  // How far a pressed button moves right and down.
  static constexpr int kPressShift = 2;

  CThumbnailCtrlButton(VxPhoto* photo, CPhotoThumbNailControl* strip, QWidget* parent = nullptr);
  ~CThumbnailCtrlButton() override;

  bool HasThumbnail() const;
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  bool IsOnMarker() const { return m_bOnMarker; }
  bool IsPressed() const { return m_bPressed; }
  bool IsHovered() const { return m_bHover; }
  // The marked point (photo coordinates, with the photo's id) and the
  // marker's place in the button, as of the last paint.
  const VxPoint& MarkedPoint() const { return m_MarkedPoint; }
  QPoint MarkerPosition() const { return m_MarkerPosition; }
  bool HasMarker() const { return m_bHasMarker; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void DrawFrame(QPainter& painter) const;
  void DrawMark(QPainter& painter);
  void Press(bool left);

  VxPhoto* m_pPhoto;
  CPhotoThumbNailControl* m_pStrip;
  QSize m_ThumbnailSize;  // at construction; empty without thumbnail
  VxPoint m_MarkedPoint;
  QPoint m_MarkerPosition;
  bool m_bHasMarker = false;
  bool m_bHover = false;
  bool m_bTracking = false;
  bool m_bPressed = false;
  bool m_bOnMarker = false;
  bool m_bToolTipSet = false;
};

class CPhotoThumbNailControl : public QAbstractScrollArea, public VxObserver {
  Q_OBJECT
 public:
  explicit CPhotoThumbNailControl(QWidget* parent = nullptr);
  ~CPhotoThumbNailControl() override;

  // The thumbnail size; buttons are 2 pixels larger. Called before any
  // photo is shown.
  void Init(int width, int height);
  // Binds the strip to a list (null: none); the shown photos go.
  void SetPhotoList(VxPhotoList* photos);
  VxPhotoList* GetPhotoList() const { return m_pPhotos; }
  void RemoveAllPhotos();
  // The index of the first button of the photo; -1 when none.
  int FindPhotoIndex(unsigned int id) const;
  // show: adds a button for the digital photo of the list (once); hide:
  // removes the photo's button.
  void DisplayPhoto(unsigned int id, bool show);
  void DisplayPhotos(const std::vector<unsigned int>& ids, bool show);
  // The image measurement id that the buttons mark (0: none).
  void DisplayImo(unsigned int id, bool redraw);
  unsigned int GetImoId() const { return m_nImoId; }
  // The object point that the buttons mark while show is set.
  void Display3dPoint(const VxPoint& point, bool show, bool redraw);
  const VxPoint* Shown3dPoint() const { return m_bShow3dPoint ? &m_3dPoint : nullptr; }

  int Count() const { return int(m_Buttons.size()); }
  CThumbnailCtrlButton* Button(int index) const { return m_Buttons.at(std::size_t(index)); }
  QSize ThumbnailSize() const { return m_Thumbnail; }
  int ButtonsPerRow() const { return m_nPerRow; }
  int Rows() const { return m_nRows; }
  const QCursor& MarkerCursor() const { return m_MarkerCursor; }

  void Notify(VxNotifyEvent* event) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void AddPhoto(VxPhoto* photo);
  void RemoveAt(int index);
  void RecalButtonPos();
  void RecalScrollBars();

  std::vector<CThumbnailCtrlButton*> m_Buttons;
  QSize m_Thumbnail{128, 96};
  int m_nPerRow = 0;
  int m_nRows = 0;
  VxPhotoList* m_pPhotos = nullptr;
  unsigned int m_nImoId = 0;
  VxPoint m_3dPoint;
  bool m_bShow3dPoint = false;
  QCursor m_MarkerCursor;
};
