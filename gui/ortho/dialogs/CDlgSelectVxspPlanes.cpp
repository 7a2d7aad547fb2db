/*
 * Lets the user browse photos that have rectification planes and flip the active flags of those
 * planes. A notification from the project's photo list makes the observer pass the last selected
 * photo to SetActPhoto, which feeds the plane list, the OpenGL view and the thumbnail. ToggleVxsp
 * then works on the photo held by the thumbnail. The render flag travels through m_renderTextures:
 * set before OnInitDialog, copied into the check box there, and read back when the dialog closes.
 */
#include "gui/ortho/dialogs/CDlgSelectVxspPlanes.h"

#include "compute/project/VxProject.h"
#include "core/base/VxFilter.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/images/CGmImageButton.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/rectify/CVxspListCtrl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// List filter: 1 keeps the object, 0 hides it. Null and objects that are no VxPhoto fail the
// dynamic_cast and give 0, as does a photo without a plane.
unsigned int HasVxspPlane(const VxObject* object) {
  const auto* photo = dynamic_cast<const VxPhoto*>(object);
  return photo != nullptr && photo->FirstVxspTrafo() != nullptr ? 1 : 0;
}

// Platforms that give no OpenGL context to a dialog.
bool HasOpenGl() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The zero entry closes the column list, as VxVxspDispEnd does for the planes below.
const eVxPhotoDispFormat kPhotoColumns[] = {VxPhotoDispId, VxPhotoDispSelected, VxPhotoDispPath, eVxPhotoDispFormat(0)};
const eVxVxspDispFormat kPlaneColumns[] = {VxVxspDispId, VxVxspDispActive, VxVxspDispComment, VxVxspDispEnd};

}  // namespace

CDlgSelectVxspPlanes::CDlgSelectVxspPlanes(VxProject* project, bool showRenderOption, QWidget* parent)
    : QDialog(parent),
      m_WinPos(this, "CDlgSelectVxspPlanes"),
      m_PhotoObserver(
          [this] { SetActPhoto(static_cast<VxPhoto*>(const_cast<void*>(m_pPhotos->GetLastSelectedElement()))); }),
      m_pThumbnail(new CThumbnailCtrl(this)),
      m_pPhotos(new CPhotoListCtrl(nullptr, this)),
      m_pPlanes(new CVxspListCtrl(this)),
      m_project(project),
      m_showRenderOption(showRenderOption),
      m_pRender(new QCheckBox(QStringLiteral("AutoCAD Render Texturen erzeugen. "), this)) {
  setObjectName(QStringLiteral("CDlgSelectVxspPlanes"));
  setWindowTitle(QStringLiteral("Entzerrungsebenen selektieren"));
  m_pThumbnail->setObjectName(QStringLiteral("1763"));
  m_pPhotos->setObjectName(QStringLiteral("1734"));
  m_pPlanes->setObjectName(QStringLiteral("1722"));
  m_pRender->setObjectName(QStringLiteral("1992"));
  m_pThumbnail->setMinimumSize(160, 120);

  QWidget* view = nullptr;
  // Without OpenGL m_pView keeps its null, which is why every later use tests it. The label takes
  // over the same object name, minimum size and grid cell.
  if (HasOpenGl()) {
    m_pView = new CGLPhotoCtrl(this, 1762);
    m_pView->SetModeSelectReseauCross();
    view = m_pView;
  } else {
    view = new QLabel(QStringLiteral("Keine OpenGL-Darstellung verfügbar."), this);
  }
  view->setObjectName(QStringLiteral("1762"));
  view->setMinimumSize(320, 240);

  auto* toggle = new QPushButton(QStringLiteral("VXSP selekt./desel."), this);
  toggle->setObjectName(QStringLiteral("2001"));
  // Push buttons in a QDialog are auto-default; switched off here so that Enter does not flip the
  // planes.
  toggle->setAutoDefault(false);
  connect(toggle, &QPushButton::clicked, this, &CDlgSelectVxspPlanes::ToggleVxsp);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSelectVxspPlanes::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSelectVxspPlanes::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(m_pPhotos, 0, 0);
  layout->addWidget(m_pThumbnail, 0, 1);
  layout->addWidget(m_pPlanes, 1, 0);
  layout->addWidget(view, 1, 1);
  layout->addWidget(toggle, 2, 0);
  layout->addWidget(m_pRender, 2, 1);
  layout->addWidget(buttons, 3, 0, 1, 2);
  layout->setColumnStretch(1, 1);
}

