/*
 * Tests loading with scans switched on, the folder helper and the reading of time stamps. A scan
 * load fills each setup group with its scans and image names, and the tests check which child
 * elements count, in what order they may come and what stays empty when they are missing. The time
 * stamp tests depend on two pieces of process-wide state, the TZ variable and the installed clock.
 * Both are replaced for a test and must be put back before the next one runs.
 */
#include "compute/project/VxHeXML.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "compute/project/tests/HeXMLTestDocs.h"
#include "core/base/VxClock.h"

using namespace hexml_test;

namespace {

TEST(HeXMLScans, ScanDocument) {
  ScratchDir dir;
  dir.Write("scan1.pts", "3\n1 2 3\n");
  const std::string path = dir.Write("job_2.xml", ScanDocument());
  VxHeXML x;
  // The second argument selects what a group receives. With true it gets scans and tpsImageNames
  // while tpsImages and rawObservations stay empty; with false, as the job tests show, it is the
  // other way round.
  ASSERT_TRUE(x.Load(path.c_str(), true));
  ASSERT_EQ(x.setupGroups.size(), 1u);
  const VxHeXMLSetupGroup& g = x.setupGroups[0];
  EXPECT_EQ(g.uniqueID, "S1");
  EXPECT_TRUE(g.tpsImages.empty());
  EXPECT_TRUE(g.rawObservations.empty());
  // Images before and after the scan are both listed.
  ASSERT_EQ(g.tpsImageNames.size(), 2u);
  EXPECT_EQ(g.tpsImageNames[0].name, "img1");
  EXPECT_EQ(g.tpsImageNames[1].name, "IMG2");
  EXPECT_EQ(g.tpsImageNames[1].id, 0);
  ASSERT_EQ(g.scans.size(), 1u);
  const VxHeXMLScan& s = g.scans[0];
  // The DocFileRef after the ScanDefinition still gives the point file.
  EXPECT_EQ(s.file.name, dir.File("scan1.pts"));
  EXPECT_EQ(s.file.id, 0);
  EXPECT_EQ(s.numberPoints, 3);
  EXPECT_EQ(s.timeCreated, "2015-03-12T10:30:45.5+01:00");
  EXPECT_EQ(s.timeEnded, "2015-03-12T10:30:45.5+01:00");
  EXPECT_EQ(s.panoramaImage, 4);
  EXPECT_EQ(s.minSNR, 5);
  EXPECT_EQ(s.maxSNR, 95);
  EXPECT_EQ(s.minIntensity, 10);
  EXPECT_EQ(s.maxIntensity, 250);
  EXPECT_EQ(s.minDistance, 1.5);
  EXPECT_EQ(s.maxDistance, 80.25);
  EXPECT_EQ(s.minEasting, 990.5);
  EXPECT_EQ(s.maxEasting, 1010.5);
  EXPECT_EQ(s.minNorthing, 4990.5);
  EXPECT_EQ(s.maxNorthing, 5010.5);
  EXPECT_EQ(s.minElevation, 399.5);
  EXPECT_EQ(s.maxElevation, 405.5);
  EXPECT_EQ(s.shiftdX, 0.1);
  EXPECT_EQ(s.shiftdZ, 0.3);
  EXPECT_EQ(s.rotationY, 0.02);
  EXPECT_EQ(s.scaleX, 1.0);
  EXPECT_EQ(s.scaleY, 1.5);
  EXPECT_EQ(s.scaleZ, 2.0);
  // Only the first ScanAreaPolygon counts.
  EXPECT_EQ(s.definition.angleResolutionHz, 0.0005);
  EXPECT_EQ(s.definition.angleResolutionV, 0.0006);
  EXPECT_EQ(s.definition.scanDirection, "clockwise");
  EXPECT_EQ(s.definition.scanMode, "Standard");
  EXPECT_EQ(s.definition.scanRate, "1000Hz");
  EXPECT_EQ(s.definition.scanVelocity, 12.5);
  EXPECT_EQ(s.definition.minDistance, 0.5);
  EXPECT_EQ(s.definition.maxDistance, 300.0);
  EXPECT_EQ(s.definition.distanceFilter, "on");
  // The scan document's setup and its station are read as in a job.
  ASSERT_EQ(x.instrumentSetups.size(), 1u);
  EXPECT_EQ(x.FindInstrumentSetup("S1"), 0);
  EXPECT_EQ(x.instrumentSetups[0].instrumentPoint.point.y, 5000.0);
  // The TPS images of the scan document are in the flat list as well.
  EXPECT_EQ(x.tpsImages.size(), 2u);
}

TEST(HeXMLScans, ScanChildrenInAnyOrderAndMissing) {
  ScratchDir dir;
  const std::string doc = R"(<HexagonLandXML xmlns:landxml="x">
<Survey>
  <InstrumentSetup uniqueID="A">
    <Scan NumberPoints="1">
      <ScanDefinition><ScanAreaPolygon ScanMode="m1"/></ScanDefinition>
      <Scan3DTransformation shiftdX="5"/>
      <landxml:DocFileRef name="first"/>
      <landxml:DocFileRef name="second"/>
    </Scan>
    <Scan NumberPoints="2">
      <DocFileRef name="unprefixed"/>
      <ScanDefinition/>
    </Scan>
    <Scan NumberPoints="3"><landxml:DocFileRef name=""/></Scan>
    <TPSImage><landxml:DocFileRef location="Images"/></TPSImage>
    <TPSImage><DocFileRef name="unprefixed"/></TPSImage>
  </InstrumentSetup>
  <InstrumentSetup uniqueID="B"/>
</Survey>
</HexagonLandXML>)";
  VxHeXML x;
  ASSERT_TRUE(x.Load(dir.Write("sub/scan.xml", doc).c_str(), true));
  ASSERT_EQ(x.setupGroups.size(), 2u);
  const VxHeXMLSetupGroup& a = x.setupGroups[0];
  ASSERT_EQ(a.scans.size(), 3u);
  // The first prefixed DocFileRef wins. Its name is joined to the folder of the loaded document
  // and given the ending .pts. No such file was written here, so the path is built without the
  // file having to exist.
  EXPECT_EQ(a.scans[0].file.name, dir.File("sub/first.pts"));
  EXPECT_EQ(a.scans[0].shiftdX, 5.0);
  EXPECT_EQ(a.scans[0].definition.scanMode, "m1");
  // No prefixed DocFileRef, an empty ScanDefinition, no transformation:
  // empty name, zeros (the scales included).
  EXPECT_EQ(a.scans[1].numberPoints, 2);
  EXPECT_EQ(a.scans[1].file.name, "");
  EXPECT_EQ(a.scans[1].scaleX, 0.0);
  EXPECT_EQ(a.scans[1].definition.scanMode, "");
  EXPECT_EQ(a.scans[2].file.name, "");
  // A prefixed DocFileRef without a name still gives an entry.
  ASSERT_EQ(a.tpsImageNames.size(), 1u);
  EXPECT_EQ(a.tpsImageNames[0].name, "");
  EXPECT_EQ(x.setupGroups[1].uniqueID, "B");
  EXPECT_TRUE(x.setupGroups[1].scans.empty());
}

