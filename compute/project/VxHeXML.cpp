/*
 * Walks an XML document with a shared VxXmlCursor and copies attribute texts and numbers into
 * plain records. Load parses the document, then runs the readers one after another on the same
 * cursor; the readers rewind it first and append to the lists of the VxHeXML object. Units come
 * first because the scan reader multiplies by their factors. The withScans flag picks which of two
 * readers fills setupGroups. The free functions at the end turn a path into a folder prefix and a
 * time stamp into seconds.
 */
#include "compute/project/VxHeXML.h"

#include <locale.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "compute/project/VxXmlCursor.h"
#include "core/base/VxClock.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxNumberText.h"
#include "core/base/VxPathHelpers.h"

namespace {

// Fixed ASCII tests instead of isspace and isdigit: they do not depend on the process locale and
// accept negative char values, such as UTF-8 bytes, without undefined behavior.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading decimal integer: blanks, a sign, digits; saturated to the int range.
int ParseInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  // One sign is taken at most, so "+-5" has no digit after its sign and gives 0.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    value = value * 10 + (s[i] - '0');
    // The cap is one above INT_MAX so that "-2147483648" still comes out exactly. Capping at every
    // digit also keeps value * 10 far inside long long, however long the text is: "99999999999" is
    // held at 2147483648 and ends as INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  // The largest magnitude here is 2147483648, whose negative is INT_MIN, so the cast fits.
  if (negative) return static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Leading decimal number in the "C" locale, whatever the process locale is.
double ParseDouble(const std::string& s) {
  // Created on the first call and kept for the life of the process, since building a locale for
  // every number would be wasteful. Initialization of a local static is thread-safe.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // The decimal separator is a point under every process locale; "1,5" stops at the comma and
  // gives 1. Text without a number gives 0.
  return strtod_l(s.c_str(), nullptr, cLocale);
}

int IntAttrib(const VxXmlCursor& xml, const char* name) { return ParseInt(xml.GetAttrib(name)); }
double DoubleAttrib(const VxXmlCursor& xml, const char* name) { return ParseDouble(xml.GetAttrib(name)); }

// The coordinate text of a CgPoint or InstrumentPoint: fields split at blanks
// and tabs without empty fields; north, east, elevation. Missing fields stay 0.
void ParseCoordinates(const std::string& text, double& north, double& east, double& elevation) {
  // The order of this array is the order of the fields in the text. Callers pass y for north and x
  // for east, so "5 7 2" ends as y 5, x 7, z 2.
  double* targets[3] = {&north, &east, &elevation};
  size_t field = 0;
  size_t i = 0;
  // Fields after the third are ignored. A target without a field is not written and keeps the
  // value the caller gave it.
  while (field < 3 && i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Trailing blanks end here; without this check they would be parsed as one more field and
    // write 0 to the next target.
    if (i == text.size()) break;
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    *targets[field++] = ParseDouble(text.substr(i, end - i));
    i = end;
  }
}

// Expects the CameraInfo element to be the current one and does not move the cursor, so the
// caller's search can go on from it. The same holds for the three record readers that follow.
void ReadCameraInfo(const VxXmlCursor& xml, VxHeXMLCameraInfo& r) {
  r.uniqueID = xml.GetAttrib("uniqueID");
  r.cameraType = xml.GetAttrib("CameraType");
  r.cameraModel = xml.GetAttrib("CameraModel");
  r.pixelSize = DoubleAttrib(xml, "PixelSize");
  r.pixelScale = DoubleAttrib(xml, "PixelScale");
  r.chipDimensionWidth = DoubleAttrib(xml, "ChipDimensionWidth");
  r.chipDimensionHeight = DoubleAttrib(xml, "ChipDimensionHeight");
  r.projectionCenterX = DoubleAttrib(xml, "ProjectionCenterX");
  r.projectionCenterY = DoubleAttrib(xml, "ProjectionCenterY");
  r.projectionCenterZ = DoubleAttrib(xml, "ProjectionCenterZ");
  r.phi = DoubleAttrib(xml, "Phi");
  r.theta = DoubleAttrib(xml, "Theta");
  r.kappa = DoubleAttrib(xml, "Kappa");
  r.distortionK1 = DoubleAttrib(xml, "DistortionK1");
  r.distortionK2 = DoubleAttrib(xml, "DistortionK2");
  // Stored as a number here, whereas a TPSImage keeps its attribute of the same name as text.
  r.chipWindow = IntAttrib(xml, "ChipWindow");
}

void ReadInteriorOrientation(const VxXmlCursor& xml, VxHeXMLInteriorOrientation& r) {
  r.uniqueID = xml.GetAttrib("uniqueID");
  r.principalPntX = DoubleAttrib(xml, "PrincipalPntX");
  r.principalPntY = DoubleAttrib(xml, "PrincipalPntY");
  r.cameraConstant = DoubleAttrib(xml, "CameraConstant");
  r.crossHairPosX = DoubleAttrib(xml, "CrossHairPosX");
  r.crossHairPosY = DoubleAttrib(xml, "CrossHairPosY");
}

void ReadChipWindow(const VxXmlCursor& xml, VxHeXMLChipWindow& r) {
  r.uniqueID = xml.GetAttrib("uniqueID");
  r.xPosition = IntAttrib(xml, "Xposition");
  r.yPosition = IntAttrib(xml, "Yposition");
  r.chipWindowWidth = IntAttrib(xml, "ChipWindowWidth");
  r.chipWindowHeight = IntAttrib(xml, "ChipWindowHeight");
}

void ReadInstrumentDetailsRecord(const VxXmlCursor& xml, VxHeXMLInstrumentDetails& r) {
  r.id = xml.GetAttrib("id");
  r.manufacturer = xml.GetAttrib("manufacturer");
  r.model = xml.GetAttrib("model");
  // The number parser drops leading zeros, stops at the first letter and saturates large values,
  // so this is not the literal text of the attribute.
  r.serialNumber = IntAttrib(xml, "serialNumber");
  r.horizCollimation = DoubleAttrib(xml, "horizCollimation");
  r.vertCollimation = DoubleAttrib(xml, "vertCollimation");
}

// Sibling X after the current element, else the nearest one before it.
bool FindForwardElseBackward(VxXmlCursor& xml, const char* name) {
  return xml.FindElem(name) || xml.FindPrevElem(name);
}

}  // namespace

