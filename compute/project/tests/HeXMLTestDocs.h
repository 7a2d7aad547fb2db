/*
 * Builds the XML test documents as strings from raw literals and puts them on disk when a test
 * needs files. JobDocument assembles its text piece by piece, with a JobVariant deciding the order
 * of some pieces and adding others, while ScanDocument fills a setup id and a time stamp into one
 * fixed text. The two belong together through shared names such as setup S1 and image IMG2.
 * ScratchDir supplies the folder in which a test can lay out such documents, and removes it at the
 * end.
 */
#pragma once
// Small hand-written instrument job documents shared by the reader and the
// import tests, with switches that move elements around, and a scratch folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace hexml_test {

// A default object gives the base document, and the switches can be combined freely. The strings
// are inserted as they are, without escaping: the extra ones must be well-formed elements, and
// model must suit an attribute value in double quotes.
struct JobVariant {
  bool exteriorBeforeDocFileRef = false;  // IMG1's ExteriorOrientation first
  bool imagesBeforeObservation = false;   // TPSImages before the RawObservation
  bool detailsAfterSurvey = false;        // PanoramaImage before the InstrumentDetails
  bool secondUnits = false;               // a second Units element with other units
  std::string model = "MS50";             // instrument model text
  std::string extraImages;                // more TPSImage elements after IMG3
  std::string extraPoints;                // more CgPoint elements
  std::string extraSetups;                // more InstrumentSetup elements
};

inline std::string InstrumentDetails(const JobVariant& v) {
  // A raw literal ends at the parenthesis followed by a quote, so the quote just before that
  // parenthesis belongs to the XML and opens the model attribute; the next literal starts with the
  // quote that closes it.
  return R"(  <InstrumentDetails id="I1" manufacturer="Leica Geosystems" model=")" + v.model +
         R"(" serialNumber="123456" horizCollimation="0.0012" vertCollimation="-0.0005"/>
)";
}

