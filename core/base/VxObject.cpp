/*
 * Holds the destructors and the id comparisons, whose sign tells where the argument sorts relative
 * to this object.
 */
#include "core/base/VxObject.h"

VxObject::~VxObject() = default;

int VxObject::Compare(const VxObject* other) const { return other ? Compare(other->GetId()) : 0; }

int VxObject::Compare(unsigned int id) const {
  if (id < m_nId) return -1;
  if (id > m_nId) return 1;
  return 0;
}

void VxObject::Dump() {}

VxBaseListnode::~VxBaseListnode() = default;

int VxBaseListnode::Compare(const VxBaseListnode*) const { return 1; }

VxListnode::~VxListnode() = default;

int VxListnode::Compare(const VxListnode* other) const {
  if (!other) return 0;
  // Compared, not subtracted: the unsigned difference 1 - 3 wraps to a large positive value.
  const unsigned int mine = GetId(), theirs = other->GetId();
  if (theirs < mine) return -1;
  if (theirs > mine) return 1;
  return 0;
}
