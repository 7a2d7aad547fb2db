/*
 * Holds one process-wide finder pointer without owning it: whoever registers a finder must replace
 * it before destroying it.
 */
#include "gui/images/VxReseauCrossFinder.h"

VxReseauCrossFinder::~VxReseauCrossFinder() = default;

namespace {
VxReseauCrossFinder* g_pFinder = nullptr;
}  // namespace

VxReseauCrossFinder* VxGetReseauCrossFinder() { return g_pFinder; }

VxReseauCrossFinder* VxSetReseauCrossFinder(VxReseauCrossFinder* finder) {
  VxReseauCrossFinder* previous = g_pFinder;
  g_pFinder = finder;
  return previous;
}
