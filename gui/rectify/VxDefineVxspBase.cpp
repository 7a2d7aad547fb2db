/*
 * Holds the state the plane definitions share while points are measured, and links it to the
 * measuring object. A derived class calls PushDefinitionControl; from then on the pushed control
 * reports number changes to LnkHdlMeasId and measurements to the link passed in. Camera and
 * distortion changes go through SetCamera into the derived Calc, and Changed passes the news on to
 * the dialog.
 */
#include "gui/rectify/VxDefineVxspBase.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "gui/measure/VxMeasureGUI.h"

VxDefineVxspBase::VxDefineVxspBase() = default;

VxDefineVxspBase::~VxDefineVxspBase() { RemoveOwnControl(); }

VxProject* VxDefineVxspBase::GetProject() const {
  return m_pMeasure && m_pMeasure->IsProjectValid() ? m_pMeasure->GetProject() : nullptr;
}

bool VxDefineVxspBase::PushDefinitionControl(VxMeasureGUI* measure, unsigned first, unsigned highest,
                                             const Link& measureLink, const Link& resultLink) {
  // A repeated call leaves at most one own control on the stack. The old one goes even if the call
  // then returns false for want of a project.
  RemoveOwnControl();
  m_pMeasure = measure;
  if (!GetProject()) return false;
  m_Plane.SetMeasureGUI(measure);
  VxMeasureControl control;
  control.SetModeDefVxsp(first, highest);
  control.SetMeasureLink(measureLink);
  if (resultLink.IsSet()) control.SetResultLink(resultLink);
  control.SetMeasIdLink(Link(this, &VxDefineVxspBase::LnkHdlMeasId));
  m_Control.Push(measure, control);
  measure->EnableDigitizer();
  m_nPointNumber = measure->GetNextMeasId(0u);
  if (m_nPointNumber == 0) m_nPointNumber = 1;
  const VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  // This only switches the flag on. When the setting is off, the plane keeps the flag it already
  // had.
  if (settings.m_nCameraWithDistortion) m_Plane.SetDistortCameraFlag(true);
  return true;
}

void VxDefineVxspBase::Changed() {
  if (m_Changed) m_Changed();
}

void VxDefineVxspBase::PhotoChosen(VxPhoto* photo) {
  if (m_PhotoChosen) m_PhotoChosen(photo);
}

VxPhoto* VxDefineVxspBase::ChooseMeasuredPhoto() {
  VxMeasureControl* control = GetOwnControl();
  VxPhoto* photo = control ? control->GetPhoto() : nullptr;
  if (!photo) return nullptr;
  SelectPhoto(photo);
  PhotoChosen(photo);
  return photo;
}

void VxDefineVxspBase::SetPointNumber(unsigned number) {
  m_nPointNumber = number < 1 ? 1 : number;
  if (VxMeasureControl* control = GetOwnControl()) control->AssignMeasId(m_nPointNumber, false);
  Changed();
}

void VxDefineVxspBase::StepPointNumber(int steps) {
  // Only the sign of steps counts: from 7, steps 5 gives 8. From 1, steps -3 gives 0, which is
  // raised to 1.
  const long next = static_cast<long>(m_nPointNumber) + (steps > 0 ? 1 : steps < 0 ? -1 : 0);
  SetPointNumber(next < 1 ? 1u : static_cast<unsigned>(next));
}

void VxDefineVxspBase::ProposeNextNumber() {
  const unsigned next = m_Plane.SuggestNextMeasureId();
  if (next != 0) SetPointNumber(next);
}

void VxDefineVxspBase::SetCamera(const VxCamera* camera) {
  if (camera) {
    m_pCamera = camera;
    m_Plane.SetDistortCameraParam(*camera);
    // A camera the photo already has, with an id other than 0, is not replaced.
    if (m_pPhoto && m_pPhoto->GetCamera().GetId() == 0) m_pPhoto->SetCamera(camera);
  }
  // Runs for a null camera too, because SetDistortion relies on this call to recompute when no
  // camera has been chosen.
  Calc();
  Changed();
}

void VxDefineVxspBase::SetDistortion(bool on) {
  VxGeneralVexaSettings settings = sVxGeneralVexaSettings;
  settings.m_nCameraWithDistortion = on ? 1 : 0;
  sVxGeneralVexaSettings = settings;
  m_Plane.SetDistortCameraFlag(on);
  SetCamera(m_pCamera);
}

bool VxDefineVxspBase::CanDelete() const { return m_pPhoto && m_pPhoto->FindMeasure(m_nPointNumber); }

bool VxDefineVxspBase::CanLoadImage() const { return m_pPhoto && m_pPhoto->IsDigital(); }

void VxDefineVxspBase::LoadImage() {
  if (m_pPhoto && m_pMeasure) m_pMeasure->ShowPhoto(m_pPhoto->GetId());
}

int VxDefineVxspBase::LnkHdlMeasId(void*) {
  // Assigned directly, not through SetPointNumber, which would hand the number straight back to
  // the control that has just reported it.
  if (m_pMeasure) m_nPointNumber = m_pMeasure->GetNextMeasId(0u);
  if (m_nPointNumber == 0) m_nPointNumber = 1;
  Changed();
  return 1;
}
