/*
 * Lets the user decide, point by point, between imported coordinates and existing ones with the
 * same number. OnInitDialog fills two lists and a 3-D view from the helper and marks each conflict
 * as Cancel. The choice then lives only in the flags of the conflicting points, which OnOk reads
 * to move each point into one of the helper's three result lists before it starts UpdateCooStep2.
 * The lists and the view hold pointers to point lists they do not own, so Detach has to run before
 * the points move or the dialog goes.
 */
#include "gui/measure/CDlgCoordUpdate.h"

#include "core/model/VxCooListUpdateHelper.h"
#include "gui/images/opengl/CGLCoordCtrl.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgCoordTools.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Both column tables end with VxRWEnd. The existing points show number, code and position only,
// while the new ones add the differences and the three choice columns, whose codes come from the
// coordinate list's own constants and therefore need the cast.
const eVxPointRWMask kExistingColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
const eVxPointRWMask kNewColumns[] = {VxRWId,
                                      VxRWControlText,
                                      VxRWX,
                                      VxRWY,
                                      VxRWZ,
                                      VxRWDx,
                                      VxRWDy,
                                      VxRWDz,
                                      VxRWDs,
                                      static_cast<eVxPointRWMask>(VxCoordColAkkzept),
                                      static_cast<eVxPointRWMask>(VxCoordColCancel),
                                      static_cast<eVxPointRWMask>(VxCoordColMedian),
                                      VxRWEnd};

// The choice bits as one mask, so that a point can be reset to no choice in one call before a new
// one is set.
constexpr int kChoiceFlags = VxCoordFlagAkkzept | VxCoordFlagCancel | VxCoordFlagMedian;

}  // namespace

// Only builds the controls, with both lists still unbound (null). The data comes in OnInitDialog,
// so constructing the dialog changes no flag of the helper's points.
CDlgCoordUpdate::CDlgCoordUpdate(VxCooListUpdateHelper* helper, QWidget* parent) : QDialog(parent), m_pHelper(helper) {
  setObjectName(QStringLiteral("CDlgCoordUpdate"));
  setWindowTitle(QStringLiteral("Bestehende Objektkoordinaten aktualisieren"));
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* existing = new QGroupBox(QStringLiteral("Bestehende Koordinaten"), this);
  auto* existingLayout = new QVBoxLayout(existing);
  m_pExisting = new CCoordListCtrl(nullptr, existing);
  m_pExisting->setObjectName(QStringLiteral("1733"));
  m_pExisting->setMinimumHeight(220);
  existingLayout->addWidget(m_pExisting);
  lists->addWidget(existing, 2);
  auto* incoming = new QGroupBox(QStringLiteral("Neue Koordinaten"), this);
  auto* incomingLayout = new QVBoxLayout(incoming);
  m_pNew = new CCoordListCtrl(nullptr, incoming);
  m_pNew->setObjectName(QStringLiteral("1732"));
  m_pNew->setMinimumHeight(220);
  incomingLayout->addWidget(m_pNew);
  lists->addWidget(incoming, 3);
  layout->addLayout(lists, 1);
  auto* graphic = new QGroupBox(QStringLiteral("Graphische Ansicht"), this);
  auto* graphicLayout = new QVBoxLayout(graphic);
  m_pView = new CGLCoordCtrl(graphic, 1538);
  m_pView->setObjectName(QStringLiteral("1538"));
  m_pView->setMinimumSize(320, 220);
  graphicLayout->addWidget(m_pView);
  layout->addWidget(graphic, 1);
  auto* buttons = new QDialogButtonBox(this);
  m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_pCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  m_pOk->setDefault(true);
  layout->addWidget(buttons);
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
  m_pPlace = std::make_unique<CWinPosSize>(this, "CDlgCoordUpdate");
}

// The child controls are deleted by the QWidget base, after m_Existing has already been destroyed
// as a member. Without Detach the left list would still point to it then.
CDlgCoordUpdate::~CDlgCoordUpdate() { Detach(); }

void CDlgCoordUpdate::Detach() {
  m_pExisting->SetCoordList(nullptr, false);
  m_pNew->SetCoordList(nullptr, false);
  m_pView->SetCooList(nullptr);
}

