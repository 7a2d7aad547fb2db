// The estimate from a stored measurement (VxMeasureEstimate.h).

#include "compute/orient/VxMeasureEstimate.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/model/VxPhoto.h"

VxStoredEstimate EstimateFromStoredMeasurement(VxProject* project, VxMeasureControl& control) {
  const VxPhoto* photo = control.GetPhoto();
  if (!photo || !photo->IsActive()) return VxStoredEstimate::PhotoInactive;
  // The id comes from the last event, not from the photo tested above. Without a project the
  // answer is NotStored, and the estimated point is overwritten only when a measurement is found.
  const unsigned int photoId = control.GetEvent().GetPoint().GetPhotoId();
  const VxPoint* stored = project ? project->FindPhotoImo(photoId, control.GetAssignedMeasId()) : nullptr;
  if (!stored) return VxStoredEstimate::NotStored;
  control.GetEstimatedPoint() = *stored;
  return VxStoredEstimate::Found;
}
