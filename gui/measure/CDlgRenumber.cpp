/*
 * Lets the user renumber one point or swap the numbers of two points in one or two lists. Setters
 * store the old number, the maximum and the lists; exec then runs Initialize, which fills the
 * controls and proposes a number, so the setters must come first. Edits pass through
 * OnNumberEdited to Validate, which decides whether OK is available. The lists change only in OnOk
 * and OnSwap, and GetNewId reads the number afterwards. The wrapper at the end keeps one dialog
 * and passes calls on to it.
 */
#include "gui/measure/CDlgRenumber.h"

#include "core/model/VxPointList.h"
#include "gui/measure/CDlgRenumberWrapper.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

CPointNumberSpin::CPointNumberSpin(QWidget* parent) : QSpinBox(parent) {
  setRange(0, INT_MAX);
  setAccelerated(true);
}

// Computes in long long because value() + steps can exceed int at INT_MAX. With maximum 50, a step
// of 10 from 48 gives 58 and is cut to 50; a step of -1 from 1 gives 0 and is raised to 1. The
// maximum is checked for upward steps only; typed numbers are capped in
// CDlgRenumber::OnNumberEdited.
void CPointNumberSpin::stepBy(int steps) {
  long long next = static_cast<long long>(value()) + steps;
  if (steps > 0 && m_nMaxId != 0 && next > static_cast<long long>(m_nMaxId)) next = m_nMaxId;
  if (next < 1) next = 1;
  if (next > INT_MAX) next = INT_MAX;
  setValue(static_cast<int>(next));
}

// ---------------------------------------------------------------------------

CDlgRenumber::CDlgRenumber(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Punktnummer umnumerieren"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Bestehende Punktnummer"), this), 0, 0);
  m_pOldId = new QLabel(this);
  m_pOldId->setObjectName(QStringLiteral("oldId"));
  grid->addWidget(m_pOldId, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Neue Punktnummer:"), this), 1, 0);
  m_pNumber = new CPointNumberSpin(this);
  grid->addWidget(m_pNumber, 1, 1);
  layout->addLayout(grid);
  m_pStatus = new CStaticEx(this);
  m_pStatus->SetLink(0);
  m_pStatus->SetTextColor(RGB(255, 0, 0));
  // Reserves room for the whole message Validate shows, so the layout need not widen when it
  // appears.
  m_pStatus->setMinimumWidth(
      m_pStatus->fontMetrics().horizontalAdvance(QStringLiteral("Diese Punktnummer existiert schon.")) + 8);
  layout->addWidget(m_pStatus);
  auto* buttons = new QDialogButtonBox(this);
  m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  auto* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  m_pSwap = buttons->addButton(QStringLiteral("&Vertauschen"), QDialogButtonBox::ActionRole);
  m_pOk->setDefault(true);
  layout->addWidget(buttons);
  connect(m_pOk, &QPushButton::clicked, this, &CDlgRenumber::OnOk);
  connect(cancel, &QPushButton::clicked, this, &CDlgRenumber::reject);
  connect(m_pSwap, &QPushButton::clicked, this, &CDlgRenumber::OnSwap);
  connect(m_pNumber, &QSpinBox::valueChanged, this, &CDlgRenumber::OnNumberEdited);
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgRenumber");
}

// Defined here because the unique_ptr member needs the complete CWinPosSize, which the header only
// declares.
CDlgRenumber::~CDlgRenumber() = default;

QString CDlgRenumber::StatusText() const { return m_pStatus->text(); }

// The point's own old number counts as taken too while a list holds it, so OK stays disabled until
// another number is chosen.
bool CDlgRenumber::IsTaken(unsigned id) const {
  return (m_pList1 && m_pList1->Find(id)) || (m_pList2 && m_pList2->Find(id));
}

