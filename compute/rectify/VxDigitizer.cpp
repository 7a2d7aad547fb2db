// The base of the input devices.

#include "compute/rectify/VxDigitizer.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxDigitizerEvent.h"
#include "compute/rectify/VxVirtualDigitizer.h"
#include "core/geometry/VxRegion.h"

// The id is requested before the device joins the list. Add runs while the derived part is not yet
// constructed, so a virtual call on the device from there would reach this class's version.
VxDigitizer::VxDigitizer(VxVirtualDigitizer* owner, int caps) : m_pOwner(owner), m_nCaps(caps) {
  if (!m_pOwner) return;
  SetId(m_pOwner->SuggestDigitizerId(caps));
  m_pOwner->Add(this);
}

// Only the started flag is copied; StartDigitizer is not called for the copy, nor is the owner's
// Add.
VxDigitizer::VxDigitizer(const VxDigitizer& other)
    : VxListnode(other),
      VxButtonCommandInterpreter(other),
      m_pOwner(other.m_pOwner),
      m_nCaps(other.m_nCaps),
      m_bStarted(other.m_bStarted) {}

VxDigitizer& VxDigitizer::operator=(const VxDigitizer& other) {
  VxListnode::operator=(other);
  VxButtonCommandInterpreter::operator=(other);
  m_pOwner = other.m_pOwner;
  m_nCaps = other.m_nCaps;
  m_bStarted = other.m_bStarted;
  return *this;
}

VxDigitizer::~VxDigitizer() = default;

bool VxDigitizer::IsProjectValid() const { return m_pOwner && m_pOwner->IsProjectValid(); }

VxProject* VxDigitizer::GetProject() const { return m_pOwner ? m_pOwner->GetProject() : nullptr; }

bool VxDigitizer::IsDigitizerEnabled() const { return m_pOwner && m_pOwner->IsDigitizerEnabled(); }

// Passing the previous result with includeThis false continues the search behind it, which is how
// FindPhotoAtPos walks through the photos of this device.
VxPhoto* VxDigitizer::FindNextPhoto(VxPhoto* photo, bool includeThis) const {
  if (!photo) return nullptr;
  for (VxPhoto* p = includeThis ? photo : photo->Next(); p; p = p->Next()) {
    if (p->GetDigitizerId() == GetId()) return p;
  }
  return nullptr;
}

VxPhoto* VxDigitizer::FindFirstPhoto() const {
  VxProject* project = GetProject();
  return project ? FindNextPhoto(project->FirstPhoto(), true) : nullptr;
}

VxPhoto* VxDigitizer::FindPhoto(unsigned int photoId, bool onlyMine) const {
  VxProject* project = GetProject();
  VxPhoto* photo = project ? project->FindPhoto(photoId) : nullptr;
  if (photo && onlyMine && photo->GetDigitizerId() != GetId()) return nullptr;
  return photo;
}

// Where the regions of several photos overlap at the point, the project's photo order decides,
// since the first hit is returned.
VxPhoto* VxDigitizer::FindPhotoAtPos(const VxPoint& point, bool skipInactive) const {
  for (VxPhoto* p = FindFirstPhoto(); p; p = FindNextPhoto(p, false)) {
    if (skipInactive && !p->IsActive()) continue;
    if (p->GetDigiRegion().Overlap(point)) return p;
  }
  return nullptr;
}

bool VxDigitizer::Send2D(const VxPoint& point, int buttons) {
  // While disabled, a plain move (buttons 0) stops here, but a press with buttons 1 still reaches
  // the owner.
  if (!m_pOwner || (!m_pOwner->IsDigitizerEnabled() && buttons == 0)) return false;
  // The event is a temporary that ends with this call, so a receiver that needs it later has to
  // keep a copy.
  return m_pOwner->ReceiveDigitzer2DData(VxDigitizerEvent(this, point, buttons, CmdNone));
}

bool VxDigitizer::Send3D(const VxPoint& point, int buttons) {
  // Unlike in Send2D, a button press does not get through while the digitizers are disabled.
  if (!m_pOwner || !m_pOwner->IsDigitizerEnabled()) return false;
  return m_pOwner->ReceiveDigitzer3dData(VxDigitizerEvent(this, point, buttons, CmdNone));
}
