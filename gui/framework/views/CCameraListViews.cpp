/*
 * Shows the project's cameras, réseau files and AOB entries as list views. Each view's constructor
 * creates its list control and hands it to the base class; OnInitialUpdate then connects the
 * control to the project's list and fills it. The camera view also filters its control's events to
 * add an entry for the distortion curves to the context menu. VxAddCameraListViews passes a
 * factory for each view to the caller under the class name.
 */
#include "gui/framework/views/CCameraListViews.h"

#include "compute/project/VxProject.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/camera/CAobListCtrl.h"
#include "gui/measure/camera/CCameraListCtrl.h"
#include "gui/measure/camera/CDlgCameraGraph.h"
#include "gui/measure/camera/CReseauListCtrl.h"

#include <QEvent>
#include <QMenu>

namespace {

// The first fill has to go through DoInitialUpdate and later ones through RebuildList, so
// OnInitialUpdate can run again on the same view.
void Refresh(CListCtrlEx& list) {
  if (list.IsInitialUpdateDone())
    list.RebuildList(1);
  else
    list.DoInitialUpdate();
}

// The lambda captures nothing, so the factory can be stored and called long after registration.
template <class View>
VxProjectViewFactory Factory() {
  return [](CVexaDoc* doc, QWidget* parent) -> CVexaView* { return new View(doc, parent); };
}

}  // namespace

// The base class is initialised before m_pList, so Control() already returns the list created
// here, and the cast matches its type.
CCameraListView::CCameraListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CCameraListCtrl, parent), m_pList(static_cast<CCameraListCtrl*>(Control())) {
  // Qt reports a polished child to its parent, so the list has to be watched, not the menu.
  m_pList->installEventFilter(this);
}

bool CCameraListView::eventFilter(QObject* watched, QEvent* event) {
  // The list builds its context menu as a child and polishes it when it
  // shows it: the entry joins the finished menu then.
  if (watched == m_pList && event->type() == QEvent::ChildPolished) {
    auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child());
    // The object name picks this menu among the list's children. The property marks a menu already
    // extended, so polishing it again adds no second entry.
    if (menu != nullptr && menu->objectName() == QLatin1String("VxListMenu450") &&
        menu->property("vxCurves").isNull()) {
      menu->setProperty("vxCurves", true);
      menu->addSeparator();
      QAction* curves = menu->addAction(QStringLiteral("Verzeichnungskurven..."));
      curves->setObjectName(QStringLiteral("VxCameraCurves"));
      // Decided once, when the menu is shown. ShowDistortionCurves tests the measure object again
      // before using it.
      curves->setEnabled(CVexaAppBaseStatic::GetMeasureObject() != nullptr);
      // With the view as context, the connection ends when the view is destroyed.
      connect(curves, &QAction::triggered, this, [] { ShowDistortionCurves(); });
    }
  }
  return CVexaListView::eventFilter(watched, event);
}

void CCameraListView::ShowDistortionCurves() {
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  if (measure == nullptr) return;
  CDlgCameraGraphWrapper wrapper;
  // The dialog needs its measure object before DoModal, which returns only after the dialog is
  // closed.
  wrapper.SetMeasure(measure);
  wrapper.DoModal();
}

void CCameraListView::OnInitialUpdate() {
  // The array is passed without a length, so VxCameraDispEnd has to stay last; new columns go
  // before it.
  static const eVxCameraDispFormat columns[] = {VxCameraDispId,  VxCameraDispName, VxCameraDispModel, VxCameraDispC,
                                                VxCameraDispXh,  VxCameraDispYh,   VxCameraDispCV,    VxCameraDispXhV,
                                                VxCameraDispYhV, VxCameraDispA1,   VxCameraDispA2,    VxCameraDispA3,
                                                VxCameraDispR0,  VxCameraDispRmax, VxCameraDispB1,    VxCameraDispB2,
                                                VxCameraDispC1,  VxCameraDispC2,   VxCameraDispEnd};
  m_pList->SetFormat(columns);
  m_pList->EnableInplaceEdit(0);
  // Without a project no list is set, but the control is still refreshed. Columns and list are set
  // first because Refresh builds the rows from them.
  if (VxProject* project = Project()) m_pList->SetCameraList(project->GetCameraList());
  Refresh(*m_pList);
}

CReseauListView::CReseauListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CReseauListCtrl, parent), m_pList(static_cast<CReseauListCtrl*>(Control())) {}

// No columns are chosen here, unlike in the other two views; the control keeps its own.
void CReseauListView::OnInitialUpdate() {
  if (VxProject* project = Project()) m_pList->SetReseauList(project->GetReseaufileList());
  Refresh(*m_pList);
}

CAobListView::CAobListView(CVexaDoc* doc, QWidget* parent)
    : CVexaListView(doc, new CAobListCtrl, parent), m_pList(static_cast<CAobListCtrl*>(Control())) {}

void CAobListView::OnInitialUpdate() {
  static const eVxAobDispFormat columns[] = {VxAobDispCode,  VxAobDispActive, VxAobDispPoint1, VxAobDispPoint2,
                                             VxAobDispValue, VxAobDispSigma,  VxAobDispEnd};
  m_pList->SetFormat(columns);
  if (VxProject* project = Project()) m_pList->SetAobList(project->GetAobList());
  Refresh(*m_pList);
}

// The names are the keys under which the caller receives the factories. No view is created until a
// factory is called.
void VxAddCameraListViews(const std::function<void(const QString&, VxProjectViewFactory)>& add) {
  add("CCameraListView", Factory<CCameraListView>());
  add("CReseauListView", Factory<CReseauListView>());
  add("CAobListView", Factory<CAobListView>());
}
