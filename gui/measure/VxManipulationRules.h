#pragma once
// What the photo manipulation page computes, without widgets: the sensor
// text, the preview of a rescaled sensor, taking over another photo's
// orientation and camera, the photos an overlay switch acts on, and the
// oriented photos the page offers.

#include <string>
#include <vector>

class VxPhoto;
class VxPhotoList;
class VxProject;

// "CCD:   w * h (Ø d) [mm]" and "Pixel: x * y (Ø mean) [µm]" in two lines.
std::string VxSensorText(VxPhoto& photo);
// A factor below 0.1 counts as 0.1.
double VxRescaleFactor(double factor);
// The sensor text of a copy of the photo rescaled by the two factors.
std::string VxRescaledSensorText(const VxPhoto& photo, double fx, double fy);
// The photo takes the other's exterior orientation and camera.
void VxTakeOrientation(VxPhoto& photo, const VxPhoto& from);
// The photo itself, or for an instrument panorama the project's photos
// that it contains.
std::vector<VxPhoto*> VxOverlayTargets(VxPhoto& photo, VxProject* project);
// Copies of the photos of the photo's list (from its first) that have an
// exterior orientation.
void VxCopyOrientedPhotos(const VxPhoto& photo, VxPhotoList& list);
