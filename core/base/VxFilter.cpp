/*
 * Evaluates filter trees by recursion: inner nodes hand the object to their operands through
 * Passes, and leaves return a constant or the value of their function. Inner nodes reduce the
 * answer to 0 or 1, while a function leaf may return any nonzero value for a pass.
 */
#include "core/base/VxFilter.h"

#include <cassert>

namespace {
// Callers never test a tree with a missing operand or function; should one
// slip through, it fails instead of crashing.
unsigned int Passes(const VxFilter* filter, const VxObject* object) {
  assert(filter);
  return filter ? filter->Test(object) : 0;
}
}  // namespace

unsigned int VxTrueFilter::Test(const VxObject*) const { return 1; }

unsigned int VxFalseFilter::Test(const VxObject*) const { return 0; }

unsigned int VxTestFilter::Test(const VxObject* object) const {
  assert(m_pFunction);
  return m_pFunction ? m_pFunction(object) : 0;
}

VxNotFilter::~VxNotFilter() { delete m_pOperand; }

unsigned int VxNotFilter::Test(const VxObject* object) const { return Passes(m_pOperand, object) == 0 ? 1 : 0; }

VxBinaryFilter::~VxBinaryFilter() {
  // Each operand is deleted on its own, so the two must be different objects that no other tree
  // holds.
  delete m_pFirst;
  delete m_pSecond;
}

unsigned int VxBinaryFilter::Test(const VxObject* object) const {
  if (Passes(m_pFirst, object)) return 1;
  return Passes(m_pSecond, object) ? 1 : 0;
}

unsigned int VxOrFilter::Test(const VxObject* object) const { return VxBinaryFilter::Test(object); }

unsigned int VxAndFilter::Test(const VxObject* object) const {
  // The second operand is not called when the first fails, so it may rely on what the first has
  // established.
  if (!Passes(m_pFirst, object)) return 0;
  return Passes(m_pSecond, object) ? 1 : 0;
}