void VxHeXMLUnits::UpdateFactors() {
  // Another unit name leaves the factor as it is, which is the initial 1.0 unless other code has
  // set it.
  if (linearUnit == "meter") linearFactor = 1.0;
  if (areaUnit == "squareMeter") areaFactor = 1.0;
  if (volumeUnit == "cubicMeter") volumeFactor = 1.0;
  if (angularUnit == "radians") angularFactor = 1.0;
}

// Attributes of the element itself are read first, while it is current; the children follow
// through pairs of IntoElem and OutOfElem. A missing child leaves its fields at their previous
// values, and the result is true either way.
bool VxHeXMLTPSImage::Read(VxXmlCursor& xml) {
  uniqueID = xml.GetAttrib("uniqueID");
  interiorOrient = xml.GetAttrib("InteriorOrient");
  cameraCalib = xml.GetAttrib("CameraCalib");
  chipWindow = xml.GetAttrib("ChipWindow");
  horizAngle = DoubleAttrib(xml, "horizAngle");
  zenithAngle = DoubleAttrib(xml, "zenithAngle");
  inclinationLength = DoubleAttrib(xml, "InclinationLength");
  inclinationCross = DoubleAttrib(xml, "InclinationCross");
  width = IntAttrib(xml, "Width");
  height = IntAttrib(xml, "Height");
  dimension = xml.GetAttrib("Dimension");

  xml.ResetChildPos();
  // The prefixed name is tried over all children first, so it wins over an unprefixed DocFileRef
  // even when that one comes earlier.
  if (xml.FindChildElem("landxml:DocFileRef")) {
    xml.IntoElem();
    file.name = xml.GetAttrib("name");
    location = xml.GetAttrib("location");
    fileFormat = xml.GetAttrib("fileFormat");
    // Each IntoElem needs its OutOfElem. Otherwise the next child search, and the caller's search
    // for the next image, would start one level too deep.
    xml.OutOfElem();
  } else if (xml.FindChildElem("DocFileRef")) {
    xml.IntoElem();
    file.name = xml.GetAttrib("name");
    location = xml.GetAttrib("location");
    fileFormat = xml.GetAttrib("fileFormat");
    if (fileFormat.empty()) fileFormat = "jpg";
    xml.OutOfElem();
  }

  // An ExteriorOrientation before the DocFileRef counts too.
  xml.ResetChildPos();
  if (xml.FindChildElem("ExteriorOrientation")) {
    xml.IntoElem();
    projectionCenterX = DoubleAttrib(xml, "ProjectionCenterX");
    projectionCenterY = DoubleAttrib(xml, "ProjectionCenterY");
    projectionCenterZ = DoubleAttrib(xml, "ProjectionCenterZ");
    phi = DoubleAttrib(xml, "Phi");
    theta = DoubleAttrib(xml, "Theta");
    kappa = DoubleAttrib(xml, "Kappa");
    xml.OutOfElem();
  }
  return true;
}

