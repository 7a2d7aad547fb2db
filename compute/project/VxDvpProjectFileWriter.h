#pragma once
// Export of a stereo model of two oriented photos for a digital stereo
// plotter: one parameter file per photo (image file, size, scale, the affine
// transformation between the plotter's pixel coordinates and the image
// coordinates, exterior orientation, camera) and one model file naming the
// two parameter files. All three lie in the folder of the project file; the
// plotter runs on Windows, so every line ends with CR LF.
//
// Photo parameter file (keys padded to 13 characters):
//   .GLOBAL / $FILE00 $PAGE00 $FSCALE00 $FWIDTH00 $FHEIGHT00 $TYPE
//   .INTERIOR / $PARAFFINE00 $PARINVAFF00 $FOC00
//   .EXTERIOR / $XYZ00 $OPK00 (angles in degrees)
//   .CAMCOR00 / $NAME $ENABLE $FOCAL $FORM $V_R1 $V_R2 $V_r0 $X0 $Y0 / .END
// Model file "M<id1>_<id2>.par" (ids with at least two digits, keys padded
// to 9 characters): .GLOBAL $FILE00 $FILE01 $TYPE STEREO $CLOSE 1 .END

#include <iosfwd>

#include "core/base/String.h"

class VxMatrix;
class VxPhoto;
class VxProject;

class VxDvpProjectFileWriter {
 public:
  VxDvpProjectFileWriter(VxProject* project, int id1, int id2);
  VxDvpProjectFileWriter(const VxDvpProjectFileWriter&) = default;
  VxDvpProjectFileWriter& operator=(const VxDvpProjectFileWriter&) = default;
  virtual ~VxDvpProjectFileWriter();

  // Writes the model file and the parameter files of both photos. False,
  // and nothing written, when a photo is missing or not oriented; false
  // when a file cannot be written. On success the model file's path goes
  // to *modelFileName when that is not null.
  bool WriteModel(String* modelFileName);
  // The parameter file of one photo under the given path; false when it
  // cannot be written (an existing file keeps its contents).
  bool WritePhotoFile(VxPhoto* photo, const String& path);
  bool WritePhotoFile(VxPhoto* photo) { return WritePhotoFile(photo, GetPhotoFileName(photo)); }
  // The text of the parameter file, lines ended by '\n'.
  void WritePhotoText(std::ostream& os, VxPhoto* photo);

  // The image file's name with the extension "par" in the project folder.
  String GetPhotoFileName(VxPhoto* photo) const;
  // "M<id1>_<id2>.par" in the project folder.
  String GetModelFileName() const;
  // The photo scale number: the largest extent of the object points
  // measured in the photo over the larger extent of its image measurements
  // (in the project unit); the photo's Scale without common points.
  double CalcPhotoScale(VxPhoto* photo) const;
  // The 3 x 3 matrix F from plotter pixel coordinates (column from 1, row
  // from the lower edge of the digitised area) to image coordinates.
  static void CalcAffine(VxMatrix* m, VxPhoto* photo);
  // The scale number as written: truncated toward zero, clamped to the int
  // range (NaN gives 0).
  static int ScaleToInt(double scale);

 private:
  String GetProjectFolder() const;

  VxProject* m_pSourceProject;
  unsigned int m_PhotoId1;
  unsigned int m_PhotoId2;
};
