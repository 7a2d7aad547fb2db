// The last 3D result of the measuring context.

#include "compute/rectify/VxMeasureResult.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxVirtualDigitizer.h"
#include "core/base/VxUnits.h"

VxMeasureResult::VxMeasureResult(VxVirtualDigitizer* owner) : m_pOwner(owner) {}

VxMeasureResult::~VxMeasureResult() = default;

// The project is looked up through the owner on each call and not cached, so a project change in
// the digitizer set takes effect with the next getter, setter or ProcessValue.
VxProject* VxMeasureResult::GetProject() const { return m_pOwner ? m_pOwner->GetProject() : nullptr; }

namespace {

// The value of a measuring setting of the project; zero without a project.
template <class T>
T Setting(const VxProject* project, T VxProjectSettings::*member) {
  return project ? project->GetProjectSettings().*member : T{};
}

// Stores a measuring setting; false (nothing stored) without a project.
template <class T>
bool Store(VxProject* project, T VxProjectSettings::*member, T value) {
  // T is deduced from both the member and the value, so a setter has to pass exactly the field's
  // type. The result tells the setter whether there is a reason to process again.
  if (!project) return false;
  project->GetProjectSettings().*member = value;
  return true;
}

}  // namespace

int VxMeasureResult::IsProcessMode() const { return Setting(GetProject(), &VxProjectSettings::m_nMeasProcess); }
int VxMeasureResult::IsProjectedMode() const { return Setting(GetProject(), &VxProjectSettings::m_nMeasProject); }
unsigned int VxMeasureResult::GetProjectPlane() const {
  return Setting(GetProject(), &VxProjectSettings::m_nMeasPlaneId);
}
int VxMeasureResult::IsRoundingMode() const { return Setting(GetProject(), &VxProjectSettings::m_nMeasRounding); }
double VxMeasureResult::GetRoundX() const { return Setting(GetProject(), &VxProjectSettings::m_dMeasRoundX); }
double VxMeasureResult::GetRoundY() const { return Setting(GetProject(), &VxProjectSettings::m_dMeasRoundY); }
double VxMeasureResult::GetRoundZ() const { return Setting(GetProject(), &VxProjectSettings::m_dMeasRoundZ); }

// This setting only decides which point GetValue hands out. ProcessValue does not read it, so
// projection and rounding are worked out even while the mode is off.
void VxMeasureResult::SetProcessMode(int on) {
  if (Store(GetProject(), &VxProjectSettings::m_nMeasProcess, on)) ProcessValue();
}

void VxMeasureResult::SetProjectedMode(int on) {
  if (Store(GetProject(), &VxProjectSettings::m_nMeasProject, on)) ProcessValue();
}

// The id is stored without a look at the plane list. ProcessValue searches for the plane on each
// run, so an id may be set before its plane exists.
void VxMeasureResult::SetProjectPlane(unsigned int planeId) {
  if (Store(GetProject(), &VxProjectSettings::m_nMeasPlaneId, planeId)) ProcessValue();
}

void VxMeasureResult::SetRoundingMode(int on) {
  if (Store(GetProject(), &VxProjectSettings::m_nMeasRounding, on)) ProcessValue();
}

void VxMeasureResult::SetRoundX(double step) {
  if (Store(GetProject(), &VxProjectSettings::m_dMeasRoundX, step)) ProcessValue();
}

void VxMeasureResult::SetRoundY(double step) {
  if (Store(GetProject(), &VxProjectSettings::m_dMeasRoundY, step)) ProcessValue();
}

void VxMeasureResult::SetRoundZ(double step) {
  if (Store(GetProject(), &VxProjectSettings::m_dMeasRoundZ, step)) ProcessValue();
}

void VxMeasureResult::SetRawValue(const VxPoint& point) {
  // The raw value has to be stored first, because ProcessValue takes its input from the member.
  m_RawValue = point;
  ProcessValue();
}

// The mode is read at the time of the call. The reference leads to a member that the next
// SetRawValue overwrites, so a caller that needs the old point must copy it.
const VxPoint& VxMeasureResult::GetValue() const { return IsProcessMode() ? m_ProcessedValue : m_RawValue; }

void VxMeasureResult::SetSigma0(double sigma0, double dx, double dy, double dz) {
  m_dSigma0 = sigma0;
  m_dDx = dx;
  m_dDy = dy;
  m_dDz = dz;
}

bool VxMeasureResult::Isdxdydz() const { return m_dDx != 0.0 || m_dDy != 0.0 || m_dDz != 0.0; }

void VxMeasureResult::ProcessValue() {
  // Each run starts from the raw point, so repeated runs do not pile up. With raw X 1.24, a step
  // of 0.5 gives 1.0, and a later step of 0.1 gives 1.2, not the 1.0 that rounding the old result
  // would give.
  m_ProcessedValue = m_RawValue;
  VxProject* project = GetProject();
  if (!project) return;
  const VxProjectSettings& settings = project->GetProjectSettings();
  if (settings.m_nMeasProject) {
    // A missing plane, or one with a zero normal, leaves the coordinates.
    if (const VxPlane* plane = project->GetSipList()->Find(settings.m_nMeasPlaneId))
      plane->ProjectPoint(&m_ProcessedValue, m_RawValue);
  }
  // Rounding follows the projection, so the final point lies on the grid but not necessarily on
  // the plane. With steps 0.1, 0.1 and 0, the point (12.34, 5.67, 1.234) becomes (12.3, 5.7,
  // 1.234).
  if (settings.m_nMeasRounding) {
    m_ProcessedValue.X = RoundValue(m_ProcessedValue.X, settings.m_dMeasRoundX, 0);
    m_ProcessedValue.Y = RoundValue(m_ProcessedValue.Y, settings.m_dMeasRoundY, 0);
    m_ProcessedValue.Z = RoundValue(m_ProcessedValue.Z, settings.m_dMeasRoundZ, 0);
  }
}
