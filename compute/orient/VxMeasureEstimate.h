#pragma once
// Where the next point of a measuring control is expected: the part that
// the orientation measuring and the completion measuring share.

class VxMeasureControl;
class VxProject;

enum class VxStoredEstimate {
  PhotoInactive,  // the control's photo is missing or not active: no estimate
  Found,          // the stored measurement is the estimated point
  NotStored       // nothing stored: the caller estimates otherwise
};

// The image measurement of the control's assigned id in the photo of its
// last event, copied into its estimated point, when the control's photo is
// active.
VxStoredEstimate EstimateFromStoredMeasurement(VxProject* project, VxMeasureControl& control);
