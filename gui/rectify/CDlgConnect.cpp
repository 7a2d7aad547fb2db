/*
 * Offers to link a freshly measured plane to an existing coordinate system and runs the modeless
 * dialog for it. After a yes, the photo's measurements are cleared and the measuring dialog hands
 * over to a new CDlgConnect. Its two lists show the object points and plane points held by
 * m_Helper, whose change link keeps the status text and the OK button current. Init has to come
 * before DoModeless, which takes the lists from the helper.
 */
#include "gui/rectify/CDlgConnect.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// SetFormat is passed no length, so VxRWEnd closes each column list and has to stay last.
const eVxPointRWMask kObjectColumns[] = {VxRWId, VxRWX, VxRWY, VxRWZ, VxRWDs, VxRWEnd};
const eVxPointRWMask kPlaneColumns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};

}  // namespace

QString VxConnectStatusText(bool connected) {
  return connected ? QString() : QStringLiteral("Sie müssen mindestes 3 Transformationspunkte messen.");
}

QString VxPlaneConnectionQuestion() {
  return QStringLiteral("Soll die gerade gemessene Ebene mit einem \nbestehenden Koordinatensystem verknüpft werden?");
}

// Returns null, with the photo's measurements untouched, when an argument is missing or the user
// declines.
CDlgModelessMeasure* VxOfferPlaneConnection(CDlgModelessMeasure* from, VxMeasureGUI* measure, VxPhoto* photo,
                                            VxVxspTrafo* plane) {
  if (!from || !measure || !photo || !plane) return nullptr;
  if (!VxPrompts::Question(VxPlaneConnectionQuestion(), false)) return nullptr;
  // The connection pairs every measurement of the photo with the object
  // point of its number: the definition's points, kept in the plane, leave
  // the list first.
  photo->GetMeasureList()->Destroy();
  measure->DeleteMeasureDrawItemSymbol(0, photo, true);
  // The callback copies only the pointers, so the measure GUI, photo and plane must still exist
  // when HandOverTo calls it and as long as the dialog uses them.
  return from->HandOverTo([measure, photo, plane]() -> CDlgModelessMeasure* {
    // Created without a parent, so no Qt parent deletes it; the pointer goes back through
    // HandOverTo.
    auto* dialog = new CDlgConnect;
    dialog->Init(measure, photo, plane);
    dialog->DoModeless();
    return dialog;
  });
}

CDlgConnect::CDlgConnect(QWidget* parent) : CDlgModelessMeasure("CDlgConnect", parent) {
  setWindowTitle(QStringLiteral("Entzerrungsebenen verknüpfen"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Messung: Auf diese Punkte soll transformiert werden."), this));
  m_pObjects = new CCoordListCtrl(nullptr, this);
  m_pObjects->setObjectName(QStringLiteral("1730"));
  m_pObjects->setMinimumSize(380, 120);
  layout->addWidget(m_pObjects, 1);
  layout->addWidget(
      new QLabel(QStringLiteral("Messung: Diese Punkte werden auf die obigen Punkte transformiert."), this));
  m_pPlanePoints = new CCoordListCtrl(nullptr, this);
  m_pPlanePoints->setObjectName(QStringLiteral("1722"));
  m_pPlanePoints->setMinimumSize(380, 120);
  layout->addWidget(m_pPlanePoints, 1);
  m_pStatus = new CStaticEx(this);
  m_pStatus->setObjectName(QStringLiteral("1850"));
  layout->addWidget(m_pStatus);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_pOk = new QPushButton(QStringLiteral("OK"), this);
  m_pOk->setObjectName(QStringLiteral("1"));
  m_pOk->setDefault(true);
  m_pCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  m_pCancel->setObjectName(QStringLiteral("2"));
  // Push buttons in a dialog are auto-default in Qt, and a focused one would take Enter from OK;
  // this keeps Cancel out of that.
  m_pCancel->setAutoDefault(false);
  buttons->addWidget(m_pOk);
  buttons->addWidget(m_pCancel);
  layout->addLayout(buttons);
  connect(m_pOk, &QPushButton::clicked, this, [this] { accept(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
}

CDlgConnect::~CDlgConnect() {
  EndWork();
  // The list widgets are children of the dialog and are deleted only in the base destructor, after
  // m_Helper is gone. Detaching them here keeps them from pointing at the helper's destroyed
  // points.
  m_pObjects->SetCoordList(nullptr, false);
  m_pPlanePoints->SetCoordList(nullptr, false);
}

void CDlgConnect::Init(VxMeasureGUI* measure, VxPhoto* photo, VxVxspTrafo* plane) {
  m_pMeasureGui = measure;
  // The helper is set up first, because the control bound on the next line comes from it.
  m_Helper.Init(measure, photo, plane);
  BindControlLinks(m_Helper.GetOwnControl());
}

int CDlgConnect::DoModeless() {
  m_pObjects->SetCoordList(m_Helper.GetObjectPoints(), false);
  m_pObjects->SetFormat(kObjectColumns);
  m_pObjects->DoInitialUpdate();
  FitColumns(m_pObjects);
  m_pPlanePoints->SetCoordList(m_Helper.GetVxspPoints(), false);
  m_pPlanePoints->SetFormat(kPlaneColumns);
  m_pPlanePoints->DoInitialUpdate();
  FitColumns(m_pPlanePoints);
  m_pStatus->SetTextColor(RGB(255, 0, 0));
  m_pStatus->SetText(QString());
  m_Helper.SetChangeLink(Link(this, &CDlgConnect::ShowConnectStatus));
  // The link reports later changes only, so the first state is shown by a direct call; otherwise
  // OK would start enabled without a connection.
  ShowConnectStatus(&m_Helper);
  ShowModeless();
  return 1;
}

void CDlgConnect::FitColumns(CCoordListCtrl* list) {
  for (int column = 0; column < list->GetColumnCount(); ++column) list->OptimizeColumn(column);
}

// The argument is ignored and the state read from m_Helper, so the change link and the direct call
// in DoModeless give the same result.
int CDlgConnect::ShowConnectStatus(void*) {
  const bool connected = m_Helper.IsConnected();
  m_pStatus->SetText(VxConnectStatusText(connected));
  m_pOk->setEnabled(connected);
  return 1;
}

void CDlgConnect::accept() {
  // SetTrafo stands first so that it runs even without a valid project. The project is marked as
  // changed only if it succeeds, and the dialog ends either way.
  if (m_Helper.SetTrafo() && m_pMeasureGui && m_pMeasureGui->IsProjectValid())
    m_pMeasureGui->GetProject()->SetDirty(true);
  End();
}

// Ends without SetTrafo, so the project is not marked as changed here.
void CDlgConnect::reject() { End(); }
