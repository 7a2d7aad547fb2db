/*
 * Tests the HeXML reader on job documents: the records it fills, how it reads numbers and how it
 * copes with odd or broken input. Documents are written to a scratch folder and loaded from there
 * into a VxHeXML, whose public lists are then compared with expected values. Dump turns a loaded
 * reader into text so that documents with a different element order can be compared as a whole.
 * DebugCapture collects the debug output, where load errors and traces appear.
 */
#include "compute/project/VxHeXML.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compute/project/VxXmlCursor.h"
#include "compute/project/tests/HeXMLTestDocs.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxNumberText.h"

using namespace hexml_test;

namespace {

// Every field of every record as text, so two reads can be compared whole.
std::string Dump(const VxHeXML& x) {
  std::ostringstream os;
  // Seventeen significant digits tell any two different doubles apart, so equal texts mean equal
  // numbers and not just equal rounded ones.
  os.precision(17);
  const VxHeXMLUnits& u = x.units;
  os << "units " << u.linearUnit << '|' << u.areaUnit << '|' << u.volumeUnit << '|' << u.angularUnit << '|'
     << u.latLongAngularUnit << '|' << u.temperatureUnit << '|' << u.pressureUnit << '|' << u.linearFactor << '|'
     << u.areaFactor << '|' << u.volumeFactor << '|' << u.angularFactor << '\n';
  for (const auto& c : x.cgPoints) {
    const VxPoint& p = c.point;
    os << "cg " << c.idName.id << '|' << c.idName.name << '|' << c.role << '|' << c.timeStamp << '|' << p.GetId() << '|'
       << p.GetName().chars() << '|' << p.ControlFlags << '|' << p.X << '|' << p.Y << '|' << p.Z << '|' << p.Dx << '|'
       << p.Dy << '|' << p.Dz << '\n';
  }
  for (const auto& s : x.instrumentSetups) {
    const auto& ip = s.instrumentPoint;
    os << "setup " << s.id << '|' << s.stationName << '|' << s.instrumentHeight << '|' << ip.pntRef << '|'
       << ip.timeStamp << '|' << ip.point.x << '|' << ip.point.y << '|' << ip.point.z << '|' << ip.point.w << '\n';
  }
  for (const auto& d : x.instrumentDetails) {
    os << "details " << d.id << '|' << d.manufacturer << '|' << d.model << '|' << d.serialNumber << '|'
       << d.horizCollimation << '|' << d.vertCollimation << '\n';
  }
  for (const auto& c : x.calibration.cameraInfos) {
    os << "cam " << c.uniqueID << '|' << c.cameraType << '|' << c.cameraModel << '|' << c.pixelSize << '|'
       << c.pixelScale << '|' << c.chipDimensionWidth << '|' << c.chipDimensionHeight << '|' << c.projectionCenterX
       << '|' << c.projectionCenterY << '|' << c.projectionCenterZ << '|' << c.phi << '|' << c.theta << '|' << c.kappa
       << '|' << c.distortionK1 << '|' << c.distortionK2 << '|' << c.chipWindow << '\n';
  }
  for (const auto& i : x.calibration.interiorOrientations) {
    os << "io " << i.uniqueID << '|' << i.principalPntX << '|' << i.principalPntY << '|' << i.cameraConstant << '|'
       << i.crossHairPosX << '|' << i.crossHairPosY << '\n';
  }
  for (const auto& c : x.calibration.chipWindows) {
    os << "cw " << c.uniqueID << '|' << c.xPosition << '|' << c.yPosition << '|' << c.chipWindowWidth << '|'
       << c.chipWindowHeight << '\n';
  }
  auto tps = [&](const VxHeXMLTPSImage& t) {
    os << "tps " << t.file.id << '|' << t.file.name << '|' << t.uniqueID << '|' << t.interiorOrient << '|'
       << t.cameraCalib << '|' << t.chipWindow << '|' << t.height << '|' << t.width << '|' << t.horizAngle << '|'
       << t.zenithAngle << '|' << t.inclinationLength << '|' << t.inclinationCross << '|' << t.dimension << '|'
       << t.location << '|' << t.fileFormat << '|' << t.projectionCenterX << '|' << t.projectionCenterY << '|'
       << t.projectionCenterZ << '|' << t.phi << '|' << t.theta << '|' << t.kappa << '\n';
  };
  auto pano = [&](const VxHeXMLPanoramaImage& p) {
    os << "pano " << p.uniqueID << '|' << p.name << '|' << p.location;
    for (const auto& s : p.sequences) os << '|' << s.id << ':' << s.name;
    os << '\n';
  };
  for (const auto& t : x.tpsImages) tps(t);
  for (const auto& p : x.panoramaImages) pano(p);
  for (const auto& g : x.setupGroups) {
    // Scans and image names enter as counts alone. That is enough for the comparisons here, which
    // use loads without scans, where both lists stay empty.
    os << "group " << g.uniqueID << " scans " << g.scans.size() << " names " << g.tpsImageNames.size() << '\n';
    for (const auto& r : g.rawObservations) {
      os << " raw " << r.targetPntRef << '|' << r.tpsCorrectionRef << '|' << r.meanFace << '|' << r.edmKind << '|'
         << r.edmMode << '|' << r.reflectorConstant << '|' << r.inclinationLength << '|' << r.inclinationCross << '\n';
    }
    for (const auto& p : g.panoramaImages) pano(p);
    for (const auto& t : g.tpsImages) tps(t);
  }
  return os.str();
}

// Collects debug lines for as long as it lives. The sink holds a pointer to this object, so a copy
// would not receive any lines. An earlier sink is not remembered, so two captures must not
// overlap.
struct DebugCapture {
  DebugCapture() {
    VxSetDebugSink([this](const char* text) { lines.push_back(text); });
  }
  ~DebugCapture() { VxResetDebugSink(); }
  bool Contains(const std::string& prefix) const {
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::vector<std::string> lines;
};

VxHeXML LoadJob(const ScratchDir& dir, const JobVariant& v = {}) {
  VxHeXML job;
  // A fatal assertion is not possible in a function that returns a value, so a failed load is
  // recorded and the reader returned as it is. Callers assert list sizes before they index.
  EXPECT_TRUE(job.Load(dir.Write("job.xml", JobDocument(v)).c_str(), false));
  return job;
}

TEST(HeXMLReader, JobDocumentRecords) {
  ScratchDir dir;
  VxHeXML job = LoadJob(dir);
  EXPECT_EQ(job.fileName, dir.File("job.xml"));

  EXPECT_EQ(job.units.linearUnit, "meter");
  EXPECT_EQ(job.units.angularUnit, "radians");
  EXPECT_EQ(job.units.pressureUnit, "milliBars");
  EXPECT_EQ(job.units.linearFactor, 1.0);
  EXPECT_EQ(job.units.angularFactor, 1.0);

  ASSERT_EQ(job.cgPoints.size(), 2u);
  const VxHeXMLCgPoint& p101 = job.cgPoints[0];
  EXPECT_EQ(p101.idName.id, 101);
  EXPECT_EQ(p101.idName.name, "101");
  EXPECT_EQ(p101.role, "control");
  EXPECT_EQ(p101.timeStamp, "2015-03-12T10:00:00");
  EXPECT_EQ(p101.point.GetId(), 101u);
  EXPECT_STREQ(p101.point.GetName().chars(), "101");
  EXPECT_EQ(p101.point.ControlFlags, 7);
  // Tabs and repeated blanks give no empty fields; north into Y, east into X.
  EXPECT_DOUBLE_EQ(p101.point.Y, 5000.1);
  EXPECT_DOUBLE_EQ(p101.point.X, 1000.2);
  EXPECT_DOUBLE_EQ(p101.point.Z, 400.3);
  EXPECT_DOUBLE_EQ(p101.point.Dx, 0.001);
  EXPECT_DOUBLE_EQ(p101.point.Dy, 0.002);
  EXPECT_DOUBLE_EQ(p101.point.Dz, 0.003);
  const VxHeXMLCgPoint& a7 = job.cgPoints[1];
  EXPECT_EQ(a7.idName.id, GetIdFromAlphaNumericString("A7"));
  // A name that is not a number gets an id computed from its text. The lower bound of 1000 keeps
  // such ids apart from small numeric ones like 101, and the point carries the same id as the
  // name.
  EXPECT_GE(a7.idName.id, 1000);
  EXPECT_EQ(a7.point.GetId(), static_cast<unsigned>(a7.idName.id));
  EXPECT_DOUBLE_EQ(a7.point.Y, 5001.0);
  EXPECT_DOUBLE_EQ(a7.point.X, 1001.0);
  // The reader stores 9999 as it stands. Whether such a height counts as undefined is a separate
  // question, answered by IsDefinedValue.
  EXPECT_DOUBLE_EQ(a7.point.Z, 9999.0);
  EXPECT_EQ(a7.point.Dx, 0.0);

  ASSERT_EQ(job.instrumentSetups.size(), 1u);
  const VxHeXMLInstrumentSetup& s1 = job.instrumentSetups[0];
  EXPECT_EQ(s1.id, "S1");
  EXPECT_EQ(s1.stationName, "ST1");
  EXPECT_DOUBLE_EQ(s1.instrumentHeight, 1.55);
  EXPECT_EQ(s1.instrumentPoint.pntRef, "ST1");
  EXPECT_EQ(s1.instrumentPoint.timeStamp, "2015-03-12T09:00:00");
  EXPECT_EQ(s1.instrumentPoint.point.y, 5000.0);
  EXPECT_EQ(s1.instrumentPoint.point.x, 1000.0);
  EXPECT_EQ(s1.instrumentPoint.point.z, 400.0);
  EXPECT_EQ(s1.instrumentPoint.point.w, 1.0);

  ASSERT_EQ(job.instrumentDetails.size(), 1u);
  EXPECT_EQ(job.instrumentDetails[0].manufacturer, "Leica Geosystems");
  // Model, then a number sign and the serial number; the manufacturer is left out. The names of
  // generic cameras start with this text.
  EXPECT_EQ(job.GetInstrumentName(), "MS50 #123456");
  EXPECT_EQ(job.GetInstrumentSerialNumber(), 123456);
  EXPECT_DOUBLE_EQ(job.instrumentDetails[0].vertCollimation, -0.0005);

  ASSERT_EQ(job.calibration.cameraInfos.size(), 1u);
  const VxHeXMLCameraInfo& cam = job.calibration.cameraInfos[0];
  EXPECT_EQ(cam.uniqueID, "CAM1");
  EXPECT_EQ(cam.cameraModel, "OVC");
  // Lengths keep the document's metres here. The change to millimetres comes with the photo
  // import, where this pixel size is 0.0022 and the camera constant 0.0203 becomes 20.3.
  EXPECT_DOUBLE_EQ(cam.pixelSize, 0.0000022);
  EXPECT_EQ(cam.projectionCenterX, 0.0);
  EXPECT_DOUBLE_EQ(cam.projectionCenterY, 0.04);
  EXPECT_DOUBLE_EQ(cam.projectionCenterZ, 0.05);
  EXPECT_DOUBLE_EQ(cam.distortionK2, 0.25);
  EXPECT_EQ(cam.chipWindow, 1);
  ASSERT_EQ(job.calibration.interiorOrientations.size(), 2u);
  EXPECT_EQ(job.calibration.interiorOrientations[0].uniqueID, "IO1");
  EXPECT_DOUBLE_EQ(job.calibration.interiorOrientations[0].principalPntX, 1280.5);
  EXPECT_DOUBLE_EQ(job.calibration.interiorOrientations[0].principalPntY, 960.5);
  EXPECT_DOUBLE_EQ(job.calibration.interiorOrientations[0].cameraConstant, 0.0203);
  EXPECT_DOUBLE_EQ(job.calibration.interiorOrientations[0].crossHairPosY, 961);
  EXPECT_DOUBLE_EQ(job.calibration.interiorOrientations[1].cameraConstant, 0.3);
  ASSERT_EQ(job.calibration.chipWindows.size(), 1u);
  EXPECT_EQ(job.calibration.chipWindows[0].chipWindowWidth, 2560);
  EXPECT_EQ(job.calibration.chipWindows[0].chipWindowHeight, 1920);

  ASSERT_EQ(job.tpsImages.size(), 3u);
  const VxHeXMLTPSImage& img1 = job.tpsImages[0];
  EXPECT_EQ(img1.uniqueID, "T1");
  EXPECT_EQ(img1.interiorOrient, "IO1");
  EXPECT_EQ(img1.cameraCalib, "CAM1");
  EXPECT_EQ(img1.chipWindow, "CW1");
  EXPECT_EQ(img1.horizAngle, 50.0);
  EXPECT_EQ(img1.zenithAngle, 100.0);
  EXPECT_DOUBLE_EQ(img1.inclinationLength, 0.001);
  EXPECT_DOUBLE_EQ(img1.inclinationCross, -0.002);
  EXPECT_EQ(img1.width, 2560);
  EXPECT_EQ(img1.height, 1920);
  EXPECT_EQ(img1.dimension, "2560x1920");
  EXPECT_EQ(img1.file.id, 0);
  EXPECT_EQ(img1.file.name, "IMG1");
  EXPECT_EQ(img1.location, "Images");
  EXPECT_EQ(img1.fileFormat, "jpg");
  EXPECT_EQ(img1.projectionCenterX, 1000.0);
  EXPECT_EQ(img1.projectionCenterY, 5000.0);
  EXPECT_DOUBLE_EQ(img1.projectionCenterZ, 401.6);
  EXPECT_DOUBLE_EQ(img1.kappa, 0.3);
  // The unprefixed DocFileRef without fileFormat gives "jpg".
  EXPECT_EQ(job.tpsImages[1].file.name, "IMG2");
  EXPECT_EQ(job.tpsImages[1].fileFormat, "jpg");
  EXPECT_EQ(job.tpsImages[1].zenithAngle, 300.0);
  // A missing image size reads as 0. The import still finds a principal point offset of half a
  // pixel for this image, because it measures from the middle of the chip window, 2560 x 1920, and
  // not from the image size.
  EXPECT_EQ(job.tpsImages[1].width, 0);
  EXPECT_EQ(job.tpsImages[2].interiorOrient, "IO2");
  EXPECT_EQ(job.tpsImages[2].location, "");

  ASSERT_EQ(job.panoramaImages.size(), 1u);
  EXPECT_EQ(job.panoramaImages[0].uniqueID, "P1");
  EXPECT_EQ(job.panoramaImages[0].name, "PANO1");
  EXPECT_EQ(job.panoramaImages[0].location, "Images");
  ASSERT_EQ(job.panoramaImages[0].sequences.size(), 2u);
  EXPECT_EQ(job.panoramaImages[0].sequences[1].id, 2);
  EXPECT_EQ(job.panoramaImages[0].sequences[1].name, "PANO1_2");

  ASSERT_EQ(job.setupGroups.size(), 1u);
  const VxHeXMLSetupGroup& g = job.setupGroups[0];
  EXPECT_EQ(g.uniqueID, "S1");
  // A load without scans leaves these two lists empty and fills the observations, panoramas and
  // full image records instead. The images appear in the flat list as well as under their setup.
  EXPECT_TRUE(g.scans.empty());
  EXPECT_TRUE(g.tpsImageNames.empty());
  ASSERT_EQ(g.rawObservations.size(), 1u);
  const VxHeXMLRawObservation& raw = g.rawObservations[0];
  EXPECT_EQ(raw.targetPntRef, "101");
  EXPECT_EQ(raw.tpsCorrectionRef, "C1");
  EXPECT_TRUE(raw.meanFace);  // "False" is not "false"
  EXPECT_EQ(raw.edmKind, "Phase");
  EXPECT_DOUBLE_EQ(raw.reflectorConstant, 0.0344);
  EXPECT_DOUBLE_EQ(raw.inclinationCross, -0.0002);
  ASSERT_EQ(g.panoramaImages.size(), 1u);
  EXPECT_EQ(g.panoramaImages[0].name, "PANO1");
  ASSERT_EQ(g.tpsImages.size(), 3u);
  EXPECT_EQ(g.tpsImages[0].file.name, "IMG1");
  EXPECT_EQ(g.tpsImages[2].file.name, "IMG3");
}

TEST(HeXMLReader, OrderVariantsGiveTheSameRecords) {
  ScratchDir dir;
  // The reference text comes from the same reader, so this test proves that the order makes no
  // difference, not that the values are right. JobDocumentRecords checks the values themselves.
  const std::string expected = Dump(LoadJob(dir));
  struct Case {
    const char* what;
    bool JobVariant::*flag;
  } cases[] = {
      {"ExteriorOrientation before DocFileRef", &JobVariant::exteriorBeforeDocFileRef},
      {"TPSImages before RawObservation", &JobVariant::imagesBeforeObservation},
      {"PanoramaImage before the last InstrumentDetails", &JobVariant::detailsAfterSurvey},
      {"second Units", &JobVariant::secondUnits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobVariant v;
    // The member access binds tighter than the pointer-to-member operator, so this sets the one
    // flag that the case names; the others keep their defaults.
    v.*c.flag = true;
    EXPECT_EQ(Dump(LoadJob(dir, v)), expected);
  }
}

TEST(HeXMLReader, TextFieldsAndNumbers) {
  // Numbers: leading number of the text, 0 otherwise; fractions kept; ints
  // stop at the first other character.
  ScratchDir dir;
  const std::string doc = R"(<HexagonLandXML>
  <Units><Metric linearUnit="foot" angularUnit="gon"/></Units>
  <CgPoint oID="7">12.5 -3</CgPoint>
  <CgPoint oID="8" name="no text"/>
  <InstrumentDetails model="TS &quot;16&quot;" serialNumber=" +42abc" horizCollimation="1e-3x"/>
  <InstrumentDetails model="second" serialNumber="7"/>
  <InstrumentSetup id="S" instrumentHeight="abc"/>
  <InstrumentSetup id="S" stationName="again"/>
  <Survey><InstrumentSetup uniqueID="U"><RawObservation reflectorConstant="0.0175" meanFace="false"/><RawObservation/></InstrumentSetup></Survey>
  <ChipWindow ChipWindowWidth="99999999999" ChipWindowHeight="-99999999999" Xposition="12.9"/>
</HexagonLandXML>)";
  VxHeXML x;
  ASSERT_TRUE(x.Load(dir.Write("t.xml", doc).c_str(), false));
  EXPECT_EQ(x.units.linearUnit, "foot");
  // Unit names are stored, but even foot leaves the factor at 1. A caller cannot rely on these
  // factors to convert lengths or gon angles.
  EXPECT_EQ(x.units.linearFactor, 1.0);
  EXPECT_EQ(x.units.angularFactor, 1.0);
  ASSERT_EQ(x.cgPoints.size(), 2u);
  // The first number goes north into Y, the second east into X. With the third one missing, Z
  // stays 0 and the point is still added.
  EXPECT_EQ(x.cgPoints[0].point.Y, 12.5);
  EXPECT_EQ(x.cgPoints[0].point.X, -3.0);
  EXPECT_EQ(x.cgPoints[0].point.Z, 0.0);
  EXPECT_EQ(x.cgPoints[1].idName.id, 8);
  EXPECT_EQ(x.cgPoints[1].point.ControlFlags, 7);
  EXPECT_EQ(x.cgPoints[1].point.X, 0.0);
  EXPECT_STREQ(x.cgPoints[1].point.GetName().chars(), "no text");
  // The leading blank and plus sign are accepted and reading stops at the first letter, so the
  // number is 42. The name is built from this number, not from the raw text, and the first
  // InstrumentDetails wins over the second.
  EXPECT_EQ(x.GetInstrumentSerialNumber(), 42);
  EXPECT_EQ(x.GetInstrumentName(), "TS \"16\" #42");
  EXPECT_DOUBLE_EQ(x.instrumentDetails[0].horizCollimation, 0.001);
  EXPECT_EQ(x.instrumentSetups[0].instrumentHeight, 0.0);
  EXPECT_EQ(x.FindInstrumentSetup("S"), 0);
  EXPECT_EQ(x.FindInstrumentSetup("s"), -1);
  // The lookup returns the index of the first exact match. An empty id is compared like any other,
  // so it finds the entry at index 2, after the two that are called S.
  EXPECT_EQ(x.FindInstrumentSetup(""), 2);  // the Survey's setup has no id
  ASSERT_EQ(x.setupGroups.size(), 1u);
  ASSERT_EQ(x.setupGroups[0].rawObservations.size(), 2u);
  EXPECT_DOUBLE_EQ(x.setupGroups[0].rawObservations[0].reflectorConstant, 0.0175);
  EXPECT_FALSE(x.setupGroups[0].rawObservations[0].meanFace);
  EXPECT_TRUE(x.setupGroups[0].rawObservations[1].meanFace);
  // Integers too large for the type stop at its limits instead of wrapping round. The lower limit
  // is written as a subtraction because 2147483648 does not fit into an int.
  EXPECT_EQ(x.calibration.chipWindows[0].chipWindowWidth, 2147483647);
  EXPECT_EQ(x.calibration.chipWindows[0].chipWindowHeight, -2147483647 - 1);
  EXPECT_EQ(x.calibration.chipWindows[0].xPosition, 12);
}

TEST(HeXMLReader, EmptyInstrumentDetails) {
  // No Load call comes first: the getters must cope with empty lists, and the factors must start
  // at 1, not 0.
  VxHeXML x;
  EXPECT_EQ(x.GetInstrumentName(), "");
  EXPECT_EQ(x.GetInstrumentSerialNumber(), 0);
  EXPECT_EQ(x.FindInstrumentSetup("S1"), -1);
  EXPECT_EQ(x.units.linearFactor, 1.0);
}

TEST(HeXMLReader, DocumentsWithoutStructure) {
  // No Survey: no groups, the other lists all the same. A setup group needs
  // HexagonLandXML > Survey > InstrumentSetup.
  ScratchDir dir;
  VxHeXML x;
  ASSERT_TRUE(x.Load(dir.Write("a.xml", R"(<HexagonLandXML>
  <InstrumentSetup id="S"><TPSImage uniqueID="T"/></InstrumentSetup>
</HexagonLandXML>)")
                         .c_str(),
                     false));
  EXPECT_EQ(x.instrumentSetups.size(), 1u);
  EXPECT_EQ(x.tpsImages.size(), 1u);
  EXPECT_TRUE(x.setupGroups.empty());
  EXPECT_TRUE(x.units.linearUnit.empty());

  // Survey and InstrumentSetup are nested correctly here, but the root has another name. The load
  // still succeeds; it just finds no groups.
  VxHeXML y;
  ASSERT_TRUE(y.Load(dir.Write("b.xml", "<LandXML><Survey><InstrumentSetup/></Survey></LandXML>").c_str(), true));
  EXPECT_TRUE(y.setupGroups.empty());
}

TEST(HeXMLReader, BrokenDocuments) {
  ScratchDir dir;
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing file", dir.File("missing.xml")},
      {"malformed", dir.Write("bad.xml", "<HexagonLandXML><CgPoint oID=\"1\">1 2 3</HexagonLandXML>")},
      {"truncated", dir.Write("cut.xml", JobDocument().substr(0, 900))},
      {"empty", dir.Write("empty.xml", "")},
      {"folder", dir.path.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DebugCapture debug;
    for (bool withScans : {false, true}) {
      VxHeXML x;
      // A failed load must not leave half a document behind, even when good elements precede the
      // error, as they may in the truncated case. The file name is kept all the same, so a caller
      // can still say which file failed.
      EXPECT_FALSE(x.Load(c.path.c_str(), withScans));
      EXPECT_EQ(x.fileName, c.path);
      EXPECT_TRUE(x.cgPoints.empty());
      EXPECT_TRUE(x.tpsImages.empty());
      EXPECT_TRUE(x.setupGroups.empty());
      EXPECT_TRUE(x.instrumentSetups.empty());
      EXPECT_TRUE(x.units.linearUnit.empty());
    }
    ASSERT_FALSE(debug.lines.empty());
    EXPECT_TRUE(debug.Contains("Error Load ")) << debug.lines.front();
    // The line must be longer than its fixed beginning, so that it says something about the
    // failure.
    EXPECT_GT(debug.lines.front().size(), std::string("Error Load ").size());
  }
  VxHeXML x;
  EXPECT_FALSE(x.Load(nullptr, false));
  // There is no result to check; the calls just have to return for a null path and for a file that
  // does not exist.
  ReadXMLFile(nullptr);
  ReadXMLFile(dir.File("missing.xml").c_str());
}

TEST(HeXMLReader, CutAndDamagedDocumentsReadWithoutFault) {
  // Cuts of a job and a scan document and single damaged bytes: Load either
  // fails with nothing read or reads what parses.
  ScratchDir dir;
  const std::string doc = JobDocument() + ScanDocument().substr(39);
  const std::string path = dir.File("d.xml");
  // The fixed start value makes each run damage the same bytes in the same way, so a failure can
  // be repeated. Unsigned arithmetic wraps by definition, which this simple generator relies on.
  // One byte is changed per step, starting from an intact copy.
  unsigned seed = 7;
  for (size_t cut = 0; cut < doc.size(); cut += 41) {
    std::string damaged = doc;
    seed = seed * 1103515245u + 12345u;
    damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 16);
    for (const std::string& text : {doc.substr(0, cut), damaged}) {
      dir.Write("d.xml", text);
      for (bool withScans : {false, true}) {
        VxHeXML x;
        if (!x.Load(path.c_str(), withScans)) {
          EXPECT_TRUE(x.cgPoints.empty());
        }
        // The job document has three images and the scan document two. Damage may lose some of
        // them but must not produce more.
        EXPECT_LE(x.tpsImages.size(), 5u);
      }
    }
  }
}

TEST(HeXMLReader, TraceFormatsLongTexts) {
  DebugCapture debug;
  VxHeXML x;
  const std::string longText(5000, 'x');
  // The result is the length of the formatted text: 5000 characters, the hyphen and two digits.
  // The long line must arrive whole and as a single line.
  EXPECT_EQ(x.Trace("%s-%d", longText.c_str(), 12), 5003);
  ASSERT_EQ(debug.lines.size(), 1u);
  EXPECT_EQ(debug.lines[0], longText + "-12");
  EXPECT_EQ(x.Trace("Units"), 5);
}

TEST(HeXMLReader, SecondLoadAppends) {
  ScratchDir dir;
  const std::string path = dir.Write("job.xml", JobDocument());
  VxHeXML x;
  ASSERT_TRUE(x.Load(path.c_str(), false));
  ASSERT_TRUE(x.Load(path.c_str(), false));
  // Load does not clear earlier records, so two points become four, three images six and one group
  // two. Use a new reader for each document unless the lists are meant to be joined.
  EXPECT_EQ(x.cgPoints.size(), 4u);
  EXPECT_EQ(x.tpsImages.size(), 6u);
  EXPECT_EQ(x.setupGroups.size(), 2u);
}

}  // namespace
