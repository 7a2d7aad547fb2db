// Project files: reading a project file with its side files, the 5.0
// layout, the special commands, syntax errors and broken files; writing the
// file set and reading it back; merging a second project.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <limits>
#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectFileTestSupport.h"
#include "core/base/TextConversion.h"
#include "core/base/VxRand.h"

using namespace projfiletest;

namespace {

// A current-layout project file: every top-level element that has no
// element class of its own (photos are added in code).
const char* const kCurrentLayout =
    "VERSION        6\n"
    "UNIT           1\n"
    "UNITACCURACY   2\n"
    "PROJECTSETTINGS {\n"
    "    MEAS_ROUNDING 1\n"
    "    CADVXSP_PATH \"/data/rect\"\n"
    "}\n"
    "LOKALSYSTEM {\n"
    "    1 1 2\n"
    "    4 3 \n"
    "    1 100.5 200.25 50\n"
    "    1 2 12.5\n"
    "    0 0 0\n"
    "    0 0 0\n"
    "}\n"
    "AOB {\n"
    "    1 123 1 2 12.5 0.002\n"
    "}\n"
    "RESEAUPATH     \"/data/Reseau\"\n"
    "PHOTO {\n"
    "    PHOTOID     {    7 \"/img/P7.jpg\"}\n"
    "    DIGITAL        1\n"
    "    STATE          0\n"
    "    DIGIREGION  { 0 0 5999 3999 }\n"
    "    CAMDATA     { ID 4 NAME \"Test 24\" MD 0 C 24 A1 1e-4 A2 -2e-7 R0 10 }\n"
    "    PRERESTRAFO { 1 -11.998 0.004 -7.998 0 }\n"
    "}\n"
    "PHOTO {\n"
    "    PHOTOID     {    3 \"/img/P3.jpg\"}\n"
    "    DIGITAL        1\n"
    "    DIGIREGION  { 0 0 5999 3999 }\n"
    "    CAMDATA     { ID 4 NAME \"Test 24\" MD 0 C 24 }\n"
    "    PRERESTRAFO { 1 -11.998 0.004 -7.998 0 }\n"
    "}\n"
    "MEASUREMENTS {\n"
    "    3 2 1.5 -2.5 0.001 0.002\n"
    "    3 1 0.5 0.25 0 0\n"
    "    7 1 4 5 0 0\n"
    "    99 1 9 9 0 0\n"
    "}\n"
    "CMD_REDO_RESEAU 0\n";

// Each line holds point number, control flags, X, Y and Z. The flags are digits, not a plain
// number: 123 is read as the value 7.
const char* const kCoo = "1 123 10.5 20.25 30\n2 0 11 21 31\n7 12 1 2 3\n";
// The fields after the name are Dx, Dy, Dz, flag, colour, NImo and the three Redu values. Point 2
// has no line here and keeps an empty name; point 8 has no coo line and must not create a point,
// so the list stays at three.
const char* const kCoo2 =
    "1 \"corner\" 0.001 0.002 0.003 1 255 2 0.1 0.2 0.3\n"
    "7 \"top\" 0 0 0 0 65280 0 0 0 0\n"
    "8 \"not in coo\" 0 0 0 0 0 0 0 0 0\n";

// gtest builds a new fixture object for each test, so the folder and the captured log are never
// shared between tests. A test that reads several projects clears the log itself when an earlier
// message would disturb a later check.
class ProjectFile : public ::testing::Test {
 protected:
  // Returns the full path, so that the call can stand inside Read(...). The temporary string lives
  // until the end of that whole statement, which keeps its c_str() valid during the read.
  std::string Pro(const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    Spit(path, text);
    return path;
  }
  // Returns the entry held by the photo list, not the local photo. Changes through the pointer
  // therefore reach the project, also when they are made before a Read that needs the photo to be
  // there.
  static VxPhoto* AddPhoto(VxProject& p, unsigned int id) {
    VxPhoto photo = MakeDigitalPhoto(id, ("/img/P" + std::to_string(id) + ".jpg").c_str());
    return p.GetPhotoList()->Add(photo);
  }

  TempFolder dir;
  CaptureLog log;
};

TEST_F(ProjectFile, CurrentLayoutWithSideFiles) {
  const std::string path = Pro("job.pro", kCurrentLayout);
  Spit(dir.file("job.coo"), kCoo);
  Spit(dir.file("job.coo2"), kCoo2);
  {
    // The clouds are written by a container of their own, outside the project under test. The
    // project has to find job.vxptc by itself from the name job.pro.
    VxPointCloudContainer clouds;
    VxPointCloud* c = clouds.AddCloud(2, "scan");
    c->AddPoint(VxScanPoint3d(1, 2, 3, 0x00FF0000u));
    c->AddPoint(VxScanPoint3d(4, 5, 6, 0x000000FFu));
    ASSERT_EQ(clouds.Write(dir.file("job.vxptc").c_str()), 1);
  }

  VxProject project;
  ASSERT_EQ(project.Read(path.c_str()), 1) << log.all;
  // An empty log also shows that the coo2 line of point 8 and the measurement of the missing photo
  // 99 are passed over without a message.
  EXPECT_EQ(log.all, "");

  EXPECT_EQ(project.GetProjectFilename(), String(path.c_str()));
  // Both unit elements use the same numbering: 1 is millimetre and 2 centimetre here, and other
  // tests use 5 for foot and 6 for inch.
  EXPECT_EQ(project.GetUnit(), VxUnitMillimeter);
  EXPECT_EQ(project.GetAccuracyUnit(), VxUnitCentimeter);
  EXPECT_EQ(project.GetProjectSettings().m_nMeasRounding, 1);
  EXPECT_EQ(project.GetProjectSettings().m_CadVxspPath, String("/data/rect"));
  EXPECT_DOUBLE_EQ(project.GetLokalSystem().m_dOriginX, 100.5);
  // A block in the file takes the place of the default rows: one row in the file gives a count of
  // one. Without a block the list has kDefaultRows.
  ASSERT_EQ(project.GetAobList()->Count(), 1);
  EXPECT_TRUE(project.GetAobList()->First()->IsActive());
  EXPECT_DOUBLE_EQ(project.GetAobList()->First()->Value, 12.5);
  ASSERT_EQ(project.GetReseauPathList()->Count(), 1);
  EXPECT_EQ(project.GetReseauPathList()->First()->GetName(), String("/data/Reseau"));
  // The log name is derived from the project name, with the ending replaced by mlg; no such file
  // exists in the folder.
  EXPECT_EQ(project.GetMeasureLog()->GetFilename(), String(dir.file("job.mlg").c_str()));

  // Object points: coo, completed by the coo2 lines of the same number.
  ASSERT_EQ(project.GetCooList()->Count(), 3);
  const VxPoint* p1 = project.GetCooList()->Find(1u);
  ASSERT_NE(p1, nullptr);
  // The digits 1, 2 and 3 of the coo line's 123 together give 7.
  EXPECT_EQ(p1->GetControlFlags(), 7);
  EXPECT_DOUBLE_EQ(p1->Y, 20.25);
  EXPECT_EQ(p1->GetName(), String("corner"));
  EXPECT_DOUBLE_EQ(p1->Dz, 0.003);
  EXPECT_EQ(p1->GetFlag(), 1);
  EXPECT_EQ(p1->Color, 255);
  EXPECT_EQ(p1->NImo, 2);
  EXPECT_DOUBLE_EQ(p1->Redu3, 0.3);
  EXPECT_EQ(project.GetCooList()->Find(7u)->Color, 65280);
  EXPECT_EQ(project.GetCooList()->Find(2u)->GetName(), String(""));

  // Measurements: kept in the project list, copied into their photos and
  // sorted there; the one of a missing photo stays out.
  EXPECT_EQ(project.GetImoList()->Count(), 4);
  const VxPhoto* photo3 = project.FindPhoto(3);
  ASSERT_EQ(photo3->CountImo(), 2);
  // The file lists point 2 of photo 3 before point 1, so point 1 in front proves the sorting. The
  // last one is then point 2 with its Dy of 0.002.
  EXPECT_EQ(photo3->FirstImo()->GetId(), 1u);
  EXPECT_DOUBLE_EQ(photo3->LastImo()->Dy, 0.002);
  EXPECT_EQ(project.FindPhoto(7)->CountImo(), 1);

  ASSERT_EQ(project.GetPhotoList()->Count(), 2);
  // Photos, unlike the measurements inside them, keep the order of the file: 7 comes before 3.
  EXPECT_EQ(project.FirstPhoto()->GetId(), 7u);
  EXPECT_EQ(project.FirstPhoto()->GetCamera().GetName(), String("Test 24"));
  EXPECT_DOUBLE_EQ(project.FirstPhoto()->GetCamera().a2, -2e-7);
  // The image-coordinate region of every digital photo.
  EXPECT_NEAR(photo3->GetBikoRegion().Right(), kPixel * 5999 / 2, 1e-12);

  ASSERT_EQ(project.GetPointCloudContainer().GetList().Count(), 1);
  EXPECT_EQ(project.GetPointCloudContainer().First()->Count(), 2u);
}

TEST_F(ProjectFile, MissingUnitsGiveMetreAndMillimetre) {
  VxProject project;
  // Foot is neither of the expected defaults, so the metre below must have been set by the read
  // and cannot be left over.
  project.SetUnit(VxUnitFoot);
  ASSERT_EQ(project.Read(Pro("bare.pro", "VERSION 6\n").c_str()), 1);
  EXPECT_EQ(project.GetUnit(), VxUnitMeter);
  EXPECT_EQ(project.GetAccuracyUnit(), VxUnitMillimeter);
}

// An error costs only the element it stands in. Read still returns 1, and the elements after the
// bad one are applied, so callers learn of the error from the log and not from the result.
TEST_F(ProjectFile, SyntaxErrorIsLoggedAndTheRestApplies) {
  std::string text;
  for (int i = 1; i <= 11; ++i) text += "; comment " + std::to_string(i) + "\n";
  text += "UNIT \"metre\"\n";  // line 12: a text where a number belongs
  text += "UNITACCURACY 6\n";
  text += "RESEAUPATH \"/after/the/error\"\n";
  VxProject project;
  ASSERT_EQ(project.Read(Pro("broken.pro", text).c_str()), 1);
  // The line number is padded to five characters, hence three blanks before 12 here and four
  // before the 4 in the overflow case of another test.
  EXPECT_TRUE(log.Has("2:Project File Read Error: Line #   12 ParserErrorNotSpecifiedToken")) << log.all;
  EXPECT_EQ(project.GetAccuracyUnit(), VxUnitInch);
  EXPECT_EQ(project.GetReseauPathList()->Count(), 1);
}

// Numbers that are not finite never reach the file: a measurement or point
// without finite coordinates is left out with a log line, any other such
// value is written as 0, so that everything else reads back after a save.
// A number beyond the double range in the file is refused as a bad number.
TEST_F(ProjectFile, NumbersThatAreNotFiniteDoNotCostTheRestOfTheList) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  VxProject project;
  // The list has 96 points so that the damaged ones, 40 to 42, have many good ones behind them. A
  // reader that stopped at a bad number would lose more than fifty points, which the count after
  // reopening would show.
  for (unsigned int id = 1; id <= 96; ++id) {
    VxPoint p(id, 0.5 * id, -0.25 * id, 0);
    p.SetPhotoId(3);
    p.Dx = 0.001;
    project.GetImoList()->Add(p);
  }
  // Three different cases: X of 40 and Y of 42 are coordinates, so these points are dropped; Dx of
  // 41 is not, so that point stays and its Dx becomes 0.
  project.GetImoList()->Find(40u)->X = inf;
  project.GetImoList()->Find(41u)->Dx = nan;
  // Some C libraries print a negative NaN as "-nan", so the sign must not let the value slip past
  // the check.
  project.GetImoList()->Find(42u)->Y = -nan;
  for (unsigned int id : {7u, 8u, 9u}) project.GetCooList()->Add(VxPoint(id, id, 2 * id, 3 * id));
  // The same rule for object points: 8 loses a coordinate and is dropped, 9 loses only Dz and is
  // kept with 0.
  project.GetCooList()->Find(8u)->Z = -inf;
  project.GetCooList()->Find(9u)->Dz = inf;
  project.GetProjectSettings().m_dMeasRoundX = nan;
  const std::string path = dir.file("nonfinite.pro");
  // Leaving out points does not count as a failed save: the result is still 1, and the log is the
  // only place that names them.
  ASSERT_EQ(project.Write(path.c_str(), false), 1);
  EXPECT_TRUE(log.Has("Point 40 (photo 3) not saved")) << log.all;
  EXPECT_TRUE(log.Has("Point 42 (photo 3) not saved")) << log.all;
  // An object point belongs to no photo, so the message shows photo 0.
  EXPECT_TRUE(log.Has("Point 8 (photo 0) not saved")) << log.all;
  EXPECT_TRUE(log.Has("was written as 0")) << log.all;
  // The measurements are stored in the project file and the object points in the two side files,
  // so all three texts are searched together.
  const std::string text = Slurp(path) + Slurp(dir.file("nonfinite.coo")) + Slurp(dir.file("nonfinite.coo2"));
  EXPECT_EQ(text.find("inf"), std::string::npos);
  EXPECT_EQ(text.find("nan"), std::string::npos);

