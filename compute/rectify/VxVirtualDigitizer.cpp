// The set of input devices.

#include "compute/rectify/VxVirtualDigitizer.h"

#include "compute/rectify/VxDigitizerEvent.h"

namespace {

// Finds the device that fits a photo id, a device id or a set of caps bits and passes the call on
// to it. Calls for a photo run through FindAndStartDigitizer, which resolves the photo to a device
// and starts it before the request goes out. Starting by caps takes the first match in list order
// instead. Devices point back to their set through m_pOwner, so code that copies the list has to
// call AdoptDigitizers afterwards.
constexpr unsigned int kWintabDigitizerId = 2;
constexpr unsigned int kOtherDigitizerId = 1;

}  // namespace

// The list is still empty, so DisableDigitizer just clears the flag here and its notice reaches no
// device.
VxVirtualDigitizer::VxVirtualDigitizer(VxProject* project) : VxVirtualProject(project) { DisableDigitizer(); }

VxVirtualDigitizer::VxVirtualDigitizer(const VxVirtualDigitizer& other)
    : VxVirtualProject(other), TVxListHeader<VxDigitizer>(other), m_bDigitizerEnabled(other.m_bDigitizerEnabled) {
  AdoptDigitizers();
}

VxVirtualDigitizer& VxVirtualDigitizer::operator=(const VxVirtualDigitizer& other) {
  if (this == &other) return *this;
  TVxListHeader<VxDigitizer>::operator=(other);
  VxVirtualProject::operator=(other);
  m_bDigitizerEnabled = other.m_bDigitizerEnabled;
  AdoptDigitizers();
  return *this;
}

VxVirtualDigitizer::~VxVirtualDigitizer() = default;

void VxVirtualDigitizer::AdoptDigitizers() {
  // Copied devices still name the source set; it may die before them.
  for (VxDigitizer* d = First(); d; d = d->Next()) d->m_pOwner = this;
}

bool VxVirtualDigitizer::ReceiveDigitzer2DData(const VxDigitizerEvent& /*event*/) { return false; }

bool VxVirtualDigitizer::ReceiveDigitzer3dData(const VxDigitizerEvent& /*event*/) { return false; }

bool VxVirtualDigitizer::EnableDigitizer() {
  // The flag changes before the notice goes out, so a device that asks IsDigitizerEnabled while
  // handling it sees the new state.
  m_bDigitizerEnabled = true;
  NotifyDigitizerEnabledChanged();
  return m_bDigitizerEnabled;
}

bool VxVirtualDigitizer::DisableDigitizer() {
  m_bDigitizerEnabled = false;
  NotifyDigitizerEnabledChanged();
  return m_bDigitizerEnabled;
}

unsigned int VxVirtualDigitizer::SuggestDigitizerId(int caps) const {
  unsigned int preferred = kOtherDigitizerId;
  // The screen flag wins over the tablet flags; a tablet without the Wintab flag keeps the default
  // of 1.
  if (caps & VxDigitizer::CapsScreenFlag)
    preferred = VxDigitizer::DigitalPhotoDigitizerId;
  else if ((caps & VxDigitizer::CapsTabletFlag) && (caps & VxDigitizer::CapsWintabFlag))
    preferred = kWintabDigitizerId;
  // A taken id falls back to a free one: with devices 1 and 2 present, another Wintab tablet
  // prefers 2, finds it in use and gets 3.
  return Find(preferred) ? GetFreeId(0) : preferred;
}

VxDigitizer* VxVirtualDigitizer::FindDigitizer(unsigned int photoId) {
  VxProject* project = GetProject();
  const VxPhoto* photo = project ? project->FindPhoto(photoId) : nullptr;
  if (!photo) return nullptr;
  return Find(photo->IsDigital() ? VxDigitizer::DigitalPhotoDigitizerId : photo->GetDigitizerId());
}

VxDigitizer* VxVirtualDigitizer::FindDigitizer(int caps) {
  for (VxDigitizer* d = First(); d; d = d->Next()) {
    if (d->GetCaps() == caps) return d;
  }
  return nullptr;
}

