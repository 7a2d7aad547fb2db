#pragma once
// Writing a computed exterior orientation into a photo, with the user's
// choice for a photo that is oriented already.
//
// VxOrientPhotoUpdate holds the project handle and the computed orientation
// (VxAORData) as virtual bases, shared with the orientation class that
// derives from it. The orientation classes ask DlgPhotoUpdate (a hook, see
// VxOrientHook.h) with a VxPhotoUpdateInfo before they call UpdatePhoto.

#include "compute/orient/VxAORData.h"
#include "compute/orient/VxOrientProjectUpdate.h"

class VxModelOrientation;
class VxPhoto;
class VxSinglePhotoOrientation;

// What UpdatePhoto writes into a photo that is oriented already.
enum eVxUpdate : int {
  VxUpdateTakeNew = 0,  // the new angles and position
  VxUpdateKeepOld = 1,  // the photo's own orientation
  VxUpdateMean = 2      // the mean of the old and the new orientation
};

// The argument of a DlgPhotoUpdate hook; lives for one call.
struct VxPhotoUpdateInfo {
  VxPhotoUpdateInfo(VxPhoto* photo, eVxUpdate* mode, VxModelOrientation* orientation)
      : m_pPhoto(photo), m_pMode(mode), m_pModelOrientation(orientation) {}
  VxPhotoUpdateInfo(VxPhoto* photo, eVxUpdate* mode, VxSinglePhotoOrientation* orientation)
      : m_pPhoto(photo), m_pMode(mode), m_pSinglePhotoOrientation(orientation) {}

  VxPhoto* m_pPhoto = nullptr;
  eVxUpdate* m_pMode = nullptr;  // in and out: the hook may change it
  VxModelOrientation* m_pModelOrientation = nullptr;
  VxSinglePhotoOrientation* m_pSinglePhotoOrientation = nullptr;
};

class VxOrientPhotoUpdate : public virtual VxOrientProjectUpdate, public virtual VxAORData {
 public:
  VxOrientPhotoUpdate() = default;
  VxOrientPhotoUpdate(const VxOrientPhotoUpdate&) = default;
  VxOrientPhotoUpdate& operator=(const VxOrientPhotoUpdate&) = default;
  ~VxOrientPhotoUpdate() override;

  // Whether the new projection centre lies within tolerance of the
  // photo's own one (always for a photo that is not oriented). The
  // orientations pass the project setting ORIENT_UPDATE. False for null.
  bool CanUpdatePhoto(VxPhoto* photo, double tolerance) const;
  // Writes the new orientation (this object's VxAORData) into the photo as
  // the mode says: 0 the new one, 1 the photo's own one, 2 the mean of
  // both (position halfway, each angle the circular mean a + wrap(b - a)/2,
  // so 199 and -199 gon give 200 gon). A photo that is not oriented takes
  // the new one in every mode. The rotation of this object is rebuilt from
  // the chosen angles and copied into the photo (its position stays). The photo's oriented flag
  // is left to the caller. True; false only for null.
  bool UpdatePhoto(VxPhoto* photo, eVxUpdate mode);
};
