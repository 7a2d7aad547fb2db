// The rectification self test: its lines for observations with and without
// an object point, photos it passes over, appending, and the cases in which
// it writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "compute/rectify/VxVxspSelftest.h"
#include "compute/rectify/tests/ProtocolText.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "core/model/VxPhoto.h"

namespace {

using rectify_test::ReadText;

// Identity with the first two diagonal terms set to s, so that an image point keeps its direction
// and only x and y are scaled: with s = 10, (1, 2) becomes (10, 20). Matrix indices start at 1.
VxMatrix Scale3(double s) {
  VxMatrix m(3, 3);
  m.SetIdent();
  m[1][1] = m[2][2] = s;
  return m;
}

class VxspSelftest : public ::testing::Test {
 protected:
  projecttest::TempFolder folder;
  measure_test::CallLog log;
  measure_test::RecordingMeasure measure{&log};
  VxProject project;
  // Built from folder, which must therefore stay declared above it.
  std::string file = folder.Path("selftest.txt");

  VxspSelftest() {
    project.GetCooList()->Add(new VxPoint(1, 10.0, 20.0, 0.0));
    // Only points 1 and 2 have object coordinates; observation 3 of photo 1 has none, and its
    // report lines therefore end before "Diff:".
    project.GetCooList()->Add(new VxPoint(2, 12.5, 21.25, 0.0));

    // Photo 1: a trafo onto the plane z = 0.5 of the object (scale 10)
    // and one by distances (scale 2, the identity to the object).
    VxPhoto* photo = project.GetPhotoList()->Add(new VxPhoto(1));
    photo->SetName("P1.JPG");
    photo->GetImoList()->Add(new VxPoint(1, 1.0, 2.0));
    // More digits than the report shows, so that rounding is tested: the coordinate columns print
    // 1.235, and 12.35 after scaling by 10.
    photo->GetImoList()->Add(new VxPoint(2, 1.23456, 0.125));
    photo->GetImoList()->Add(new VxPoint(3, -0.5, 0.5));
    VxVxspTrafo wall;
    VxMatrix m = Scale3(10.0), t(4, 4);
    t.SetIdent();
    // Row 3, column 4 is the shift in z, which gives each point of this trafo z = 0.5 in the
    // report.
    t[3][4] = 0.5;
    wall.SetVxspMat(m);
    wall.SetTransMat(t);
    wall.SetId(4);
    wall.SetName("Wand");
    photo->AddVxspTrafo(wall, false);
    VxVxspTrafo byDistances;
    m = Scale3(2.0);
    // No transformation matrix is set here, and the report expects z = 0 for this trafo.
    byDistances.SetVxspMat(m);
    byDistances.SetId(5);
    byDistances.SetName("Distanzen");
    photo->AddVxspTrafo(byDistances, false);

    // Photo 2: a trafo but no observations; photo 3: the opposite.
    VxPhoto* empty = project.GetPhotoList()->Add(new VxPhoto(2));
    empty->AddVxspTrafo(wall, true);
    VxPhoto* noTrafo = project.GetPhotoList()->Add(new VxPhoto(3));
    noTrafo->GetImoList()->Add(new VxPoint(1, 1.0, 2.0));

    measure.SetProject(&project);
  }
};

const char* const kReport =
    "VxVxspSelftest: \n"
    "Photo 1 - P1.JPG\n"
    "Vxsp 4 - Wand\n"
    "        1         2 ->        10        20       0.5 Diff:        10        20         0 -           0           "
    "0        -0.5\n"
    "    1.235     0.125 ->     12.35      1.25       0.5 Diff:      12.5     21.25         0 -      0.1544          "
    "20        -0.5\n"
    "     -0.5       0.5 ->        -5         5       0.5 \n"
    "Vxsp 5 - Distanzen\n"
    "        1         2 ->         2         4         0 Diff:        10        20         0 -           8          "
    "16           0\n"
    "    1.235     0.125 ->     2.469      0.25         0 Diff:      12.5     21.25         0 -     10.0309          "
    "21           0\n"
    "     -0.5       0.5 ->        -1         1         0 \n";

TEST_F(VxspSelftest, ReportLines) {
  VxVxspSelftest(&measure).TestTransformImoAndCompereWithCoo(file.c_str());
  const std::string text = ReadText(file);
  EXPECT_EQ(text, kReport);

  // A second run appends its report.
  VxVxspSelftest copy(&measure);
  // Constructed from a copy, so the run also shows that copies still reach the measuring context.
  VxVxspSelftest second(copy);
  second.TestTransformImoAndCompereWithCoo(file.c_str());
  EXPECT_EQ(ReadText(file), std::string(kReport) + kReport);
}

TEST_F(VxspSelftest, WritesNothingWithoutContextProjectOrFile) {
  VxVxspSelftest(nullptr).TestTransformImoAndCompereWithCoo(file.c_str());
  EXPECT_FALSE(std::filesystem::exists(file));

  // The directory "missing" is not created, so the file cannot be opened although context and
  // project are both valid.
  const std::string blocked = folder.Path("missing/selftest.txt");
  VxVxspSelftest(&measure).TestTransformImoAndCompereWithCoo(blocked.c_str());
  EXPECT_FALSE(std::filesystem::exists(blocked));
  VxVxspSelftest(&measure).TestTransformImoAndCompereWithCoo(nullptr);

  // Comes last because the path cases above need a project; otherwise they would pass for the
  // wrong reason.
  measure.SetProject(nullptr);
  VxVxspSelftest(&measure).TestTransformImoAndCompereWithCoo(file.c_str());
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
