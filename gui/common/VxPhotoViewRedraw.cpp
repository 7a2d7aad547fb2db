// Redrawing the windows of a photo.

#include "gui/common/VxPhotoViewRedraw.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxLaunchers.h"
#include "imaging/attributes/VxAttributeGUI.h"

#include <exception>

VxRepaintableView::~VxRepaintableView() = default;

namespace {

// Repaints the photo's own window; false when it has none.
bool RepaintWindowOf(VxPhoto* photo) {
  VxAttributeGUI* gui = VxAttributeGUI::Find(photo);
  VxPhotoViewLink* view = gui ? gui->GetImageView() : nullptr;
  if (!view) return false;
  if (auto* repaintable = dynamic_cast<VxRepaintableView*>(view))
    repaintable->InvalidateView();
  else
    view->RegenImageView();
  return true;
}

}  // namespace

void RedrawPhotoImageView(VxPhoto* photo) {
  if (!photo) return;
  try {
    if (RepaintWindowOf(photo) && VxLaunch::RepaintMagnifier.IsSet()) VxLaunch::RepaintMagnifier();
    if (photo->IsZoriPanorama()) return;
    VxMeasure* measure = VxMeasure::GetInstance();
    VxProject* project = measure ? measure->GetProject() : nullptr;
    if (!project) return;
    if (VxZarerUruzPano* panorama = project->FindZoriPanoWithPhoto(photo->GetId())) RepaintWindowOf(panorama);
  } catch (const std::exception&) {
    // A window that fails to repaint must not end the command that changed the photo.
  } catch (...) {}
}
