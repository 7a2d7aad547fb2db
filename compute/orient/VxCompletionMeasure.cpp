// Completion measuring (VxCompletionMeasure.h).

#include "compute/orient/VxCompletionMeasure.h"

#include "compute/orient/VxMeasureEstimate.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPhoto.h"

// The copy shares the measuring context but has no control of its own, so its current id reads as
// 0 until SetMeasureClass is called on it.
VxCompletionMeasure::VxCompletionMeasure(const VxCompletionMeasure& other)
    : VxObserver(other), LinkHdl(other), m_pMeasure(other.m_pMeasure), m_bBusy(false) {}

VxCompletionMeasure& VxCompletionMeasure::operator=(const VxCompletionMeasure& other) {
  if (this == &other) return *this;
  // This object's control and observation stay as they are.
  VxObserver::operator=(other);
  m_pMeasure = other.m_pMeasure;
  return *this;
}

VxCompletionMeasure::~VxCompletionMeasure() { RemoveFromMeasureClass(); }

// The project is asked from the context on each call and not stored, so it is null while detached.
// A non-null result also proves that m_pMeasure is set, which the methods below rely on when they
// test only the project.
VxProject* VxCompletionMeasure::GetProject() const { return m_pMeasure ? m_pMeasure->GetProject() : nullptr; }

// --- attachment

void VxCompletionMeasure::SetMeasureClass(VxMeasure* measure) {
  // Detaching first also covers the case that the same context is given again: the old control is
  // removed before a new one is pushed.
  RemoveFromMeasureClass();
  m_pMeasure = measure;
  if (!m_pMeasure) return;
  VxMeasureControl control;
  control.SetErgmessMode(0);
  control.SetMeasIdLink(Link(this, &VxCompletionMeasure::LnkHdlMeasId));
  control.SetEstimateBikoLink(Link(this, &VxCompletionMeasure::LnkHdlEstimateBiko));
  control.SetPopLink(Link(this, &VxCompletionMeasure::LnkHdlControlPopped));
  control.SetPushLink(Link(this, &VxCompletionMeasure::LnkHdlControlPushed));
  control.SetMeasureLink(Link(this, &VxCompletionMeasure::LnkHdlMeasure));
  control.SetTerminateLink(Link(this, &VxCompletionMeasure::LnkHdlTerminate));
  m_Control.Push(m_pMeasure, control);
  m_pMeasure->EnableDigitizer();
  ChangeNotifyParent(&m_pMeasure->GetVwsBikoList());
  // The id is kept in the control, so it can only be set after the push above.
  SetCurrentId(1);
}

void VxCompletionMeasure::RemoveFromMeasureClass() {
  // The list and the measure may go once detached: stop observing first.
  ChangeNotifyParent(nullptr);
  m_Control.Remove(true);
  m_pMeasure = nullptr;
}

void VxCompletionMeasure::Notify(VxNotifyEvent* event) {
  if (event && event->GetKind() == eVxNotifyDestroyed) {
    // The measuring context is being destroyed with its lists and its
    // control stack.
    m_Control.Release();
    m_pMeasure = nullptr;
  }
  // Only a change event is read as carrying a VxPoint; the cast relies on the observed list
  // sending its own points. A null event, a destroyed list or a change without an object all give
  // null here, which hides the three buttons.
  const auto* imo =
      event && event->GetKind() == eVxNotifyChanged ? static_cast<const VxPoint*>(event->GetObject()) : nullptr;
  ShowLoadPhotoButtonId(imo ? imo->GetPhotoId() : 0);
  ShowDeleteButton(imo != nullptr);
  ShowRenumberButton(imo != nullptr);
}

// --- the current point id

unsigned int VxCompletionMeasure::GetCurrentId() const {
  const VxMeasureControl* control = GetOwnControl();
  return control ? control->GetAssignedMeasId() : 0;
}

unsigned int VxCompletionMeasure::SetCurrentId(unsigned int id) {
  // Without a control the id is not kept anywhere, yet it is still returned, so the return value
  // does not show whether it was stored.
  if (VxMeasureControl* control = GetOwnControl()) control->AssignMeasId(id, false);
  return id;
}

unsigned int VxCompletionMeasure::IncCurrentId() { return SetCurrentId(VxStepMeasId(GetCurrentId(), 1)); }

void VxCompletionMeasure::DecCurrentId() { SetCurrentId(VxStepMeasId(GetCurrentId(), -1)); }

void VxCompletionMeasure::SetCurrentName(const String& name) {
  VxProject* project = GetProject();
  if (VxPoint* point = project ? project->GetCooList()->Find(GetCurrentId()) : nullptr) point->SetName(name);
}

bool VxCompletionMeasure::GetName(unsigned int id, String& name) const {
  VxProject* project = GetProject();
  const VxPoint* point = project ? project->GetCooList()->Find(id) : nullptr;
  if (!point) return false;
  name = point->GetName();
  return true;
}

bool VxCompletionMeasure::GetCurrentName(String& name) const { return GetName(GetCurrentId(), name); }

// --- the current point

void VxCompletionMeasure::CalcCurrentVws() {
  VxProject* project = GetProject();
  if (!project) return;
  const unsigned int id = GetCurrentId();
  // The list is cleared before the measurements of this id are copied in, so that rays of the
  // previous point do not enter the intersection.
  project->DestroyPhotoMeasure();
  project->CopyPhotoImoToPhotoMeasure(id, BikoToCorrBiko);
  // When the intersection fails and no object point is stored either, the position stays as
  // CalcVWS left it. The epipolar lines are computed afterwards because they start from this
  // result.
  if (!m_pMeasure->CalcVWS(id, false, false)) {
    if (const VxPoint* stored = project->GetCooList()->Find(id)) m_pMeasure->GetVWSPos() = *stored;
  }
  m_pMeasure->CalcEpipolarLinesFromVwsResult();
  ShowLoadPhotoButtonId(0);
  ShowDeleteButton(false);
  ShowRenumberButton(false);
}

