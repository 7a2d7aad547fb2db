/*
 * Runs a modal dialog around the list of superimposed drawing elements and returns one of three
 * results. VxDoDlgCadSuperimposition sets the flag on a fresh dialog and calls DoModal, which
 * fills the controls through OnInitDialog before the event loop starts. OK, Cancel and the select
 * button all end in done, which stores the check box on OK and saves the window position before Qt
 * closes the dialog. The elements come from a singleton, not from the caller.
 */
#include "gui/cad/CDlgCadSuperimposition.h"

#include "gui/cad/CCadSuperImpListCtrl.h"
#include "gui/cad/VxCadSuperimposition.h"
#include "gui/common/VxCadHostPresence.h"
#include "gui/common/VxGUIModule.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The raw widget pointers are not owned here: each widget has a Qt parent that deletes it. Values
// are left out, because m_bContinuousUpdate is set only after construction; OnInitDialog fills
// them in.
CDlgCadSuperimposition::CDlgCadSuperimposition(QWidget* parent)
    : QDialog(parent),
      m_pWinPos(std::make_unique<CWinPosSize>(this, "CDlgCadSuperimposition")),
      m_pList(new CCadSuperImpListCtrl(this)),
      m_pSelect(new QPushButton(QString::fromUtf8("Objekte selektieren"), this)),
      m_pCount(new QLabel(this)),
      m_pContinuous(new QCheckBox(
          QString::fromUtf8("Änderungen in der Zeichnung fortlaufend in den Bildern aktualisieren."), this)) {
  setObjectName(QStringLiteral("CDlgCadSuperimposition"));
  setWindowTitle(QString::fromUtf8("CAD Zeichnung in Bilder einblenden"));
  m_pSelect->setObjectName(QStringLiteral("1509"));
  m_pSelect->setIcon(QIcon::fromTheme(QStringLiteral("edit-select")));
  m_pCount->setObjectName(QStringLiteral("2065"));
  m_pList->setObjectName(QStringLiteral("2067"));
  m_pContinuous->setObjectName(QStringLiteral("2130"));

  auto* selectGroup = new QGroupBox(QString::fromUtf8("Zeichenelemente selektieren"), this);
  selectGroup->setObjectName(QStringLiteral("2066"));
  auto* instruction = new QLabel(
      QString::fromUtf8("Selektieren Sie alle Zeichenelemente die Sie in die Bilder einblenden wollen."), selectGroup);
  instruction->setObjectName(QStringLiteral("1944"));
  instruction->setWordWrap(true);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(QString::fromUtf8("Selektierte Zeichenelemente: "), selectGroup));
  countRow->addWidget(m_pCount, 1);
  auto* deleteAll = new QPushButton(QString::fromUtf8("Alle &Löschen"), selectGroup);
  deleteAll->setObjectName(QStringLiteral("1561"));
  auto* selectRow = new QHBoxLayout;
  selectRow->addWidget(m_pSelect);
  selectRow->addWidget(instruction, 1);
  auto* listButtons = new QHBoxLayout;
  listButtons->addStretch(1);
  listButtons->addWidget(deleteAll);
  // Installing this layout on selectGroup makes Qt move the button, count label and list, created
  // with the dialog as parent, into the group box.
  auto* selectLayout = new QVBoxLayout(selectGroup);
  selectLayout->addLayout(selectRow);
  selectLayout->addLayout(countRow);
  selectLayout->addWidget(m_pList, 1);
  selectLayout->addLayout(listButtons);

  auto* continuousGroup = new QGroupBox(QString::fromUtf8("Zeichnung fortlaufend einblenden"), this);
  auto* continuousLayout = new QVBoxLayout(continuousGroup);
  continuousLayout->addWidget(m_pContinuous);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(selectGroup, 1);
  layout->addWidget(continuousGroup);
  layout->addWidget(buttons);
  resize(480, 420);

  connect(m_pSelect, &QPushButton::clicked, this, &CDlgCadSuperimposition::OnSelectObjects);
  connect(deleteAll, &QPushButton::clicked, this, &CDlgCadSuperimposition::OnDeleteAll);
}

// Defined here because the unique_ptr needs the complete CWinPosSize to delete it, and the header
// only declares that class.
CDlgCadSuperimposition::~CDlgCadSuperimposition() = default;

void CDlgCadSuperimposition::OnInitDialog() {
  // DoModal and showEvent both call this; without the flag the second call would reset the check
  // box and reload the list.
  if (m_bInitDone) return;
  m_bInitDone = true;
  m_pWinPos->WpsRestoreInfo();
  m_pWinPos->WpsSetPosSize();
  VxCadSuperimpDrawItemList* list = VxCadSuperimpDrawItemListSingleton::Instance();
  m_pList->SetList(list);
  m_pList->DoInitialUpdate();
  m_pList->FitColumnsToContent();
  // The number from the opening; it is not updated while the dialog is open.
  m_pCount->setText(QString::number(list->Count()));
  m_pContinuous->setChecked(m_bContinuousUpdate != 0);
  // Selecting entities and following the drawing need the CAD host.
  const bool host = VxRunsInsideCadHost();
  m_pSelect->setEnabled(host);
  m_pContinuous->setEnabled(host);
}

void CDlgCadSuperimposition::showEvent(QShowEvent* event) {
  OnInitDialog();
  QDialog::showEvent(event);
}

// Qt reports Cancel as 0, which becomes kIdCancel (2); Accepted is 1 and gives kIdOk, while -1
// passes through as kSelectObjects.
int CDlgCadSuperimposition::DoModal() {
  OnInitDialog();
  const int result = exec();
  if (result == kSelectObjects) return kSelectObjects;
  return result == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CDlgCadSuperimposition::done(int result) {
  // QDialog::accept and reject both arrive here, so each of them saves the position. With
  // kSelectObjects the flag keeps its old value, as on Cancel.
  if (result == QDialog::Accepted) m_bContinuousUpdate = m_pContinuous->isChecked() ? 1 : 0;
  m_pWinPos->WpsSaveInfo();
  QDialog::done(result);
}

void CDlgCadSuperimposition::OnSelectObjects() { done(kSelectObjects); }

void CDlgCadSuperimposition::OnDeleteAll() { VxCadSuperimpDrawItemListSingleton::Destroy(); }

int VxDoDlgCadSuperimposition(bool& continuousUpdate, QWidget* parent) {
  // Declared before the dialog, so it is in place while the dialog is built, run and destroyed.
  CResourceDll resources(VxGUIModule());
  CDlgCadSuperimposition dialog(parent);
  dialog.m_bContinuousUpdate = continuousUpdate ? 1 : 0;
  const int result = dialog.DoModal();
  // After Cancel or kSelectObjects this is still the value passed in, since done wrote nothing.
  continuousUpdate = dialog.m_bContinuousUpdate != 0;
  return result;
}
