// The stack of measuring tasks.

#include "compute/rectify/VxMeasureControlStack.h"

VxMeasureControlStack::ApplicationContextQuery VxMeasureControlStack::s_ApplicationContextQuery = nullptr;

VxMeasureControlStack::VxMeasureControlStack() { Add(new VxMeasureControl()); }

VxMeasureControlStack::VxMeasureControlStack(const VxMeasureControlStack& other)
    : TVxListHeader<VxMeasureControl>(other) {}

VxMeasureControlStack& VxMeasureControlStack::operator=(const VxMeasureControlStack& other) {
  TVxListHeader<VxMeasureControl>::operator=(other);
  return *this;
}

VxMeasureControlStack::~VxMeasureControlStack() = default;

void VxMeasureControlStack::PushControl() {
  GetControl().NotifyControlPushed();
  // The handler may have changed the stack: read the top again.
  VxMeasureControl& top = GetControl();
  top.SetDigitizerEnabledAtPush(MCIsDigitizerEnabled());
  Add(new VxMeasureControl(top));
}

void VxMeasureControlStack::SetControl(const VxMeasureControl& control, bool push) {
  if (push) PushControl();
  GetControl() = control;
  MCModeChanged();
}

void VxMeasureControlStack::PopControl(bool deleteMeasureLists) {
  if (Count() > 1) delete Pop();
  if (!s_ApplicationContextQuery || !s_ApplicationContextQuery()) return;
  const bool enabledAtPush = GetControl().IsDigitizerEnabledAtPush();
  if (enabledAtPush != MCIsDigitizerEnabled()) {
    if (enabledAtPush)
      MCEnableDigitizer();
    else
      MCDisableDigitizer();
  }
  GetControl().NotifyControlPopped();
  MCModeChanged();
  if (deleteMeasureLists) MCDeletePhotoMeasureLists();
}

void VxMeasureControlStack::NotifyTerminate() {
  VxMeasureControl* control = Last();
  for (int calls = Count(); control && calls > 0; --calls) {
    VxMeasureControl* topBefore = Last();
    control->NotifyTerminate();
    // While the handler left the top alone, control is still in the list
    // (only the top is ever removed) and the walk goes below it. After a
    // pop or a push control may be gone: go on from the new top.
    VxMeasureControl* topAfter = Last();
    control = topAfter == topBefore ? control->Previous() : topAfter;
  }
}

void VxMeasureControlStack::SetApplicationContextQuery(ApplicationContextQuery query) {
  s_ApplicationContextQuery = query;
}

VxMeasureControlStack::ApplicationContextQuery VxMeasureControlStack::GetApplicationContextQuery() {
  return s_ApplicationContextQuery;
}