  // The messages of the save are dropped first, so that the check below sees only what the read
  // reports.
  log.all.clear();
  VxProject reopened;
  ASSERT_EQ(reopened.Read(path.c_str()), 1);
  EXPECT_FALSE(log.Has("Read Error")) << log.all;
  // 96 points less the dropped 40 and 42.
  EXPECT_EQ(reopened.GetImoList()->Count(), 94);
  EXPECT_EQ(reopened.GetImoList()->Find(41u)->Dx, 0);
  // 0.5 * 96 = 48: the last point of the list came through with its value.
  EXPECT_EQ(reopened.GetImoList()->Find(96u)->X, 48);
  // Of the points 7, 8 and 9 only 8 is missing.
  EXPECT_EQ(reopened.GetCooList()->Count(), 2);
  EXPECT_EQ(reopened.GetCooList()->Find(9u)->Dz, 0);
  EXPECT_EQ(reopened.GetProjectSettings().m_dMeasRoundX, 0);

  // Read from a file: the measurement with 1e999 is a bad number.
  log.all.clear();
  VxProject overflow;
  ASSERT_EQ(overflow.Read(Pro("overflow.pro",
                              "VERSION 6\nMEASUREMENTS {\n 3 1 1 2 0 0\n 3 2 1e999 2 0 0\n}\n"
                              "RESEAUPATH \"/after\"\n")
                              .c_str()),
            1);
  EXPECT_TRUE(log.Has("Line #    4 ParserErrorInvalidNumber")) << log.all;
  EXPECT_EQ(overflow.GetImoList()->Count(), 1);
  EXPECT_EQ(overflow.GetReseauPathList()->Count(), 1);
}

// A file that ends in the middle of an AOB row, before the closing brace, is still read with
// result 1. The elements completed before the break stay applied, and the log carries the error.
TEST_F(ProjectFile, TruncatedFileKeepsWhatCameBefore) {
  VxProject project;
  const std::string text = "VERSION 6\nUNIT 5\nRESEAUPATH \"/a\"\nAOB {\n    1 123 1 2 12.5";
  ASSERT_EQ(project.Read(Pro("cut.pro", text).c_str()), 1);
  EXPECT_TRUE(log.Has("Project File Read Error: Line #")) << log.all;
  EXPECT_EQ(project.GetUnit(), VxUnitFoot);
  EXPECT_EQ(project.GetReseauPathList()->Count(), 1);
}

// Read returns 0 for files in which it finds no project, and must then leave the project exactly
// as it was: unit, point list and file name. Callers can go on using the object after a failed
// read.
TEST_F(ProjectFile, MissingEmptyOrForeignFileReadsNothing) {
  Spit(dir.file("empty.pro"), "");
  // This file exists and has text, but the text is a point list without a project element. It
  // differs from the empty file in that the parser really has something to refuse.
  Spit(dir.file("points.coo"), "1 0 1 2 3\n");
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", dir.file("none.pro")}, {"empty", dir.file("empty.pro")}, {"other kind", dir.file("points.coo")}};
  for (const Case& c : cases) {
    VxProject project;
    // Foot differs from the metre that a read without a UNIT element would set, so a reset by the
    // failed read would be seen.
    project.SetUnit(VxUnitFoot);
    EXPECT_EQ(project.Read(c.path.c_str()), 0) << c.what;
    EXPECT_EQ(project.GetUnit(), VxUnitFoot) << c.what;
    EXPECT_TRUE(project.GetCooList()->IsEmpty()) << c.what;
    // The name that a project carries before a file was read; a failed read must not replace it
    // with the path tried.
    EXPECT_EQ(project.GetProjectFilename(), String("Vexametric.pro")) << c.what;
  }
  VxProject project;
  // A null name is a failed read with result 0. The offsets passed to ReadVexaPro may be null as
  // well.
  EXPECT_EQ(project.Read(nullptr), 0);
  EXPECT_EQ(project.ReadVexaPro(dir.file("none.pro").c_str(), nullptr), 0);
  EXPECT_EQ(project.ReadVexaPro(dir.file("empty.pro").c_str(), nullptr), 0);

  // The file-name constructor keeps the result for its caller.
  VxProject missing(String(dir.file("none.pro").c_str()));
  EXPECT_EQ(missing.GetLastReadResult(), 0);
  // Unlike a failed Read, the constructor keeps the name it was given, even though nothing was
  // read. A constructor cannot return a result, so GetLastReadResult is the way to tell the two
  // cases apart.
  EXPECT_EQ(missing.GetProjectFilename(), String(dir.file("none.pro").c_str()));
  VxProject found(String(Pro("ok.pro", "VERSION 6\nUNIT 2\n").c_str()));
  EXPECT_EQ(found.GetLastReadResult(), 1);
  EXPECT_EQ(found.GetUnit(), VxUnitCentimeter);
}

}  // namespace