VxDigitizer* VxVirtualDigitizer::FindDigitizerWithCaps(int caps) {
  for (VxDigitizer* d = First(); d; d = d->Next()) {
    // Every requested bit must be present and extra bits do not matter: caps 6 matches a device
    // with 7 but not one with 2. A request of 0 matches the first device.
    if ((d->GetCaps() & caps) == caps) return d;
  }
  return nullptr;
}

bool VxVirtualDigitizer::StartDigitizer(VxDigitizer* digitizer) {
  if (!digitizer) return false;
  digitizer->StartDigitizer();
  return digitizer->IsStarted();
}

bool VxVirtualDigitizer::StopDigitizer(VxDigitizer* digitizer) {
  if (!digitizer) return false;
  digitizer->StopDigitizer();
  return !digitizer->IsStarted();
}

bool VxVirtualDigitizer::StartDigitizer(unsigned int id) { return StartDigitizer(Find(id)); }

bool VxVirtualDigitizer::StopDigitizer(unsigned int id) { return StopDigitizer(Find(id)); }

bool VxVirtualDigitizer::StartDigitizer(int caps) {
  VxDigitizer* d = FindDigitizerWithCaps(caps);
  if (!d) return false;
  if (!d->IsStarted()) d->StartDigitizer();
  // True says that a matching device exists; IsDigitizerRunning tells whether it is started.
  return true;
}

bool VxVirtualDigitizer::IsDigitizerRunning(int caps) {
  VxDigitizer* d = FindDigitizerWithCaps(caps);
  return d && d->IsStarted();
}

bool VxVirtualDigitizer::StopDigitizer(int caps) {
  VxDigitizer* d = FindDigitizerWithCaps(caps);
  if (!d) return false;
  if (d->IsStarted()) d->StopDigitizer();
  return true;
}

bool VxVirtualDigitizer::StartDigitizer(VxPhoto* photo) {
  if (!photo) return false;
  if (photo->IsDigital()) {
    StartDigitalDigitizer();
    return true;
  }
  // An unknown device id falls back to the serial tablet, but only while neither tablet runs, so
  // one already in use is left alone.
  if (VxDigitizer* d = Find(photo->GetDigitizerId()))
    StartDigitizer(d);
  else if (!IsSerialDigitizerRunning() && !IsWintabDigitizerRunning())
    StartSerialDigitizer();
  return true;
}

VxDigitizer* VxVirtualDigitizer::FindAndStartDigitizer(unsigned int photoId) {
  VxDigitizer* d = FindDigitizer(photoId);
  if (d && !d->IsStarted()) StartDigitizer(d);
  return d;
}

bool VxVirtualDigitizer::ShowPhoto(unsigned int photoId) {
  VxDigitizer* d = FindAndStartDigitizer(photoId);
  if (!d) return false;
  d->ShowPhoto(photoId);
  return true;
}

bool VxVirtualDigitizer::IsPhotoShown(unsigned int photoId) {
  // Asking has a side effect: a stopped device is started by the query.
  VxDigitizer* d = FindAndStartDigitizer(photoId);
  return d && d->IsPhotoShown(photoId);
}

bool VxVirtualDigitizer::MeasurePhotoSize(unsigned int photoId) {
  VxDigitizer* d = FindAndStartDigitizer(photoId);
  return d && d->MeasurePhotoSize(photoId);
}

bool VxVirtualDigitizer::DigitizerCommand(eDigitizercommand command, CmdParam* param) {
  // Checked first because the photo id that selects the device is read from param.
  if (!param) return false;
  VxDigitizer* d = FindAndStartDigitizer(param->m_nPhotoId);
  return d && d->DigitizerCommand(command, param);
}

void VxVirtualDigitizer::NotifyDigitizerEnabledChanged() {
  for (VxDigitizer* d = First(); d; d = d->Next()) d->NotifyDigitizerEnabledChanged();
}

void VxVirtualDigitizer::NotifyDigitizerProjectChanged() {
  for (VxDigitizer* d = First(); d; d = d->Next()) d->NotifyProjectChanged();
}