inline std::string JobDocument(const JobVariant& v = {}) {
  // The XML declaration must be the very first text of the document, so nothing may be put in
  // front of it, not even a line break.
  std::string doc = R"(<?xml version="1.0" encoding="UTF-8"?>
<HexagonLandXML xmlns="http://xml.hexagon.com/schema/HeXML-1.8" xmlns:landxml="http://www.landxml.org/schema/LandXML-1.2">
  <Units>
    <Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter" angularUnit="radians" latLongAngularUnit="decimal degrees" temperatureUnit="celsius" pressureUnit="milliBars"/>
  </Units>
)";
  // The second element directly follows the first and contradicts it, for example foot against
  // meter and grads against radians, so the result shows which of the two a reader used.
  if (v.secondUnits) {
    doc += R"(  <Units>
    <Metric linearUnit="foot" areaUnit="squareFoot" volumeUnit="cubicYard" angularUnit="grads" latLongAngularUnit="x" temperatureUnit="fahrenheit" pressureUnit="inHG"/>
  </Units>
)";
  }
  // The coordinates of 101 are separated by a tab with a space and by two spaces, so they must be
  // split at runs of white space. A7 has neither a time stamp nor standard errors, which makes it
  // the case for missing attributes.
  doc += R"(  <CgPoints>
    <CgPoint name="101" oID="101" role="control" timeStamp="2015-03-12T10:00:00" eastingStdError="0.001" northingStdError="0.002" elevationStdError="0.003">5000.100	 1000.200  400.300</CgPoint>
    <CgPoint name="A7" oID="A7" role="measured">5001.0 1001.0 9999</CgPoint>
)" + v.extraPoints +
         R"(  </CgPoints>
)";
  // The switch moves this element from before the calibration to behind the closing Survey tag, so
  // a reader going through the document once meets all setups and images before the instrument.
  if (!v.detailsAfterSurvey) doc += InstrumentDetails(v);
  // The TPSImage elements refer to these entries by uniqueID: T1 and T2 use IO1, T3 uses IO2, and
  // all three use CAM1 and CW1. IO2 has no cross hair position, so changing a reference also
  // changes which attributes are present.
  doc += R"(  <TPSCalibration>
    <CameraInfo uniqueID="CAM1" CameraType="overview" CameraModel="OVC" PixelSize="0.0000022" PixelScale="1" ChipDimensionWidth="5.6" ChipDimensionHeight="4.2" ProjectionCenterX="0" ProjectionCenterY="0.04" ProjectionCenterZ="0.05" Phi="0.001" Theta="0.002" Kappa="0.003" DistortionK1="-0.5" DistortionK2="0.25" ChipWindow="1"/>
    <InteriorOrientation uniqueID="IO1" PrincipalPntX="1280.5" PrincipalPntY="960.5" CameraConstant="0.0203" CrossHairPosX="1279" CrossHairPosY="961"/>
    <InteriorOrientation uniqueID="IO2" PrincipalPntX="1280" PrincipalPntY="960" CameraConstant="0.3"/>
    <ChipWindow uniqueID="CW1" Xposition="0" Yposition="0" ChipWindowWidth="2560" ChipWindowHeight="1920"/>
  </TPSCalibration>
  <Survey>
    <InstrumentSetup id="S1" uniqueID="S1" stationName="ST1" instrumentHeight="1.55">
      <InstrumentPoint pntRef="ST1" timeStamp="2015-03-12T09:00:00">5000.0 1000.0 400.0</InstrumentPoint>
)";
  // Kept apart from the setup text so that it can go before or after the images; its target 101 is
  // the control point in CgPoints.
  const std::string observation =
      R"(      <RawObservation targetPntRef="101" tpsCorrectionRef="C1" meanFace="False" edmKind="Phase" edmMode="Standard" reflectorConstant="0.0344" InclinationLength="0.0001" InclinationCross="-0.0002"/>
)";
  const std::string dfr1 =
      R"(        <landxml:DocFileRef name="IMG1" location="Images" fileFormat="jpg"/>
)";
  const std::string eo1 =
      R"(        <ExteriorOrientation ProjectionCenterX="1000.0" ProjectionCenterY="5000.0" ProjectionCenterZ="401.6" Phi="0.1" Theta="0.2" Kappa="0.3"/>
)";
  // The three images differ on purpose-relevant details: T1 alone has size attributes and rotation
  // angles, T2 uses DocFileRef without the namespace prefix and without a fileFormat, and T3 has
  // an empty location. A search that compares whole tag names therefore needs both spellings to
  // find every image.
  std::string images =
      R"(      <TPSImage uniqueID="T1" InteriorOrient="IO1" CameraCalib="CAM1" ChipWindow="CW1" horizAngle="50" zenithAngle="100" InclinationLength="0.001" InclinationCross="-0.002" Width="2560" Height="1920" Dimension="2560x1920">
)" + (v.exteriorBeforeDocFileRef ? eo1 + dfr1 : dfr1 + eo1) +
      R"(      </TPSImage>
      <TPSImage uniqueID="T2" InteriorOrient="IO1" CameraCalib="CAM1" ChipWindow="CW1" horizAngle="250" zenithAngle="300" InclinationLength="0.002" InclinationCross="0.003">
        <DocFileRef name="IMG2" location="Images"/>
        <ExteriorOrientation ProjectionCenterX="1000.1" ProjectionCenterY="5000.1" ProjectionCenterZ="401.7"/>
      </TPSImage>
      <TPSImage uniqueID="T3" InteriorOrient="IO2" CameraCalib="CAM1" ChipWindow="CW1" horizAngle="10" zenithAngle="99" InclinationLength="0.004" InclinationCross="-0.005">
        <landxml:DocFileRef name="IMG3" location="" fileFormat="jpg"/>
        <ExteriorOrientation ProjectionCenterX="1000.0" ProjectionCenterY="5000.0" ProjectionCenterZ="401.6"/>
      </TPSImage>
)" + v.extraImages;
  const std::string panorama =
      R"(      <PanoramaImage uniqueID="P1">
        <landxml:DocFileRef name="PANO1" location="Images"/>
        <PanoramaSequences SequenceNum="1" ImageRef="PANO1_1"/>
        <PanoramaSequences SequenceNum="2" ImageRef="PANO1_2"/>
      </PanoramaImage>
)";
  // The panorama stays between the other two in both orders; its own DocFileRef, PANO1, is thus
  // always near those of the TPS images and must be told apart by its parent.
  if (v.imagesBeforeObservation)
    doc += images + panorama + observation;
  else
    doc += observation + panorama + images;
  // Extra setups become siblings of S1 inside the same Survey.
  doc += R"(    </InstrumentSetup>
)" + v.extraSetups +
         R"(  </Survey>
)";
  if (v.detailsAfterSurvey) doc += InstrumentDetails(v);
  doc += "</HexagonLandXML>\n";
  return doc;
}