namespace {

// The tests that compare complete saves go through these four names, and
// FailedSaveKeepsThePreviousFileSet uses 4 as a fixed count. A new side file has to be added in
// both places.
const char* const kFileSet[] = {"job.pro", "job.coo", "job.coo2", "job.vxptc"};

// A project with every element that the project file and its side files
// hold (apart from the photo-like elements, which the photo tests add).
void FillProject(VxProject& p) {
  // Many values below, such as 1/3, 1000/7 or 1/7, have no finite decimal form, so digits lost on
  // the way to the file become visible. Others are negative, very small or very large, to exercise
  // signs and exponents.
  p.SetUnit(VxUnitCentimeter);
  p.SetAccuracyUnit(VxUnitMillimeter);
  VxProjectSettings& s = p.GetProjectSettings();
  s.m_nMeasRounding = 1;
  s.m_dMeasRoundX = 0.125;
  // The blank in the path checks that the text is written in quotes and read back as one value.
  s.m_CadVxspPath = "/data/rectified images";
  s.m_dBundleBikoPrec = 1.0 / 3.0;
  VxLokalSystem& ls = p.GetLokalSystem();
  ls.m_nOriginId = 1;
  ls.m_dOriginX = 1000.0 / 7.0;
  ls.m_dOriginY = -2.5e-7;
  ls.m_dOriginZ = 12345.678;
  VxBundleAOBList& aob = *p.GetAobList();
  // The list of a new project already has its default rows, so First() and Next() can be used here
  // without adding any.
  aob.First()->SetActive(true);
  aob.First()->Point1 = 1;
  aob.First()->Point2 = 2;
  aob.First()->Value = 12.3456789;
  aob.First()->Sigma = 0.002;
  aob.First()->Next()->Kind = 3;
  aob.First()->Next()->Value = -0.75;
  p.GetReseauPathList()->AddStr("/data/Reseau");
  // The backslash must come back as it is and must not be taken as the start of an escape
  // sequence.
  p.GetReseauPathList()->AddStr("C:\\Old Reseaus");
  for (unsigned int i = 1; i <= 3; ++i) {
    VxPoint m(i, 0.1 * i - 1.0 / 3.0, -0.2 * i);
    // i % 2 + 1 puts the points 1, 2 and 3 into the photos 2, 1 and 2. The round-trip test relies
    // on this: photo 2 ends up with two measurements, photo 1 with one and the others with none.
    m.SetPhotoId(i % 2 + 1);
    m.Dx = 1e-4 * i;
    p.GetImoList()->Add(m);
  }
  VxPlane plane;
  plane.SetId(4);
  plane.SetName("wall");
  p.GetSipList()->Add(plane);
  p.GetBundleIdTable().Add(1);
  p.GetBundleIdTable().Add(2);
  VxSpheron station;
  station.SetId(5);
  station.SetName("Station 5");
  station.SetFilePhoto1("sph/a.tif");
  station.SetFilePhoto2("sph/b.tif");
  // Matrix indices start at 1, so [1][4] is the last column of the first row. The photo grid and
  // the id tables below count from 0.
  station.GetAOR()[1][4] = 17.25;
  p.GetSpheronList()->Add(station);
  p.GetAutoOrientRelorPair().Add(VxIdPair(1, 2));
  p.GetAutoOrientRelorPair().Add(VxIdPair(2, 3));
  p.GetAutoOrientPhotoGrid().CreateGrid(2, 2);
  p.GetAutoOrientPhotoGrid().Set(0, 0, 1);
  p.GetAutoOrientPhotoGrid().Set(1, 1, 2);
  VxMesh mesh;
  mesh.SetId(1);
  mesh.SetName("mesh/part.ply");
  mesh.SetActive();
  p.GetMeshContainer().GetList().Add(mesh);

  // An analogue photo with réseau transformations and three digital ones,
  // with cameras of all four models, all oriented, one with a
  // rectification; a panorama of two of them.
  for (unsigned int i = 1; i <= 4; ++i) {
    VxPhoto photo = MakeDigitalPhoto(i, ("img/P" + std::to_string(i) + ".jpg").c_str());
    VxCamera cam = photo.GetCamera();
    cam.SetId(10 + i);
    // The four photos get the modes 0, 1, 2 and 3, so each one is written and read once.
    cam.mode = static_cast<int>(i - 1);
    if (i == 2) cam.SetTs15(35.0 / 3.0, 0.01, -0.02);
    if (i == 3) {
      cam.a3 = 1e-9;
      cam.b1 = 1e-4;
      cam.c1 = 3e-6;
    }
    // cam is a copy, so nothing set above reaches the photo before this call.
    photo.SetCamera(cam);
    photo.SetComment(("photo " + std::to_string(i)).c_str());
    photo.SetRotAOR(0.1 * i, -0.2, 1.0 / 3.0);
    photo.SetPosAOR(10.0 * i, 20.0, 1.0 / 7.0);
    photo.SetHasAOR(true);
    if (i == 1) {
      photo.SetPhototype(Analog);
      photo.SetReseauData(VxReseauDataDesc("Film6x6.res", 0));
      VxTrafo2d main;
      // Close to the identity but with six different entries, so that swapped or missing
      // coefficients would be noticed. The last row must be 0 0 1 for an affine transformation.
      const double a[9] = {1.0001, 0.0002, 0.5, -0.0003, 0.9999, -0.25, 0, 0, 1};
      main.SetFromMatrix(VxMatrix(a, 3, 3), VxTrafo2DAffin);
      photo.SetReseauMainTrafo(main);
    }
    VxPhoto* stored = p.GetPhotoList()->Add(photo);
    if (i == 2) {
      // The rectification goes to the photo held by the list. The local photo has already been
      // added, and changing it now would have no effect on the project.
      VxVxspTrafo rect;
      rect.SetId(1);
      rect.SetName("Fassade");
      rect.SetActive(true);
      stored->AddVxspTrafo(rect, true);
    }
  }
  VxZarerUruzPano pano(20, String("pano/p.jpg"));
  pano.SetTileWidth(6000);
  pano.SetTileHeight(4000);
  pano.SetFrame(2);
  // Two columns and one row: the first index selects photo 3 or 4, and the second is 0 for both.
  VxIdTable2D tiles(2, 1);
  tiles.Set(0, 0, 3);
  tiles.Set(1, 0, 4);
  pano.SetPhotoIdTable(tiles);
  p.GetPanoramaList()->Add(pano);
  VxOrthoPhoto ortho(30);
  ortho.SetName("ortho/wall.tif");
  ortho.SetDigiRegion(VxRegion(0, 0, 1999, 999));
  // Copies of an orthophoto start without plane infos and object region:
  // they go to the one in the list.
  VxOrthoPhoto* stored = p.GetOrthoPhotoList()->Add(ortho);
  stored->SetObjectRegion(VxRegion(100, 200, 120, 210));
  for (unsigned int k = 1; k <= 2; ++k) {
    VxVxspPlaneInfo info;
    info.GetPhoto().SetId(k);
    info.GetPhoto().SetName("img/P1.jpg");
    info.GetVxspTrafo().SetId(1);
    info.GetVxspTrafo().SetName("Fassade");
    VxMatrix t(4, 4);
    t.SetIdent();
    // The scale is 0.01 for the first plane and 0.005 for the second, so the two entries cannot be
    // confused. The third diagonal element keeps its 1 from SetIdent.
    t[1][1] = t[2][2] = 0.01 / k;
    t[1][4] = 100.0 / 3.0;
    info.GetTransformation() = t;
    info.GetRange().AddPoint(VxPoint(1, 0, 0));
    info.GetRange().AddPoint(VxPoint(2, 1999, 0));
    info.GetRange().AddPoint(VxPoint(3, 1999, 999));
    stored->VxspPlaneList()->Add(info);
  }

  // The coordinates run from 1e-9 up to about 1.4e11, with a point of all zeros at the end, so
  // that both the format and its handling of zero are covered.
  const double coords[][3] = {{1000.0 / 3.0, 2000.5, -3.25}, {1e-9, 7.0, 1e12 / 7.0}, {0, 0, 0}};
  for (unsigned int i = 0; i < 3; ++i) {
    VxPoint o(10 + i, coords[i][0], coords[i][1], coords[i][2], static_cast<short>(i == 0 ? 7 : 0));
    // One name has a blank and the other two are empty; an empty name must still take its place in
    // the line, or the fields after it would shift.
    o.SetName(i == 1 ? "ridge top" : "");
    o.Dx = 0.001 * (i + 1);
    o.Dy = 1.0 / 3.0;
    // Flag, colour, NImo and the Redu value differ from point to point, so a line matched to the
    // wrong point fails the comparison.
    o.SetFlag(i == 2 ? 1 : 0);
    o.Color = 0x00FF8040 + static_cast<int>(i);
    o.NImo = static_cast<short>(i + 2);
    o.Redu1 = -0.5 * i;
    p.GetCooList()->Add(o);
  }
  // Cloud 2 is added before cloud 1, so the order of adding differs from the order of the numbers.
  VxPointCloud* c1 = p.GetPointCloudContainer().AddCloud(2, "scan one");
  c1->AddPoint(VxScanPoint3d(1.0 / 3.0, 2, 3, 0x80FF0000u));
  c1->AddPoint(VxScanPoint3d(4, 5, 6, 0x000000FFu));
  c1->SetFlag(2);
  VxPointCloud* c2 = p.GetPointCloudContainer().AddCloud(1, "scan two");
  c2->AddPoint(VxScanPoint3d(-1, -2, -3, 0));
}

// Relative comparison: for 1000/7, about 142.86, a difference of up to 1.4e-13 is accepted, a few
// steps of a double. The comparison has to be "less or equal", because two zeros give a difference
// and a bound of 0.
void ExpectNear16(double a, double b, const char* what) {
  EXPECT_LE(std::fabs(a - b), 1e-15 * std::max(std::fabs(a), std::fabs(b))) << what << ": " << a << " " << b;
}

// The path is project, files, second project, files again. The checks on the second project name
// the element that went wrong; the byte comparison at the end also covers elements that have no
// check of their own.
TEST_F(ProjectFile, WrittenProjectReadsBackAndWritesAgainByteIdentical) {
  // Two folders allow the same base name for both saves, so the file sets can be compared name by
  // name.
  fs::create_directories(dir.path / "a");
  fs::create_directories(dir.path / "b");
  VxProject original;
  FillProject(original);
  const std::string first = (dir.path / "a" / "job.pro").string();
  ASSERT_NE(original.Write(first.c_str(), false), 0) << log.all;

  VxProject back;
  ASSERT_EQ(back.Read(first.c_str()), 1) << log.all;
  EXPECT_EQ(log.all, "") << Slurp(first);

  EXPECT_EQ(back.GetUnit(), VxUnitCentimeter);
  EXPECT_EQ(back.GetProjectSettings().m_CadVxspPath, String("/data/rectified images"));
  ExpectNear16(back.GetProjectSettings().m_dBundleBikoPrec, 1.0 / 3.0, "settings");
  ExpectNear16(back.GetLokalSystem().m_dOriginX, 1000.0 / 7.0, "local system");
  EXPECT_EQ(back.GetLokalSystem().m_nOriginId, 1u);
  // The rows read take the place of the default rows in the new project; if they were appended,
  // the count would be twice as high.
  ASSERT_EQ(back.GetAobList()->Count(), VxBundleAOBList::kDefaultRows);
  EXPECT_TRUE(back.GetAobList()->First()->IsActive());
  // These values are compared with a relative bound of 1e-8, far looser than ExpectNear16, so
  // 12.3456789 may differ by about 1.2e-7.
  EXPECT_NEAR(back.GetAobList()->First()->Value, 12.3456789, 1e-8 * 12.3456789);
  EXPECT_EQ(back.GetAobList()->First()->Next()->Kind, 3);
  ASSERT_EQ(back.GetReseauPathList()->Count(), 2);
  EXPECT_EQ(back.GetReseauPathList()->Last()->GetName(), String("C:\\Old Reseaus"));
  ASSERT_EQ(back.GetImoList()->Count(), 3);
  ExpectNear16(back.GetImoList()->First()->X, 0.1 - 1.0 / 3.0, "measurement");
  // The first measurement has number 1, and 1 % 2 + 1 puts it into photo 2.
  EXPECT_EQ(back.GetImoList()->First()->GetPhotoId(), 2u);
  EXPECT_EQ(back.GetSipList()->Count(), 1);
  EXPECT_EQ(back.GetBundleIdTable().Size(), 2);
  ASSERT_EQ(back.GetSpheronList()->Count(), 1);
  EXPECT_EQ(back.GetSpheronList()->First()->GetFilePhoto2(), String("sph/b.tif"));
  EXPECT_EQ(back.GetAutoOrientRelorPair().Size(), 2);
  EXPECT_EQ(back.GetAutoOrientPhotoGrid().Get(1, 1), 2u);
  ASSERT_EQ(back.GetMeshContainer().Count(), 1);
  EXPECT_TRUE(back.GetMeshContainer().First()->IsActive());

  ASSERT_EQ(back.GetPhotoList()->Count(), 4);
  for (const VxPhoto* b = back.FirstPhoto(); b; b = b->Next()) {
    // The original is looked up by number, so this loop does not depend on the order of the photos
    // in either list.
    const VxPhoto* o = original.FindPhoto(b->GetId());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(b->GetPhototype(), o->GetPhototype());
    EXPECT_EQ(b->GetCamera().mode, o->GetCamera().mode);
    // Camera values are written with 8 significant digits.
    EXPECT_NEAR(b->GetCamera().c, o->GetCamera().c, 5e-8 * std::fabs(o->GetCamera().c));
    EXPECT_EQ(b->GetReseauData().GetName(), o->GetReseauData().GetName());
    EXPECT_EQ(b->GetReseauMainTrafo().GetType(), o->GetReseauMainTrafo().GetType());
    // The six coefficients are counted from 0, while the rows and columns of the rotation below
    // start at 1.
    for (int k = 0; k < 6; ++k)
      ExpectNear16(b->GetReseauPreTrafo().GetCoefficient(k), o->GetReseauPreTrafo().GetCoefficient(k), "pre");
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) EXPECT_NEAR(b->GetRotAOR()[r][c], o->GetRotAOR()[r][c], 1e-15);
    ExpectNear16(b->GetPosAOR()[3], o->GetPosAOR()[3], "position");
    EXPECT_EQ(b->GetVxspList()->Count(), o->GetVxspList()->Count());
    // Compared with fixed numbers and not with the original: FillProject puts the measurements
    // into the project list only, and it is the read that copies them into their photos.
    EXPECT_EQ(b->CountImo(), static_cast<int>(b->GetId() <= 2 ? (b->GetId() == 2 ? 2 : 1) : 0));
  }
  ASSERT_EQ(back.GetOrthoPhotoList()->Count(), 1);
  const VxOrthoPhoto* ortho = back.FindOrthoPhoto(30);
  ASSERT_EQ(ortho->VxspPlaneList()->Count(), 2);
  ExpectNear16(ortho->VxspPlaneList()->Last()->GetTransformation()[1][4], 100.0 / 3.0, "plane info");
  EXPECT_EQ(ortho->GetObjectRegion(), VxRegion(100, 200, 120, 210));
  ASSERT_EQ(back.GetPanoramaList()->Count(), 1);
  EXPECT_EQ(back.FindZoriPano(20)->GetPhotoIdTable().Get(1, 0), 4u);
  EXPECT_EQ(back.FindZoriPano(20)->GetFrame(), 2);

