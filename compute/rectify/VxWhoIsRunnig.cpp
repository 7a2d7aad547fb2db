// Arbitration between measuring modes.

#include "compute/rectify/VxWhoIsRunnig.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr eVxMeasureMode kHLMeasureModes[5] = {MeasModeVxsp, MeasModeSip, MeasMode2Pic, MeasModeNPic, MeasModeSipMesh};

}  // namespace

VxWhoIsRunnig::VxWhoIsRunnig() { DisableHLMeasureModes(); }

VxWhoIsRunnig::VxWhoIsRunnig(const VxWhoIsRunnig& other)
    : VxMeasureControlStack(other), m_bHLMeasureModesEnabled(other.m_bHLMeasureModesEnabled) {}

VxWhoIsRunnig& VxWhoIsRunnig::operator=(const VxWhoIsRunnig& other) {
  if (this == &other) return *this;
  VxMeasureControlStack::operator=(other);
  m_bHLMeasureModesEnabled = other.m_bHLMeasureModesEnabled;
  return *this;
}

VxWhoIsRunnig::~VxWhoIsRunnig() = default;

bool VxWhoIsRunnig::IsModeHLMeasureMode(eVxMeasureMode mode) {
  return std::find(std::begin(kHLMeasureModes), std::end(kHLMeasureModes), mode) != std::end(kHLMeasureModes);
}

bool VxWhoIsRunnig::IsOnStack(eVxMeasureMode mode) const {
  for (const VxMeasureControl* c = First(); c; c = c->Next()) {
    if (c->GetMode() == mode) return true;
  }
  return false;
}

bool VxWhoIsRunnig::CanRun(eVxMeasureMode mode) const {
  // HL modes are decided here and skip the stack search: with the flag set and MeasModeSip on top,
  // MeasModeSip itself and MeasModeVxsp are both accepted. An HL control further down does not
  // count, since just the control from GetControl() is asked.
  if (IsModeHLMeasureMode(mode)) return IsHLMeasureModeEnabled() && IsModeHLMeasureMode(GetControl().GetMode());
  // The search covers the whole chain from First(), so a control below the top blocks its mode
  // too.
  if (IsOnStack(mode)) return false;
  // This works one way: MeasModePreReseauCross is not refused for a MeasModeReseau on the stack.
  if (mode == MeasModeReseau && IsOnStack(MeasModePreReseauCross)) return false;
  return true;
}
