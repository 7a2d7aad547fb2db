/*
 * Asks for a photo number for an image file and hands it back, with 0 meaning cancelled. The
 * caller sets project, proposed number and file name, then runs exec, which restores the window
 * placement before showing. OnOk takes the number from the spin box and closes the dialog only if
 * the project has no photo with it. Whatever way the dialog closes, done has the last word on the
 * result.
 */
#include "gui/measure/CDlgSelectPhotoId.h"

#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kMaxPhotoId = 32767;
}

CDlgSelectPhotoId::CDlgSelectPhotoId(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Bildnummer bestimmen"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Wählen Sie eine Bildnummer für die Datei:"), this));
  m_pFile = new QLabel(this);
  m_pFile->setObjectName(QStringLiteral("fileName"));
  m_pFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_pFile);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Bildnummer:"), this), 0, 0);
  m_pNumber = new QSpinBox(this);
  m_pNumber->setRange(1, kMaxPhotoId);
  grid->addWidget(m_pNumber, 0, 1);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(this);
  m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_pCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  m_pOk->setDefault(true);
  layout->addWidget(buttons);
  // Connected to the buttons themselves, not to the box's accepted signal, so that OnOk can refuse
  // a number and leave the dialog open.
  connect(m_pOk, &QPushButton::clicked, this, &CDlgSelectPhotoId::OnOk);
  connect(m_pCancel, &QPushButton::clicked, this, &CDlgSelectPhotoId::OnCancel);
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgSelectPhotoId");
}

CDlgSelectPhotoId::~CDlgSelectPhotoId() = default;

// The member keeps the id as given while the spin box shows it limited to its range: 40000 shows
// as 32767, 0 as 1. Limiting before the cast keeps huge ids from turning negative.
void CDlgSelectPhotoId::SetPhotoId(unsigned int id) {
  m_nPhotoId = id;
  m_pNumber->setValue(static_cast<int>(std::min<unsigned int>(id, kMaxPhotoId)));
}

void CDlgSelectPhotoId::SetFileName(const QString& file) {
  m_strFile = file;
  m_pFile->setText(file);
}

QString CDlgSelectPhotoId::FileText() const { return m_pFile->text(); }

int CDlgSelectPhotoId::exec() {
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  // Tells done that the placement was restored; without it a dialog that never ran would save its
  // unrestored placement.
  m_bInitialized = true;
  m_pNumber->setFocus();
  m_pNumber->selectAll();
  return QDialog::exec();
}

void CDlgSelectPhotoId::OnOk() {
  // Parses text still being typed, so that value matches what the edit shows.
  m_pNumber->interpretText();
  m_nPhotoId = static_cast<unsigned int>(m_pNumber->value());
  // Without a project there is nothing to compare with and the number is accepted.
  if (m_pProject && m_pProject->FindPhoto(m_nPhotoId)) {
    // The file name goes in last, so percent signs in it are not taken for markers.
    VxPrompts::Message(QStringLiteral("Die Bildnummer %1 kann für die Datei\n%2 \nnicht vergeben werden, da schon ein "
                                      "anderes Bild diese Bildnummer besitzt")
                           .arg(m_nPhotoId)
                           .arg(m_strFile));
    return;
  }
  accept();
}

void CDlgSelectPhotoId::OnCancel() {
  m_nPhotoId = 0;
  reject();
}

void CDlgSelectPhotoId::done(int result) {
  if (result != QDialog::Accepted) m_nPhotoId = 0;  // Escape and the close box cancel too
  if (m_bInitialized) m_pPlace->WpsSaveInfo();
  QDialog::done(result);
}

unsigned int VxRunSelectPhotoId(VxProject* project, unsigned int proposed, const QString& file) {
  // Unattended runs show no dialog and get the proposed number back as it is.
  if (VxPrompts::IsUnattended()) return proposed;
  // On the heap: the window it belongs to may go while it runs.
  QPointer<CDlgSelectPhotoId> dialog = new CDlgSelectPhotoId(QApplication::activeWindow());
  dialog->SetProject(project);
  dialog->SetPhotoId(proposed);
  dialog->SetFileName(file);
  dialog->exec();
  // If the parent window took the dialog with it, the result counts as cancelled.
  if (!dialog) return 0;
  const unsigned int id = dialog->GetPhotoId();
  delete dialog;
  return id;
}
