/*
 * Asks for the sensor size of a digital photo that has no sensor description, and adds the result
 * to the project after OK. The dialog edits its own copy of the entry: a format, a typed size or a
 * suggestion is written to that copy, and the fields are then shown from it. The pixel sizes and
 * the OK button follow from the same copy. Two functions at the end start the dialog, one waiting
 * for the answer and one returning at once; both stop early in unattended runs or when no photo
 * needs the entry.
 */
#include "gui/measure/camera/CDlgUserDigicamReseau.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/VxImageDisplay.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Width and height in mm, in the order of the combo box. OnFormat finds a row by its position, so
// list and table must keep the same order.
const CDlgUserDigicamReseau::SensorFormat kFormats[] = {
    {"1/3.6\"", 4.0, 3.0},         {"1/3.2\"", 4.536, 3.416}, {"1/3\"", 4.8, 3.6}, {"1/2.7\"", 5.371, 4.035},
    {"1/2.5\"", 5.76, 4.29},       {"1/2.3\"", 6.16, 4.62},   {"1/2\"", 6.4, 4.8}, {"1/1.8\"", 7.176, 5.319},
    {"1/1.7\"", 7.6, 5.7},         {"2/3\"", 8.8, 6.6},       {"1\"", 12.8, 9.6},  {"4/3\"", 18.0, 13.5},
    {"1.8\" (APS-C)", 23.7, 15.7}, {"35 mm", 36.0, 24.0},     {"645", 56.0, 41.5},
};

QDoubleSpinBox* MakeSensorEdit(QWidget* parent) {
  auto* edit = new QDoubleSpinBox(parent);
  // Four decimals hold the table's sizes, such as 4.536, without rounding. The lower limit 0
  // stands for a size not yet entered and keeps OK disabled.
  edit->setDecimals(4);
  edit->setRange(0.0, 1000.0);
  edit->setSingleStep(0.1);
  edit->setSuffix(QStringLiteral(" mm"));
  return edit;
}

QLineEdit* MakePixelField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setReadOnly(true);
  return field;
}

}  // namespace

const CDlgUserDigicamReseau::SensorFormat* CDlgUserDigicamReseau::SensorFormats(int* count) {
  // The count is optional; the returned table is static and stays valid.
  if (count) *count = static_cast<int>(std::size(kFormats));
  return kFormats;
}

