#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compute/project/VxHeXML.h"
#include "compute/project/VxHeXMLImport.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/HeXMLTestDocs.h"
#include "core/base/VxClock.h"
#include "core/base/VxLogger.h"
#include "core/model/VxCameraList.h"

using namespace hexml_test;

namespace {

struct LogCapture : VxLogger {
  LogCapture() : VxLogger(4) {
    master.AddLogger(this);
    previous = VxApplicationLogger::GetMasterLogger();
    VxApplicationLogger::RegisterMasterLogger(&master);
  }
  ~LogCapture() override {
    VxApplicationLogger::RegisterMasterLogger(previous);
    master.SubtractLogger(this);
  }
  int Log(int level, const char* text) override {
    lines.push_back(std::to_string(level) + " " + text);
    return 1;
  }
  bool Has(const std::string& level, const std::string& text) const {
    for (const auto& l : lines)
      if (l.rfind(level + " ", 0) == 0 && l.find(text) != std::string::npos) return true;
    return false;
  }
  VxMasterLogger master;
  VxMasterLogger* previous = nullptr;
  std::vector<std::string> lines;
};

// A job folder: the job's document, Images/IMG1.jpg (an empty file), the
// scan document job_2.xml and its point file scan1.pts.
struct JobFolder {
  explicit JobFolder(const JobVariant& v = {}, const std::string& image = "Images/IMG1.jpg") {
    job = dir.Write("job.xml", JobDocument(v));
    dir.Write(image, "");
    dir.Write("job_2.xml", ScanDocument());
    // Points east, north and above the station (1000, 5000, 400).
    dir.Write("scan1.pts", "3\n1010 5000 400 10 1 2 3\n1000 5020 400 10 1 2 3\n1000 5000 430 10 1 2 3\n");
  }
  std::string Folder() const { return dir.path.string() + "/"; }
  ScratchDir dir;
  std::string job;
};

std::vector<VxPhoto*> Photos(VxProject& p) {
  std::vector<VxPhoto*> v;
  for (VxPhoto* ph = p.FirstPhoto(); ph; ph = ph->Next()) v.push_back(ph);
  return v;
}

std::vector<VxPointCloud*> Clouds(VxProject& p) {
  std::vector<VxPointCloud*> v;
  for (VxPointCloud* c = p.GetPointCloudContainer().First(); c; c = static_cast<VxPointCloud*>(c->Next()))
    v.push_back(c);
  return v;
}

// The three ways a job reaches a project: the import itself, the project's
// file dispatch, and the merge into an open project.
enum class Via { ReadHeXML, Read, Insert };

const char* ViaName(Via via) {
  return via == Via::ReadHeXML ? "ReadHeXML" : via == Via::Read ? "Read" : "InsertProject";
}

// Plain projects without default camera or réseau files and without new ids
// for inserted photos and clouds, unless a test sets them.
struct ImportTest : testing::Test {
  void SetUp() override {
    saved = sVxGeneralVexaSettings;
    VxGeneralVexaSettings s = saved;
    s.m_DefaultCameraFile = "";
    s.m_DefaultReseauFile = "";
    s.m_nInsertNewPhotoIds = 0;
    s.m_nInsertNewCloudIds = 0;
    sVxGeneralVexaSettings = s;
  }
  void TearDown() override { sVxGeneralVexaSettings = saved; }
  static void Settings(const char* cameraFile, bool newIds) {
    VxGeneralVexaSettings s = sVxGeneralVexaSettings;
    s.m_DefaultCameraFile = cameraFile;
    s.m_nInsertNewPhotoIds = newIds;
    s.m_nInsertNewCloudIds = newIds;
    sVxGeneralVexaSettings = s;
  }
  // The result of the entry point.
  static int Import(Via via, VxProject& project, const std::string& path, VxIdOffsets* offsets) {
    switch (via) {
      case Via::ReadHeXML: return project.ReadHeXML(path.c_str(), offsets);
      case Via::Read: return project.Read(path.c_str(), offsets);
      case Via::Insert: return project.InsertProject(path.c_str());
    }
    return -1;
  }
  VxGeneralVexaSettings saved;
};

struct ImportVia : ImportTest, testing::WithParamInterface<Via> {};

TEST_F(ImportTest, JobWithoutPointsAndImagesStopsEarly) {
  JobFolder folder;
  const std::string empty = folder.dir.Write(
      "empty.xml", "<HexagonLandXML><InstrumentDetails model=\"MS50\" serialNumber=\"1\"/></HexagonLandXML>");
  folder.dir.Write("empty_2.xml", ScanDocument());
  for (const std::string& path :
       {empty, folder.dir.File("missing.xml"), folder.dir.Write("broken.xml", "<HexagonLandXML><CgPoint>")}) {
    SCOPED_TRACE(path);
    LogCapture log;
    VxProject project;
    project.GetInstrumentSerialNumbers().insert(5);
    project.SetInstrumentName("before");
    EXPECT_EQ(project.ReadHeXML(path.c_str(), nullptr), 1);
    EXPECT_TRUE(log.Has("3", "Convert HeXML " + path));
    EXPECT_FALSE(log.Has("3", "Import "));
    EXPECT_TRUE(project.GetInstrumentSerialNumbers().empty());
    EXPECT_TRUE(project.IsLeivaZoriDBX());
    EXPECT_STREQ(project.GetInstrumentName().chars(), "before");
    EXPECT_EQ(project.FirstPhoto(), nullptr);
    EXPECT_EQ(project.GetCooList()->First(), nullptr);
    EXPECT_EQ(project.GetPointCloudContainer().First(), nullptr);
  }
  VxProject project;
  EXPECT_EQ(project.ReadHeXML(nullptr, nullptr), 1);
}

TEST_P(ImportVia, JobWithGenericCameras) {
  const Via via = GetParam();
  JobFolder folder;
  LogCapture log;
  VxProject project;
  ASSERT_EQ(Import(via, project, folder.job, nullptr), via == Via::Insert ? 0 : 1);
  EXPECT_TRUE(log.Has("3", "Convert HeXML " + folder.job));
  EXPECT_TRUE(log.Has("3", "Import " + folder.dir.File("scan1.pts")));
  EXPECT_TRUE(project.IsLeivaZoriDBX());
  if (via == Via::Insert) {
    // The merge takes photos, measurements, points and clouds only.
    EXPECT_STREQ(project.GetInstrumentName().chars(), "");
    EXPECT_TRUE(project.GetInstrumentSerialNumbers().empty());
  } else {
    EXPECT_STREQ(project.GetInstrumentName().chars(), "MS50 #123456");
    EXPECT_EQ(project.GetInstrumentSerialNumbers(), (std::set<int>{123456}));
  }
  // The import and the merge leave the project's file name alone; reading
  // the job gives the project the job's name as a project file.
  EXPECT_EQ(std::string(project.GetProjectFilename().chars()),
            via == Via::Read ? folder.dir.File("job.pro") : std::string("Vexametric.pro"));

  // Control points: A7 has the missing-value marker 9999 as elevation.
  VxPoint* p = project.GetCooList()->First();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetId(), 101u);
  EXPECT_EQ(p->Next(), nullptr);
  EXPECT_DOUBLE_EQ(p->X, 1000.2);
  EXPECT_DOUBLE_EQ(p->Y, 5000.1);
  EXPECT_DOUBLE_EQ(p->Z, 400.3);
  EXPECT_DOUBLE_EQ(p->Dy, 0.002);
  EXPECT_EQ(p->ControlFlags, 7);