  ASSERT_EQ(back.GetCooList()->Count(), 3);
  const VxPoint* o = original.GetCooList()->First();
  // Both lists are walked in step, so the order of the points is checked too. The count asserted
  // before keeps o from running out, as FillProject also adds three points.
  for (const VxPoint* b = back.GetCooList()->First(); b; b = b->Next(), o = o->Next()) {
    EXPECT_EQ(b->GetId(), o->GetId());
    EXPECT_EQ(b->GetName(), o->GetName());
    ExpectNear16(b->X, o->X, "X");
    ExpectNear16(b->Y, o->Y, "Y");
    ExpectNear16(b->Z, o->Z, "Z");
    ExpectNear16(b->Dy, o->Dy, "Dy");
    EXPECT_EQ(b->GetControlFlags(), o->GetControlFlags());
    EXPECT_EQ(b->GetFlag(), o->GetFlag());
    EXPECT_EQ(b->Color, o->Color);
    EXPECT_EQ(b->NImo, o->NImo);
    EXPECT_EQ(b->Redu1, o->Redu1);
  }
  ASSERT_EQ(back.GetPointCloudContainer().GetList().Count(), 2);
  // Two points in the first cloud and one in the second.
  EXPECT_EQ(back.GetPointCloudContainer().Size(), 3u);

  const std::string second = (dir.path / "b" / "job.pro").string();
  // This project was read from the first file set, so values shortened there, such as the
  // camera's, must give the same text again. Rounding may happen once but must not go on with
  // every save.
  ASSERT_NE(back.Write(second.c_str(), false), 0);
  for (const char* name : kFileSet) {
    const std::string a = Slurp((dir.path / "a" / name).string());
    // Two empty files would also compare equal and prove nothing.
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_EQ(Slurp((dir.path / "b" / name).string()), a) << name;
  }
}

TEST_F(ProjectFile, LargeMeasurementBlockStreamsOutAsOneIndentedBlock) {
  // Far more text than the writer buffers at a time: one indented line per
  // measurement, the block closed right after the last one, and every
  // value back on reading.
  VxProject project;
  AddPhoto(project, 3);
  const unsigned int count = 20000;
  for (unsigned int id = 1; id <= count; ++id) {
    // id + 0.25 is exact in binary and can be compared with EXPECT_EQ after reading; -1.0 / id
    // mostly is not and needs the relative bound.
    VxPoint* p = project.GetImoList()->Add(new VxPoint(id, id + 0.25, -1.0 / id));
    p->SetPhotoId(3);
    p->Dx = 0.5;
  }
  const std::string path = dir.file("big.pro");
  ASSERT_NE(project.Write(path.c_str(), false), 0) << log.all;
  const std::string text = Slurp(path);
  const std::string head = "\nMEASUREMENTS    {\n";
  const std::size_t start = text.find(head);
  ASSERT_NE(start, std::string::npos);
  // The closing brace stands at the start of a line. Measurement lines are indented, so the first
  // match after the head is the end of this block.
  const std::size_t end = text.find("\n}\n", start);
  ASSERT_NE(end, std::string::npos);
  // The body starts behind the head and includes the line break of the last measurement; end + 1
  // is the position just after it. With that, the number of line breaks equals the number of
  // lines.
  const std::string body = text.substr(start + head.size(), end + 1 - start - head.size());
  // At least 25 characters for each of the 20000 measurements; this confirms that the text is
  // really large.
  EXPECT_GT(body.size(), 500000u);
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), static_cast<long>(count));
  std::size_t lineStart = 0;
  for (unsigned int id = 1; id <= count; ++id) {
    const std::size_t lineEnd = body.find('\n', lineStart);
    const std::string line = body.substr(lineStart, lineEnd - lineStart);
    // Every line is checked, because a fault where one buffer ends and the next begins would
    // affect only a few of them. A passed check also means that the line is not empty, which
    // back() below requires.
    ASSERT_EQ(line.compare(0, 5, "     "), 0) << line;
    ASSERT_NE(line.back(), ' ') << line;
    lineStart = lineEnd + 1;
  }

  VxProject back;
  ASSERT_EQ(back.Read(path.c_str()), 1) << log.all;
  ASSERT_EQ(back.GetImoList()->Count(), static_cast<int>(count));
  unsigned int id = 1;
  // id is advanced together with the list, so a lost, doubled or exchanged measurement fails at
  // the first place where it happens.
  for (const VxPoint* p = back.GetImoList()->First(); p; p = p->Next(), ++id) {
    ASSERT_EQ(p->GetId(), id);
    EXPECT_EQ(p->GetPhotoId(), 3u);
    EXPECT_EQ(p->X, id + 0.25);
    ExpectNear16(p->Y, -1.0 / id, "y");
    EXPECT_EQ(p->Dx, 0.5);
  }

  // An empty block has no body line at all.
  project.GetImoList()->Destroy();
  // The save goes over the existing large file. Nothing of the old block may remain: the head must
  // be followed directly by the closing brace.
  ASSERT_NE(project.Write(path.c_str(), false), 0) << log.all;
  EXPECT_NE(Slurp(path).find(head + "}\n"), std::string::npos);
}