bool VxHeXMLPanoramaImage::Read(VxXmlCursor& xml) {
  uniqueID = xml.GetAttrib("uniqueID");
  xml.ResetChildPos();
  if (xml.FindChildElem("landxml:DocFileRef")) {
    xml.IntoElem();
    name = xml.GetAttrib("name");
    location = xml.GetAttrib("location");
    xml.OutOfElem();
  }
  // Back to the first child, so sequences placed before the DocFileRef are found as well.
  xml.ResetChildPos();
  // Leaving the child after each hit keeps the position among the children, so the next search
  // continues behind it and the loop ends after the last sequence.
  while (xml.FindChildElem("PanoramaSequences")) {
    xml.IntoElem();
    VxHeXMLIdName seq;
    seq.id = IntAttrib(xml, "SequenceNum");
    seq.name = xml.GetAttrib("ImageRef");
    xml.OutOfElem();
    // Appends without clearing, so Read expects a fresh record; reusing one would mix the
    // sequences of two images.
    sequences.push_back(std::move(seq));
  }
  return true;
}

bool VxHeXMLRawObservation::Read(VxXmlCursor& xml) {
  targetPntRef = xml.GetAttrib("targetPntRef");
  tpsCorrectionRef = xml.GetAttrib("tpsCorrectionRef");
  // The comparison is exact: a missing attribute, "False" or "0" all count as true.
  meanFace = xml.GetAttrib("meanFace") != "false";
  edmKind = xml.GetAttrib("edmKind");
  edmMode = xml.GetAttrib("edmMode");
  reflectorConstant = DoubleAttrib(xml, "reflectorConstant");
  inclinationLength = DoubleAttrib(xml, "InclinationLength");
  inclinationCross = DoubleAttrib(xml, "InclinationCross");
  return true;
}

VxHeXML::VxHeXML() = default;
VxHeXML::~VxHeXML() = default;

int VxHeXML::Trace(const char* format, ...) {
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  va_list copy;
  // The formatting runs twice, first to measure and then to write. A va_list cannot be reused
  // after vsnprintf has consumed it, so the measuring pass gets its own copy.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    text.resize(static_cast<size_t>(n));
    // vsnprintf counts the terminating zero in its size, hence the + 1. It lands on the string's
    // own terminator, where writing a zero is allowed.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  // A formatting error gives 0 and sends nothing to the debug channel; an empty result is still
  // sent.
  if (n < 0) return 0;
  VxOutputDebugString(text.c_str());
  return n;
}

