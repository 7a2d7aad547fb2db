/*
 * Holds the image that the rectification object draws into and paints it unscaled. FitToWindow
 * creates the image on first use and replaces it when the control's width changes; ShowSchematic
 * fits first, then has the arrangement drawn. VxVxspArrowIcon stands apart and draws the icons of
 * the order buttons.
 */
#include "gui/rectify/digital/CVxspPreviewCtrl.h"

#include "gui/images/VxImageDisplay.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "imaging/VexaGmImage.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

CVxspPreviewCtrl::CVxspPreviewCtrl(QWidget* parent) : QAbstractButton(parent) {}

CVxspPreviewCtrl::~CVxspPreviewCtrl() = default;

void CVxspPreviewCtrl::ClearPreview() {
  if (!m_pImage) return;
  m_pImage->FillImage(m_pDigital != nullptr ? m_pDigital->GetBackGroundColor() : VxDigitalVxspGUI::kWhite);
  update();
}

void CVxspPreviewCtrl::FitToWindow() {
  const QSize client = size();
  // An empty control keeps the image it has, or none, so callers must allow for a null image.
  if (client.isEmpty()) return;
  if (m_pImage && m_pImage->Width() == client.width()) return;
  // The old image is destroyed here; a pointer taken from GetImage before this call must not be
  // used afterwards.
  m_pImage = std::make_unique<VexaGmImage>(GearRect(client.width(), client.height()));
  ClearPreview();
}

void CVxspPreviewCtrl::ShowSchematic() {
  FitToWindow();
  if (m_pDigital != nullptr && m_pImage) m_pDigital->FillVxspPreviewBitmap(m_pImage.get());
  update();
}

void CVxspPreviewCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!m_pImage) return;
  const QImage shown = VxImageDisplay::RegionImage(*m_pImage, QRect(0, 0, m_pImage->Width(), m_pImage->Height()));
  if (!shown.isNull()) painter.drawImage(0, 0, shown);
}

QIcon VxVxspArrowIcon(int degrees, bool bar) {
  // The arrow images (604 down, 605 to the bottom, 608 up, 609 to the top):
  // one triangle turned by the angle, with a bar for the ends.
  QByteArray svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'><g transform='rotate(" +
      QByteArray::number(degrees) + " 8 8)'><polygon points='8,4 14,13 2,13' fill='#202020'/>";
  // The bar belongs to the rotated group, so at 180 degrees its y range of 1 to 3 becomes 13 to
  // 15, below the downward tip.
  if (bar) svg += "<rect x='2' y='1' width='12' height='2' fill='#202020'/>";
  svg += "</g></svg>";
  QSvgRenderer renderer(svg);
  QPixmap pixmap(16, 16);
  // A new pixmap has undefined content.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return QIcon(pixmap);
}
