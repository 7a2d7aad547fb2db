/*
 * Shows digital photos as a scrolling grid of thumbnail buttons and marks on each the current
 * image measurement or else a projected object point. The strip owns the buttons and holds the
 * measurement id and the object point, which the buttons read back through m_pStrip when they
 * paint. Painting also records where the marker lies, and mouse moves and presses rely on that
 * record. Clicks leave through VxThumbnailClickHub. Init has to set the thumbnail size before
 * photos are displayed, because button size, layout and scroll ranges derive from it.
 */
#include "gui/images/CPhotoThumbNailControl.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxDrawStyles.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/VxImageDisplay.h"
#include "gui/images/VxThumbnailClickHub.h"
#include "gui/images/VxThumbnailStripGeometry.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>

namespace {

using Geometry = VxThumbnailStripGeometry;

const QColor kStripBackground(250, 250, 250);
// A marked image measurement: one thick circle; a projected object point:
// two thin ones.
constexpr int kMeasurementPen = 4;
constexpr int kObjectPointPen = 2;
constexpr int kInnerRadius = 4;

// A COLORREF keeps red in its lowest byte, so 0x0000FF is red; passing the number straight to
// QColor would swap red and blue.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QCursor MakeMarkerCursor() {
  QSvgRenderer picture(QStringLiteral(":/vexa/gui/images/marker.svg"));
  // Without a usable picture the marker still gets a cursor of its own, the pointing hand.
  if (!picture.isValid()) return QCursor(Qt::PointingHandCursor);
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  picture.render(&painter);
  painter.end();
  // The hot spot is the middle of the 32 by 32 picture, so the cursor points with its centre.
  return QCursor(pixmap, 16, 16);
}

}  // namespace

// ---- button

CThumbnailCtrlButton::CThumbnailCtrlButton(VxPhoto* photo, CPhotoThumbNailControl* strip, QWidget* parent)
    : QWidget(parent), m_pPhoto(photo), m_pStrip(strip) {
  // Qt otherwise reports moves only while a mouse button is held, and the marker cursor could not
  // follow a plain hover.
  setMouseTracking(true);
  // Qt no longer clears the background first, so paintEvent must fill the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (const VexaGmImage* thumbnail = VxValidThumbnailImage(photo))
    m_ThumbnailSize = QSize(thumbnail->Width(), thumbnail->Height());
}

CThumbnailCtrlButton::~CThumbnailCtrlButton() = default;

bool CThumbnailCtrlButton::HasThumbnail() const { return VxValidThumbnailImage(m_pPhoto) != nullptr; }

