#pragma once
// Helpers of the instrument job import (VxProject::ReadHeXML): the camera and
// exterior orientation of a photo taken by the instrument's overview or
// telescope camera, the generic cameras used when the project has no camera
// of the instrument, and the setups of a job with their images and targets.
//
// Angles of a TPS image are in gon (divided by 200/pi); camera constants and
// pixel sizes of the calibration records in metres (times 1000 for the
// millimetres of a VxCamera). A camera constant above 0.1 m (100 mm) belongs
// to the telescope camera, all others to the overview camera.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compute/project/VxHeXML.h"

class VxCamera;
class VxCameraList;
class VxIdOffsets;
class VxMatrix;
class VxPhoto;
class VxProject;

// One row of the generic radial distortion table: camera constant in
// millimetres and the coefficients a1, a2.
struct VxGenericTs15Camera {
  double c;
  double a1;
  double a2;
};
extern const VxGenericTs15Camera sGenericTs15Cameras[10];

// The row whose camera constant is nearest to c; on a tie the earlier row.
const VxGenericTs15Camera& FindGenericCameraRow(double c);

// False for the instrument's markers of a missing value: 999, 9999, 99999,
// 999999 (within 1e-10). Everything else, 0 included, is defined.
bool IsDefinedValue(double v);

// The first camera of the list with Id == serialNumber whose c is above 100
// (telescope) or at most 100 (overview camera); null for none.
VxCamera* FindInstrumentCamera(VxCameraList& cameras, unsigned int serialNumber, bool telescope);

// The 3 x 3 rotation of a camera looking along the direction of azimuth a and
// zenith angle b: n = (cos a sin b, sin a sin b, cos b); (ax, ay) from the
// arbitrary-axis rule of n; the columns are -ax, ay, -n.
void CalcRotFromDirection(VxMatrix& m, double a, double b);

// Camera, projection centre and rotation of a photo from a TPS image record
// and the job's calibration records. Returns 0 when a project camera of the
// instrument was used, 1 when a generic camera was made, 2 when one of the
// image's calibration references has no record (the photo is left as it was).
int SetPhotoFromTpsImage(VxPhoto& photo, const VxHeXMLTPSImage& image, const VxHeXML& job, VxCameraList& cameras);

// What the import needs of one setup group of the job's document.
struct VxTpsSetup {
  std::string setupId;                 // the group's uniqueID
  std::set<std::string> imageIds;      // uniqueIDs of the group's TPS images
  std::set<std::string> targetNames;   // targetPntRef of the raw observations
  std::vector<VxHeXMLCgPoint> points;  // the job's control points among the targets
};

std::vector<VxTpsSetup> CollectTpsSetups(const VxHeXML& job);
// The first setup holding the image's uniqueID, null for none.
const VxTpsSetup* FindTpsSetupOfImage(const std::vector<VxTpsSetup>& setups, std::string_view uniqueID);

// path when a file or folder of that name exists; else the file in the same
// folder whose name equals the last component ignoring the case of ASCII
// letters (the first in name order); else empty.
std::string VxFindFileIgnoringCase(const std::string& path);

// The import of VxProject::ReadHeXML; *loaded (when given) tells whether the
// job's document could be loaded. Returns 1.
int VxImportHeXMLJob(VxProject& project, const char* fileName, VxIdOffsets* offsets, bool* loaded);