  // Photos from id 1; IMG1 in Images, IMG2 missing there, so beside the job.
  const std::vector<VxPhoto*> photos = Photos(project);
  ASSERT_EQ(photos.size(), 3u);
  const std::string f = folder.Folder();
  const char* names[] = {"Images/IMG1.jpg", "IMG2.jpg", "IMG3.jpg"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(photos[i]->GetId(), i + 1);
    EXPECT_EQ(std::string(photos[i]->GetName().chars()), f + names[i]);
    EXPECT_TRUE(photos[i]->HasAOR());
    EXPECT_TRUE(photos[i]->IsDigital());
    EXPECT_STREQ(photos[i]->GetTpsSetupId().chars(), "S1");
    // The setup's observed control point as a temporary point.
    VxPoint* t = photos[i]->GetTempList()->First();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetId(), 101u);
    EXPECT_DOUBLE_EQ(t->Z, 400.3);
    EXPECT_EQ(t->Next(), nullptr);
  }
  EXPECT_DOUBLE_EQ(photos[0]->GetCamera().c, 20.3);
  EXPECT_EQ(photos[0]->GetCamera().a1, -0.000967469906);
  EXPECT_STREQ(photos[0]->GetCamera().GetName().chars(), "MS50 #123456 generisch.");
  EXPECT_DOUBLE_EQ(photos[2]->GetCamera().c, 300.0);
  EXPECT_EQ(photos[2]->GetCamera().a1, 0.0);
  EXPECT_NEAR(photos[1]->GetPosAOR()[3], 401.62, 1e-9);
  // IMG1 looks horizontally to the north-east (hz 50 gon, V 100 gon).
  const double h = std::sqrt(0.5);
  const double r[3][3] = {{h, 0, -h}, {-h, 0, -h}, {0, 1, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(photos[0]->GetRotAOR().GetElem(i + 1, j + 1), r[i][j], 1e-12);
  EXPECT_EQ(project.FirstCamera(), nullptr);  // the camera list is only searched

  // The scan: descriptor, times, photos img1 (IMG1.jpg) and IMG2, normals
  // towards the station.
  const std::vector<VxPointCloud*> clouds = Clouds(project);
  ASSERT_EQ(clouds.size(), 1u);
  const VxPointCloud& c = *clouds[0];
  EXPECT_EQ(c.GetId(), 1u);
  EXPECT_STREQ(c.GetName().chars(), "scan1");
  ASSERT_EQ(c.Count(), 3u);
  const VxScanDescriptor& d = c.GetDescriptor();
  EXPECT_EQ(d.TimeCreated, 1426152645);
  EXPECT_EQ(d.TimeModified, 1426152645);
  EXPECT_EQ(d.TimeStarted, 1426152645);
  EXPECT_EQ(d.TimeEnded, 1426152645);
  EXPECT_EQ(d.MinSNR, 5);
  EXPECT_EQ(d.MaxSNR, 95);
  EXPECT_EQ(d.MinIntensity, 10);
  EXPECT_EQ(d.MaxIntensity, 250);
  EXPECT_EQ(d.MinDistance, 1.5);
  EXPECT_EQ(d.MaxDistance, 80.25);
  EXPECT_EQ(d.MinEasting, 990.5);
  EXPECT_EQ(d.MaxEasting, 1010.5);
  EXPECT_EQ(d.MinNorthing, 4990.5);
  EXPECT_EQ(d.MaxNorthing, 5010.5);
  EXPECT_EQ(d.MinElevation, 399.5);
  EXPECT_EQ(d.MaxElevation, 405.5);
  EXPECT_EQ(d.ShiftdX, 0.1);
  EXPECT_EQ(d.ShiftdY, 0.2);
  EXPECT_EQ(d.ShiftdZ, 0.3);
  EXPECT_EQ(d.RotationX, 0.01);
  EXPECT_EQ(d.RotationZ, 0.03);
  EXPECT_EQ(d.ScaleX, 1.0);
  EXPECT_EQ(d.ScaleY, 1.5);
  EXPECT_EQ(d.ScaleZ, 2.0);
  EXPECT_EQ(d.AngleResolutionHz, 0.0005);
  EXPECT_EQ(d.AngleResolutionV, 0.0006);
  EXPECT_EQ(d.ScanVelocity, 12.5);
  EXPECT_EQ(d.DefMinDistance, 0.5);
  EXPECT_EQ(d.DefMaxDistance, 300.0);
  EXPECT_EQ(std::string(d.ScanDirection, 9), "clockwise");
  EXPECT_EQ(d.ScanDirection[9], '\0');
  EXPECT_STREQ(d.ScanMode, "Standard");
  EXPECT_STREQ(d.ScanRate, "1000Hz");
  EXPECT_STREQ(d.DistanceFilter, "on");
  EXPECT_EQ(c.GetPhotoIds(), (std::vector<unsigned int>{1, 2}));
  EXPECT_EQ(c[0].nx, -1.0f);
  EXPECT_EQ(c[0].ny, 0.0f);
  EXPECT_EQ(c[1].ny, -1.0f);
  EXPECT_EQ(c[2].nz, -1.0f);
  EXPECT_EQ(c.GetViewpoint().x, 1000.0);
  EXPECT_EQ(c.GetViewpoint().y, 5000.0);
}

TEST_P(ImportVia, OffsetsAndSkippedImages) {
  JobVariant v;
  // A TPS image of a panorama's name and one with a missing-value marker are
  // skipped and use no id.
  v.extraImages =
      R"(      <TPSImage uniqueID="T4" InteriorOrient="IO1" CameraCalib="CAM1" ChipWindow="CW1" zenithAngle="100">
        <landxml:DocFileRef name="PANO1" location="Images" fileFormat="jpg"/>
        <ExteriorOrientation ProjectionCenterX="1" ProjectionCenterY="2" ProjectionCenterZ="3"/>
      </TPSImage>
      <TPSImage uniqueID="T5" InteriorOrient="IO1" CameraCalib="CAM1" ChipWindow="CW1" zenithAngle="100">
        <landxml:DocFileRef name="IMG5" location="Images" fileFormat="jpg"/>
        <ExteriorOrientation ProjectionCenterX="1" ProjectionCenterY="9999" ProjectionCenterZ="3"/>
      </TPSImage>
      <TPSImage uniqueID="T6" InteriorOrient="IO9" CameraCalib="CAM1" ChipWindow="CW1" zenithAngle="100">
        <landxml:DocFileRef name="IMG6" location="Images" fileFormat="jpg"/>
        <ExteriorOrientation ProjectionCenterX="1" ProjectionCenterY="9999.5" ProjectionCenterZ="3"/>
      </TPSImage>
)";
  v.extraPoints = R"(    <CgPoint name="102" oID="102">9999.5 1.0 2.0</CgPoint>
    <CgPoint name="103" oID="103">9999 1.0 2.0</CgPoint>
    <CgPoint name="101" oID="101">1 2 3</CgPoint>
)";
  JobFolder folder(v);
  const Via via = GetParam();
  VxProject project;
  VxIdOffsets offsets;
  offsets.m_nPhotoIdOffset = 100;
  offsets.m_nPointCloudIdOffset = 2000;
  if (via == Via::Insert) {
    // Free photo id 58 and free cloud id 1501 give the offsets 100 and 2000.
    Settings("", true);
    project.GetPhotoList()->Add(new VxPhoto(57, String("old.jpg")));
    project.GetPointCloudContainer().SetIdHint(1500);
    project.GetPointCloudContainer().AddCloud();
  }
  Import(via, project, folder.job, &offsets);
  std::vector<VxPhoto*> photos = Photos(project);
  if (via == Via::Insert) {
    ASSERT_FALSE(photos.empty());
    EXPECT_EQ(photos[0]->GetId(), 57u);
    photos.erase(photos.begin());
  }
  ASSERT_EQ(photos.size(), 4u);
  EXPECT_EQ(photos[0]->GetId(), 101u);
  EXPECT_EQ(photos[2]->GetId(), 103u);
  EXPECT_EQ(photos[3]->GetId(), 104u);
  EXPECT_EQ(std::string(photos[3]->GetName().chars()), folder.Folder() + "IMG6.jpg");
  // IMG6 names an interior orientation that does not exist: no camera, no
  // orientation, but its setup and points as usual.
  EXPECT_FALSE(photos[3]->HasAOR());
  EXPECT_EQ(photos[3]->GetPosAOR()[2], 0.0);
  EXPECT_STREQ(photos[3]->GetTpsSetupId().chars(), "S1");
  EXPECT_NE(photos[3]->GetTempList()->First(), nullptr);
  // 102 (Y 9999.5) is imported, 103 (Y 9999) is not, 101 comes twice.
  std::vector<unsigned> ids;
  for (VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) ids.push_back(p->GetId());
  EXPECT_EQ(ids, (std::vector<unsigned>{101, 102, 101}));
  std::vector<VxPointCloud*> clouds = Clouds(project);
  if (via == Via::Insert) {
    ASSERT_EQ(clouds.size(), 2u);
    EXPECT_EQ(clouds[0]->GetId(), 1500u);
    clouds.erase(clouds.begin());
  } else {
    EXPECT_EQ(project.GetPointCloudContainer().GetIdHint(), 2000u);
  }
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_EQ(clouds[0]->GetId(), 2000u);
  EXPECT_EQ(clouds[0]->GetPhotoIds(), (std::vector<unsigned int>{101, 102}));
}

