/*
 * Fits a plane to the rim points of a circle measured on one photo, scaled by a given diameter.
 * New measurements arrive through LnkHdlMeasure and changes of the photo's list through
 * LnkHdlMeasureList; with a photo selected, both recompute, propose the next number and report the
 * change. m_bBusy is set during the fit so that events coming back from it do not start another.
 * Accept stores a copy of the working plane on the photo and clears the ellipses from the project.
 */
#include "gui/rectify/VxDefineVxspByCircle.h"

#include "compute/matching/VxVxspStatusMessage.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "gui/measure/VxMeasureGUI.h"
#include "gui/rectify/digital/VxVxspDigitalRules.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"

#include <cstdio>
#include <cstdlib>

QString VxCircleDiameterText(double diameter, eVxUnit unit) {
  char number[64];
  std::snprintf(number, sizeof number, "%f ", diameter);
  return QString::fromLatin1(number) + QString::fromStdString(VxVxspUnitText(unit));
}

// strtod stops at the first character that does not fit: "12.5 [m]" gives 12.5, and "abc" leaves
// end at the start and gives 0. It uses the decimal separator of the C locale, as snprintf does in
// VxCircleDiameterText, so with a point "12,5" reads as 12.
double VxReadCircleDiameter(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  char* end = nullptr;
  const double value = std::strtod(bytes.constData(), &end);
  return end == bytes.constData() ? 0.0 : value;
}

VxDefineVxspByCircle::VxDefineVxspByCircle()
    : m_MeasureObserver(Link(this, &VxDefineVxspByCircle::LnkHdlMeasureList)) {}

VxDefineVxspByCircle::~VxDefineVxspByCircle() {
  // Observer and control hold links to methods of this class, so both are released here, before
  // the base destructor runs.
  m_MeasureObserver.RemoveFromNotifyParent();
  RemoveOwnControl();
}

void VxDefineVxspByCircle::Start(VxMeasureGUI* measure) {
  PushDefinitionControl(measure, 1, 0, Link(this, &VxDefineVxspByCircle::LnkHdlMeasure));
}

// ---- photo, numbers and values

void VxDefineVxspByCircle::SelectPhoto(VxPhoto* photo) {
  // The observer is still attached to the old list here, and its handler can set m_pPhoto to null.
  // The new photo must therefore be assigned after this.
  if (m_pPhoto && m_pPhoto != photo) m_pPhoto->GetMeasureList()->Destroy();
  m_pPhoto = photo;
  if (!photo) {
    m_MeasureObserver.RemoveFromNotifyParent();
    Calc();
    Changed();
    return;
  }
  Calc();
  ProposeNextNumber();
  // SetCamera computes again, this time with the distortion parameters of the photo's own camera.
  if (photo->GetCamera().GetId() != 0) SetCamera(&photo->GetCamera());
  m_MeasureObserver.ChangeNotifyParent(photo->GetMeasureList());
  Changed();
}

void VxDefineVxspByCircle::SetDiameter(double diameter) {
  m_dDiameter = diameter;
  Calc();
  Changed();
}

// ---- the computation and what it allows

void VxDefineVxspByCircle::Calc() {
  if (m_bBusy) return;
  // The fit swaps the measurements without list events; this guards
  // against a redraw that reports back.
  m_bBusy = true;
  m_Plane.DoCalcbyCircle(m_pPhoto, m_dDiameter);
  m_bBusy = false;
}

QString VxDefineVxspByCircle::StatusText() const {
  return QString::fromStdString(GetVxspStatusMessage(static_cast<eCalcVxspStatus>(GetStatus())));
}

// ---- buttons

void VxDefineVxspByCircle::DeletePoint() {
  if (!m_pPhoto) return;
  VxPointList* list = m_pPhoto->GetMeasureList();
  // With events on, the removal could reach LnkHdlMeasureList, whose ProposeNextNumber may change
  // m_nPointNumber before it is used below to find the object point. One event for the whole
  // change follows at the end.
  list->SetNotify(false);
  delete m_pPhoto->SubtractMeasure(m_nPointNumber);
  if (VxProject* project = GetProject()) {
    VxPointList* coo = project->GetCooList();
    if (VxPoint* point = coo->Find(m_nPointNumber)) {
      point->ClearFlag(VxCalcVxspTrafo::FlagSelected);
      coo->NotifyChanged(point, nullptr);
    }
  }
  list->SetNotify(true);
  list->NotifyChanged(nullptr, nullptr);
  Calc();
  Changed();
}

bool VxDefineVxspByCircle::Accept(const QString& name) {
  // The status tested below then belongs to the current measurements and diameter.
  Calc();
  bool stored = false;
  if (m_pPhoto && GetStatus() == CalcVxspOk) {
    m_Plane.SetName(name.toLocal8Bit().constData());
    VxVxspTrafo* added = m_pPhoto->AddVxspTrafo(static_cast<const VxVxspTrafo&>(m_Plane), true);
    if (added) added->SetActive(true);
    if (VxProject* project = GetProject()) {
      m_Plane.WriteLogfile(project, nullptr);
      project->SetDirty(true);
    }
    stored = added != nullptr;
  }
  RemoveEllipses();
  return stored;
}

void VxDefineVxspByCircle::RemoveEllipses() {
  VxProject* project = GetProject();
  if (!project) return;
  // Goes through all photos, not just m_pPhoto, since a photo selected earlier may still carry an
  // ellipse.
  for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) {
    if (VxAttributeHoughElements* ellipses = VxAttributeHoughElements::Find(photo)) {
      photo->SubtractAttribute(ellipses);
      delete ellipses;
      VxRequestPhotoRedraw(photo);
    }
  }
}

// ---- links

int VxDefineVxspByCircle::LnkHdlMeasure(void*) {
  if (m_pPhoto) {
    Calc();
    ProposeNextNumber();
    Changed();
    return 1;
  }
  // SelectPhoto, called from here, already computes, proposes the next number and reports the
  // change.
  ChooseMeasuredPhoto();
  return 1;
}

int VxDefineVxspByCircle::LnkHdlMeasureList(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (event && event->GetKind() == eVxNotifyDestroyed) {
    // The list goes with its photo.
    m_MeasureObserver.RemoveFromNotifyParent();
    // Cleared before Calc, so that neither the computation nor a later SelectPhoto touches a photo
    // that is going away.
    m_pPhoto = nullptr;
    Calc();
    Changed();
    return 1;
  }
  if (m_bBusy) return 1;
  Calc();
  ProposeNextNumber();
  Changed();
  return 1;
}