// The scan document beside a job: setup S1 with one scan (its DocFileRef
// after the ScanDefinition) between the TPS images img1 and IMG2.
inline std::string ScanDocument(const std::string& setupId = "S1",
                                const std::string& stamp = "2015-03-12T10:30:45.5+01:00") {
  // The setup id fills both id and uniqueID, and the stamp fills all four time attributes, so one
  // argument changes them together. Image img1 differs from the job's IMG1 only in case, while
  // IMG2 is spelled the same. The second ScanAreaPolygon carries clearly different values, 9
  // against 0.0005 for the horizontal resolution, which shows whether a reader took the first one.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<HexagonLandXML xmlns:landxml="http://www.landxml.org/schema/LandXML-1.2">
  <Units><Metric linearUnit="meter" angularUnit="radians"/></Units>
  <Survey>
    <InstrumentSetup id=")" +
         setupId + R"(" uniqueID=")" + setupId + R"(" stationName="ST1">
      <InstrumentPoint pntRef="ST1">5000.0 1000.0 400.0</InstrumentPoint>
      <TPSImage uniqueID="T1"><landxml:DocFileRef name="img1" location="Images" fileFormat="jpg"/></TPSImage>
      <Scan NumberPoints="3" TimeCreated=")" +
         stamp + R"(" TimeModified=")" + stamp + R"(" TimeStarted=")" + stamp + R"(" TimeEnded=")" + stamp +
         R"(" PanoramaImage="4" MinSNR="5" MaxSNR="95" MinIntensity="10" MaxIntensity="250" MinDistance="1.5" MaxDistance="80.25" MinEasting="990.5" MaxEasting="1010.5" MinNorthing="4990.5" MaxNorthing="5010.5" MinElevation="399.5" MaxElevation="405.5">
        <Scan3DTransformation shiftdX="0.1" shiftdY="0.2" shiftdZ="0.3" rotationX="0.01" rotationY="0.02" rotationZ="0.03" scaleX="1" scaleY="1.5" scaleZ="2"/>
        <ScanDefinition>
          <ScanAreaPolygon AngleResolutionHz="0.0005" AngleResolutionV="0.0006" ScanDirection="clockwise" ScanMode="Standard" ScanRate="1000Hz" ScanVelocity="12.5" MinDistance="0.5" MaxDistance="300" DistanceFilter="on"/>
          <ScanAreaPolygon AngleResolutionHz="9" ScanMode="second"/>
        </ScanDefinition>
        <landxml:DocFileRef name="scan1" location="." fileFormat="pts"/>
      </Scan>
      <TPSImage uniqueID="T2"><landxml:DocFileRef name="IMG2" location="Images" fileFormat="jpg"/></TPSImage>
    </InstrumentSetup>
  </Survey>
</HexagonLandXML>
)";
}

// A fresh folder below TMPDIR, removed with the object.
struct ScratchDir {
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hexmlXXXXXX").string();
    // mkdtemp replaces the six X characters in place, hence the writable string, and creates the
    // folder under that unique name. ADD_FAILURE is used because the fatal assertions of
    // GoogleTest return from the function, which a constructor does not allow.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the test program.
    std::filesystem::remove_all(path, ec);
  }
  // Only builds the path and creates nothing, so it can also name a file that must not exist.
  std::string File(const std::string& name) const { return (path / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path p = path / name;
    // Lets name contain subfolders: "Images/IMG1.jpg" first creates Images.
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::filesystem::path path;
};

}  // namespace hexml_test
