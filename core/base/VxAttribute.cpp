/*
 * Runs the hooks and parent changes around the base list's linking. Adding with a parent sets it
 * before the hook, and subtracting clears it after the hook, so both hooks can still reach the
 * parent. A move bypasses these two and uses its own pair.
 */
#include "core/base/VxAttribute.h"

template class TVxBaseListHeader<VxAttribute>;
template class TVxListHeader<VxAttribute>;

VxAttribute::~VxAttribute() = default;

VxAttribute& VxAttribute::operator=(const VxAttribute& other) {
  VxListnode::operator=(other);
  return *this;
}

int VxAttribute::OnAdd() { return 1; }

int VxAttribute::OnSubtract() { return 1; }

int VxAttribute::OnPreMove() { return 1; }

// An override must call this or set the parent itself; MoveAttributes does not.
int VxAttribute::OnMove(VxObject* parent) {
  m_pParent = parent;
  return 1;
}

VxAttributeList::~VxAttributeList() = default;

VxAttribute* VxAttributeList::Add(VxAttribute* attribute, VxObject* parent) {
  if (!attribute) return nullptr;
  attribute->SetParent(parent);
  TVxListHeader<VxAttribute>::Add(attribute);
  attribute->OnAdd();
  return attribute;
}

VxAttribute* VxAttributeList::Add2(VxAttribute* attribute) {
  if (!attribute) return nullptr;
  return TVxListHeader<VxAttribute>::Add(attribute);
}

VxAttribute* VxAttributeList::Subtract(VxAttribute* attribute) {
  if (attribute) {
    attribute->OnSubtract();
    attribute->SetParent(nullptr);
  }
  return TVxListHeader<VxAttribute>::Subtract(attribute);
}

void VxAttributeList::MoveAttributes(VxAttributeList* target, VxObject* parent) {
  if (!target) return;
  // Moving a list into itself visits each attribute once instead of for ever.
  int remaining = target == this ? Count() : -1;
  // For another target the count stays -1 and the loop ends once nothing comes off; three
  // attributes moved into their own list stop after three rounds, back in order.
  while (remaining != 0) {
    if (remaining > 0) --remaining;
    // Taken off without OnSubtract: a move is no removal.
    VxAttribute* attribute = TVxListHeader<VxAttribute>::Subtract(First());
    if (!attribute) return;
    attribute->OnPreMove();
    target->TVxListHeader<VxAttribute>::Add(attribute);
    attribute->OnMove(parent);
  }
}