TEST(HeXMLScans, FolderOfFile) {
  // The folder keeps its final slash, so a file name can be appended directly. A bare file name
  // gives an empty folder, which keeps the joined path relative, and backslashes come back as
  // forward slashes.
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/data/job/a.xml", "/data/job/"}, {"job/a.xml", "job/"},        {"a.xml", ""}, {"", ""}, {"/a.xml", "/"},
      {"C:\\job\\a.xml", "C:/job/"},     {"/data/job/", "/data/job/"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFolderOfFile(c.path), c.folder) << c.path;
}

// Sets TZ for the scope and restores the previous value.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // The value is copied into a string at once, because the setenv below may invalidate the
    // pointer from getenv.
    if (const char* old = std::getenv("TZ")) m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (m_old)
      setenv("TZ", m_old->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty optional means TZ was not set at all, which must be restored differently from a TZ set
  // to an empty text.
  std::optional<std::string> m_old;
};

TEST(HeXMLTimeStamps, ZonesUnderTwoLocalZones) {
  // 2015-03-12 09:30:45 UTC.
  const int64_t t0 = 1426152645;
  struct Case {
    const char* text;
    int64_t utc;     // under TZ=UTC
    int64_t berlin;  // under TZ=Europe/Berlin (CET, +01:00, in March before DST)
  } cases[] = {
      {"2015-03-12T10:30:45.5+01:00", t0, t0},
      {"2015-03-12T10:30:45+0100", t0, t0},
      {"2015-03-12T10:30:45+01", t0, t0},
      {"2015-03-12T09:30:45Z", t0, t0},
      {"2015-03-12T09:30:45.999Z", t0, t0},
      {"2015-03-12T04:00:45-05:30", t0, t0},
      {"2015-03-12T10:30:45", t0 + 3600, t0},
      {"2015-03-12T10:30:45.5", t0 + 3600, t0},
      // Summer: the local fields are taken as standard time.
      {"2015-07-01T12:00:00", 1435752000, 1435752000 - 3600},
      {"2015-07-01T12:00:00+02:00", 1435752000 - 7200, 1435752000 - 7200},
      // Out-of-range fields are normalised.
      {"2015-02-29T00:00:00Z", 1425168000, 1425168000},
      {"1970-01-01T00:00:00Z", 0, 0},
      {"1969-12-31T23:59:59Z", -1, -1},
      {"1969-12-31T23:59:59+01:00", -3601, -3601},
  };
  // A text with its own zone gives one value under both settings; one without depends on TZ. For
  // July in Berlin one hour is subtracted, not two. Fractions of a second are dropped, the minutes
  // of -05:30 share the sign of its hours, and 29 February 2015 becomes 1 March.
  for (const char* tz : {"UTC", "Europe/Berlin"}) {
    ScopedTimeZone zone(tz);
    const bool berlin = std::string(tz) != "UTC";
    for (const Case& c : cases) {
      EXPECT_EQ(ParseTimeStamp(c.text), berlin ? c.berlin : c.utc) << tz << " " << c.text;
    }
  }
}

