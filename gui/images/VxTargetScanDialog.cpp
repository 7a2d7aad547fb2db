/*
 * Holds one process-wide dialog pointer without owning it: whoever registers a dialog must replace
 * it before destroying it.
 */
#include "gui/images/VxTargetScanDialog.h"

VxTargetScanDialog::~VxTargetScanDialog() = default;

namespace {
VxTargetScanDialog* g_pDialog = nullptr;
}  // namespace

VxTargetScanDialog* VxGetTargetScanDialog() { return g_pDialog; }

VxTargetScanDialog* VxSetTargetScanDialog(VxTargetScanDialog* dialog) {
  VxTargetScanDialog* previous = g_pDialog;
  g_pDialog = dialog;
  return previous;
}
