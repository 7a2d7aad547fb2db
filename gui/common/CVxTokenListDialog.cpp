/*
 * Builds a resizable dialog around a token list handed in by the subclass. BuildDialog lays out
 * the widgets, fills the list and restores the window's place, and sets m_bInit last, which lets
 * resizeEvent refit the columns from then on. A double click runs through OnDblClkList to the
 * subclass's InsertWord, and both ways of closing save the place through SavePosition.
 */
#include "gui/common/CVxTokenListDialog.h"

#include "gui/common/CVxTokenListCtrl.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CVxTokenListDialog::CVxTokenListDialog(QWidget* parent, const char* keyName)
    : QDialog(parent), CWinPosSize(this, keyName) {}

CVxTokenListDialog::~CVxTokenListDialog() = default;

void CVxTokenListDialog::BuildDialog(const QString& caption, const QString& fieldTitle, QWidget* field,
                                     const QString& hint, CVxTokenListCtrl* list, bool buttons) {
  setWindowTitle(caption);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  if (field) {
    auto* title = new QLabel(fieldTitle, this);
    title->setObjectName(QStringLiteral("1944"));
    layout->addWidget(title);
    field->setParent(this);
    field->setObjectName(QStringLiteral("1943"));
    layout->addWidget(field);
  }
  auto* hintLabel = new QLabel(hint, this);
  hintLabel->setObjectName(QStringLiteral("1945"));
  hintLabel->setWordWrap(true);
  layout->addWidget(hintLabel);
  m_pList = list;
  m_pList->setParent(this);
  m_pList->setObjectName(QStringLiteral("1946"));
  layout->addWidget(m_pList, 1);
  m_pDescription = new QLabel(this);
  m_pDescription->setObjectName(QStringLiteral("1947"));
  m_pDescription->setWordWrap(true);
  m_pDescription->setMinimumHeight(2 * fontMetrics().height());
  layout->addWidget(m_pDescription);
  if (buttons) {
    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton* cancel = box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
  }
  // The list is filled before the label is attached, so a selection made while filling does not
  // write a description.
  m_pList->DoInitialUpdate();
  m_pList->FitColumnsToContent();
  m_pList->SetDescriptionWindow(m_pDescription);
  m_pDescription->clear();
  connect(m_pList, &QAbstractItemView::doubleClicked, this, [this] { OnDblClkList(); });
  // Widens to at least 640 by 480 before the stored place is applied, so that the stored place has
  // the last word.
  resize(std::max(width(), 640), std::max(height(), 480));
  WpsRestoreInfo();
  WpsSetPosSize();
  m_bInit = 1;
}

void CVxTokenListDialog::OnDblClkList() {
  if (m_pList == nullptr) return;
  const std::string word = m_pList->GetSelText();
  if (!word.empty()) InsertWord(QString::fromStdString(word));
}

void CVxTokenListDialog::SavePosition() {
  // One closing can come here twice: QDialog::closeEvent rejects a visible dialog, which runs
  // done(). The flag lets only the first call save.
  if (m_bSaved) return;
  m_bSaved = true;
  WpsSaveInfo();
}

void CVxTokenListDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (m_bInit && m_pList) m_pList->FitColumnsToContent();
}

void CVxTokenListDialog::closeEvent(QCloseEvent* event) {
  SavePosition();
  QDialog::closeEvent(event);
}

void CVxTokenListDialog::done(int result) {
  // Accepting or rejecting ends the dialog without a close event, so the place has to be saved
  // here too.
  SavePosition();
  QDialog::done(result);
}
