// Element keywords of the project file and the camera file whose value is not
// a block: one read error, nothing read into an element, and no keyword of
// the element left behind for the rest of the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectFileTestSupport.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxOrthoPhoto.h"

using namespace projfiletest;

namespace {

// Moves on by one character after a hit, so overlapping hits count too.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each text holds a broken element, a good one and a stray keyword of that element outside any
// block. The good one must be read whether it comes before or after the broken one, and neither
// the broken one nor the stray keyword may change the result.
TEST(ElementKeyword, WithoutABlockIsOneErrorAndReadsNothing) {
  struct Case {
    const char* what;
    const char* text;
    std::function<std::string(VxProject&)> state;
    const char* expected;
  };
  // Gives rounding and plane id as text. In the first case "2 0" shows that neither the 4 of the
  // broken element nor the stray 7 reached the plane id.
  auto settings = [](VxProject& p) {
    const VxProjectSettings& s = p.GetProjectSettings();
    return std::to_string(s.m_nMeasRounding) + " " + std::to_string(s.m_nMeasPlaneId);
  };
  auto orthophotos = [](VxProject& p) {
    std::string s;
    // An element created from the broken text would appear here as an extra entry, even if its
    // values were empty.
    for (const VxOrthoPhoto* o = p.GetOrthoPhotoList()->First(); o; o = static_cast<const VxOrthoPhoto*>(o->Next()))
      s += std::to_string(o->GetId()) + ":" + std::to_string(static_cast<int>(o->GetScale())) + " ";
    return s;
  };
  auto meshes = [](VxProject& p) {
    std::string s;
    for (const VxMesh* m = p.GetMeshContainer().GetList().First(); m; m = static_cast<const VxMesh*>(m->Next()))
      s += std::to_string(m->GetId()) + ":" + std::to_string(m->GetFlag()) + " ";
    return s;
  };
  const Case cases[] = {
      {"settings", "PROJECTSETTINGS MEAS_PLANEID 4 }\nPROJECTSETTINGS { MEAS_ROUNDING 2 }\nMEAS_PLANEID 7\n", settings,
       "2 0"},
      {"settings, value a number", "PROJECTSETTINGS 5 MEAS_ROUNDING 3\nPROJECTSETTINGS { MEAS_PLANEID 6 }\n", settings,
       "0 6"},
      {"orthophoto", "ORTHOPHOTO SCALE 2 }\nORTHOPHOTO { ID { 5 \"o5\" } SCALE 3 }\nSCALE 9\n", orthophotos, "5:3 "},
      {"orthophoto after a good one", "ORTHOPHOTO { ID { 5 \"o5\" } SCALE 3 }\nORTHOPHOTO SCALE 2 }\nSCALE 9\n",
       orthophotos, "5:3 "},
      {"mesh", "PLYMESH FLAGS 1 }\nPLYMESH { ID { 3 \"m\" } FLAGS 4 }\nFLAGS 6\n", meshes, "3:4 "},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    const std::string path = dir.file("bare.pro");
    Spit(path, std::string("VERSION 6\n") + c.text);
    // Must exist before the read to catch its messages. A new one for each case keeps the counts
    // apart.
    CaptureLog log;
    VxProject project;
    project.ReadVexaPro(path.c_str(), nullptr);
    EXPECT_EQ(c.state(project), c.expected) << c.what;
    // Exactly one: the words left over from the broken element must not raise errors of their own.
    EXPECT_EQ(Count(log.all, "Project File Read Error"), 1) << c.what << "\n" << log.all;
  }
}

// Unlike the project file, a camera file is not read past the error. Camera 7 is therefore lost
// when it follows the broken element and kept when it precedes it.
TEST(ElementKeyword, CameraWithoutABlockIsOneErrorAndReadsNothing) {
  const struct {
    const char* what;
    const char* text;
    const char* cameras;
  } cases[] = {
      {"first", "CAMERA ID 4 C 1 }\nCAMERA { ID 7 C 50 }\nC 5\n", ""},  // reading stops at the error
      {"after a good one", "CAMERA { ID 7 C 50 }\nCAMERA ID 4 C 1 }\nC 5\n", "7:50 "},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    const std::string path = dir.file("bare.cam");
    Spit(path, c.text);
    CaptureLog log;
    VxCameraList cameras;
    cameras.ReadFileFormatFull(path.c_str());
    std::string read;
    // The stray "C 5" would show as "7:5" if it reached the camera read before.
    for (const VxCamera* cam = cameras.First(); cam; cam = cam->Next())
      read += std::to_string(cam->GetId()) + ":" + std::to_string(static_cast<int>(cam->c)) + " ";
    EXPECT_EQ(read, c.cameras) << c.what;
    EXPECT_EQ(Count(log.all, " - Line: "), 1) << c.what << "\n" << log.all;
  }
}

}  // namespace
