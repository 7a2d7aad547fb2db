#pragma once
// The geo-reference of an orthophoto or rectified image as GeoTIFF tags in
// editable form: filled from an image's tag set or built from scratch,
// written back into a tag set that travels with the image, listed as text
// for the photo's property page, and turned into the ".FTZ" side file.

#include "core/base/String.h"
#include "core/base/TVxArray.h"

class IGImageTag;
class IGImageTagArray;
class GisInfoFTZ;

// Tag numbers of the GeoTIFF fields and of the TIFF resolutions in the
// image tag numbering (10000 + the TIFF tag).
enum eVxGeoTiffTag : unsigned {
  VxTagModelPixelScale = 33550,
  VxTagModelTiepoint = 33922,
  VxTagModelTransformation = 34264,
  VxTagGeoKeyDirectory = 34735,
  VxTagGeoDoubleParams = 34736,
  VxTagGeoAsciiParams = 34737,
  VxTagXResolution = 10282,
  VxTagYResolution = 10283,
};

class VxGeoTiffData {
 public:
  VxGeoTiffData() = default;

  void Clear();
  // Header 1, 1, 8, 0: version 1, revision 1.8, no keys.
  void InitKeyDirectory();
  // The model type key 1024 and the raster type key 1025, value inline
  // (count 1).
  void SetModelType(short value);
  void SetRasterType(short value);
  void AddTiePoint(double i, double j, double k, double x, double y, double z);
  // Kept only when no pixel scale is present yet.
  void SetPixelScale(double x, double y, double z);

  // Appends the GeoTIFF values of the set (tags of another type are
  // ignored) and remembers the resolution tags, which stay valid only while
  // the set lives. Does not clear first. Returns the key directory's size.
  int ReadTags(const IGImageTagArray* tags);
  // Replaces the set's tags by the non-empty fields. Returns 1.
  int WriteTags(TVxArray<IGImageTag>& tags) const;
  // Turns the tie points from one orientation (quarter turns) to another.
  // Nothing with equal orientations, fewer than three tie points, or tie
  // points that do not span a rectangle.
  void RotateTiePoints(int oldOrientation, int newOrientation);

  // The listing of the keys, resolutions, tie points, scale and matrix.
  String GetText() const;
  void FillGisInfo(GisInfoFTZ& info) const;

  TVxArray<unsigned short> m_KeyDirectory;
  TVxArray<double> m_DoubleParams;
  String m_AsciiParams;
  TVxArray<double> m_TiePoints;
  TVxArray<double> m_PixelScale;
  TVxArray<double> m_Transformation;
  const IGImageTag* m_pXResolution = nullptr;
  const IGImageTag* m_pYResolution = nullptr;

 private:
  void AddInlineKey(unsigned short key, short value);
};

// The twenty lines of the ".FTZ" side file that another program reads:
// line 2 "3", the others "0" unless set.
class GisInfoFTZ {
 public:
  static constexpr int kLines = 20;
  GisInfoFTZ();
  virtual ~GisInfoFTZ() = default;

  void SetLine(int line, const String& text);
  const String& GetLine(int line) const;
  // Lines 10 and 11: width and height ("%d").
  void SetWidth(int width);
  void SetHeight(int height);
  // Lines 13 and 14: whole units followed by a point ("%.0f.").
  void SetOriginX(double x);
  void SetOriginY(double y);
  // Line 15: "%f" with a decimal point.
  void SetPixelSize(double size);

  // Writes the side file beside the image (its extension replaced by
  // "FTZ"), CRLF line ends, through a temporary file. False when it cannot
  // be written (nothing is reported).
  bool WriteFile(const String& imagePath) const;

 private:
  String m_Lines[kLines];
};

// A rational tag's value (numerator / denominator); false for another type
// or a short value. A denominator 0 gives 0.
bool VxRationalTagValue(const IGImageTag* tag, double* value);
