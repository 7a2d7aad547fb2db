#pragma once
// The feature and dense-measurement operations that need the photo's own
// image, which they take through the photo services (VxMatchPhotoServices):
// an image decoded for the call is released afterwards unless an image
// window shows the photo.

class VxAttributeImgFeature;
class VxPhoto;

// Detects the features of the attribute's photo on its image (the create
// flag is kept); false without an image or when detection fails.
bool VxCreateFeaturesFromPhotoImage(VxAttributeImgFeature& features, bool createFlag);
// Find, else a new attribute that, when the keypoint file does not pass its
// check, detects on the photo's image (an existing file is not read). Null
// for a null photo.
VxAttributeImgFeature* VxFindOrCreateImgFeature(const VxPhoto* photo, bool createFlag);
// Find, else a new attribute read from the keypoint file (loadFlag: with
// descriptors, up to level) or, when that fails, detected on the photo's
// image. The attribute is returned in every case (null for a null photo).
VxAttributeImgFeature* VxLoadOrCreateImgFeature(const VxPhoto* photo, int level, bool createFlag, bool loadFlag);
// The dense-measurement descriptors of the photo's image into its
// "HDMEASURE" attribute (found or created); false without an image.
bool VxComputeHdMeasure(const VxPhoto* photo, bool mser, bool corners, bool daisy);