void CThumbnailCtrlButton::DrawFrame(QPainter& painter) const {
  const QPalette& p = palette();
  const QRect r = rect().adjusted(0, 0, -1, -1);
  // Pressed: dark and light change sides, which makes the button look sunken, and the inner line
  // is left out.
  if (m_bPressed) {
    painter.setPen(p.color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(p.color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    return;
  }
  // Raised: light outside top-left with a softer line inside; the darkest
  // outside bottom-right with the shadow inside.
  const QRect inner = r.adjusted(1, 1, -1, -1);
  painter.setPen(p.color(QPalette::Light));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(p.color(QPalette::Midlight));
  painter.drawLine(inner.topLeft(), inner.topRight());
  painter.drawLine(inner.topLeft(), inner.bottomLeft());
  painter.setPen(p.color(QPalette::Shadow));
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
  painter.setPen(p.color(QPalette::Dark));
  painter.drawLine(inner.bottomLeft(), inner.bottomRight());
  painter.drawLine(inner.topRight(), inner.bottomRight());
}

void CThumbnailCtrlButton::paintEvent(QPaintEvent*) {
  // The tip is made at the first paint, so a button that is never drawn does not fetch the text.
  if (!m_bToolTipSet && m_pPhoto) {
    setToolTip(QString::fromUtf8(static_cast<const char*>(VxPhotoGuiString(m_pPhoto, false))));
    m_bToolTipSet = true;
  }
  QPainter painter(this);
  // Background: lit under the mouse, darker while the photo's full image
  // is loaded.
  QColor background = palette().color(QPalette::Button);
  // Hover wins over the loaded state, so a loaded photo also lights up under the mouse.
  if (m_bHover)
    background = palette().color(QPalette::Light);
  else if (m_pPhoto && VxAttributeImage::Find(m_pPhoto))
    background = palette().color(QPalette::Disabled, QPalette::WindowText);
  painter.fillRect(rect(), background);
  DrawFrame(painter);
  VexaGmImage* thumbnail = VxValidThumbnailImage(m_pPhoto);
  if (!thumbnail) return;
  VxImageDisplay::Draw(*thumbnail, &painter, rect(), true, false);
  DrawMark(painter);
}

// Sets the marker state that mouse moves and presses use. The flag is cleared first, so each early
// return leaves a button without a marker to hit. A measurement with the current id on this photo
// goes before the object point, and id 0 means that none is chosen.
void CThumbnailCtrlButton::DrawMark(QPainter& painter) {
  m_bHasMarker = false;
  VxPoint mark;
  bool measurement = false;
  if (const unsigned int imo = m_pStrip ? m_pStrip->GetImoId() : 0u; imo != 0) {
    if (const VxPoint* found = m_pPhoto->GetImoList()->Find(imo)) {
      mark = *found;
      measurement = true;
    }
  }
  if (!measurement) {
    const VxPoint* object = m_pStrip ? m_pStrip->Shown3dPoint() : nullptr;
    if (!object) return;
    // Works on a copy: ConvertBiko changes the point in place, and the other buttons still need
    // the shared object coordinates.
    mark = *object;
    if (!m_pPhoto->ConvertBiko(&mark, ObjectToBiko)) return;
  }
  // Taken before the conversion to pixels, so a click hands on image coordinates together with the
  // photo's id.
  m_MarkedPoint = mark;
  m_MarkedPoint.SetPhotoId(m_pPhoto->GetId());
  if (!m_pPhoto->ConvertBiko(&mark, BikoToPixel)) return;

  const VxRegion& region = m_pPhoto->GetDigiRegion();
  VexaGmImage* thumbnail = VxValidThumbnailImage(m_pPhoto);
  const QSize shown = thumbnail ? QSize(thumbnail->Width(), thumbnail->Height()) : m_ThumbnailSize;
  // The mark is in pixels of the full image; the region's size gives the scale down to the
  // thumbnail shown in the button.
  m_MarkerPosition =
      Geometry::MarkerPosition(rect(), shown, QSizeF(region.Width(), region.Height()), QPointF(mark.X, mark.Y));
  m_bHasMarker = true;

  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);
  const int r = Geometry::kMarkerRadius;
  if (measurement) {
    painter.setPen(QPen(ToQColor(VxDrawStyles::ImageMeasurement()->colour), kMeasurementPen));
    painter.drawEllipse(m_MarkerPosition, r, r);
  } else {
    painter.setPen(QPen(ToQColor(VxDrawStyles::Suggestion()->colour), kObjectPointPen));
    painter.drawEllipse(m_MarkerPosition, r, r);
    painter.drawEllipse(m_MarkerPosition, kInnerRadius, kInnerRadius);
  }
}

void CThumbnailCtrlButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  m_bPressed = false;
  m_bTracking = true;
  m_bHover = true;
  update();
}

void CThumbnailCtrlButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // A button left while pressed goes back to its place.
  if (m_bPressed) move(pos() - QPoint(kPressShift, kPressShift));
  m_bTracking = false;
  m_bPressed = false;
  m_bHover = false;
  // A press after the mouse returns must not report a marker hit left over from the earlier visit.
  m_bOnMarker = false;
  unsetCursor();
  update();
}

void CThumbnailCtrlButton::mouseMoveEvent(QMouseEvent* event) {
  // A move without an enter event before it only starts the tracking; the next move tests the
  // marker.
  if (!m_bTracking) {
    m_bPressed = false;
    m_bTracking = true;
    update();
    return;
  }
  m_bOnMarker = m_bHasMarker && Geometry::IsOnMarker(event->position().toPoint(), m_MarkerPosition);
  if (m_bOnMarker && m_pStrip)
    setCursor(m_pStrip->MarkerCursor());
  else
    unsetCursor();
}