void VxCompletionMeasure::AddCurrentVwsToCoo(bool check) {
  VxProject* project = GetProject();
  // An object point already stored under the current id is not replaced here, so a repeated call
  // adds nothing.
  if (!project || project->GetCooList()->Find(GetCurrentId())) return;
  if (m_pMeasure->GetStatus() != VxVorwartsschnittBase::VwsOK) return;
  // With check set and a limit of 0.05, a sigma0 of 0.07 is refused with a beep, while exactly
  // 0.05 still passes. Without check, the successful intersection is stored whatever its sigma0.
  if (check && m_pMeasure->GetSigma0() > project->GetProjectSettings().m_dMeasureError) {
    m_pMeasure->PlatformBeep(1000, 80);
    return;
  }
  auto* point = new VxPoint(m_pMeasure->GetVWSPos());
  point->SetControlFlags(0);
  project->GetCooList()->Add(point);
  project->SetDirty(true);
}

void VxCompletionMeasure::RunAutoMeasure() {
  // Both LnkHdlMeasId and LnkHdlMeasure end in this method, so a measurement reported while the
  // command runs could start the next command from within the first. m_bBusy stops that.
  // CanRunAutoMeasure is false in this class, so nothing happens unless a derived class allows it.
  if (m_bBusy || !m_pMeasure || !CanRunAutoMeasure()) return;
  m_bBusy = true;
  // The last ray decides which photo the command is meant for. Without a ray or a valid
  // intersection no command is sent, but the busy flag is still reset below.
  const VxPoint* lastRay = m_pMeasure->GetVwsBikoList().Last();
  if (m_pMeasure->GetStatus() == VxVorwartsschnittBase::VwsOK && lastRay) {
    CmdParam param(lastRay->GetPhotoId(), 1, m_pMeasure->GetVWSPos(), 0);
    m_pMeasure->DigitizerCommand(DigiCmdMeasureTargets, &param);
  }
  m_bBusy = false;
}

int VxCompletionMeasure::LoadPhotos(unsigned int photoId) {
  if (!m_pMeasure) return 0;
  if (photoId != 0) {
    m_pMeasure->ShowPhoto(photoId);
    return 1;
  }
  // A copy: showing a photo may change the list.
  const VxPointList rays(m_pMeasure->GetVwsBikoList());
  // ShowPhoto is called once per ray, and the count returned is the number of rays in the copy.
  for (const VxPoint* ray = rays.First(); ray; ray = ray->Next()) m_pMeasure->ShowPhoto(ray->GetPhotoId());
  return rays.Count();
}

void VxCompletionMeasure::DeleteImo(unsigned int photoId, unsigned int imoId) {
  VxProject* project = GetProject();
  VxPhoto* photo = project ? project->FindPhoto(photoId) : nullptr;
  if (!photo) return;
  // A measurement taken out of the photo belongs to this method and must be deleted here. An
  // unknown id gives null, and the project is then not marked as changed.
  if (VxPoint* imo = photo->SubtractImo(imoId)) {
    delete imo;
    project->SetDirty(true);
  }
}

// --- link handlers

int VxCompletionMeasure::LnkHdlMeasId(void* /*control*/) {
  // The intersection comes first, so that the display shows the new point and the automatic
  // measurement starts from its position. LnkHdlMeasure leaves this step out and uses the result
  // the context already holds.
  CalcCurrentVws();
  DisplayData();
  RunAutoMeasure();
  return 0;
}

int VxCompletionMeasure::LnkHdlMeasure(void* /*measure*/) {
  DisplayData();
  RunAutoMeasure();
  return 0;
}

int VxCompletionMeasure::LnkHdlEstimateBiko(void* argument) {
  auto* control = static_cast<VxMeasureControl*>(argument);
  VxProject* project = GetProject();
  if (!control || !project) return 0;
  const VxStoredEstimate stored = EstimateFromStoredMeasurement(project, *control);
  // Only NotStored goes on to the projection. A stored measurement that gives no usable estimate
  // returns 0 at once and is not replaced by a projected position.
  if (stored != VxStoredEstimate::NotStored) return stored == VxStoredEstimate::Found ? 1 : 0;
  const VxPhoto* photo = project->FindPhoto(control->GetEvent().GetPoint().GetPhotoId());
  if (!photo) return 0;
  VxPoint& estimate = control->GetEstimatedPoint();
  // The intersected point is copied into the control's estimate and then converted there from
  // object to image coordinates, so the context's own result is not altered.
  estimate = m_pMeasure->GetVWSPos();
  photo->ConvertBiko(&estimate, ObjectToBiko);
  return 1;
}

// This handler and the two below only pass the call on to the virtual dialog methods. A derived
// class decides what happens, and its return value goes back to the caller; in this class that
// value is 0.
int VxCompletionMeasure::LnkHdlControlPushed(void* /*control*/) { return HideDialog(); }

int VxCompletionMeasure::LnkHdlControlPopped(void* /*control*/) { return ShowDialog(); }

int VxCompletionMeasure::LnkHdlTerminate(void* /*control*/) { return TerminateDialog(); }
