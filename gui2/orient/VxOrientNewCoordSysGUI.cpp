/*
 * Runs the change of coordinate system in one pass: the dialog's m_ChangeCoordSystem takes the
 * project in, computes, and applies the result after OK.
 */
#include "gui2/orient/VxOrientNewCoordSysGUI.h"

#include "compute/rectify/VxMeasure.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/orient/CDlgOrientDialogs.h"
#include "mfcutil/resources/VxResourceModule.h"

VxOrientNewCoordSysGUI::VxOrientNewCoordSysGUI(VxMeasure* measure) {
  CResourceDll resources(VxGUI2Module());
  VxProject* project = measure != nullptr ? measure->GetProject() : nullptr;
  if (project == nullptr) return;
  CDlgOrientNewCoordsystem dialog;
  dialog.m_ChangeCoordSystem.SetProject(project);
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog allows OK only after a successful computation.
  dialog.m_ChangeCoordSystem.TransformToNewCoordSystem();
  // Set ahead of the bundle adjustment, so WasTransformed() tells nothing about how DoBundle()
  // ended.
  m_bTransformed = true;
  VXBundleAdjustGUI bundle(nullptr);
  bundle.SetProject(project);
  bundle.DoBundle();
}

VxOrientNewCoordSysGUI::~VxOrientNewCoordSysGUI() = default;
