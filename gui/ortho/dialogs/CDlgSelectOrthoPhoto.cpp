/*
 * Shows the project's orthophotos in a list and rebuilds the caller's rectification as soon as one
 * is selected. The list control's selection callback and the observer on the orthophoto list both
 * end in OnListChanged, which has BuildPlaneMosaik change the caller's object and then calls
 * m_shown so the caller can refresh. OnInitDialog must follow construction, as it fills the list
 * and attaches the observer.
 */
#include "gui/ortho/dialogs/CDlgSelectOrthoPhoto.h"

#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "gui/measure/VxDigitalVxspGUI.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

CSelectOrthoPhotoListCtrl::CSelectOrthoPhotoListCtrl(std::function<void()> selected, QWidget* parent)
    : COrthoPhotoListCtrl(parent), m_selected(std::move(selected)) {}

void CSelectOrthoPhotoListCtrl::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) {
  // The base class goes first, so its own handling is done before the callback asks the list for
  // its last selected element. Deselections and calls without an object stop here.
  COrthoPhotoListCtrl::NotifySelectInfo(object, info, kind);
  if (info == eSelected && object != nullptr && m_selected) m_selected();
}

CDlgSelectOrthoPhoto::CDlgSelectOrthoPhoto(VxDigitalVxspGUI* digital, std::function<void()> shown, QWidget* parent)
    : QDialog(parent),
      m_pDigital(digital),
      m_shown(std::move(shown)),
      m_Observer([this] { OnListChanged(); }),
      m_pList(new CSelectOrthoPhotoListCtrl([this] { OnListChanged(); }, this)) {
  setObjectName(QStringLiteral("CDlgSelectOrthoPhoto"));
  setWindowTitle(QStringLiteral("Wählen Sie ein entzerrtes Bild aus"));
  m_pList->setObjectName(QStringLiteral("1717"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList, 1);
  layout->addWidget(buttons);
  resize(480, 300);
}

CDlgSelectOrthoPhoto::~CDlgSelectOrthoPhoto() = default;

void CDlgSelectOrthoPhoto::OnInitDialog() {
  static const eVxOrthoPhotoDispFormat columns[] = {VxOrthoDispId, VxOrthoDispFile, VxOrthoDispComment, VxOrthoDispEnd};
  m_pList->SetFormat(columns);
  // Without a measurement or a project the list stays null: the dialog still opens, but nothing is
  // observed.
  VxOrthoPhotoList* list =
      m_pDigital != nullptr && m_pDigital->GetMeasure() != nullptr && m_pDigital->GetProject() != nullptr
          ? m_pDigital->GetOrthoPhotoList()
          : nullptr;
  m_pList->SetPhotoList(list);
  m_pList->DoInitialUpdate();
  m_pList->OptimizeColumn(-1);
  if (list != nullptr) m_Observer.ChangeNotifyParent(list);
}

// Also reached by list notifications while no row is selected, hence the null check before the
// rectification is touched.
void CDlgSelectOrthoPhoto::OnListChanged() {
  auto* ortho = static_cast<VxOrthoPhoto*>(const_cast<void*>(m_pList->GetLastSelectedElement()));
  if (ortho == nullptr || m_pDigital == nullptr) return;
  m_pDigital->BuildPlaneMosaik(ortho);
  if (m_shown) m_shown();
}