TEST_P(ImportVia, ImageNamesIgnoringCase) {
  const Via via = GetParam();
  JobFolder folder(JobVariant{}, "Images/IMG1.JPG");
  folder.dir.Write("img3.JPG", "");
  VxProject project;
  // A photo already in the project whose file name matches is linked too;
  // a merge links only the photos of the job.
  project.GetPhotoList()->Add(new VxPhoto(50, String("/elsewhere/IMG2.tif")));
  Import(via, project, folder.job, nullptr);
  const std::vector<VxPhoto*> photos = Photos(project);
  ASSERT_EQ(photos.size(), 4u);
  EXPECT_EQ(std::string(photos[1]->GetName().chars()), folder.Folder() + "Images/IMG1.JPG");
  EXPECT_EQ(std::string(photos[3]->GetName().chars()), folder.Folder() + "img3.JPG");
  EXPECT_STREQ(photos[0]->GetTpsSetupId().chars(), via == Via::Insert ? "" : "S1");
  const std::vector<VxPointCloud*> clouds = Clouds(project);
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_EQ(clouds[0]->GetPhotoIds(),
            via == Via::Insert ? (std::vector<unsigned int>{1, 2}) : (std::vector<unsigned int>{50, 1, 2}));
}

TEST_P(ImportVia, ProjectCamerasOfTheInstrument) {
  // The cameras come from the default camera file every new project reads
  // (for a merge: the temporary project's).
  JobFolder folder;
  VxCameraList cameras;
  cameras.Add(new VxCamera(123456, 250, 0, 0, 0, 0, 0, "MS50 TELE"));
  cameras.Add(new VxCamera(123456, 20.5, 0, 0, 0, 0, 0, "MS50 OVC"));
  const std::string camFile = folder.dir.File("cameras.cam");
  ASSERT_EQ(cameras.WriteFileFormatFull(String(camFile.c_str())), 1);
  Settings(camFile.c_str(), false);
  VxProject project;
  ASSERT_NE(project.FirstCamera(), nullptr);
  Import(GetParam(), project, folder.job, nullptr);
  const std::vector<VxPhoto*> photos = Photos(project);
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_STREQ(photos[0]->GetCamera().GetName().chars(), "MS50 OVC");
  EXPECT_EQ(photos[0]->GetCamera().cZori, 20.5);
  EXPECT_STREQ(photos[2]->GetCamera().GetName().chars(), "MS50 TELE");
  EXPECT_DOUBLE_EQ(photos[2]->GetCamera().c, 300.0);
  // No generic camera was made: no serial number recorded.
  EXPECT_TRUE(project.GetInstrumentSerialNumbers().empty());
}