bool VxHeXML::Load(const char* name, bool withScans) {
  // Set before the document is opened, so it names the requested file even when Load fails. The
  // scan branch derives its folder from it.
  fileName = name ? name : "";
  // Numbers are read locale-free, so the process locale is left alone.
  VxXmlCursor xml;
  if (!xml.Load(name)) {
    Trace("Error Load %s", xml.ErrorText().c_str());
    return false;
  }
  // Has to run before ReadSetupScans, which uses the unit factors. The false it returns without a
  // Units element is ignored, and the factors then stay as they were.
  ReadUnits(xml);
  ReadInstrumentSetups(xml);
  ReadCgPoints(xml);
  ReadTPSCalibration(xml);
  ReadTPSImages(xml);
  ReadInstrumentDetails(xml);
  ReadPanoramaImages(xml);
  if (withScans)
    ReadSetupScans(xml, GetFolderOfFile(fileName));
  else
    ReadSetupImages(xml);
  return true;
}

// A linear search in document order, so the first of several equal ids wins. The index refers to
// instrumentSetups, not to setupGroups.
int VxHeXML::FindInstrumentSetup(std::string_view id) const {
  for (size_t i = 0; i < instrumentSetups.size(); ++i) {
    if (instrumentSetups[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int VxHeXML::GetInstrumentSerialNumber() const {
  return instrumentDetails.empty() ? 0 : instrumentDetails.front().serialNumber;
}

std::string VxHeXML::GetInstrumentName() const {
  if (instrumentDetails.empty()) return std::string();
  const VxHeXMLInstrumentDetails& d = instrumentDetails.front();
  // A record without a model still gives text: serial number 5 becomes " #5".
  return d.model + " #" + std::to_string(d.serialNumber);
}

bool VxHeXML::ReadUnits(VxXmlCursor& xml) {
  xml.Reset();
  if (!xml.FindElem(VxXmlCursor::AnywherePath("Units"))) return false;
  Trace("Units");
  xml.IntoElem();
  // Units without a Metric child still counts as success; unit names and factors keep their
  // values.
  if (!xml.FindElem("Metric")) return true;
  Trace("Metric");
  units.linearUnit = xml.GetAttrib("linearUnit");
  units.areaUnit = xml.GetAttrib("areaUnit");
  units.volumeUnit = xml.GetAttrib("volumeUnit");
  units.angularUnit = xml.GetAttrib("angularUnit");
  units.latLongAngularUnit = xml.GetAttrib("latLongAngularUnit");
  units.temperatureUnit = xml.GetAttrib("temperatureUnit");
  units.pressureUnit = xml.GetAttrib("pressureUnit");
  units.UpdateFactors();
  return true;
}

// Takes every InstrumentSetup the path search finds, keyed by "id", while setupGroups holds the
// children of one Survey, keyed by "uniqueID". The two lists therefore need not match index by
// index.
bool VxHeXML::ReadInstrumentSetups(VxXmlCursor& xml) {
  xml.Reset();
  Trace("InstrumentSetup");
  const std::string path = VxXmlCursor::AnywherePath("InstrumentSetup");
  while (xml.FindElem(path)) {
    VxHeXMLInstrumentSetup setup;
    setup.id = xml.GetAttrib("id");
    setup.stationName = xml.GetAttrib("stationName");
    setup.instrumentHeight = DoubleAttrib(xml, "instrumentHeight");
    if (xml.FindChildElem("InstrumentPoint")) {
      xml.IntoElem();
      VxHeXMLInstrumentPoint& ip = setup.instrumentPoint;
      ip.pntRef = xml.GetAttrib("pntRef");
      ip.timeStamp = xml.GetAttrib("timeStamp");
      // North comes first in the text, so y is passed before x; swapping them would mirror the
      // station's position.
      ParseCoordinates(xml.GetData(), ip.point.y, ip.point.x, ip.point.z);
      xml.OutOfElem();
    }
    instrumentSetups.push_back(std::move(setup));
  }
  return true;
}

bool VxHeXML::ReadCgPoints(VxXmlCursor& xml) {
  xml.Reset();
  Trace("CgPoints");
  const std::string path = VxXmlCursor::AnywherePath("CgPoint");
  while (xml.FindElem(path)) {
    Trace("CgPoint");
    VxHeXMLCgPoint cg;
    cg.idName.name = xml.GetAttrib("name");
    // The oID is text and may hold more than digits, so it goes through the shared id conversion
    // instead of ParseInt.
    cg.idName.id = GetIdFromAlphaNumericString(xml.GetAttrib("oID").c_str());
    cg.timeStamp = xml.GetAttrib("timeStamp");
    cg.role = xml.GetAttrib("role");
    VxPoint& p = cg.point;
    // The point gets the same id and name as idName; a change to one has to be made to the other.
    p.SetId(static_cast<unsigned int>(cg.idName.id));
    p.SetName(cg.idName.name.c_str());
    p.ControlFlags = 7;
    // Dx takes the easting error and Dy the northing error, matching X as east and Y as north in
    // the coordinates below.
    p.Dx = DoubleAttrib(xml, "eastingStdError");
    p.Dy = DoubleAttrib(xml, "northingStdError");
    p.Dz = DoubleAttrib(xml, "elevationStdError");
    ParseCoordinates(xml.GetData(), p.Y, p.X, p.Z);
    cgPoints.push_back(std::move(cg));
  }
  return true;
}

// Makes three passes, one for each record kind. A path search only moves forward, so without the
// Reset between them a kind would be missed wherever it stands before the last element of the
// previous one.
bool VxHeXML::ReadTPSCalibration(VxXmlCursor& xml) {
  xml.Reset();
  Trace("TPSCalibration");
  std::string path = VxXmlCursor::AnywherePath("CameraInfo");
  while (xml.FindElem(path)) {
    Trace("CameraInfo");
    VxHeXMLCameraInfo r;
    ReadCameraInfo(xml, r);
    calibration.cameraInfos.push_back(std::move(r));
  }
  xml.Reset();
  path = VxXmlCursor::AnywherePath("InteriorOrientation");
  while (xml.FindElem(path)) {
    Trace("InteriorOrientation");
    VxHeXMLInteriorOrientation r;
    ReadInteriorOrientation(xml, r);
    calibration.interiorOrientations.push_back(std::move(r));
  }
  xml.Reset();
  path = VxXmlCursor::AnywherePath("ChipWindow");
  while (xml.FindElem(path)) {
    Trace("ChipWindow");
    VxHeXMLChipWindow r;
    ReadChipWindow(xml, r);
    calibration.chipWindows.push_back(std::move(r));
  }
  return true;
}

// Collects the images of the whole document. In images mode those below a setup are read a second
// time into its group, as separate copies.
bool VxHeXML::ReadTPSImages(VxXmlCursor& xml) {
  xml.Reset();
  const std::string path = VxXmlCursor::AnywherePath("TPSImage");
  while (xml.FindElem(path)) {
    Trace("TPSImage");
    VxHeXMLTPSImage r;
    // Read leaves the TPSImage current, which lets the next FindElem continue behind it.
    r.Read(xml);
    tpsImages.push_back(std::move(r));
  }
  return true;
}

bool VxHeXML::ReadInstrumentDetails(VxXmlCursor& xml) {
  xml.Reset();
  const std::string path = VxXmlCursor::AnywherePath("InstrumentDetails");
  while (xml.FindElem(path)) {
    Trace("InstrumentDetails");
    VxHeXMLInstrumentDetails r;
    ReadInstrumentDetailsRecord(xml, r);
    // Order matters: GetInstrumentSerialNumber and GetInstrumentName use the first record.
    instrumentDetails.push_back(std::move(r));
  }
  return true;
}

bool VxHeXML::ReadPanoramaImages(VxXmlCursor& xml) {
  // Every panorama image of the document, also those before the last
  // InstrumentDetails: their names keep TPS images out of the import.
  xml.Reset();
  const std::string path = VxXmlCursor::AnywherePath("PanoramaImage");
  while (xml.FindElem(path)) {
    Trace("PanoramaImage");
    VxHeXMLPanoramaImage r;
    r.Read(xml);
    panoramaImages.push_back(std::move(r));
  }
  return true;
}

// Descends level by level instead of using a path search, so that the images stay tied to their
// setup. A document without one of the levels gives no groups and still returns true.
bool VxHeXML::ReadSetupImages(VxXmlCursor& xml) {
  xml.Reset();
  Trace("InstrumentSetup");
  if (!xml.FindElem(VxXmlCursor::AnywherePath("HexagonLandXML"))) return true;
  xml.IntoElem();
  if (!xml.FindElem("Survey")) return true;
  xml.IntoElem();
  if (!xml.FindElem("InstrumentSetup")) return true;
  do {
    Trace("InstrumentSetup");
    VxHeXMLSetupGroup group;
    // Must be read before IntoElem, after which the setup is no longer the current element.
    group.uniqueID = xml.GetAttrib("uniqueID");
    xml.IntoElem();
    // Each kind is looked for from the setup's first child, so the order of
    // the children does not matter.
    while (xml.FindElem("RawObservation")) {
      VxHeXMLRawObservation r;
      r.Read(xml);
      group.rawObservations.push_back(std::move(r));
    }
    // The previous loop ran to the last RawObservation. Without going back, panorama images
    // standing before it would be skipped.
    xml.ResetMainPos();
    while (xml.FindElem("PanoramaImage")) {
      VxHeXMLPanoramaImage r;
      r.Read(xml);
      group.panoramaImages.push_back(std::move(r));
    }
    xml.ResetMainPos();
    while (xml.FindElem("TPSImage")) {
      VxHeXMLTPSImage r;
      r.Read(xml);
      group.tpsImages.push_back(std::move(r));
    }
    xml.ResetMainPos();
    // Makes the setup current again, which the loop condition needs to find the next sibling
    // setup.
    xml.OutOfElem();
    // A setup without matching children is added too, as a group with empty lists.
    setupGroups.push_back(std::move(group));
  } while (xml.FindElem("InstrumentSetup"));
  return true;
}

bool VxHeXML::ReadSetupScans(VxXmlCursor& xml, const std::string& folder) {
  xml.Reset();
  if (!xml.FindElem(VxXmlCursor::AnywherePath("HexagonLandXML"))) return true;
  xml.IntoElem();
  if (!xml.FindElem("Survey")) return true;
  xml.IntoElem();
  if (!xml.FindElem("InstrumentSetup")) return true;
  // Taken once before the loops; ReadUnits must have run on this object by now.
  const double lf = units.linearFactor;
  const double af = units.angularFactor;
  do {
    Trace("InstrumentSetup");
    VxHeXMLSetupGroup group;
    group.uniqueID = xml.GetAttrib("uniqueID");
    xml.IntoElem();
    while (xml.FindElem("Scan")) {
      Trace("Scan");
      VxHeXMLScan s;
      s.numberPoints = IntAttrib(xml, "NumberPoints");
      s.timeCreated = xml.GetAttrib("TimeCreated");
      s.timeModified = xml.GetAttrib("TimeModified");
      s.timeStarted = xml.GetAttrib("TimeStarted");
      s.timeEnded = xml.GetAttrib("TimeEnded");
      s.panoramaImage = IntAttrib(xml, "PanoramaImage");
      s.minSNR = IntAttrib(xml, "MinSNR");
      s.maxSNR = IntAttrib(xml, "MaxSNR");
      s.minIntensity = IntAttrib(xml, "MinIntensity");
      s.maxIntensity = IntAttrib(xml, "MaxIntensity");
      // The distances and extents of the scan are stored as the document gives them; the unit
      // factors are applied further down, not here.
      s.minDistance = DoubleAttrib(xml, "MinDistance");
      s.maxDistance = DoubleAttrib(xml, "MaxDistance");
      s.minEasting = DoubleAttrib(xml, "MinEasting");
      s.maxEasting = DoubleAttrib(xml, "MaxEasting");
      s.minNorthing = DoubleAttrib(xml, "MinNorthing");
      s.maxNorthing = DoubleAttrib(xml, "MaxNorthing");
      s.minElevation = DoubleAttrib(xml, "MinElevation");
      s.maxElevation = DoubleAttrib(xml, "MaxElevation");
      // Attributes of the Scan are complete at this point; from here the cursor moves among its
      // children until the OutOfElem at the end of the loop.
      xml.IntoElem();
      if (FindForwardElseBackward(xml, "landxml:DocFileRef")) {
        const std::string name = xml.GetAttrib("name");
        // The folder already ends in '/' or is empty, so plain joining works: "/a/" and "s1" give
        // "/a/s1.pts". Without a name the path stays empty, and nothing checks that the file
        // exists.
        if (!name.empty()) s.file.name = folder + name + ".pts";
      }
      if (FindForwardElseBackward(xml, "Scan3DTransformation")) {
        s.shiftdX = DoubleAttrib(xml, "shiftdX") * lf;
        s.shiftdY = DoubleAttrib(xml, "shiftdY") * lf;
        s.shiftdZ = DoubleAttrib(xml, "shiftdZ") * lf;
        s.rotationX = DoubleAttrib(xml, "rotationX") * lf;
        s.rotationY = DoubleAttrib(xml, "rotationY") * lf;
        s.rotationZ = DoubleAttrib(xml, "rotationZ") * lf;
        s.scaleX = DoubleAttrib(xml, "scaleX") * lf;
        s.scaleY = DoubleAttrib(xml, "scaleY") * lf;
        s.scaleZ = DoubleAttrib(xml, "scaleZ") * lf;
      }
      if (FindForwardElseBackward(xml, "ScanDefinition")) {
        // The polygon is one level deeper. The matching OutOfElem stands outside the inner
        // condition, so the level is restored even when there is no polygon.
        xml.IntoElem();
        if (xml.FindElem("ScanAreaPolygon")) {
          VxHeXMLScanDefinition& d = s.definition;
          d.angleResolutionHz = DoubleAttrib(xml, "AngleResolutionHz") * af;
          d.angleResolutionV = DoubleAttrib(xml, "AngleResolutionV") * af;
          d.scanDirection = xml.GetAttrib("ScanDirection");
          d.scanMode = xml.GetAttrib("ScanMode");
          d.scanRate = xml.GetAttrib("ScanRate");
          d.scanVelocity = DoubleAttrib(xml, "ScanVelocity");
          d.minDistance = DoubleAttrib(xml, "MinDistance") * lf;
          d.maxDistance = DoubleAttrib(xml, "MaxDistance") * lf;
          d.distanceFilter = xml.GetAttrib("DistanceFilter");
        }
        xml.OutOfElem();
      }
      group.scans.push_back(std::move(s));
      xml.OutOfElem();
    }
    // TPS images anywhere among the setup's children, before a scan too.
    xml.ResetMainPos();
    while (xml.FindElem("TPSImage")) {
      if (xml.FindChildElem("landxml:DocFileRef")) {
        VxHeXMLIdName entry;
        // Reads the child's attribute from outside, so no IntoElem and OutOfElem pair is needed
        // and the TPSImage stays current for the next search.
        entry.name = xml.GetChildAttrib("name");
        group.tpsImageNames.push_back(std::move(entry));
      }
    }
    xml.ResetMainPos();
    xml.OutOfElem();
    setupGroups.push_back(std::move(group));
  } while (xml.FindElem("InstrumentSetup"));
  return true;
}

void ReadXMLFile(const char* fileName) {
  VxHeXML job;
  // The result is ignored, so a failed load shows up only in the trace.
  job.Load(fileName, false);
}

std::string GetFolderOfFile(std::string_view path) {
  std::string folder = VxGetPath(String(std::string(path).c_str())).chars();
  // For a file directly under the root, such as "/job.xml", an empty folder would turn joined
  // paths into relative ones, so the root is put back.
  if (folder.empty() && !path.empty() && (path.front() == '/' || path.front() == '\\') && path.size() > 1) folder = "/";
  // Working byte by byte is fine for UTF-8, where a backslash byte does not occur inside a
  // multi-byte character.
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  // A folder "C:/jobs" becomes "C:/jobs/". An empty one gets no slash, since that would point to
  // the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

int64_t ParseTimeStamp(std::string_view text) {
  // Fields split at '-', 'T' and ':'; adjacent separators give empty fields.
  auto isSep = [](char c) { return c == '-' || c == 'T' || c == ':'; };
  size_t fieldStart[6] = {0, 0, 0, 0, 0, 0};
  size_t fields = 1;
  // Stops once the sixth field has begun, so separators inside a zone are not counted.
  // "2024-03-05T10:20:30" gives the starts 0, 5, 8, 11, 14 and 17.
  for (size_t i = 0; i < text.size() && fields < 6; ++i) {
    if (isSep(text[i])) fieldStart[fields++] = i + 1;
  }
  // A date without a time, such as "2024-03-05", has three fields and therefore yields the current
  // time, not midnight of that day.
  if (fields < 6) {
    return std::chrono::duration_cast<std::chrono::seconds>(VxGetClock().WallNow().time_since_epoch()).count();
  }
  // A field ends at the next separator or the end of the text, and ParseInt stops at the first
  // other character. "30.125+02:00" gives 30 seconds, and an empty field gives 0.
  auto fieldValue = [&](int k) {
    size_t end = fieldStart[k];
    while (end < text.size() && !isSep(text[end])) ++end;
    return ParseInt(text.substr(fieldStart[k], end - fieldStart[k]));
  };
  // ParseInt can return INT_MIN, from which 1900 or 1 cannot be subtracted in int. The arithmetic
  // is done in long long and then limited.
  auto clampInt = [](long long v) { return static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v)); };
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2. Values out of
  // range are carried over by mktime and timegm: month 13 of 2024 becomes January 2025.
  tm.tm_year = clampInt(static_cast<long long>(fieldValue(0)) - 1900);
  tm.tm_mon = clampInt(static_cast<long long>(fieldValue(1)) - 1);
  tm.tm_mday = fieldValue(2);
  tm.tm_hour = fieldValue(3);
  tm.tm_min = fieldValue(4);
  tm.tm_sec = fieldValue(5);
  tm.tm_isdst = 0;

  // A zone after the whole seconds and their fraction: "Z", "+hh:mm",
  // "-hh:mm", "+hhmm" or "+hh". Looked for on the text itself, since the
  // split above swallows a minus sign.
  bool hasZone = false;
  long offsetSeconds = 0;
  {
    size_t i = fieldStart[5];
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t digits = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // A zone is accepted only behind at least one digit of seconds.
    if (i > digits) {
      if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
      }
      std::string_view zone = text.substr(i);
      while (!zone.empty() && IsBlank(zone.back())) zone.remove_suffix(1);
      // Does no checking of its own; the conditions below test length and digits before calling
      // it.
      auto two = [&](size_t at) { return (zone[at] - '0') * 10 + (zone[at + 1] - '0'); };
      auto allDigits = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
          if (!IsDigit(zone[k])) return false;
        return true;
      };
      if (zone == "Z" || zone == "z") {
        hasZone = true;
      } else if (!zone.empty() && (zone[0] == '+' || zone[0] == '-')) {
        const long sign = zone[0] == '-' ? -1 : 1;
        // The length selects the form. Text matching none of them, such as "+2", leaves hasZone
        // false, and the stamp is then taken as local time.
        if (zone.size() == 3 && allDigits(1, 3)) {
          hasZone = true;
          offsetSeconds = sign * two(1) * 3600L;
        } else if (zone.size() == 5 && allDigits(1, 5)) {
          hasZone = true;
          offsetSeconds = sign * (two(1) * 3600L + two(3) * 60L);
        } else if (zone.size() == 6 && zone[3] == ':' && allDigits(1, 3) && allDigits(4, 6)) {
          hasZone = true;
          // "-01:30" gives -(3600 + 1800) = -5400 seconds.
          offsetSeconds = sign * (two(1) * 3600L + two(4) * 60L);
        }
      }
    }
  }
  if (!hasZone) return static_cast<int64_t>(mktime(&tm));
  // -1 is both the error result of timegm and a valid time, one second before 1970. Clearing errno
  // first lets the next check tell the two apart.
  errno = 0;
  const time_t utc = timegm(&tm);
  if (utc == static_cast<time_t>(-1) && errno != 0) return -1;
  // Local time is UTC plus the offset, so the offset is subtracted: 10:20:30 with "+02:00" loses
  // 7200 seconds and becomes 08:20:30 UTC.
  return static_cast<int64_t>(utc) - offsetSeconds;
}