// Must run once, before the dialog is shown. Without a helper the place is restored and the lists
// stay empty.
void CDlgCoordUpdate::OnInitDialog() {
  m_pPlace->WpsRestoreInfo();
  m_pPlace->WpsSetPosition();
  m_bInitialized = true;
  if (!m_pHelper) return;
  VxPointList* conflicts = m_pHelper->GetUpdateFailedList();
  // Without a list to update m_Existing stays empty, and the left list shows no lines.
  if (m_pHelper->GetListToUpdate()) FindCommonVxPointById(*m_pHelper->GetListToUpdate(), *conflicts, &m_Existing);
  // Clears choices left on the points from before, then sets Cancel. A user who presses OK at once
  // thus keeps every existing value.
  for (VxPoint* p = conflicts->First(); p; p = static_cast<VxPoint*>(p->Next())) {
    p->ClearFlag(kChoiceFlags);
    p->SetFlag(VxCoordFlagCancel);
  }
  const struct {
    CCoordListCtrl* list;
    VxPointList* points;
    const eVxPointRWMask* columns;
  } bindings[] = {{m_pExisting, &m_Existing, kExistingColumns}, {m_pNew, conflicts, kNewColumns}};
  for (const auto& binding : bindings) {
    binding.list->SetCoordList(binding.points, false);
    binding.list->SetFormat(binding.columns);
    binding.list->SetDeleteMode(CListCtrlEx::eNoDelete);
    binding.list->DoInitialUpdate();
    binding.list->EnableInplaceEdit(0);
    binding.list->FitColumnsToContent();
    // Every column in sight, the choices included.
    binding.list->setMinimumWidth(binding.list->header()->length() + 2 * binding.list->frameWidth() +
                                  binding.list->verticalScrollBar()->sizeHint().width());
  }
  // Connected in both directions, so a move in either list leads the other one. Follow stops the
  // echo this causes.
  connect(m_pExisting->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { Follow(m_pExisting, current, m_pNew); });
  connect(m_pNew->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { Follow(m_pNew, current, m_pExisting); });
  m_pView->SetCooList(conflicts);
  conflicts->ForceNotify();
  m_pView->OpenGlCtrlInit();
}

// Fills the dialog if the caller has not. VxRunCoordUpdate has called OnInitDialog by then, and
// m_bInitialized prevents a second filling with doubled connections.
int CDlgCoordUpdate::exec() {
  if (!m_bInitialized) OnInitDialog();
  return QDialog::exec();
}

// The lists are matched by point number, not by row, because their rows need not correspond. If
// the number is missing in the other list, its selection stays as it was.
void CDlgCoordUpdate::Follow(CCoordListCtrl* from, const QModelIndex& current, CCoordListCtrl* to) {
  if (m_bFollowing || !current.isValid()) return;
  const VxPoint* point = from->GetItemCoord(current.row());
  VxPointList* points = to->GetCoordList();
  VxPoint* same = point && points ? points->Find(point->GetId()) : nullptr;
  if (!same) return;
  // Selecting in the other list makes its current line change, which calls Follow in the opposite
  // direction. The flag ends that call at once.
  m_bFollowing = true;
  to->selectionModel()->clearSelection();
  to->SelectCoord(same);
  m_bFollowing = false;
}

void CDlgCoordUpdate::OnOk() {
  if (!m_pHelper) {
    accept();
    return;
  }
  // The lists, the view and a point editing dialog on the conflicts let go
  // of the points before they move.
  Detach();
  VxPointList* conflicts = m_pHelper->GetUpdateFailedList();
  if (CDlgCoordTools* tools = GetCoordToolsDialog(); tools && tools->Tool().GetCloud() == conflicts)
    CloseCoordToolsDialog();
  VxPointList* results[] = {m_pHelper->GetNewValueList(), m_pHelper->GetOldValueList(), m_pHelper->GetMediumList()};
  // All four lists stay silent while the points move, so no observer sees a half-sorted state.
  conflicts->SetNotify(false);
  for (VxPointList* list : results) list->SetNotify(false);
  // Takes the first point until the list is empty, which needs no iterator across the removal.
  // Each point leaves conflicts before it enters a result list, since the link to the next point
  // is part of the point itself. Akkzept wins over the other flags, and a point with no choice
  // goes to the old values; only Median alone reaches the medium list.
  while (VxPoint* point = conflicts->First()) {
    conflicts->Subtract(point);
    if (point->IsFlagSet(VxCoordFlagAkkzept))
      results[0]->Add(point);
    else if (point->IsFlagSet(VxCoordFlagCancel) || !point->IsFlagSet(VxCoordFlagMedian))
      results[1]->Add(point);
    else
      results[2]->Add(point);
  }
  conflicts->SetNotify(true);
  for (VxPointList* list : results) list->SetNotify(true);
  // Step 2 may change many points of the target. Its observers get one change without an object
  // afterwards, which stands for the whole list.
  VxPointList* target = m_pHelper->GetListToUpdate();
  if (target) target->SetNotify(false);
  m_pHelper->UpdateCooStep2();
  if (target) {
    target->SetNotify(true);
    target->NotifyChanged(nullptr, nullptr);
  }
  accept();
}

// Saves the place only if OnInitDialog has restored it before, so a dialog that was never set up
// does not overwrite the stored one.
void CDlgCoordUpdate::done(int result) {
  if (m_bInitialized) m_pPlace->WpsSaveInfo();
  QDialog::done(result);
}

// The QPointer becomes null if the parent window deletes the dialog during exec, and the delete
// below then does nothing instead of freeing it twice.
int VxRunCoordUpdate(VxCooListUpdateHelper* helper) {
  if (!helper) return QDialog::Rejected;
  // On the heap: the window it belongs to may go while it runs.
  QPointer<CDlgCoordUpdate> dialog = new CDlgCoordUpdate(helper, QApplication::activeWindow());
  dialog->OnInitDialog();
  const int result = dialog->exec();
  delete dialog;
  return result;
}