TEST_F(ImportTest, ScanDocumentSetups) {
  JobFolder folder;
  // Two groups: S9 (no station in the document) lists img1 and IMG3; S8
  // lists IMG3 again. The later group wins; the scan document's id replaces
  // the job's.
  folder.dir.Write("job_2.xml", R"(<HexagonLandXML xmlns:landxml="x"><Survey>
  <InstrumentSetup uniqueID="S9">
    <TPSImage><landxml:DocFileRef name="img1"/></TPSImage>
    <TPSImage><landxml:DocFileRef name="IMG3"/></TPSImage>
    <Scan TimeCreated="2015-03-12"><landxml:DocFileRef name="SCAN1"/></Scan>
    <Scan><landxml:DocFileRef name="nofile"/></Scan>
  </InstrumentSetup>
  <InstrumentSetup uniqueID="S8" id="S8">
    <InstrumentPoint>0 0 0</InstrumentPoint>
    <TPSImage><landxml:DocFileRef name="IMG3"/></TPSImage>
  </InstrumentSetup>
</Survey></HexagonLandXML>)");
  VxManualClock clock;
  clock.SetWall(std::chrono::system_clock::from_time_t(1700000000));
  VxClock* previous = VxSetClock(&clock);
  LogCapture log;
  VxProject project;
  ASSERT_EQ(project.ReadHeXML(folder.job.c_str(), nullptr), 1);
  VxSetClock(previous);
  const std::vector<VxPhoto*> photos = Photos(project);
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_STREQ(photos[0]->GetTpsSetupId().chars(), "S9");
  EXPECT_STREQ(photos[1]->GetTpsSetupId().chars(), "S1");
  EXPECT_STREQ(photos[2]->GetTpsSetupId().chars(), "S8");
  // scan1.pts found for "SCAN1"; the missing point file is logged and skipped.
  EXPECT_TRUE(log.Has("3", "Import " + folder.dir.File("nofile.pts")));
  const std::vector<VxPointCloud*> clouds = Clouds(project);
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_EQ(clouds[0]->GetPhotoIds(), (std::vector<unsigned int>{1, 3}));
  EXPECT_EQ(clouds[0]->GetDescriptor().TimeCreated, 1700000000);
  // No station for S9: the normals stay as read (none), scales 0.
  EXPECT_EQ((*clouds[0])[0].nx, 0.0f);
  EXPECT_EQ(clouds[0]->GetDescriptor().ScaleX, 0.0);
}

