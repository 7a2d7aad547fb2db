// A measuring task's control.

#include "compute/rectify/VxMeasureControl.h"

namespace {

// Calls a copy of the link, so the handler may destroy the control that
// holds the original.
int CallDetached(const Link& link, void* argument) {
  Link detached = link;
  return detached.Call(argument);
}

}  // namespace

VxMeasureControl::VxMeasureControl() = default;

// Naming VxListnode() instead of copying the base gives a node that is in no list yet, as
// PushControl needs when it adds the copy beside its original.
VxMeasureControl::VxMeasureControl(const VxMeasureControl& other) : VxListnode() { CopyTaskState(other); }

VxMeasureControl& VxMeasureControl::operator=(const VxMeasureControl& other) {
  if (this == &other) return *this;
  // Carries the id along, so the token that VxMeasureControlOwner::Push sets on its local control
  // reaches the one on the stack, where GetControl searches for it.
  VxListnode::operator=(other);
  CopyTaskState(other);
  m_EstimatedPoint = other.m_EstimatedPoint;
  m_PushLink = other.m_PushLink;
  m_PopLink = other.m_PopLink;
  m_TerminateLink = other.m_TerminateLink;
  return *this;
}

VxMeasureControl::~VxMeasureControl() = default;

// Shared by copying and assignment. A new field belongs here, or in operator= alone when a pushed
// copy must start without it; listed in neither, it is silently lost. The photo is copied as a
// pointer, so both controls refer to the same one.
void VxMeasureControl::CopyTaskState(const VxMeasureControl& other) {
  m_nAssignedMeasId = other.m_nAssignedMeasId;
  m_nMeasIdLimit = other.m_nMeasIdLimit;
  m_bDigitizerEnabledAtPush = other.m_bDigitizerEnabledAtPush;
  m_nFixedPhotoId = other.m_nFixedPhotoId;
  m_Mode = other.m_Mode;
  m_nErrorCode = other.m_nErrorCode;
  m_pPhoto = other.m_pPhoto;
  m_Event = other.m_Event;
  m_dReseauMaxDist = other.m_dReseauMaxDist;
  m_bReseauAsk = other.m_bReseauAsk;
  m_MeasureLink = other.m_MeasureLink;
  m_CancelLink = other.m_CancelLink;
  m_FunctionLink = other.m_FunctionLink;
  m_ResultLink = other.m_ResultLink;
  m_MeasIdLink = other.m_MeasIdLink;
  m_EstimateBikoLink = other.m_EstimateBikoLink;
}

int VxMeasureControl::NotifyControlPushed() { return CallDetached(m_PushLink, this); }

// PopControl calls this on the control that has come to the top again, not on the one it removed.
int VxMeasureControl::NotifyControlPopped() { return CallDetached(m_PopLink, this); }

int VxMeasureControl::NotifyTerminate() { return CallDetached(m_TerminateLink, this); }

// Slots without a parameter keep their link, so in a copy made by PushControl cancel and function
// still lead to the covered task.
void VxMeasureControl::SetLinks(const Link& measure) { m_MeasureLink = measure; }

void VxMeasureControl::SetLinks(const Link& measure, const Link& cancel) {
  m_MeasureLink = measure;
  m_CancelLink = cancel;
}

void VxMeasureControl::SetLinks(const Link& measure, const Link& cancel, const Link& function) {
  m_MeasureLink = measure;
  m_CancelLink = cancel;
  m_FunctionLink = function;
}

void VxMeasureControl::SetModeAndClearError(eVxMeasureMode mode) {
  m_Mode = mode;
  m_nErrorCode = 0;
}

// With id 0 ReceiveDigitzer2DData leaves the point's own id alone, and NumberFromCounter uses the
// photo's counter.
void VxMeasureControl::SetModeWithoutId(eVxMeasureMode mode) {
  SetModeAndClearError(mode);
  m_nAssignedMeasId = 0;
}

void VxMeasureControl::SetPreReseauMode(eVxMeasureMode mode, unsigned int photoId) {
  SetModeAndClearError(mode);
  m_nFixedPhotoId = photoId;
  m_dReseauMaxDist = 0.0;
  m_bReseauAsk = false;
}

void VxMeasureControl::SetModeProgrammButton() { SetModeWithoutId(MeasModeProgrammButton); }

void VxMeasureControl::SetPreReseauSizeMode(unsigned int photoId) { SetPreReseauMode(MeasModePreReseauSize, photoId); }

void VxMeasureControl::SetPreResauCrossMode(unsigned int photoId) { SetPreReseauMode(MeasModePreReseauCross, photoId); }

void VxMeasureControl::SetReseauMode(double maxDist, bool ask) {
  SetModeWithoutId(MeasModeReseau);
  m_dReseauMaxDist = maxDist;
  m_bReseauAsk = ask;
}

void VxMeasureControl::SetOrientMeasMode(unsigned int measId) {
  SetModeAndClearError(MeasModeOrient);
  m_nAssignedMeasId = measId;
}

void VxMeasureControl::SetErgmessMode(unsigned int measId) {
  SetModeAndClearError(MeasModeErgmess);
  m_nAssignedMeasId = measId;
}

// With measId 3 and limit 4, ReceiveDefVxsp numbers successive points 3, 4, 1, 2 and so on.
void VxMeasureControl::SetModeDefVxsp(unsigned int measId, unsigned int limit) {
  SetModeAndClearError(MeasModeDefVxsp);
  m_nAssignedMeasId = measId;
  m_nMeasIdLimit = limit;
}

void VxMeasureControl::SetModeDefVxspBounds(const Link& measure) {
  SetModeWithoutId(MeasModeDefVxspBounds);
  m_MeasureLink = measure;
}

void VxMeasureControl::SetModeVxspConnect(unsigned int photoId) {
  SetModeAndClearError(MeasModeVxspConnect);
  // Not a restriction in this mode: ReceiveVxspConnect compares the id to tell this photo's points
  // from those of other photos.
  m_nFixedPhotoId = photoId;
  m_nAssignedMeasId = 1;
}

void VxMeasureControl::SetModeRegionOfInterrest(const Link& measure) {
  SetModeWithoutId(MeasModeRegionOfInterest);
  m_MeasureLink = measure;
  // Lifts a restriction left by an earlier mode, which SetModeWithoutId does not touch.
  m_nFixedPhotoId = 0;
}

void VxMeasureControl::SetModeVxsp() { SetModeWithoutId(MeasModeVxsp); }

void VxMeasureControl::SetModeSip() { SetModeWithoutId(MeasModeSip); }

void VxMeasureControl::SetMode2Pic() { SetModeWithoutId(MeasMode2Pic); }

void VxMeasureControl::SetModeNPic() { SetModeWithoutId(MeasModeNPic); }

void VxMeasureControl::SetModeSipMesh() { SetModeWithoutId(MeasModeSipMesh); }

void VxMeasureControl::AssignMeasId(unsigned int id, bool notify) {
  // Stored before the call so that the handler reads the new id.
  m_nAssignedMeasId = id;
  if (notify) CallDetached(m_MeasIdLink, this);
}