CDlgSelectVxspPlanes::~CDlgSelectVxspPlanes() = default;

void CDlgSelectVxspPlanes::OnInitDialog() {
  m_WinPos.WpsRestoreInfo();
  m_WinPos.WpsSetPosSize();
  m_pPhotos->SetFormat(kPhotoColumns);
  m_pPlanes->SetFormat(kPlaneColumns);
  if (m_project != nullptr) {
    m_pPhotos->SetPhotoList(m_project->GetPhotoList());
    m_pPhotos->SetCameraList(m_project->GetCameraList());
    m_PhotoObserver.ChangeNotifyParent(m_project->GetPhotoList());
    if (m_pView != nullptr) m_pView->SetReseauList(m_project->GetReseaufileList());
  }
  // Set before DoInitialUpdate, so that the first filling already leaves out photos without
  // planes.
  m_pPhotos->SetFilter(new VxTestFilter(&HasVxspPlane));
  m_pPhotos->DoInitialUpdate();
  m_pPlanes->DoInitialUpdate();
  m_pPhotos->OptimizeColumn(-1);
  m_pPlanes->OptimizeColumn(-1);
  // The box carries the flag even when hidden, so a caller without the render option gets its
  // value back unchanged.
  m_pRender->setChecked(m_renderTextures);
  m_pRender->setVisible(m_showRenderOption);
}

void CDlgSelectVxspPlanes::SetActPhoto(VxPhoto* photo) {
  // With no photo selected the last one stays on display, and ToggleVxsp keeps working on it.
  if (photo == nullptr) return;
  m_pPlanes->SetVxspList(photo->GetVxspList());
  m_pPlanes->RebuildList(0);
  if (m_pView != nullptr) {
    m_pView->SetPhoto(photo);
    m_pView->update();
  }
  m_pThumbnail->ChangePhoto(photo);
  m_pThumbnail->update();
}

void CDlgSelectVxspPlanes::ToggleVxsp() {
  VxPhoto* photo = m_pThumbnail->GetPhoto();
  if (photo == nullptr) return;
  // Flips each flag on its own instead of setting them all alike: active, inactive becomes
  // inactive, active. The planes are changed directly, and neither accept nor reject restores
  // them.
  for (VxVxspTrafo* plane = photo->FirstVxspTrafo(); plane; plane = plane->Next()) plane->SetActive(!plane->IsActive());
  m_pPlanes->RebuildList(0);
}

void CDlgSelectVxspPlanes::accept() {
  m_renderTextures = m_pRender->isChecked();
  m_WinPos.WpsSaveInfo();
  QDialog::accept();
}

// Closing the window also arrives here through QDialog, so the flag and the window position are
// kept on that way out too.
void CDlgSelectVxspPlanes::reject() {
  m_renderTextures = m_pRender->isChecked();
  m_WinPos.WpsSaveInfo();
  QDialog::reject();
}

int DoDlgSelectVxspPlanes(VxProject* project, bool showRenderOption, bool& renderTextures, QWidget* parent) {
  CDlgSelectVxspPlanes dialog(project, showRenderOption, parent);
  // Has to precede OnInitDialog, which copies the flag into the check box.
  dialog.m_renderTextures = renderTextures;
  dialog.OnInitDialog();
  const int result = dialog.exec() == QDialog::Accepted ? 1 : 2;
  renderTextures = dialog.m_renderTextures;
  return result;
}

int DoDlgSelectVxspPlanes(VxProject* project, QWidget* parent) {
  // Only fills the reference parameter; its value after the dialog is dropped.
  bool render = false;
  return DoDlgSelectVxspPlanes(project, false, render, parent);
}