TEST_F(ImportTest, RelativeJobPath) {
  JobFolder folder;
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder.dir.path);
  VxProject project;
  const int r = project.ReadHeXML("job.xml", nullptr);
  std::filesystem::current_path(cwd);
  ASSERT_EQ(r, 1);
  const std::vector<VxPhoto*> photos = Photos(project);
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_STREQ(photos[0]->GetName().chars(), "Images/IMG1.jpg");
  EXPECT_STREQ(photos[1]->GetName().chars(), "IMG2.jpg");
  const std::vector<VxPointCloud*> clouds = Clouds(project);
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_EQ(clouds[0]->Count(), 3u);
}

TEST_F(ImportTest, ReadReportsJobsThatCannotBeLoaded) {
  JobFolder folder;
  const std::string bare =
      folder.dir.Write("bare.xml", "<HexagonLandXML><InstrumentDetails model=\"MS50\"/></HexagonLandXML>");
  struct Case {
    std::string path;
    int read;
  } cases[] = {
      {folder.dir.File("missing.xml"), 0},
      {folder.dir.Write("broken.xml", "<HexagonLandXML><CgPoint oID=\"1\">1 2 3</HexagonLandXML>"), 0},
      {folder.dir.Write("other.xml", "not xml at all"), 0},
      {bare, 1},  // loaded, nothing in it: still a success
      {folder.job, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    VxProject read;
    EXPECT_EQ(read.Read(c.path.c_str(), nullptr), c.read);
    VxProject opened{String(c.path.c_str())};
    EXPECT_EQ(opened.GetLastReadResult(), c.read);
    // The job's name as a project file, whatever the job held.
    EXPECT_EQ(std::string(opened.GetProjectFilename().chars()), c.path.substr(0, c.path.size() - 3) + "pro");
    EXPECT_EQ(opened.FirstPhoto() != nullptr, c.path == folder.job);
    EXPECT_TRUE(opened.IsLeivaZoriDBX());
    VxProject merged;
    EXPECT_EQ(merged.InsertProject(c.path.c_str()), 0);
    EXPECT_EQ(merged.FirstPhoto() != nullptr, c.path == folder.job);
    EXPECT_TRUE(merged.IsLeivaZoriDBX());
  }
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ImportTest, SavingAnOpenedJobLeavesTheJobAlone) {
  JobFolder folder;
  const std::string jobBytes = Bytes(folder.job);
  LogCapture log;
  VxProject opened{String(folder.job.c_str())};
  ASSERT_EQ(opened.GetLastReadResult(), 1);
  const std::string saved = folder.dir.File("job.pro");
  ASSERT_EQ(std::string(opened.GetProjectFilename().chars()), saved);
  ASSERT_NE(opened.Write(), 0);
  EXPECT_EQ(Bytes(folder.job), jobBytes);
  EXPECT_FALSE(std::filesystem::exists(folder.dir.File("job.bak")));
  // The saved project reads back as a project, with the job's photos.
  VxProject back{String(saved.c_str())};
  EXPECT_EQ(back.GetLastReadResult(), 1);
  EXPECT_EQ(Photos(back).size(), Photos(opened).size());
  EXPECT_FALSE(Photos(back).empty());
  // Any target that is not a project file is refused, the job included.
  for (const std::string& target : {folder.job, folder.dir.File("job.coo"), folder.dir.File("job")}) {
    SCOPED_TRACE(target);
    const bool existed = std::filesystem::exists(target);
    const std::string before = Bytes(target);
    EXPECT_EQ(opened.Write(target.c_str(), true), 0);
    EXPECT_TRUE(log.Has("1", "is not a project file"));
    EXPECT_EQ(std::filesystem::exists(target), existed);
    EXPECT_EQ(Bytes(target), before);
  }
  EXPECT_EQ(Bytes(folder.job), jobBytes);
}

TEST_F(ImportTest, InsertingTwoJobs) {
  // Without new ids both jobs start at photo 1; with them the second job's
  // photos and cloud move past the first's.
  JobFolder folder;
  for (bool newIds : {false, true}) {
    SCOPED_TRACE(newIds);
    Settings("", newIds);
    VxProject project;
    project.InsertProject(folder.job.c_str());
    project.InsertProject(folder.job.c_str());
    std::vector<unsigned> ids;
    for (VxPhoto* p : Photos(project)) ids.push_back(p->GetId());
    std::vector<unsigned> cloudIds;
    for (VxPointCloud* c : Clouds(project)) cloudIds.push_back(c->GetId());
    if (newIds) {
      EXPECT_EQ(ids, (std::vector<unsigned>{101, 102, 103, 201, 202, 203}));
      EXPECT_EQ(cloudIds, (std::vector<unsigned>{1000, 2000}));
      EXPECT_EQ(Clouds(project)[1]->GetPhotoIds(), (std::vector<unsigned>{201, 202}));
    } else {
      EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 3, 1, 2, 3}));
      EXPECT_EQ(cloudIds, (std::vector<unsigned>{1, 1}));
    }
    // m_LeicaZoriDBX adds up over merges.
    EXPECT_TRUE(project.IsLeivaZoriDBX());
    unsigned coo = 0;
    for (VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) ++coo;
    EXPECT_EQ(coo, 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, ImportVia, testing::Values(Via::ReadHeXML, Via::Read, Via::Insert),
                         [](const testing::TestParamInfo<Via>& info) { return std::string(ViaName(info.param)); });

}  // namespace
