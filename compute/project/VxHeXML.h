#pragma once
// VxHeXML: reads the HeXML documents that a surveying instrument exports for a
// job (LandXML with the root "HexagonLandXML") into plain record lists. It
// interprets nothing and never touches a project; VxProject::ReadHeXML turns
// the records into photos, cameras, points and point clouds.
//
// A job comes as two documents: the job's document, read in images mode, and
// the scan document beside it ("<job>_2.xml"), read in scans mode. Every list
// holds its records in the order the readers meet the elements.
//
// Field rules: a text field holds the attribute's text (UTF-8), empty when
// the attribute is missing; an int field is a decimal integer (leading blanks
// and a sign allowed, parsing stops at the first other character, 0 without a
// number, saturated to the int range); a double field is the leading decimal
// number of the text, read locale-free, 0.0 without one. Coordinates come in
// LandXML order: north, east, elevation; north goes into y, east into x.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/MVector.h"
#include "core/model/VxPoint.h"

class VxXmlCursor;

struct VxHeXMLUnits {
  std::string linearUnit;
  std::string areaUnit;
  std::string volumeUnit;
  std::string angularUnit;
  std::string latLongAngularUnit;
  std::string temperatureUnit;
  std::string pressureUnit;
  double linearFactor = 1.0;
  double areaFactor = 1.0;
  double volumeFactor = 1.0;
  double angularFactor = 1.0;

  // Sets a factor to 1.0 for its SI unit ("meter", "squareMeter",
  // "cubicMeter", "radians"); no other unit name changes a factor, so values
  // are always used as the document gives them.
  void UpdateFactors();
};

struct VxHeXMLIdName {
  int id = 0;
  std::string name;
};

// A control point ("CgPoint").
struct VxHeXMLCgPoint {
  VxHeXMLIdName idName;  // id from "oID" through GetIdFromAlphaNumericString
  std::string role;
  std::string timeStamp;
  VxPoint point;  // id, name, ControlFlags 7, X/Y/Z, accuracies Dx/Dy/Dz
};

// The station of a setup ("InstrumentPoint").
struct VxHeXMLInstrumentPoint {
  std::string pntRef;
  std::string timeStamp;
  _MVector point{1.0, 0.0, 0.0, 0.0};  // x east, y north, z elevation, w 1
};

struct VxHeXMLInstrumentSetup {
  std::string id;
  std::string stationName;
  double instrumentHeight = 0;
  VxHeXMLInstrumentPoint instrumentPoint;
};

struct VxHeXMLInstrumentDetails {
  std::string id;
  std::string manufacturer;
  std::string model;
  int serialNumber = 0;
  double horizCollimation = 0;
  double vertCollimation = 0;
};

struct VxHeXMLCameraInfo {
  std::string uniqueID;
  std::string cameraType;
  std::string cameraModel;
  double pixelSize = 0;
  double pixelScale = 0;
  double chipDimensionWidth = 0;
  double chipDimensionHeight = 0;
  double projectionCenterX = 0;
  double projectionCenterY = 0;
  double projectionCenterZ = 0;
  double phi = 0;
  double theta = 0;
  double kappa = 0;
  double distortionK1 = 0;
  double distortionK2 = 0;
  int chipWindow = 0;
};

struct VxHeXMLInteriorOrientation {
  std::string uniqueID;
  double principalPntX = 0;
  double principalPntY = 0;
  double cameraConstant = 0;
  double crossHairPosX = 0;
  double crossHairPosY = 0;
};

struct VxHeXMLChipWindow {
  std::string uniqueID;
  int xPosition = 0;
  int yPosition = 0;
  int chipWindowWidth = 0;
  int chipWindowHeight = 0;
};

// An image of the instrument's overview or telescope camera ("TPSImage").
struct VxHeXMLTPSImage {
  VxHeXMLIdName file;  // name of the DocFileRef child; id not set (0)
  std::string uniqueID;
  std::string interiorOrient;  // uniqueID of the interior orientation
  std::string cameraCalib;     // uniqueID of the camera information
  std::string chipWindow;      // uniqueID of the chip window
  int height = 0;
  int width = 0;
  double horizAngle = 0;
  double zenithAngle = 0;
  double inclinationLength = 0;
  double inclinationCross = 0;
  std::string dimension;
  std::string location;
  std::string fileFormat;  // "jpg" when an unprefixed DocFileRef gives none
  double projectionCenterX = 0;
  double projectionCenterY = 0;
  double projectionCenterZ = 0;
  double phi = 0;
  double theta = 0;
  double kappa = 0;

  // Reads the cursor's current element (a TPSImage). The DocFileRef
  // ("landxml:DocFileRef", else "DocFileRef") and the "ExteriorOrientation"
  // child are each looked for from the first child, so their order does not
  // matter. The TPSImage is the current element again afterwards.
  bool Read(VxXmlCursor& xml);
};

struct VxHeXMLPanoramaImage {
  std::string uniqueID;
  std::string name;                      // of the "landxml:DocFileRef" child
  std::string location;                  // of the "landxml:DocFileRef" child
  std::vector<VxHeXMLIdName> sequences;  // "SequenceNum", "ImageRef"

  bool Read(VxXmlCursor& xml);
};

struct VxHeXMLRawObservation {
  std::string targetPntRef;
  std::string tpsCorrectionRef;
  bool meanFace = true;  // false only for exactly "false"
  std::string edmKind;
  std::string edmMode;
  double reflectorConstant = 0;
  double inclinationLength = 0;
  double inclinationCross = 0;

  bool Read(VxXmlCursor& xml);
};