void CThumbnailCtrlButton::Press(bool left) {
  move(pos() + QPoint(kPressShift, kPressShift));
  // Set before the hub is told, so a new layout set off by the click still sees the button as
  // pressed and keeps its shift.
  m_bPressed = true;
  if (!parentWidget() || !m_pPhoto) return;
  VxThumbnailClick click;
  click.photoId = m_pPhoto->GetId();
  click.onMarker = m_bOnMarker;
  // Sent with each click, on the marker or not, so receivers must look at onMarker before using
  // it.
  click.markedPoint = m_MarkedPoint;
  VxThumbnailClickHub::Instance().Click(left, click);
}

void CThumbnailCtrlButton::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton)
    Press(true);
  else if (event->button() == Qt::RightButton)
    Press(false);
}

void CThumbnailCtrlButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  // A button left while pressed was already moved back by leaveEvent; moving it again here would
  // put it up and left of its place.
  if (!m_bPressed || !m_bTracking) return;
  move(pos() - QPoint(kPressShift, kPressShift));
  m_bPressed = false;
}

// Qt's default would treat the second press as another mousePressEvent; taking it here makes a
// double click send one click to the hub.
void CThumbnailCtrlButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// ---- strip

CPhotoThumbNailControl::CPhotoThumbNailControl(QWidget* parent)
    : QAbstractScrollArea(parent), m_MarkerCursor(MakeMarkerCursor()) {
  QPalette background = viewport()->palette();
  background.setColor(QPalette::Window, kStripBackground);
  viewport()->setPalette(background);
  viewport()->setAutoFillBackground(true);
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
    bar->setSingleStep(Geometry::kLineStep);
    bar->setPageStep(Geometry::kPageStep);
    // An empty range keeps the bars out of use until RecalScrollBars finds that something sticks
    // out.
    bar->setRange(0, 0);
  }
}

CPhotoThumbNailControl::~CPhotoThumbNailControl() {
  // Detached first, so no list event can arrive while the buttons are being deleted.
  ChangeNotifyParent(nullptr);
  RemoveAllPhotos();
}

void CPhotoThumbNailControl::Init(int width, int height) {
  m_Buttons.clear();
  m_Thumbnail = QSize(width, height);
  m_nPerRow = Geometry::ButtonsPerRow(viewport()->width(), width);
}

// The buttons point to photos of the old list and must go before the switch. None are made for the
// new list; the owner asks for them with DisplayPhoto.
void CPhotoThumbNailControl::SetPhotoList(VxPhotoList* photos) {
  if (photos == m_pPhotos) return;
  RemoveAllPhotos();
  m_pPhotos = photos;
  ChangeNotifyParent(photos);
}

void CPhotoThumbNailControl::RemoveAllPhotos() {
  while (!m_Buttons.empty()) {
    delete m_Buttons.back();
    m_Buttons.pop_back();
  }
}

int CPhotoThumbNailControl::FindPhotoIndex(unsigned int id) const {
  for (std::size_t i = 0; i < m_Buttons.size(); ++i)
    if (m_Buttons[i]->GetPhoto() && m_Buttons[i]->GetPhoto()->GetId() == id) return int(i);
  return -1;
}

void CPhotoThumbNailControl::AddPhoto(VxPhoto* photo) {
  viewport()->update();
  auto* button = new CThumbnailCtrlButton(photo, this, viewport());
  // The frame takes extra room around the picture: a thumbnail of 160 by 120 gets a button of 162
  // by 122.
  button->resize(m_Thumbnail + QSize(2, 2));
  // A photo without a valid thumbnail gets no place in the strip.
  if (!button->HasThumbnail()) {
    delete button;
    return;
  }
  // A child added to a parent that is already visible stays hidden until it is shown.
  button->show();
  m_Buttons.push_back(button);
  // Must come before RecalScrollBars, which uses the row count set here.
  RecalButtonPos();
  RecalScrollBars();
}

// The index must be valid. The remaining buttons stay where they are until RecalButtonPos runs.
void CPhotoThumbNailControl::RemoveAt(int index) {
  delete m_Buttons[std::size_t(index)];
  m_Buttons.erase(m_Buttons.begin() + index);
}

