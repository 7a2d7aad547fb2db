/*
 * Paints a photo's overlays in one pass by looking up each attribute and handing its data to the
 * matching drawer. The call order is the stacking order, since later figures cover earlier ones.
 * Loading the library also registers the redraw function.
 */
#include "gui/images/overlays/VxPhotoOverlays.h"

#include "core/model/VxPhoto.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/images/overlays/VxAttributeDrawVxspItem.h"
#include "gui/images/overlays/VxAttributeImageRubberband.h"
#include "gui/images/overlays/VxOverlayDrawers.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/overlays/VxAttributeHoughElements.h"
#include "imaging/overlays/VxAttributeRegionsOfInterest.h"
#include "imaging/overlays/VxPhotoRedrawPort.h"
#include "match/dense/VxAttributeHdMeasure.h"
#include "match/features/VxAttributeImgFeature.h"

namespace {
// The overlay attributes of the image library repaint through the GUI's
// redraw from the moment the GUI library is loaded.
const bool kPhotoRedrawInstalled = [] {
  VxSetPhotoRedraw(&RedrawPhotoImageView);
  return true;
}();
}  // namespace

void DrawPhotoAttributes(VxOverlayPainter& painter, VxPhoto* photo, const VxMatrix& m,
                         const VxPhotoOverlayOptions& options) {
  if (photo == nullptr) return;
  if (VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo)) {
    items->Draw(painter, m, true, 0, options.noLabelFromId);
  }
  if (VxAttributeDrawVxspItem* planes = VxAttributeDrawVxspItem::Find(photo)) planes->Draw(painter, m);
  // An empty function means that no CAD host takes part, and calling it would throw.
  if (options.drawCadSuperimposition) options.drawCadSuperimposition(painter, m, *photo);
  if (const VxAttributeImgFeature* features = VxAttributeImgFeature::Find(photo)) {
    VxDrawImageFeatures(painter, m, features->GetFeatures());
  }
  if (const VxAttributeImgFeature_NoDesc* features = VxAttributeImgFeature_NoDesc::Find(photo)) {
    VxDrawImageFeatures(painter, m, features->GetFeatures());
  }
  if (const VxAttributeHoughElements* targets = VxAttributeHoughElements::Find(photo)) {
    // The flags ask for circles without ellipses.
    VxDrawHoughElements(painter, m, *targets, true, false);
  }
  if (FindAttributeRegionsOfInterest(photo) != nullptr) VxDrawRegionsOfInterest(painter, m, *photo);
  if (const VxAttributeHdMeasure* dense = VxAttributeHdMeasure::Find(photo)) {
    // The marks count their rows from the top of the decoded image.
    const VxAttributeImage* image = VxAttributeImage::Find(photo);
    // The image height is needed to flip the rows, so the dense marks are skipped while there is
    // no valid image.
    if (image != nullptr && image->IsValid()) VxDrawHdMeasure(painter, m, *dense, image->GetSize().cy);
  }
  if (VxAttributeImageRubberband* band = VxAttributeImageRubberband::Find(photo)) {
    // The band is painted before the removal check, while the photo still holds it. Being the last
    // overlay, nothing later in the pass uses the pointer after DelAttribute.
    band->Paint(painter, m);
    if (band->CanRemove()) photo->DelAttribute(band);
  }
}