// Files written while it lives may not grow beyond the limit (also for
// root, who writes into read-only folders).
struct FileSizeLimit {
  rlimit old{};
  void (*oldHandler)(int);
  // Going over the limit normally sends SIGXFSZ, which ends the process. With the signal ignored,
  // the write call fails with an error instead, which the save has to handle like a full disk.
  // Limit and signal handling belong to the whole process, so the object should live only around
  // the save.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The copy keeps the hard limit and only the soft one is lowered. An ordinary user could not
    // raise a lowered hard limit again, and the destructor would be unable to restore it.
    rlimit limit = old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
};

// A failed save has to leave the four files byte for byte as they were, with no backup and no
// temporary file. This is tried with a missing name, a file size limit and a folder without write
// permission.
TEST_F(ProjectFile, FailedSaveKeepsThePreviousFileSet) {
  VxProject project;
  FillProject(project);
  const std::string path = dir.file("job.pro");
  ASSERT_NE(project.Write(path.c_str(), false), 0);
  std::string before[4];
  for (int i = 0; i < 4; ++i) before[i] = Slurp(dir.file(kFileSet[i]));
  auto expectUnchanged = [&](const char* how) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Slurp(dir.file(kFileSet[i])), before[i]) << how << ": " << kFileSet[i];
    // The saves below ask for a backup; since they fail, it must not appear either.
    EXPECT_FALSE(fs::exists(dir.file("job.bak"))) << how;
    // The iterator also delivers hidden files, so a count of exactly four rules out leftovers.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 4)
        << how << ": no temporary files";
  };

  // The project must differ from what is on the disk, otherwise a save that wrongly went through
  // could not be told from one that changed nothing.
  project.GetCooList()->First()->X = 99;
  // Marks the clouds as changed, so that the cloud file takes part in the failing saves too.
  project.GetPointCloudContainer().SetDirty();
  EXPECT_EQ(project.Write(nullptr, true), 0);
  {
    // 64 bytes are less than the files of a filled project need, so the save cannot complete.
    FileSizeLimit limit(64);
    EXPECT_EQ(project.Write(path.c_str(), true), 0);
  }
  expectUnchanged("disk full");

  fs::permissions(dir.path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Root may write in spite of the missing permission, so this part would not fail for root and is
  // left out.
  if (geteuid() != 0) {
    EXPECT_EQ(project.Write(path.c_str(), true), 0);
    expectUnchanged("read-only folder");
  }
  // The permission has to come back before the test ends, because without it no entry of the
  // folder can be deleted.
  fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(ProjectFile, ProjectFileThatCannotBeReplacedKeepsTheSideFiles) {
  // The side files are replaced before the project file; when the project
  // file cannot be put in place, they get their previous versions back.
  VxProject project;
  FillProject(project);
  const std::string path = dir.file("job.pro");
  ASSERT_NE(project.Write(path.c_str(), false), 0);
  const char* const sideFiles[] = {"job.coo", "job.coo2", "job.vxptc"};
  std::string before[3];
  for (int i = 0; i < 3; ++i) before[i] = Slurp(dir.file(sideFiles[i]));
  fs::remove(path);
  // A directory under the project's name: a file cannot be renamed over it. The file inside also
  // keeps it from being removed as an empty directory.
  fs::create_directory(path);
  Spit(dir.file("job.pro/inside"), "x");

  // With the new value the coo file would change if the previous version were not put back.
  project.GetCooList()->First()->X = 99;
  project.GetPointCloudContainer().SetDirty();
  EXPECT_EQ(project.Write(path.c_str(), false), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Slurp(dir.file(sideFiles[i])), before[i]) << sideFiles[i];
  EXPECT_TRUE(fs::is_directory(path));
  // The three side files and the directory job.pro.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 4) << "no temporary files";
  // The clouds must still count as changed. If the failed save cleared the mark, the next save
  // could pass them over and the change would never reach the disk.
  EXPECT_NE(project.GetPointCloudContainer().GetDirty(), 0) << "the clouds were not saved";
}

TEST_F(ProjectFile, BackupOnlyWhenAsked) {
  VxProject project;
  const std::string path = dir.file("job.pro");
  project.SetUnit(VxUnitFoot);
  ASSERT_NE(project.Write(path.c_str(), true), 0);
  // On the first save there is no previous project file, so asking for a backup is not an error
  // and creates nothing.
  EXPECT_FALSE(fs::exists(dir.file("job.bak"))) << "nothing to keep yet";
  const std::string firstVersion = Slurp(path);

  project.SetUnit(VxUnitInch);
  ASSERT_NE(project.Write(path.c_str(), false), 0);
  EXPECT_FALSE(fs::exists(dir.file("job.bak")));
  const std::string secondVersion = Slurp(path);
  // Makes sure that the change of unit reaches the text; without a difference the backup checks
  // below would say nothing.
  EXPECT_NE(secondVersion, firstVersion);

  project.SetUnit(VxUnitMeter);
  ASSERT_NE(project.Write(path.c_str(), true), 0);
  // The backup is the file as it was just before this save, so it holds the inch version and not
  // the metre version now in job.pro.
  EXPECT_EQ(Slurp(dir.file("job.bak")), secondVersion);
  ASSERT_NE(project.Write(path.c_str(), true), 0);
  // The second save with metre copies the metre file over the backup, so the inch version is gone.
  EXPECT_NE(Slurp(dir.file("job.bak")), secondVersion) << "one copy: the latest previous file";
}

TEST_F(ProjectFile, BackupThatComesUpShortFailsTheSaveBeforeAnythingIsReplaced) {
  VxProject project;
  const std::string path = dir.file("job.pro");
  ASSERT_NE(project.Write(path.c_str(), false), 0);
  // The file on the disk is larger than anything the save writes, so a
  // nearly full disk (a file size limit) cuts only the backup's copy.
  const std::string large = Slurp(path) + std::string(40000, '#') + "\n";
  // The 40000 extra characters put the file well above the limit of 16384 bytes used below, while
  // the new files remain under it.
  Spit(path, large);
  Spit(dir.file("job.bak"), "the backup before");
  const std::string coo = Slurp(dir.file("job.coo"));
  // A changed unit makes the new project text differ from the old one.
  project.SetUnit(VxUnitInch);
  {
    FileSizeLimit limit(16384);
    // The backup is made before the targets are replaced, so its failure can still stop the whole
    // save.
    EXPECT_EQ(project.Write(path.c_str(), true), 0);
  }
  EXPECT_EQ(Slurp(path), large);
  // A short copy must not take the place of an older complete backup.
  EXPECT_EQ(Slurp(dir.file("job.bak")), "the backup before");
  EXPECT_EQ(Slurp(dir.file("job.coo")), coo);
  EXPECT_NE(log.all.find("Backup " + dir.file("job.bak") + " could not be written"), std::string::npos) << log.all;
  // The temporary names of a save begin with a dot, so none may be left here.
  for (const auto& e : fs::directory_iterator(dir.path)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  // With room, the backup holds every byte of the previous file.
  ASSERT_NE(project.Write(path.c_str(), true), 0);
  // The same save without the limit goes through, which shows that the limit was the only reason
  // for the failure.
  EXPECT_EQ(Slurp(dir.file("job.bak")), large);
}

// Lists the names that begin with a dot, which is how a save names its temporary files. They are
// sorted, so that the result can be compared with an exact list.
std::vector<std::string> HiddenFiles(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder.path))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  // _exit ends the child at once, without running exit handlers or writing out buffers inherited
  // from the parent. The parent then waits for it; an ended child that was not waited for would
  // still hold its process number.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(ProjectFile, HiddenFilesOfKilledSavesGoWithTheNextSave) {
  VxProject project;
  FillProject(project);
  // Enough cloud points that a save takes a while: kills land in it.
  VxPointCloud* cloud = project.GetPointCloudContainer().AddCloud(7, "dense");
  for (int i = 0; i < 200000; ++i) cloud->AddPoint(VxScanPoint3d(i * 0.001, i % 977 * 0.01, i % 13, 0x00FF8000u));
  const std::string path = dir.file("job.pro");
  ASSERT_NE(project.Write(path.c_str(), true), 0);

  // Leftovers of every kind from a process that has ended, and one of
  // this process, which may be saving.
  const std::string dead = std::to_string(EndedProcess());
  const std::string self = std::to_string(::getpid());
  // The names follow one pattern: a dot, the target name, the kind (tmp, new or old), the process
  // and a counter. The entry with two dots is the temporary file of a file that was itself
  // temporary.
  const std::vector<std::string> stale = {".job.pro.tmp-" + dead + "-1",
                                          ".job.coo.tmp-" + dead + "-2",
                                          ".job.coo2.tmp-" + dead + "-3",
                                          ".job.vxptc.new-" + dead + "-4",
                                          "..job.vxptc.new-" + dead + "-4.tmp-" + dead + "-5",
                                          ".job.coo.old-" + dead + "-6",
                                          ".job.pro.old-" + dead + "-7",
                                          ".job.vxptc.old-" + dead + "-8",
                                          ".job.bak.tmp-" + dead + "-9"};
  for (const std::string& name : stale) Spit(dir.file(name), "left over");
  // The same pattern with the number of the running test process; the next save must leave this
  // file alone.
  Spit(dir.file(".job.vxptc.new-" + self + "-99"), "a save of this process");
  project.GetPointCloudContainer().SetDirty();
  ASSERT_NE(project.Write(path.c_str(), false), 0);
  // All nine stale files are gone, and the one with the living process number is the only hidden
  // file left.
  EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>{".job.vxptc.new-" + self + "-99"});
  fs::remove(dir.file(".job.vxptc.new-" + self + "-99"));

  // Saves killed at random times, the cloud changed every time.
  size_t mostLeft = 0;
  // A fixed seed repeats the same sequence of delays; where in the save a kill lands still depends
  // on the speed of the machine.
  VxSrand(95);
  for (int kill = 0; kill < 30; ++kill) {
    // The child works on its own copy of the project and shares only the files with the parent.
    // The parent waits at most 20000 * 500 microseconds, that is 10 seconds, for a hidden file,
    // and then 2 to 42 milliseconds more before the kill.
    const pid_t child = ::fork();
    if (child == 0) {
      // The loop has no end: only the kill stops the child, so it never returns into the test code
      // or runs destructors on the shared folder.
      for (;;) {
        project.GetPointCloudContainer().SetDirty();
        project.Write(path.c_str(), true);
      }
    }
    // The kill comes while the save writes: once its first hidden file is
    // there (a slow start, as under the sanitizers, must not let every
    // kill land before the save began), at a random moment after.
    for (int wait = 0; wait < 20000 && HiddenFiles(dir).empty(); ++wait) ::usleep(500);
    ::usleep(static_cast<useconds_t>(2000 + VxRand() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Counted after waitpid, when the child can no longer create or remove files.
    mostLeft = std::max(mostLeft, HiddenFiles(dir).size());
  }
  // Without a single leftover the check after the next save would pass for no reason.
  EXPECT_GT(mostLeft, 0u) << "no kill hit a save";
  project.GetPointCloudContainer().SetDirty();
  ASSERT_NE(project.Write(path.c_str(), true), 0);
  // The leftovers of all 30 rounds belong to ended processes, so one save has to remove them.
  EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>{});
  VxProject back;
  // Whatever the kills interrupted, the last save must give a project that opens and still has its
  // clouds.
  EXPECT_EQ(back.Read(path.c_str()), 1);
  EXPECT_EQ(back.GetPointCloudContainer().First() ? 1 : 0, 1);
}

