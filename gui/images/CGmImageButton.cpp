/*
 * Paints three kinds of buttons from images they do not own. CGmImageButton paints the set image
 * or else asks the virtual GetImageToDisplay, which CThumbnailCtrl answers with its photo's
 * thumbnail. CPhotoRotateImageButton paints separately, on a turned copy. The thumbnail is looked
 * up anew at each paint, so photos must outlive the buttons that show them or be replaced first.
 */
#include "gui/images/CGmImageButton.h"

#include "core/model/VxPhoto.h"
#include "gui/images/VxImageDisplay.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSvgRenderer>

namespace {
// The face of an item without thumbnail: 3 pixels inside the frame, moved
// by (2, 2) while pressed.
constexpr int kFaceInset = 3;
constexpr int kPressedShift = 2;
}  // namespace

// Checks in turn the photo, its attribute, the attribute's validity and the image itself, so
// callers can draw any non-null result without further tests.
VexaGmImage* VxValidThumbnailImage(const VxPhoto* photo) {
  VxAttributeThumbnail* thumbnail = photo ? VxAttributeThumbnail::Find(photo) : nullptr;
  if (!thumbnail || !thumbnail->IsValid()) return nullptr;
  VexaGmImage* image = thumbnail->GetImage();
  return image && image->isValid() ? image : nullptr;
}

// ---- image button

CGmImageButton::CGmImageButton(QWidget* parent) : QAbstractButton(parent) {}

CGmImageButton::~CGmImageButton() = default;

void CGmImageButton::SetImage(VexaGmImage* image, bool redraw, bool) {
  m_pImage = image;
  if (m_pImage) m_pImage->DeleteOffscreenDC();
  if (redraw) update();
}

VexaGmImage* CGmImageButton::GetImageToDisplay() { return nullptr; }

QSize CGmImageButton::sizeHint() const { return {64, 64}; }

void CGmImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A set image takes precedence, even when it is invalid: the checkerboard then appears, not the
  // image of GetImageToDisplay.
  VexaGmImage* image = m_pImage ? m_pImage : GetImageToDisplay();
  if (image && image->isValid()) {
    // The background is filled first, because the fitted image can leave margins at two sides.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    VxImageDisplay::Draw(*image, &painter, rect(), true, false);
    return;
  }
  painter.fillRect(rect(), QBrush(VxImageDisplay::CheckerboardTile()));
}

// ---- thumbnail of a photo

CThumbnailCtrl::CThumbnailCtrl(QWidget* parent) : CGmImageButton(parent) {}

CThumbnailCtrl::~CThumbnailCtrl() = default;

// 0 stands for no photo.
unsigned int CThumbnailCtrl::GetPhotoId() const { return m_pPhoto ? m_pPhoto->GetId() : 0u; }

VexaGmImage* CThumbnailCtrl::GetImageToDisplay() { return VxValidThumbnailImage(m_pPhoto); }

// ---- turned thumbnail

CPhotoRotateImageButton::CPhotoRotateImageButton(QWidget* parent) : QAbstractButton(parent) {}

CPhotoRotateImageButton::~CPhotoRotateImageButton() = default;

void CPhotoRotateImageButton::SetPhotoAndRotate(VxPhoto* photo, int quarterTurns) {
  m_pPhoto = photo;
  m_nRotation = quarterTurns;
  update();
}

QSize CPhotoRotateImageButton::sizeHint() const { return {72, 72}; }

void CPhotoRotateImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

  const int shift = isDown() ? kPressedShift : 0;
  // At the preferred 72 by 72 pixels the face is 66 by 66 at (3, 3). Pressed, it moves to (5, 5)
  // and still ends inside the button.
  const QRect face = rect().adjusted(kFaceInset, kFaceInset, -kFaceInset, -kFaceInset).translated(shift, shift);
  if (const VexaGmImage* thumbnail = VxValidThumbnailImage(m_pPhoto)) {
    // The thumbnail in the image file's orientation, then turned.
    VexaGmImage turned(*thumbnail);
    // Works on the copy, so the photo's thumbnail keeps its pixels. The photo's own rotation is
    // undone first: with rotation 1 and m_nRotation 2, the result is one quarter turn from the
    // stored thumbnail.
    turned.RotateMultiple90(-m_pPhoto->GetDigPictRot());
    turned.RotateMultiple90(m_nRotation);
    VxImageDisplay::Draw(turned, &painter, face, true, false);
    return;
  }
  // Without a thumbnail, a count outside 0 to 3 leaves just the empty button.
  if (m_nRotation < 0 || m_nRotation > 3) return;
  // The arrow pointing up after the turn, centred.
  QSvgRenderer arrow(QStringLiteral(":/vexa/gui/images/turn-arrow.svg"));
  if (!arrow.isValid()) return;
  const QSize size = arrow.defaultSize();
  // Moving the origin to the button's centre makes the rotation turn about it, and the arrow's
  // rectangle is laid symmetrically around that origin. One quarter turn makes the arrow point
  // left.
  painter.translate(QRectF(rect()).center() + QPointF(shift, shift));
  painter.rotate(-90.0 * m_nRotation);  // the image's quarter turns are counter-clockwise
  arrow.render(&painter, QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height()));
}
