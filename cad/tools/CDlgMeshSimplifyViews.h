#pragma once
// The Qt views of the two simplification dialogs over their models, and
// their registration with the host's window (at loading; taken back at
// unloading).

#include <memory>

class QDialog;
class QWidget;

namespace vexatools {

class CDlgMeshSimplify;
class CDlgPreviewMeshSimplify;

std::unique_ptr<QDialog> MakeMeshSimplifyView(CDlgMeshSimplify& model, QWidget* parent);
std::unique_ptr<QDialog> MakePreviewMeshSimplifyView(CDlgPreviewMeshSimplify& model, QWidget* parent);

void RegisterSurfaceDialogViews();
void UnregisterSurfaceDialogViews();

}  // namespace vexatools