TEST_F(ProjectFile, CloudFileFollowsTheClouds) {
  VxProject project;
  FillProject(project);
  const std::string path = dir.file("job.pro");
  ASSERT_NE(project.Write(path.c_str(), false), 0);
  // Write does not need this name, as it gets its path as an argument; the name only ties the
  // project to the file.
  project.SetProjectFilename(path.c_str());
  ASSERT_TRUE(fs::exists(dir.file("job.vxptc")));

  // Saving under a new name takes the clouds along even when unchanged.
  VxProject back;
  ASSERT_EQ(back.Read(path.c_str()), 1);
  // Clouds that were just read count as unchanged. The save under the new name therefore cannot
  // rely on this mark alone and must also notice that the target is another file.
  EXPECT_EQ(back.GetPointCloudContainer().GetDirty(), 0);
  const std::string copy = dir.file("copy.pro");
  ASSERT_NE(back.Write(copy.c_str(), false), 0);
  EXPECT_EQ(Slurp(dir.file("copy.vxptc")), Slurp(dir.file("job.vxptc")));

  // Without clouds the old cloud file goes, so the clouds stay deleted.
  while (VxPointCloud* c = back.GetPointCloudContainer().First()) back.GetPointCloudContainer().Delete(c);
  // A cloud file left from the save before would bring the deleted clouds back at the next read,
  // so the save has to remove it.
  ASSERT_NE(back.Write(copy.c_str(), false), 0);
  EXPECT_FALSE(fs::exists(dir.file("copy.vxptc")));
  VxProject again;
  ASSERT_EQ(again.Read(copy.c_str()), 1);
  EXPECT_TRUE(again.GetPointCloudContainer().GetList().IsEmpty());
}

}  // namespace

namespace {

// Builds the text of a small réseau file. The quoted text at its start is what GetComment()
// returns after reading, which lets the tests tell which of several files was loaded.
std::string ReseauText(const char* comment) {
  return std::string("\"") + comment + "\"\n{ -30 -30 30 30 }\n{ 5 -30 30 -26 }\n{ 1 -20 -20 1 }\n{ 2 20 20 0 }\n";
}

// Puts a CR before each LF: "a\n" becomes "a\r\n". The input must have plain LF line ends, because
// a CR that is already there would be doubled.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST_F(ProjectFile, Layout50ReadsItsSideFilesAndConvertsReseauReferences) {
  // Written on Windows: CR LF, no VERSION, réseau files named with a
  // folder of that machine.
  const std::string path = Pro("old.pro", Crlf("UNIT 1\nRESEAUPATH \"C:\\Reseau\"\n"
                                               "PHOTO {\n"
                                               "    PHOTOID { 3 \"Bild 3\" }\n"
                                               "    CAMERA { 3 -50.2 0.01 -0.02 0.0001 0 0 \"Rollei 6008\" }\n"
                                               "    PRERESEAU { 2 0.5 0 1 2 \"C:\\Reseau\\Film6x6.res\" }\n"
                                               "    DIGIREGION { 0 0 100 80 }\n"
                                               "    VXSPTRAFO 3 \"Wand\" 1 1 2 3 4 5 6 7 8 "
                                               "{ 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }\n"
                                               "        { -10 -5 10 -5 10 5 -10 5 } -9 -4 9 -4 9 4 -9 4\n"
                                               "}\n"
                                               "PHOTO {\n"
                                               "    PHOTOID { 5 \"Bild 5\" }\n"
                                               "    PRERESEAU { 2 0.5 0 1 2 \"D:\\Other\\Film6x6.res\" }\n"
                                               "}\n"));
  // Two measurements for photo 3 and one for photo 5. In this layout they come from a side file
  // and are not part of the project file.
  Spit(dir.file("old.imo"), Crlf("3 1 0 1.5 2.5\n3 2 0 -1 -2\n5 1 0 7 8\n"));
  Spit(dir.file("old.sip"), Crlf("{ 1 \"floor\" 0 0 1 -2.5 }\n{ 2 \"wall\" 1 0 0 4 }\n"));
  // Two rows only, so a list filled up to the default number of rows would be noticed.
  Spit(dir.file("old.aob"), Crlf("1 123 1 2 12.5 0.002\n0 3 4 5 -0.5 0.01\n"));
  Spit(dir.file("old.coo"), Crlf("1 0 1 2 3\n"));
  // The file lies in the project folder, while both references name folders that do not exist
  // here. It can be found only by its bare name.
  Spit(dir.file("Film6x6.res"), ReseauText("Film 6x6"));

  VxProject project;
  ASSERT_EQ(project.Read(path.c_str()), 1) << log.all;
  EXPECT_EQ(log.all, "");
  ASSERT_EQ(project.GetPhotoList()->Count(), 2);
  const VxPhoto* photo = project.FindPhoto(3);
  EXPECT_EQ(photo->GetCamera().GetName(), String("Rollei 6008"));
  EXPECT_EQ(photo->GetVxspList()->Count(), 1);

  // UNIT is read as in the current layout: 1 is millimetre.
  EXPECT_EQ(project.GetUnit(), VxUnitMillimeter);
  EXPECT_EQ(project.GetImoList()->Count(), 3);
  EXPECT_EQ(project.FindPhoto(3)->CountImo(), 2);
  ASSERT_EQ(project.GetSipList()->Count(), 2);
  EXPECT_EQ(project.GetSipList()->Last()->GetName(), String("wall"));
  ASSERT_EQ(project.GetAobList()->Count(), 2) << "the old file is not filled up";
  EXPECT_EQ(project.GetAobList()->Last()->Kind, 3);
  EXPECT_EQ(project.GetCooList()->Count(), 1);

  // The photos keep the file name alone; the folders become search
  // folders, each once, ignoring case, in the form stored.
  EXPECT_EQ(photo->GetReseauData().GetName(), String("Film6x6.res"));
  EXPECT_EQ(photo->GetReseauData().GetId(), 0u);
  // Photo 3 refers to C:\Reseau, which RESEAUPATH has already entered, so it is not added again.
  // Photo 5 refers to D:\Other, which is new: two entries in all.
  ASSERT_EQ(project.GetReseauPathList()->Count(), 2);
  EXPECT_EQ(project.GetReseauPathList()->First()->GetName(), String("C:\\Reseau"));
  EXPECT_EQ(project.GetReseauPathList()->Last()->GetName(), String("D:\\Other"));
  // The réseau file of C:\Reseau is found in the project folder.
  ASSERT_NE(project.FindReseauFile(photo), nullptr);
  EXPECT_EQ(project.FindReseauFile(photo)->GetComment(), String("Film 6x6"));
}

// The counterpart to the test before. VERSION 6 alone makes the read pass over the imo, sip and
// aob files, although they lie beside the project with matching names.
TEST_F(ProjectFile, CurrentLayoutIgnoresTheOldSideFiles) {
  const std::string path = Pro("new.pro", "VERSION 6\n");
  Spit(dir.file("new.imo"), "3 1 0 1.5 2.5\n");
  Spit(dir.file("new.sip"), "{ 1 \"floor\" 0 0 1 -2.5 }\n");
  Spit(dir.file("new.aob"), "1 123 1 2 12.5 0.002\n");
  VxProject project;
  // The photo is in the project before the read and stays there, since Read adds to what the
  // project holds.
  AddPhoto(project, 3)->SetReseauData(VxReseauDataDesc("/x/Film.res", 0));
  ASSERT_EQ(project.Read(path.c_str()), 1);
  EXPECT_TRUE(project.GetImoList()->IsEmpty());
  EXPECT_TRUE(project.GetSipList()->IsEmpty());
  EXPECT_EQ(project.GetAobList()->Count(), VxBundleAOBList::kDefaultRows);
  // The conversion belongs to the old layout, so here the name keeps its folder and no search
  // folder is created from it.
  EXPECT_EQ(project.FindPhoto(3)->GetReseauData().GetName(), String("/x/Film.res"));
  EXPECT_TRUE(project.GetReseauPathList()->IsEmpty());
}