// The first "ScanAreaPolygon" of a scan's "ScanDefinition".
struct VxHeXMLScanDefinition {
  double angleResolutionHz = 0;  // times angularFactor
  double angleResolutionV = 0;   // times angularFactor
  std::string scanDirection;
  std::string scanMode;
  std::string scanRate;
  double scanVelocity = 0;
  double minDistance = 0;  // times linearFactor
  double maxDistance = 0;  // times linearFactor
  std::string distanceFilter;
};

// One laser scan of the scan document.
struct VxHeXMLScan {
  VxHeXMLIdName file;  // name: path of the point file; id: the cloud made of it
  int numberPoints = 0;
  std::string timeCreated;  // raw texts, see ParseTimeStamp
  std::string timeModified;
  std::string timeStarted;
  std::string timeEnded;
  int panoramaImage = 0;
  int minSNR = 0;
  int maxSNR = 0;
  int minIntensity = 0;
  int maxIntensity = 0;
  double minDistance = 0;
  double maxDistance = 0;
  double minEasting = 0;
  double maxEasting = 0;
  double minNorthing = 0;
  double maxNorthing = 0;
  double minElevation = 0;
  double maxElevation = 0;
  // "Scan3DTransformation", each value times linearFactor (rotations and
  // scales too); all 0 without the element.
  double shiftdX = 0, shiftdY = 0, shiftdZ = 0;
  double rotationX = 0, rotationY = 0, rotationZ = 0;
  double scaleX = 0, scaleY = 0, scaleZ = 0;
  VxHeXMLScanDefinition definition;
};

// What one instrument setup holds. Images mode fills rawObservations,
// panoramaImages and tpsImages; scans mode fills scans and tpsImageNames.
struct VxHeXMLSetupGroup {
  std::string uniqueID;
  std::vector<VxHeXMLScan> scans;
  std::vector<VxHeXMLIdName> tpsImageNames;
  std::vector<VxHeXMLRawObservation> rawObservations;
  std::vector<VxHeXMLPanoramaImage> panoramaImages;
  std::vector<VxHeXMLTPSImage> tpsImages;
};

struct VxHeXMLCalibration {
  std::vector<VxHeXMLCameraInfo> cameraInfos;
  std::vector<VxHeXMLInteriorOrientation> interiorOrientations;
  std::vector<VxHeXMLChipWindow> chipWindows;
};

class VxHeXML {
 public:
  VxHeXML();
  virtual ~VxHeXML();

  // Reads the document. withScans false: the job's document (setup groups in
  // images mode); true: the scan document (setup groups in scans mode, point
  // files in the document's folder). A file that cannot be read or parsed
  // traces "Error Load <reason>" and gives false with nothing added. A second
  // Load appends to every list.
  bool Load(const char* fileName, bool withScans);

  // Index of the first setup whose id equals the text exactly, -1 for none.
  int FindInstrumentSetup(std::string_view id) const;
  // serialNumber of the first instrument details record, 0 without one.
  int GetInstrumentSerialNumber() const;
  // The first instrument's model, " #" and its serial number; empty without.
  std::string GetInstrumentName() const;

  // printf-style diagnostic text for the debug channel; returns its length.
  [[gnu::format(printf, 2, 3)]] virtual int Trace(const char* format, ...);

  // The readers, run by Load in this order. Each starts from the beginning
  // of the document and returns true, except ReadUnits without a "Units"
  // element.
  bool ReadUnits(VxXmlCursor& xml);
  bool ReadInstrumentSetups(VxXmlCursor& xml);
  bool ReadCgPoints(VxXmlCursor& xml);
  bool ReadTPSCalibration(VxXmlCursor& xml);
  bool ReadTPSImages(VxXmlCursor& xml);
  bool ReadInstrumentDetails(VxXmlCursor& xml);
  bool ReadPanoramaImages(VxXmlCursor& xml);
  // Setup groups from the "InstrumentSetup" children of the first "Survey"
  // of the first "HexagonLandXML". Images mode: the setup's RawObservation,
  // PanoramaImage and TPSImage children in any order.
  bool ReadSetupImages(VxXmlCursor& xml);
  // Scans mode: each "Scan" child with its point file folder + name +
  // ".pts", and the DocFileRef names of the setup's TPSImage children.
  bool ReadSetupScans(VxXmlCursor& xml, const std::string& folder);

  std::string fileName;
  VxHeXMLUnits units;
  std::vector<VxHeXMLCgPoint> cgPoints;
  std::vector<VxHeXMLInstrumentSetup> instrumentSetups;
  std::vector<VxHeXMLSetupGroup> setupGroups;
  std::vector<VxHeXMLTPSImage> tpsImages;
  std::vector<VxHeXMLPanoramaImage> panoramaImages;
  VxHeXMLCalibration calibration;
  std::vector<VxHeXMLInstrumentDetails> instrumentDetails;
};

// Loads the file into a VxHeXML without scans and discards it.
void ReadXMLFile(const char* fileName);

// The folder part of a path with a trailing '/', backslashes turned to '/';
// empty for a bare file name, so joins with it stay relative.
std::string GetFolderOfFile(std::string_view path);

// Seconds since 1970-01-01 00:00 UTC of an instrument time stamp
// "yyyy-mm-ddThh:mm:ss[.fff][zone]". The first six fields count (split at
// '-', 'T' and ':'; empty fields count), fractions of a second are dropped.
// An explicit zone after the seconds ("Z", "+hh:mm", "-hh:mm", "+hhmm",
// "+hh") gives UTC minus the offset; without one the fields are local
// standard time (mktime with isdst 0). Fewer than six fields give the
// current time of the process clock (VxGetClock); a time that cannot be
// represented gives -1.
int64_t ParseTimeStamp(std::string_view text);
