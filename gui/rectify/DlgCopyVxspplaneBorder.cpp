/*
 * Lets the user pick a bounded plane of the same photo and copies its bounds to the plane being
 * cut. Copying happens at once, when the plane list announces something while a row is selected,
 * so OK merely closes the dialog. Cancel puts back the bounds saved on opening. The cutting dialog
 * supplies photo and target and performs the copy, so it must not be null and must outlive this
 * one.
 */
#include "gui/rectify/DlgCopyVxspplaneBorder.h"

#include "core/base/VxFilter.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/rectify/CDlgCutVxsp.h"
#include "gui/rectify/CVxspListCtrl.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Filter test for the list: planes without a region have nothing to copy and are left out, as is
// any object that is not a plane.
unsigned int IsBounded(const VxObject* object) {
  const auto* plane = dynamic_cast<const VxVxspTrafo*>(object);
  return plane && plane->HasRegion() ? 1u : 0u;
}

}  // namespace

DlgCopyVxspplaneBorder::DlgCopyVxspplaneBorder(CDlgCutVxsp* parent) : QDialog(parent), m_pCut(parent) {
  setObjectName(QStringLiteral("DlgCopyVxspplaneBorder"));
  setWindowTitle(QStringLiteral("Ebenenbegrenzung kopieren von"));
  auto* layout = new QVBoxLayout(this);
  m_pList = new CVxspListCtrl(this);
  m_pList->setObjectName(QStringLiteral("1942"));
  m_pList->setMinimumSize(240, 160);
  layout->addWidget(m_pList, 1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("1"));
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &DlgCopyVxspplaneBorder::reject);
  layout->addWidget(buttons);

  // The columns have to be known before the initial update, as a new format shows only when the
  // header is next built.
  static const eVxVxspDispFormat columns[] = {VxVxspDispId, VxVxspDispComment, VxVxspDispEnd};
  m_pList->SetFormat(columns);
  m_pList->DoInitialUpdate();
  m_pList->SetFilter(new VxTestFilter(&IsBounded));
  m_pTarget = m_pCut->GetTrafo();
  // A copy by value, taken before any bounds can be copied; reject() restores from it.
  if (m_pTarget) m_Before = m_pTarget->GetRegion();
  VxPhoto* photo = m_pCut->GetPhoto();
  VxVxspTrafoList* planes = photo ? photo->GetVxspList() : nullptr;
  m_pList->SetVxspList(planes);
  for (int column = 0; column < m_pList->GetColumnCount(); ++column) m_pList->OptimizeColumn(column);
  // Observing starts last, so that filling the list above cannot reach Notify and set off a copy.
  ChangeNotifyParent(planes);
}

DlgCopyVxspplaneBorder::~DlgCopyVxspplaneBorder() {
  RemoveFromNotifyParent();
  // Unbinds the list control while it still exists; as a child widget it is destroyed later, by
  // the base class.
  m_pList->SetVxspList(nullptr);
}

void DlgCopyVxspplaneBorder::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    RemoveFromNotifyParent();
    m_pTarget = nullptr;
    return;
  }
  // Done ahead of the copying test, so that a target removed during a copy is forgotten too and
  // reject() never writes to it.
  if (event->GetKind() == eVxNotifySubtracted && event->GetObject() == m_pTarget) m_pTarget = nullptr;
  if (m_bCopying) return;  // the copy's own announcement
  VxVxspTrafo* chosen = m_pList->GetSelVxspTrafo();
  // A plane just being removed may still be the selected row, and its bounds must not be copied.
  const bool chosenGoes = event->GetKind() == eVxNotifySubtracted && event->GetObject() == chosen;
  if (!chosen || chosenGoes) return;
  // CopyBoundsFromPlane changes a plane of the observed list, which can call Notify again; the
  // mark stops that inner call from copying once more.
  m_bCopying = true;
  if (m_pCut->CopyBoundsFromPlane(chosen->GetId())) m_pCut->MarkProjectModified();
  m_bCopying = false;
}

void DlgCopyVxspplaneBorder::reject() {
  // The bounds the plane had before any copy.
  if (m_pTarget && m_pTarget == m_pCut->GetTrafo()) {
    VxPolygon& region = m_pTarget->GetRegion();
    VxPointList& corners = region.GetPointList();
    region = m_Before;
    corners.NotifyChanged(nullptr, nullptr);
  }
  QDialog::reject();
}