TEST_F(ProjectFile, EveryFolderHoldingTheReseauIsRead) {
  fs::create_directories(dir.path / "one");
  fs::create_directories(dir.path / "two");
  // Both folders hold a file of the same name, and only the comment inside tells them apart.
  Spit((dir.path / "one" / "Film.res").string(), ReseauText("first"));
  Spit((dir.path / "two" / "Film.res").string(), ReseauText("second"));
  // The folders are searched in the order of the file: one, then two. The third does not exist and
  // must not disturb the others.
  const std::string text = "VERSION 6\nRESEAUPATH \"" + (dir.path / "one").string() + "\"\nRESEAUPATH \"" +
                           (dir.path / "two").string() + "\"\nRESEAUPATH \"" + (dir.path / "none").string() + "\"\n";
  VxProject project;
  VxPhoto* photo = AddPhoto(project, 1);
  // The photo names the réseau without a folder, so it can be found only through the search
  // folders.
  photo->SetReseauData(VxReseauDataDesc("Film.res", 0));
  ASSERT_EQ(project.Read(Pro("job.pro", text).c_str()), 1);
  // Both were read; the later one replaced the earlier of the same name.
  ASSERT_EQ(project.GetReseaufileList()->Count(), 1);
  EXPECT_EQ(project.FindReseauFile(photo)->GetComment(), String("second"));

  // Without search folders the stored name itself.
  VxProject direct;
  VxPhoto* p2 = AddPhoto(direct, 1);
  p2->SetReseauData(VxReseauDataDesc((dir.path / "one" / "Film.res").string().c_str(), 0));
  ASSERT_EQ(direct.Read(Pro("direct.pro", "VERSION 6\n").c_str()), 1);
  // The stored name has a full path and the project has no search folders, so the file is opened
  // by that path.
  ASSERT_EQ(direct.GetReseaufileList()->Count(), 1);
  EXPECT_EQ(direct.GetReseaufileList()->First()->GetComment(), String("first"));
}

TEST_F(ProjectFile, FindOrReadReseauFileAddsTheFolder) {
  fs::create_directories(dir.path / "res");
  const std::string file = (dir.path / "res" / "Cam.res").string();
  Spit(file, ReseauText("cam"));
  VxProject project;
  // The handle works on the project it is given: the new search folder can be checked in the
  // project itself.
  VxVirtualProject handle(&project);
  VxReseauFile* r = handle.FindOrReadReseauFile(VxReseauDataDesc(file.c_str(), 0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetComment(), String("cam"));
  ASSERT_EQ(project.GetReseauPathList()->Count(), 1);
  EXPECT_EQ(project.GetReseauPathList()->First()->GetName(), String((dir.path / "res").string().c_str()));
  // Loaded already: found without reading, no second folder entry.
  EXPECT_EQ(project.FindOrReadReseauFile(VxReseauDataDesc("cam.RES", 0)), r);
  // A description with a folder names no loaded réseau: the file is read
  // again (replacing the loaded one) and found by its name.
  VxReseauFile* reread = project.FindOrReadReseauFile(VxReseauDataDesc(file.c_str(), 0));
  // The second read replaced the loaded entry, so r belongs to the old one and should not be used
  // from here on.
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(project.GetReseaufileList()->Count(), 1);
  // Reading again from the same folder adds no second entry.
  EXPECT_EQ(project.GetReseauPathList()->Count(), 1);
  // A file that cannot be read gives null, and its folder is not entered either: the count of two
  // at the end leaves no room for /nowhere.
  EXPECT_EQ(project.FindOrReadReseauFile(VxReseauDataDesc("/nowhere/None.res", 0)), nullptr);

  String same("/DATA/res");
  project.AddReseauPath(same);
  String again("/data/RES");
  // Differs from the first path only in case, so it is taken as already present and the first
  // spelling stays.
  project.AddReseauPath(again);
  String empty;
  // An empty path is ignored.
  project.AddReseauPath(empty);
  EXPECT_EQ(project.GetReseauPathList()->Count(), 2);
  EXPECT_EQ(project.GetReseauPathList()->Last()->GetName(), String("/DATA/res"));
}

TEST_F(ProjectFile, PhotoIdOffsetShiftsPhotosAndMeasurements) {
  VxProject project;
  // This photo is there before the read, and the offset moves it as well: 3 becomes 103. Its
  // measurements in the file are shifted by the same 100, so the two still match.
  AddPhoto(project, 3);
  VxIdOffsets offsets;
  offsets.m_nPhotoIdOffset = 100;
  // Photo 4 does not exist. Its measurement is shifted to 104 all the same and stays in the
  // project list, but goes into no photo.
  const std::string text = "VERSION 6\nMEASUREMENTS {\n 3 1 1 1 0 0\n 3 2 2 2 0 0\n 4 1 3 3 0 0\n}\n";
  ASSERT_EQ(project.Read(Pro("job.pro", text).c_str(), &offsets), 1);
  EXPECT_EQ(project.FindPhoto(3), nullptr);
  ASSERT_NE(project.FindPhoto(103), nullptr);
  EXPECT_EQ(project.FindPhoto(103)->CountImo(), 2);
  EXPECT_EQ(project.GetImoList()->First()->GetPhotoId(), 103u);
  EXPECT_EQ(project.GetImoList()->Last()->GetPhotoId(), 104u);
}

TEST_F(ProjectFile, RolleiCleanupTakesThePhcMeasurements) {
  const std::string path = Pro("rollei.pro", "VERSION 6\nCMD_ROLLEI_CLEANUP 1\n");
  // A PHC line has photo, point, eight numbers and texts in all; the eighth field is Redu2, 0.02
  // for point 2. The line of photo 9 has no photo and stays in the project list only.
  Spit(dir.file("rollei.PHC"), "3 2 1.5 2.5 0.1 0.2 0.01 0.02 x y z\n3 1 -1 -2 0 0 0 0 a b c\n9 1 5 5 0 0 0 0 a b c\n");
  VxProject project;
  AddPhoto(project, 3);
  ASSERT_EQ(project.Read(path.c_str()), 1);
  // All three lines are taken over, whereas photo 3 gets just its own two, sorted by number
  // although the file has 2 before 1.
  ASSERT_EQ(project.GetImoList()->Count(), 3);
  const VxPhoto* photo = project.FindPhoto(3);
  ASSERT_EQ(photo->CountImo(), 2);
  EXPECT_EQ(photo->FirstImo()->GetId(), 1u);
  EXPECT_DOUBLE_EQ(photo->LastImo()->Redu2, 0.02);
  EXPECT_TRUE(log.Has("3:RolleiMetric...\n3:...End")) << log.all;

  // A project with measurements of its own keeps them.
  const std::string own = Pro("own.pro", "VERSION 6\nMEASUREMENTS {\n 3 7 0 0 0 0\n}\nCMD_ROLLEI_CLEANUP 1\n");
  Spit(dir.file("own.PHC"), "3 2 1.5 2.5 0.1 0.2 0.01 0.02 x y z\n");
  VxProject second;
  AddPhoto(second, 3);
  ASSERT_EQ(second.Read(own.c_str()), 1);
  // One measurement came from the project file, so the command does not read the PHC file and the
  // count stays at one.
  EXPECT_EQ(second.GetImoList()->Count(), 1);
}

TEST_F(ProjectFile, CameraReplacementCommand) {
  Spit(dir.file("cams.cam"), "CAMERA {\n ID 9\n NAME \"new lens\"\n C 35.5\n}\n");
  VxProject project;
  // The new camera is looked up in the camera list of the project, so this file has to be read
  // before the replacement command runs.
  ASSERT_EQ(project.ReadCameraFile(dir.file("cams.cam").c_str()), 1);
  ASSERT_NE(project.GetCameraList()->Find(9u), nullptr) << "fixture camera file";
  for (unsigned int id : {1u, 2u, 3u}) {
    VxPhoto* photo = AddPhoto(project, id);
    VxCamera cam = photo->GetCamera();
    // Photos 1 and 3 get camera 4, which is to be replaced, and photo 2 gets camera 7, which must
    // stay.
    cam.SetId(id == 2 ? 7 : 4);
    photo->SetCamera(cam);
  }
  // The two commands work as a pair: one names the camera to look for, the other the camera that
  // takes its place.
  ASSERT_EQ(project.Read(Pro("job.pro", "VERSION 6\nCMD_OLD_CAM_ID 4\nCMD_NEW_CAM_ID 9\n").c_str()), 1);
  EXPECT_TRUE(log.Has("3:Replace Camera 4 with Camera 9")) << log.all;
  EXPECT_EQ(project.FindPhoto(1)->GetCamera().GetId(), 9u);
  // The whole camera is taken over and not just its number: the constant 35.5 comes from the
  // camera file.
  EXPECT_DOUBLE_EQ(project.FindPhoto(3)->GetCamera().c, 35.5);
  EXPECT_EQ(project.FindPhoto(2)->GetCamera().GetId(), 7u);

  // A new id that is not in the camera list changes nothing.
  VxProject other;
  AddPhoto(other, 1);
  const unsigned int before = other.FindPhoto(1)->GetCamera().GetId();
  ASSERT_EQ(other.Read(Pro("two.pro", "VERSION 6\nCMD_OLD_CAM_ID 4\nCMD_NEW_CAM_ID 9\n").c_str()), 1);
  EXPECT_EQ(other.FindPhoto(1)->GetCamera().GetId(), before);
}

TEST_F(ProjectFile, RedoReseauCommandConvertsToPixelsAndStays) {
  VxProject project;
  // The photo starts inactive, so the check below shows that the command switches it on.
  AddPhoto(project, 3)->SetActiveFlag(0);
  // The measurement lies at 0, 0, the centre of the image in image coordinates. With columns from
  // 0 to 5999 the centre in pixels is 5999 / 2 = 2999.5.
  const std::string text = "VERSION 6\nMEASUREMENTS {\n 3 1 0 0 0 0\n}\nCMD_REDO_RESEAU 1\n";
  ASSERT_EQ(project.Read(Pro("job.pro", text).c_str()), 1);
  EXPECT_TRUE(log.Has("2:Special Command: Repeat Réseaumeasurement")) << log.all;
  const VxPhoto* photo = project.FindPhoto(3);
  EXPECT_EQ(photo->GetActiveFlag(), 1);
  EXPECT_NEAR(photo->FirstImo()->X, 5999 / 2.0, 1e-9) << "image centre in pixels";
  // The command is kept as a state of the project and is therefore written again by the next save.
  EXPECT_TRUE(project.IsRedoReseauMeasurement());
  ASSERT_NE(project.Write(dir.file("again.pro").c_str(), false), 0);
  EXPECT_NE(Slurp(dir.file("again.pro")).find("CMD_REDO_RESEAU    1\n"), std::string::npos);
}

}  // namespace

