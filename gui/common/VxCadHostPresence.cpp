/*
 * Counts CAD host enters against leaves; a surplus leave stops at zero.
 */
#include "gui/common/VxCadHostPresence.h"

namespace {
int g_nCadHosts = 0;
}  // namespace

bool VxRunsInsideCadHost() { return g_nCadHosts > 0; }

void VxEnterCadHost() { ++g_nCadHosts; }

void VxLeaveCadHost() {
  if (g_nCadHosts > 0) --g_nCadHosts;
}
