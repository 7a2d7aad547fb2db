// The control of one task on a measuring control stack.

#include "compute/rectify/VxMeasureControlOwner.h"

#include <atomic>

#include "compute/rectify/VxMeasureControlStack.h"

namespace {

// Tokens of pushed controls. Other controls carry id 0 (a pushed copy) or
// small ids of their task; the tokens count down from the top of the range.
unsigned int NextToken() {
  static std::atomic<unsigned int> next{0xFFFFFFFFu};
  unsigned int token = next.fetch_sub(1);
  return token != 0 ? token : next.fetch_sub(1);
}

}  // namespace

VxMeasureControlOwner::~VxMeasureControlOwner() { Remove(); }

void VxMeasureControlOwner::Push(VxMeasureControlStack* stack, const VxMeasureControl& control) {
  Remove();
  if (!stack) return;
  VxMeasureControl owned;
  owned = control;  // all nine links
  owned.SetId(NextToken());
  m_pStack = stack;
  m_nToken = owned.GetId();
  stack->SetControl(owned, true);
}

void VxMeasureControlOwner::Remove(bool deleteMeasureLists) {
  VxMeasureControl* control = GetControl();
  VxMeasureControlStack* stack = m_pStack;
  Release();
  if (!control) return;
  if (control == stack->Last())
    stack->PopControl(deleteMeasureLists);
  else
    delete stack->Subtract(control);
}

void VxMeasureControlOwner::Release() {
  m_pStack = nullptr;
  m_nToken = 0;
}

VxMeasureControl* VxMeasureControlOwner::GetControl() const {
  if (!m_pStack) return nullptr;
  // The bottom control is never the owned one: it was there before.
  for (VxMeasureControl* c = m_pStack->Last(); c && c != m_pStack->First(); c = c->Previous())
    if (c->GetId() == m_nToken) return c;
  return nullptr;
}