namespace {

// Sets the two insertion settings for one test and restores them.
struct InsertSettings {
  // The member initialiser runs before the constructor body, so the settings are saved before
  // anything is changed.
  VxGeneralVexaSettings saved = sVxGeneralVexaSettings.Get();
  InsertSettings(bool photos, bool clouds) {
    VxGeneralVexaSettings s = saved;
    s.m_nInsertNewPhotoIds = photos ? 1 : 0;
    s.m_nInsertNewCloudIds = clouds ? 1 : 0;
    sVxGeneralVexaSettings.Set(s);
  }
  // The settings are global. Restoring them here also works when an ASSERT leaves the test early,
  // so later tests are not affected.
  ~InsertSettings() { sVxGeneralVexaSettings.Set(saved); }
};

// Counts change notifications and ignores all other kinds. It has to be removed from a list that
// outlives it.
struct ChangeCounter : VxObserver {
  int changed = 0;
  void Notify(VxNotifyEvent* event) override {
    if (event->GetKind() == eVxNotifyChanged) ++changed;
  }
};

// Takes over the folder and log of ProjectFile, but the tests of that fixture do not run again for
// this class.
class InsertProject : public ProjectFile {
 protected:
  // A second project: measurements of photo 3, two object points, two
  // clouds.
  std::string Second() {
    VxProject p;
    VxPoint m(1, 0.5, 0.5);
    m.SetPhotoId(3);
    p.GetImoList()->Add(m);
    p.GetCooList()->Add(VxPoint(501, 1, 2, 3));
    p.GetCooList()->Add(VxPoint(502, 4, 5, 6));
    // Both clouds are added with number 1, so a merge that gives new numbers has to separate them
    // from each other as well as from the project's own clouds.
    p.GetPointCloudContainer().AddCloud(1, "inserted a")->AddPoint(VxScanPoint3d(1, 1, 1, 0));
    p.GetPointCloudContainer().AddCloud(1, "inserted b")->AddPoint(VxScanPoint3d(2, 2, 2, 0));
    const std::string path = dir.file("second.pro");
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_NE(p.Write(path.c_str(), false), 0);
    return path;
  }
};

// With new ids the offset is the next full hundred above the free id. Highest 57: free id 58,
// offset 100, so photo 3 becomes 103. Highest 99: free id 100, offset 200, result 203. Without new
// ids the number stays 3.
TEST_F(InsertProject, PhotoIdOffsetFromTheFreeId) {
  const std::string second = Second();
  struct Case {
    unsigned int highest;
    bool newIds;
    unsigned int inserted;
  } cases[] = {{57, true, 103}, {99, true, 203}, {57, false, 3}, {0, true, 103}};
  for (const Case& c : cases) {
    InsertSettings settings(c.newIds, false);
    VxProject project;
    // 0 stands for a project without photos, which still gets an offset of 100.
    if (c.highest) AddPhoto(project, c.highest);
    // 0 is returned after a successful merge and, in the next test, also for an unreadable file.
    // The result does not tell the two apart, so the lists are checked.
    EXPECT_EQ(project.InsertProject(second.c_str()), 0);
    ASSERT_EQ(project.GetImoList()->Count(), 1);
    EXPECT_EQ(project.GetImoList()->First()->GetPhotoId(), c.inserted) << c.highest << " " << c.newIds;
  }
}

TEST_F(InsertProject, MergesPointsAndCloudsWithNewCloudIds) {
  const std::string second = Second();
  InsertSettings settings(true, true);
  VxProject project;
  project.GetCooList()->Add(VxPoint(1, 0, 0, 0));
  project.GetPointCloudContainer().AddCloud(1, "own")->AddPoint(VxScanPoint3d(0, 0, 0, 0));
  project.SetProjectFilename(dir.file("open.pro").c_str());
  ChangeCounter photos;
  project.GetPhotoList()->AddObserver(&photos);

  VxVirtualProject handle(&project);
  EXPECT_EQ(handle.InsertProject(second.c_str()), 0);
  // The whole merge gives one notification to the photo list, although the second project brought
  // no photos.
  EXPECT_EQ(photos.changed, 1);
  // One point of its own and two inserted ones.
  EXPECT_EQ(project.GetCooList()->Count(), 3);
  EXPECT_NE(project.GetCooList()->Find(502u), nullptr);
  const VxPointCloudList& clouds = project.GetPointCloudContainer().GetList();
  ASSERT_EQ(clouds.Count(), 3);
  const VxPointCloud* c = clouds.First();
  EXPECT_EQ(c->GetId(), 1u);
  c = static_cast<const VxPointCloud*>(c->Next());
  // The project's own cloud keeps its number 1 at the front. The inserted ones follow in their
  // order, and their common number 1 has become 1001 and 1002.
  EXPECT_EQ(c->GetId(), 1001u);
  c = static_cast<const VxPointCloud*>(c->Next());
  EXPECT_EQ(c->GetId(), 1002u);
  EXPECT_EQ(project.GetPointCloudContainer().Size(), 3u);

  // The inserted clouds are saved with the project.
  project.GetPointCloudContainer().Write(dir.file("open.vxptc").c_str());
  // No change is pending now, so it is the second merge that gives WritePointCloud something to
  // save.
  EXPECT_EQ(project.GetPointCloudContainer().GetDirty(), 0);
  EXPECT_EQ(project.InsertProject(second.c_str()), 0);
  EXPECT_NE(project.WritePointCloud(0), 0);

  // An unreadable file merges nothing and still notifies.
  EXPECT_EQ(project.InsertProject(dir.file("none.pro").c_str()), 0);
  // Two merges that worked and one that failed, each with one notification.
  EXPECT_EQ(photos.changed, 3);
  // 3 + 2 points: the second merge appends 501 and 502 again, although points with these numbers
  // are already there. The failed merge adds nothing.
  EXPECT_EQ(project.GetCooList()->Count(), 5);
  // The counter is declared after the project and destroyed before it, so the list would otherwise
  // keep a pointer to an object that no longer exists.
  project.GetPhotoList()->RemoveObserver(&photos);
}

}  // namespace

namespace {

// Damaged copies of a full project file (cut off, bytes changed, braces and
// words thrown in) are read without a crash; what was read can be saved.
TEST_F(ProjectFile, DamagedFilesReadWithoutCrash) {
  VxProject full;
  FillProject(full);
  const std::string source = dir.file("full.pro");
  ASSERT_NE(full.Write(source.c_str(), false), 0);
  const std::string text = Slurp(source);
  // Single braces and quotes upset the nesting, the keywords open or begin elements in the wrong
  // place, and the two numbers are beyond the double range and the 32-bit range.
  const char* const junk[] = {"{", "}", "\"", "PHOTO", "AOB", "-1e999", "99999999999", "\n", "MEASUREMENTS {"};
  // The fixed seed makes a failing round repeat with the same damage in the next run.
  VxSrand(19);
  for (int round = 0; round < 150; ++round) {
    std::string damaged = text;
    switch (round % 3) {
      // Scales the random number to a position: with 10000 characters, 16384 gives 5000. The cast
      // comes before the multiplication, so the product is formed in size_t and not in int.
      case 0: damaged.resize(static_cast<std::size_t>(VxRand()) * damaged.size() / 32768); break;
      case 1:
        // Overwrites single bytes with arbitrary values, including zero bytes and control
        // characters; the length stays the same.
        for (int k = 0; k < 8; ++k)
          damaged[static_cast<std::size_t>(VxRand()) * damaged.size() / 32768] = static_cast<char>(VxRand());
        break;
      default:
        // The position is computed anew for each word, because the text has grown by the one
        // before. The 9 in the choice must match the number of words in junk.
        for (int k = 0; k < 4; ++k)
          damaged.insert(static_cast<std::size_t>(VxRand()) * damaged.size() / 32768,
                         std::string(" ") + junk[VxRand() % 9] + " ");
        break;
    }
    const std::string path = dir.file("damaged.pro");
    Spit(path, damaged);
    VxProject project;
    const int result = project.ReadVexaPro(path.c_str(), nullptr);
    // Both results are acceptable, as the damage may or may not leave a readable project. What
    // counts is that the call returns.
    EXPECT_TRUE(result == 0 || result == 1);
    // Whatever state the damaged file left behind, the project must still be complete enough to be
    // saved.
    EXPECT_NE(project.Write(dir.file("saved.pro").c_str(), false), 0) << "round " << round;
  }
}

}  // namespace
