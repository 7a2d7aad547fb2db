/*
 * Lists the pages in a combo box and, on OK, reads the page number back from the chosen entry's
 * text. Accepting and rejecting both end in done, which saves the window's place.
 */
#include "gui/images/CDlgSelectPage.h"

#include "core/model/VxPhoto.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CDlgSelectPage::CDlgSelectPage(QWidget* parent, const VxPhoto& photo, const std::vector<VexaGmImageInfo>& pages)
    : QDialog(parent), m_pPages(new QComboBox(this)), m_Place(this, "CDlgSelectPage") {
  setWindowTitle("Seitenauswahl");
  auto* layout = new QVBoxLayout(this);
  auto* file = new QLabel(QString::fromUtf8(static_cast<const char*>(photo.GetName())), this);
  file->setObjectName("file");
  layout->addWidget(file);
  for (std::size_t i = 0; i < pages.size(); ++i)
    m_pPages->addItem(QString("%1 (%2 x %3)").arg(i + 1).arg(pages[i].width).arg(pages[i].height));
  // Pages count from 1, entries from 0: page 3 selects index 2. Page 0 gives -1 and, like a page
  // beyond the list, falls back to the first entry.
  const int chosen = photo.GetDigPictPage() - 1;
  m_pPages->setCurrentIndex(chosen >= 0 && chosen < m_pPages->count() ? chosen : 0);
  layout->addWidget(m_pPages);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CDlgSelectPage::~CDlgSelectPage() = default;

void CDlgSelectPage::showEvent(QShowEvent* event) {
  // Only the first show restores the place, so showing the dialog again leaves it where the user
  // moved it.
  if (!m_Placed) {
    m_Placed = true;
    m_Place.WpsRestoreInfo();
    m_Place.WpsSetPosition();
  }
  QDialog::showEvent(event);
}

void CDlgSelectPage::accept() {
  // The whole number at the start of the entry.
  const QString entry = m_pPages->currentText();
  // "3 (640 x 480)" is cut at the first space and gives 3; an empty list gives 0. Changing the
  // entry format must keep the number in front.
  m_Page = entry.section(' ', 0, 0).toInt();
  QDialog::accept();
}

void CDlgSelectPage::done(int result) {
  m_Place.WpsSaveInfo();
  QDialog::done(result);
}
