/*
 * Lets the user turn a photo by picking one of four previews and step through neighbouring photos.
 * m_Rotate holds the current photo and carries out the turns, while the widgets keep no rotation
 * of their own. Each click or step changes m_Rotate first and then calls Refresh, which reads the
 * photo again and redraws previews, marker and caption. Closing goes through done, where anything
 * but OK undoes the current photo's rotation.
 */
#include "gui/measure/CDlgRotateDigitalImage.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/VxImageDisplay.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {

constexpr int kPreview = 120;

// The photo as it lies now (thumbnail, else its image); null pixmap when
// it has neither.
QPixmap CurrentPicture(VxPhoto* photo) {
  VxAttributeImage* image = photo ? VxAttributeThumbnail::Find(photo) : nullptr;
  // A missing or invalid thumbnail falls back to the full image. A null photo leaves image null
  // and ends in the null pixmap below.
  if (!image || !image->IsValid()) image = photo ? VxAttributeImage::Find(photo) : nullptr;
  if (!image || !image->IsValid()) return {};
  const QImage* shown = VxImageDisplay::GetOrCreateDIB(*image->GetImage());
  if (!shown) return {};
  // Scaled to fit the square with its proportions kept: 600 x 400 becomes 120 x 80.
  return QPixmap::fromImage(shown->scaled(kPreview, kPreview, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

CDlgRotateDigitalImage::CDlgRotateDigitalImage(VxPhoto* photo, QWidget* parent) : QDialog(parent), m_Rotate(photo) {
  setWindowTitle(QStringLiteral("Digitales Bild rotieren"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int r = 0; r < 4; ++r) {
    m_pImages[r] = new QToolButton(this);
    m_pImages[r]->setIconSize(QSize(kPreview, kPreview));
    m_pImages[r]->setFixedSize(kPreview + 12, kPreview + 12);
    m_pImages[r]->setObjectName(QStringLiteral("rotation%1").arg(r));
    grid->addWidget(m_pImages[r], 0, r);
    m_pMarkers[r] = new QLabel(QStringLiteral("▲"), this);
    m_pMarkers[r]->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_pMarkers[r], 1, r);
    // r is captured by value because the loop goes on changing it; each button keeps its own
    // rotation.
    connect(m_pImages[r], &QToolButton::clicked, this, [this, r] { OnImage(r); });
  }
  layout->addLayout(grid);
  auto* row = new QHBoxLayout;
  m_pPrevious = new QToolButton(this);
  m_pPrevious->setArrowType(Qt::LeftArrow);
  m_pNext = new QToolButton(this);
  m_pNext->setArrowType(Qt::RightArrow);
  m_pPhotoText = new QLabel(this);
  m_pPhotoText->setAlignment(Qt::AlignCenter);
  row->addWidget(m_pPrevious);
  row->addWidget(m_pPhotoText, 1);
  row->addWidget(m_pNext);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_pPrevious, &QToolButton::clicked, this, [this] { OnStep(false); });
  connect(m_pNext, &QToolButton::clicked, this, [this] { OnStep(true); });
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgRotateDigitalImage");
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  Refresh();
}

// Defined here, where CWinPosSize is a complete type, as the unique_ptr must be able to delete it.
CDlgRotateDigitalImage::~CDlgRotateDigitalImage() = default;

// Asks isHidden and not isVisible, so the answer also holds while the dialog itself is not on
// screen.
int CDlgRotateDigitalImage::MarkedRotation() const {
  for (int r = 0; r < 4; ++r)
    if (!m_pMarkers[r]->isHidden()) return r;
  return -1;
}

QString CDlgRotateDigitalImage::PhotoText() const { return m_pPhotoText->text(); }

void CDlgRotateDigitalImage::Refresh() {
  VxPhoto* photo = GetPhoto();
  const int current = photo ? photo->GetDigPictRot() : 0;
  // The previews start from the picture as it lies now.
  const QPixmap picture = CurrentPicture(photo);
  for (int r = 0; r < 4; ++r) {
    if (picture.isNull()) {
      m_pImages[r]->setIcon(QIcon());
      m_pImages[r]->setText(QString::number(r * 90) + QStringLiteral("°"));
    } else {
      QTransform turn;
      // The previews turn by the difference to the current rotation, counter-clockwise. Adding 4
      // before the second modulo lifts negative remainders: with current 3 and r 0, -3 becomes 1,
      // a turn of -90 degrees.
      turn.rotate(-90.0 * (((r - current) % 4 + 4) % 4));
      m_pImages[r]->setIcon(QIcon(picture.transformed(turn)));
    }
    m_pMarkers[r]->setHidden(r != current);
  }
  m_pPhotoText->setText(photo ? QString::fromLocal8Bit(VxPhotoGuiString(photo, false).chars()) : QString());
}

void CDlgRotateDigitalImage::OnImage(int rotation) {
  m_Rotate.Rotate(rotation);
  Refresh();
}

void CDlgRotateDigitalImage::OnStep(bool forward) {
  VxPhoto* photo = GetPhoto();
  // At either end of the photos there is no neighbour; the dialog then beeps and stays on its
  // photo.
  VxPhoto* next = photo ? (forward ? photo->Next() : photo->Previous()) : nullptr;
  if (!next) {
    VxPrompts::Beep();
    return;
  }
  m_Rotate.SetPhoto(next);
  Refresh();
}

// OK, Cancel, Escape and the close box all arrive here. The rotation is undone before the base
// class ends the dialog; the placement is saved in either case.
void CDlgRotateDigitalImage::done(int result) {
  if (result != QDialog::Accepted) m_Rotate.CancelRotation();
  m_pPlace->WpsSaveInfo();
  QDialog::done(result);
}

int VxRunRotateDigitalImage(VxPhoto* photo) {
  if (!photo || VxPrompts::IsUnattended()) return 0;
  // The parent may be destroyed during exec and take the dialog with it. The QPointer is then null
  // and the delete below does nothing.
  QPointer<CDlgRotateDigitalImage> dialog = new CDlgRotateDigitalImage(photo, QApplication::activeWindow());
  const int result = dialog->exec();
  delete dialog;
  return result;
}