void CDlgRenumber::Initialize() {
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  m_pStatus->SetText(QString());
  // List 1 makes the proposal (1 without a list 1); if list 2 already holds that number, list 2
  // proposes instead. Validate below checks the result against both lists.
  m_nNewId = m_pList1 ? m_pList1->GetFreeId(0) : 1;
  if (m_pList2 && m_pList2->Find(m_nNewId)) m_nNewId = m_pList2->GetFreeId(0);
  m_pOldId->setText(m_strOldId);
  m_pNumber->SetMaxId(m_nMaxId);
  m_pSwap->setEnabled(!m_bSwapDisabled);
  {
    // Signals are blocked so that setting the proposal does not run OnNumberEdited; Validate is
    // therefore called explicitly afterwards.
    const QSignalBlocker block(m_pNumber);
    m_pNumber->setValue(static_cast<int>(std::min<unsigned>(m_nNewId, INT_MAX)));
  }
  Validate();
  m_pNumber->setFocus();
  m_pNumber->selectAll();
  m_bInitialized = true;
}

int CDlgRenumber::exec() {
  Initialize();
  return QDialog::exec();
}

void CDlgRenumber::OnNumberEdited(int value) {
  if (m_nMaxId != 0 && static_cast<unsigned>(value) > m_nMaxId) {
    // With maximum 500, an entry of 5000 is set to 500; the nested call stores and validates 500,
    // and this outer call must return without storing 5000.
    m_pNumber->setValue(static_cast<int>(m_nMaxId));  // comes back here
    return;
  }
  m_nNewId = static_cast<unsigned>(value);
  Validate();
}

// Leaves the swap button alone, since a swap needs a number that is already in use.
void CDlgRenumber::Validate() {
  const bool taken = IsTaken(m_nNewId);
  m_pStatus->SetText(taken ? QStringLiteral("Diese Punktnummer existiert schon.") : QString());
  m_pOk->setEnabled(!taken);
}

void CDlgRenumber::OnOk() {
  const unsigned oldId = m_strOldId.toUInt();
  for (VxPointList* list : {m_pList1, m_pList2}) {
    if (!list) continue;
    if (VxPoint* point = list->Find(oldId)) {
      point->SetId(m_nNewId);
      list->NotifyChanged(nullptr, nullptr);
    }
  }
  accept();
}

void CDlgRenumber::OnSwap() {
  const unsigned oldId = m_strOldId.toUInt();
  for (VxPointList* list : {m_pList1, m_pList2}) {
    if (!list) continue;
    // Both points are looked up before either number changes: when swapping 12 and 15, both carry
    // 15 for a moment, and a lookup by number would be ambiguous.
    VxPoint* first = list->Find(oldId);
    VxPoint* second = list->Find(m_nNewId);
    if (!first || !second || first == second) continue;
    first->SetId(m_nNewId);
    second->SetId(oldId);
    list->NotifyChanged(nullptr, nullptr);
  }
  // A swap ends the dialog with OK whether or not a list held both points.
  accept();
}

void CDlgRenumber::done(int result) {
  // Without Initialize no place was restored, so none is saved over the stored one.
  if (m_bInitialized) m_pPlace->WpsSaveInfo();
  QDialog::done(result);
}

// ---------------------------------------------------------------------------

CDlgRenumberWrapper::CDlgRenumberWrapper() = default;
CDlgRenumberWrapper::~CDlgRenumberWrapper() = default;

// The same dialog serves later DoModal calls, so lists, maximum and a disabled swap button carry
// over until set again. GetNewId still works after the dialog has closed, but also returns the
// last number after a cancel.
CDlgRenumber* CDlgRenumberWrapper::Instance() {
  if (!m_pDialog) m_pDialog = std::make_unique<CDlgRenumber>();
  return m_pDialog.get();
}

void CDlgRenumberWrapper::SetOldId(unsigned id) { Instance()->SetOldId(id); }
void CDlgRenumberWrapper::SetMaxId(unsigned maxId) { Instance()->SetMaxId(maxId); }
void CDlgRenumberWrapper::SetList1(VxPointList* list) { Instance()->SetList1(list); }
void CDlgRenumberWrapper::SetList2(VxPointList* list) { Instance()->SetList2(list); }
void CDlgRenumberWrapper::DisableSwapButton() { Instance()->DisableSwapButton(); }
int CDlgRenumberWrapper::DoModal() { return Instance()->exec(); }
unsigned CDlgRenumberWrapper::GetNewId() { return Instance()->GetNewId(); }
