#pragma once
// What the transfer into the CAD drawing carries over: the record the
// transfer wizard fills, its values kept as settings between runs, and the
// rules of the wizard's pages that need no window.

#include <QString>

class VxProject;

// Filled by the caller before the wizard runs and read after it.
struct VxVexaToCadParam {
  VxProject* project = nullptr;  // the project whose elements are offered (not owned)
  // 0 object points, 1 point clouds, 2 meshes, 3 photo stations, 4 outlines
  // of the rectification planes, 5 existing orthophotos.
  int mode = 0;
  int onlySelectedPoints = 0;  // 1: only the object points selected in the project manager
  double textSize = 0.0;       // label text size; 0 takes the drawing's current size
  int onlySelectedPhotos = 0;  // 1: only the selected photos
  double photoSize = 1.0;      // size of the inserted photos
  int photoMode = 0;           // 0 symbols, 1 thumbnails, 2 the full images
  int planesAsPolygons = 1;    // 1 the plane outlines as polygons, 0 as faces
};

// The transfer kinds of the record's mode.
enum eVxVexaToCadMode : int {
  VxToCadObjectPoints = 0,
  VxToCadPointClouds = 1,
  VxToCadMeshes = 2,
  VxToCadPhotoStations = 3,
  VxToCadVxspOutlines = 4,
  VxToCadOrthoPhotos = 5,
};

// The settings values (under the user's "Settings" key) of the record.
inline constexpr const char* kToCadModeValue = "VexaObjectToCadMode";
inline constexpr const char* kToCadOnlySelectedPointsValue = "VexaPointTransOnlySelected";
inline constexpr const char* kToCadTextSizeValue = "VexaPointStringSize";
inline constexpr const char* kToCadOnlySelectedPhotosValue = "VexaPhotoAorOnlySelected";
inline constexpr const char* kToCadPhotoSizeValue = "VexaPhotoAorScale";
inline constexpr const char* kToCadPhotoModeValue = "VexaPhotoAorTransferMode";
inline constexpr const char* kToCadPlanesAsPolygonsValue = "TransferVxspAsPolygons";
// The label format of the transferred points.
inline constexpr const char* kToCadPointStringName = "VexaPointString";

// Fills every field but the project from the settings; a missing value
// takes its default (mode 0, only selected 0, text size 0, photo size 1,
// photo mode 0, planes as polygons 1).
void VxReadVexaToCadParam(VxVexaToCadParam& param);
// After a Finish: stores the mode and the values of the chosen kind (object
// points: only selected and text size; photo stations: only selected, size
// and mode; plane outlines: as polygons); the other kinds store the mode
// alone.
void VxWriteVexaToCadParam(const VxVexaToCadParam& param);

// The wizard's page of a mode (1 object points … 6 orthophotos), -1 for a
// mode outside 0 … 5.
int VxVexaToCadPageOfMode(int mode);

// A number field's text as a C-locale decimal number (blanks around it
// allowed); false for any other text, which leaves value unchanged.
bool VxParseToCadNumber(const QString& text, double* value);
// The text a number field shows for a value.
QString VxFormatToCadNumber(double value);