CDlgUserDigicamReseau::CDlgUserDigicamReseau(const VxCreateDigicamEntry& entry, QWidget* parent)
    : QDialog(parent), m_Entry(entry) {
  setWindowTitle(QStringLiteral("CCD Grösse für unbekannte Digitale Kamera "));
  auto* layout = new QVBoxLayout(this);
  auto* intro =
      new QLabel(QStringLiteral("Für ein oder mehrere digitale Bilder wurde in \"digicam.dres\" kein Eintrag "
                                "gefunden. Die Daten der Kamera können hier vorübergehend eingegeben werden."),
                 this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* photoRow = new QHBoxLayout;
  m_pThumb = new QLabel(this);
  m_pThumb->setFixedSize(160, 120);
  m_pThumb->setAlignment(Qt::AlignCenter);
  m_pThumb->setFrameShape(QFrame::StyledPanel);
  photoRow->addWidget(m_pThumb);
  m_pPhotoText = new QLabel(this);
  m_pPhotoText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  photoRow->addWidget(m_pPhotoText, 1);
  layout->addLayout(photoRow);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("CCD:"), this), 0, 0);
  m_pFormat = new QComboBox(this);
  // The empty entry at index 0 means no format chosen, so table row n is entry n + 1. The entries
  // are added before the signal is connected and thus change no size.
  m_pFormat->addItem(QString());
  for (const SensorFormat& format : kFormats) m_pFormat->addItem(QString::fromUtf8(format.name));
  grid->addWidget(m_pFormat, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Breite:"), this), 1, 0);
  m_pWidth = MakeSensorEdit(this);
  grid->addWidget(m_pWidth, 1, 1);
  m_pPixelX = MakePixelField(this);
  grid->addWidget(m_pPixelX, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Höhe:"), this), 2, 0);
  m_pHeight = MakeSensorEdit(this);
  grid->addWidget(m_pHeight, 2, 1);
  m_pPixelY = MakePixelField(this);
  grid->addWidget(m_pPixelY, 2, 2);
  layout->addLayout(grid);
  m_pSuggest = new QPushButton(QStringLiteral("Mögliche Werte vorschlagen"), this);
  layout->addWidget(m_pSuggest, 0, Qt::AlignLeft);

  auto* buttons = new QDialogButtonBox(this);
  m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  auto* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  m_pOk->setDefault(true);
  layout->addWidget(buttons);
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pFormat, &QComboBox::currentIndexChanged, this, &CDlgUserDigicamReseau::OnFormat);
  connect(m_pWidth, &QDoubleSpinBox::valueChanged, this, &CDlgUserDigicamReseau::OnWidth);
  connect(m_pHeight, &QDoubleSpinBox::valueChanged, this, &CDlgUserDigicamReseau::OnHeight);
  connect(m_pSuggest, &QPushButton::clicked, this, &CDlgUserDigicamReseau::OnSuggest);

  VxPhoto* photo = m_Entry.GetPhotoWithNoReseau();
  QString model, lens;
  if (const VxAttributeExif* exif = photo ? VxAttributeExif::Find(photo) : nullptr)
    model = QString::fromLatin1(exif->GetInfo().CameraModel);
  if (photo) {
    // The arg calls bind to the last literal only, so a "%" in the photo's name is no placeholder.
    // Model and lens go in with one call, so a "%4" inside the model text is not replaced either.
    m_pPhotoText->setText(QString::asprintf("%u", photo->GetId()) + QStringLiteral("\n") +
                          QString::fromLocal8Bit(photo->GetName().chars()) +
                          QStringLiteral("\n%1 * %2 Pixel\n\nExif:\n%3\n%4")
                              .arg(m_Entry.GetImage_x())
                              .arg(m_Entry.GetImage_y())
                              .arg(model, lens));
    if (VxAttributeThumbnail* thumb = VxAttributeThumbnail::Find(photo); thumb && thumb->IsValid()) {
      if (const QImage* image = VxImageDisplay::GetOrCreateDIB(*thumb->GetImage()))
        m_pThumb->setPixmap(QPixmap::fromImage(
            image->scaled(m_pThumb->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
  }
  ShowSizes();
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgUserDigicamReseau");
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
}

// Defined here because the unique_ptr needs the complete CWinPosSize to delete it, and the header
// only declares that class.
CDlgUserDigicamReseau::~CDlgUserDigicamReseau() = default;

QString CDlgUserDigicamReseau::PhotoText() const { return m_pPhotoText->text(); }

void CDlgUserDigicamReseau::ShowSizes() {
  {
    // Unblocked, setValue would call OnWidth and OnHeight, which would write the sizes back to the
    // entry rounded to the four decimals of the fields.
    const QSignalBlocker blockX(m_pWidth);
    const QSignalBlocker blockY(m_pHeight);
    m_pWidth->setValue(m_Entry.GetCCD_x());
    m_pHeight->setValue(m_Entry.GetCCD_y());
  }
  ShowPixelSizes();
}

void CDlgUserDigicamReseau::ShowPixelSizes() {
  // Without an image size there is no pixel size, and nothing to enter.
  const bool known = m_Entry.HasImageSize();
  // A width of 36 mm over 6000 pixels, for example, reads 6.000 µm.
  m_pPixelX->setText(known ? QString::asprintf("%.3f µm", m_Entry.GetPixel_x()) : QStringLiteral("-"));
  m_pPixelY->setText(known ? QString::asprintf("%.3f µm", m_Entry.GetPixel_y()) : QStringLiteral("-"));
  m_pOk->setEnabled(known && m_Entry.GetCCD_x() > 0 && m_Entry.GetCCD_y() > 0);
}

void CDlgUserDigicamReseau::OnFormat(int index) {
  // Skips the empty entry and the index -1 of a box without selection. Index 6 takes row 5, which
  // is 6.16 x 4.62 mm.
  if (index <= 0 || index > static_cast<int>(std::size(kFormats))) return;
  const SensorFormat& format = kFormats[index - 1];
  m_Entry.SetCCD_x(format.width);
  m_Entry.SetCCD_y(format.height);
  ShowSizes();
}

// Refreshes the pixel sizes only, so the field being typed in is not rewritten. The format box
// keeps its entry even if the size no longer matches it.
void CDlgUserDigicamReseau::OnWidth(double mm) {
  m_Entry.SetCCD_x(mm);
  ShowPixelSizes();
}

void CDlgUserDigicamReseau::OnHeight(double mm) {
  m_Entry.SetCCD_y(mm);
  ShowPixelSizes();
}

void CDlgUserDigicamReseau::OnSuggest() {
  m_Entry.SuggestCCDSize();
  ShowSizes();
}

// QDialog's accept and reject both come through here, so the window place is saved after OK as
// well as after Cancel.
void CDlgUserDigicamReseau::done(int result) {
  m_pPlace->WpsSaveInfo();
  QDialog::done(result);
}

bool VxHasPhotoWithoutDigicamReseau(VxProject* project) {
  // A temporary entry does the search for the photo; nothing is added.
  return VxCreateDigicamEntry(project).GetPhotoWithNoReseau() != nullptr;
}

bool VxRunUserDigicamReseau(VxProject* project, QWidget* parent) {
  if (VxPrompts::IsUnattended()) return false;
  VxCreateDigicamEntry entry(project);
  if (!entry.GetPhotoWithNoReseau()) return false;
  // On the heap: the owner may go (and take the dialog with it) while the
  // dialog runs; then nothing is added.
  QPointer<CDlgUserDigicamReseau> dialog = new CDlgUserDigicamReseau(entry, parent);
  const int result = dialog->exec();
  if (!dialog) return false;
  // Copied before the delete, since GetEntry returns a reference into the dialog.
  VxCreateDigicamEntry chosen = dialog->GetEntry();
  delete dialog;
  // After Cancel the right side is not evaluated, so the project stays unchanged.
  return result == QDialog::Accepted && chosen.AddResultToReseauList(true);
}

CDlgUserDigicamReseau* VxOpenUserDigicamReseau(VxProject* project, QWidget* parent) {
  // The QPointer turns null when the dialog is destroyed, which lets the next call open a new one.
  static QPointer<CDlgUserDigicamReseau> open;
  if (VxPrompts::IsUnattended() || open) return nullptr;
  VxCreateDigicamEntry entry(project);
  if (!entry.GetPhotoWithNoReseau()) return nullptr;
  auto* dialog = new CDlgUserDigicamReseau(entry, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // With a parent only its window is blocked, without one the whole application.
  dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // The owner takes the dialog with it, and with it the project.
  QObject::connect(dialog, &QDialog::accepted, dialog, [dialog] {
    VxCreateDigicamEntry chosen = dialog->GetEntry();
    chosen.AddResultToReseauList(true);
  });
  open = dialog;
  dialog->show();
  return dialog;
}