TEST(HeXMLTimeStamps, ShortTextsGiveTheClockTime) {
  ScopedTimeZone zone("Europe/Berlin");
  VxManualClock clock;
  clock.SetWall(std::chrono::system_clock::from_time_t(1700000000));
  // The fixed clock makes the fallback time predictable. It is a local object, so the previous
  // clock must be back in place before this test ends.
  VxClock* previous = VxSetClock(&clock);
  for (const char* text : {"", "2015-03-12", "2015-03-12T10:30", "garbage", "T::"}) {
    EXPECT_EQ(ParseTimeStamp(text), 1700000000) << '"' << text << '"';
  }
  // Six fields or more, even empty ones, are a time.
  EXPECT_NE(ParseTimeStamp("--T:::"), 1700000000);
  // A zone after a garbage tail is no zone.
  {
    ScopedTimeZone utc("UTC");
    EXPECT_EQ(ParseTimeStamp("2015-03-12T09:30:45xZ"), 1426152645);
    // A single digit after the sign makes no zone: read as +01 it would give 1426149045. The inner
    // UTC scope makes the zoneless reading come out as 09:30:45 UTC.
    EXPECT_EQ(ParseTimeStamp("2015-03-12T09:30:45+1"), 1426152645);
  }
  VxSetClock(previous);
}

}  // namespace