void CPhotoThumbNailControl::DisplayPhoto(unsigned int id, bool show) {
  const int index = FindPhotoIndex(id);
  if (!show) {
    if (index >= 0) RemoveAt(index);
    return;
  }
  // A photo already in the strip is not added twice.
  if (index >= 0 || !m_pPhotos) return;
  VxPhoto* photo = m_pPhotos->Find(id);
  if (photo && photo->GetPhototype() == Digital) AddPhoto(photo);
}

void CPhotoThumbNailControl::DisplayPhotos(const std::vector<unsigned int>& ids, bool show) {
  for (unsigned int id : ids) DisplayPhoto(id, show);
}

// The buttons fetch the id when they paint. With redraw false a caller can set the point as well
// and have everything painted once.
void CPhotoThumbNailControl::DisplayImo(unsigned int id, bool redraw) {
  m_nImoId = id;
  if (!redraw) return;
  for (CThumbnailCtrlButton* button : m_Buttons) button->update();
}

void CPhotoThumbNailControl::Display3dPoint(const VxPoint& point, bool show, bool redraw) {
  m_3dPoint = point;
  m_bShow3dPoint = show;
  if (!redraw) return;
  for (CThumbnailCtrlButton* button : m_Buttons) button->update();
}

void CPhotoThumbNailControl::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    // The photos are gone with the list.
    RemoveAllPhotos();
    m_pPhotos = nullptr;
    return;
  }
  const auto* photo = static_cast<const VxPhoto*>(event->GetObject());
  if (!photo) return;
  // The lookup reads the photo's id, so even a photo just taken out of the list must still be
  // alive here. Added photos have no button yet and end at the test below; they appear only
  // through DisplayPhoto.
  const int index = FindPhotoIndex(photo->GetId());
  if (index < 0) return;
  if (event->GetKind() == eVxNotifyChanged) {
    m_Buttons[std::size_t(index)]->update();
  } else if (event->GetKind() == eVxNotifySubtracted) {
    RemoveAt(index);
    RecalButtonPos();
    RecalScrollBars();
  }
}

void CPhotoThumbNailControl::RecalButtonPos() {
  // The contents move against the bars: a vertical value of 120 places each button 120 pixels
  // higher.
  const QPoint offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  const VxStripLayout layout = Geometry::Layout(Count(), viewport()->width(), m_Thumbnail, offset);
  for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
    CThumbnailCtrlButton* button = m_Buttons[i];
    // A pressed button keeps its shift.
    const QPoint shift =
        button->IsPressed() ? QPoint(CThumbnailCtrlButton::kPressShift, CThumbnailCtrlButton::kPressShift) : QPoint();
    button->move(layout.positions[i] + shift);
  }
  m_nRows = layout.rows;
}

void CPhotoThumbNailControl::RecalScrollBars() {
  // The bars get a range only when something sticks out; none is taken
  // back here. Qt's maximum is the last position (range less page plus 1).
  const QSize client = viewport()->size();
  // With a maximum of 499 and a page of 200 the last position is 499 - 200 + 1 = 300, which shows
  // 300 to 499.
  if (const auto range = Geometry::HorizontalRange(client, m_Thumbnail, m_nPerRow, Count()))
    horizontalScrollBar()->setRange(0, range->maximum - range->page + 1);
  if (const auto range = Geometry::VerticalRange(client, m_Thumbnail, m_nRows))
    verticalScrollBar()->setRange(0, range->maximum - range->page + 1);
}

void CPhotoThumbNailControl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The buttons per row and the row count from RecalButtonPos both follow the new width, and both
  // must be fresh before the ranges are worked out.
  m_nPerRow = Geometry::ButtonsPerRow(viewport()->width(), m_Thumbnail.width());
  RecalButtonPos();
  RecalScrollBars();
}

// Qt calls this when a bar's value changes. The steps are ignored because the places are worked
// out anew from the bars' values, so no error can add up.
void CPhotoThumbNailControl::scrollContentsBy(int, int) { RecalButtonPos(); }

void CPhotoThumbNailControl::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  // setValue keeps the value inside the bar's range, so the wheel needs no limit of its own; a
  // changed value then moves the buttons through scrollContentsBy.
  bar->setValue(bar->value() + Geometry::WheelScroll(event->angleDelta().y()));
  event->accept();
}
