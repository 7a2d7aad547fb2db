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

double VxReadCircleDiameter(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  char* end = nullptr;
  const double value = std::strtod(bytes.constData(), &end);
  return end == bytes.constData() ? 0.0 : value;
}

VxDefineVxspByCircle::VxDefineVxspByCircle()
    : m_MeasureObserver(Link(this, &VxDefineVxspByCircle::LnkHdlMeasureList)) {}

VxDefineVxspByCircle::~VxDefineVxspByCircle() {
  m_MeasureObserver.RemoveFromNotifyParent();
  RemoveOwnControl();
}

VxProject* VxDefineVxspByCircle::GetProject() const {
  return m_pMeasure && m_pMeasure->IsProjectValid() ? m_pMeasure->GetProject() : nullptr;
}

void VxDefineVxspByCircle::Start(VxMeasureGUI* measure) {
  RemoveOwnControl();
  m_pMeasure = measure;
  if (!GetProject()) return;
  m_Plane.SetMeasureGUI(measure);
  VxMeasureControl control;
  control.SetModeDefVxsp(1, 0);
  control.SetMeasureLink(Link(this, &VxDefineVxspByCircle::LnkHdlMeasure));
  control.SetMeasIdLink(Link(this, &VxDefineVxspByCircle::LnkHdlMeasId));
  m_Control.Push(measure, control);
  measure->EnableDigitizer();
  m_nPointNumber = measure->GetNextMeasId(0u);
  if (m_nPointNumber == 0) m_nPointNumber = 1;
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  if (settings.m_nCameraWithDistortion) m_Plane.SetDistortCameraFlag(true);
}

void VxDefineVxspByCircle::Changed() {
  if (m_Changed) m_Changed();
}

// ---- photo, numbers and values

void VxDefineVxspByCircle::SelectPhoto(VxPhoto* photo) {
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
  if (photo->GetCamera().GetId() != 0) SetCamera(&photo->GetCamera());
  m_MeasureObserver.ChangeNotifyParent(photo->GetMeasureList());
  Changed();
}

void VxDefineVxspByCircle::SetDiameter(double diameter) {
  m_dDiameter = diameter;
  Calc();
  Changed();
}

void VxDefineVxspByCircle::SetPointNumber(unsigned number) {
  m_nPointNumber = number < 1 ? 1 : number;
  if (VxMeasureControl* control = GetOwnControl()) control->AssignMeasId(m_nPointNumber, false);
  Changed();
}

void VxDefineVxspByCircle::StepPointNumber(int steps) {
  const long next = static_cast<long>(m_nPointNumber) + (steps > 0 ? 1 : steps < 0 ? -1 : 0);
  SetPointNumber(next < 1 ? 1u : static_cast<unsigned>(next));
}

void VxDefineVxspByCircle::ProposeNextNumber() {
  const unsigned next = m_Plane.SuggestNextMeasureId();
  if (next != 0) SetPointNumber(next);
}

void VxDefineVxspByCircle::SetCamera(const VxCamera* camera) {
  if (camera) {
    m_pCamera = camera;
    m_Plane.SetDistortCameraParam(*camera);
    if (m_pPhoto && m_pPhoto->GetCamera().GetId() == 0) m_pPhoto->SetCamera(camera);
  }
  Calc();
  Changed();
}

void VxDefineVxspByCircle::SetDistortion(bool on) {
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  settings.m_nCameraWithDistortion = on ? 1 : 0;
  sVxGeneralVexaSettings = settings;
  m_Plane.SetDistortCameraFlag(on);
  SetCamera(m_pCamera);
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

bool VxDefineVxspByCircle::CanDelete() const { return m_pPhoto && m_pPhoto->FindMeasure(m_nPointNumber); }

bool VxDefineVxspByCircle::CanLoadImage() const { return m_pPhoto && m_pPhoto->IsDigital(); }

// ---- buttons

void VxDefineVxspByCircle::DeletePoint() {
  if (!m_pPhoto) return;
  VxPointList* list = m_pPhoto->GetMeasureList();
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

void VxDefineVxspByCircle::LoadImage() {
  if (m_pPhoto && m_pMeasure) m_pMeasure->ShowPhoto(m_pPhoto->GetId());
}

bool VxDefineVxspByCircle::Accept(const QString& name) {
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
  VxMeasureControl* control = GetOwnControl();
  VxPhoto* photo = control ? control->GetPhoto() : nullptr;
  if (!photo) return 1;
  SelectPhoto(photo);
  if (m_PhotoChosen) m_PhotoChosen(photo);
  return 1;
}

int VxDefineVxspByCircle::LnkHdlMeasId(void*) {
  if (m_pMeasure) m_nPointNumber = m_pMeasure->GetNextMeasId(0u);
  if (m_nPointNumber == 0) m_nPointNumber = 1;
  Changed();
  return 1;
}

int VxDefineVxspByCircle::LnkHdlMeasureList(void* argument) {
  const auto* event = static_cast<const VxNotifyEvent*>(argument);
  if (event && event->GetKind() == eVxNotifyDestroyed) {
    // The list goes with its photo.
    m_MeasureObserver.RemoveFromNotifyParent();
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
