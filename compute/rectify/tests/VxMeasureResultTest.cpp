// The measure result: raw and processed value, projection and rounding from
// the project's measuring settings.

#include "compute/rectify/VxMeasureResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "compute/rectify/VxVirtualDigitizer.h"
#include "compute/rectify/tests/support/MeasuringProject.h"

namespace {

using measure_test::MakeMeasuringProject;
using measure_test::MeasuringProjectIds;

// The result holds the values itself but reads its settings from the project through its owner.
// The fixture therefore builds the whole chain of project, digitizer and result.
class VxMeasureResultTest : public ::testing::Test {
 protected:
  // The order of these three members matters: each is initialised from the one before, and they
  // are destroyed in reverse, so the project outlives the objects that point to it.
  std::unique_ptr<VxProject> project = MakeMeasuringProject();
  VxVirtualDigitizer owner{project.get()};
  VxMeasureResult result{&owner};

  // Reads the project directly, bypassing the result, to prove that a setter has written through
  // to it.
  const VxProjectSettings& Settings() const { return project->GetProjectSettings(); }
};

void ExpectXYZ(const VxPoint& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p.X, x);
  EXPECT_DOUBLE_EQ(p.Y, y);
  EXPECT_DOUBLE_EQ(p.Z, z);
}

TEST_F(VxMeasureResultTest, WithoutProjectGettersGiveZeroAndSettersDoNothing) {
  VxVirtualDigitizer noProject;
  // Both ways of having no project: no owner at all, and an owner without a project.
  for (VxMeasureResult r : {VxMeasureResult(nullptr), VxMeasureResult(&noProject)}) {
    r.SetProcessMode(1);
    r.SetProjectedMode(1);
    r.SetProjectPlane(7);
    r.SetRoundingMode(1);
    r.SetRoundX(1.0);
    r.SetRoundY(1.0);
    r.SetRoundZ(1.0);
    EXPECT_EQ(r.IsProcessMode() + r.IsProjectedMode() + r.IsRoundingMode(), 0);
    EXPECT_EQ(r.GetProjectPlane(), 0u);
    EXPECT_EQ(r.GetRoundX() + r.GetRoundY() + r.GetRoundZ(), 0.0);
    r.SetRawValue(VxPoint(1, 2.5, -2.5, 7.777));
    // The rounding steps set above were not kept anywhere, so even the processed value equals the
    // raw one.
    ExpectXYZ(r.GetProcessedValue(), 2.5, -2.5, 7.777);
    ExpectXYZ(r.GetValue(), 2.5, -2.5, 7.777);
  }
}

TEST_F(VxMeasureResultTest, WithAllSettingsZeroTheValueIsTheRawValue) {
  VxPoint raw(5, 2.5, -2.5, 7.777);
  raw.PhotoId = 3;
  raw.Dx = 0.1;
  raw.SetFlag(4);
  result.SetRawValue(raw);
  // Compares addresses: GetValue hands out one of the two stored points, here the raw one, and not
  // a copy.
  EXPECT_EQ(&result.GetValue(), &result.GetRawValue());
  // The processed value is a whole copy of the raw one.
  const VxPoint& processed = result.GetProcessedValue();
  EXPECT_EQ(processed.GetId(), 5u);
  EXPECT_EQ(processed.PhotoId, 3u);
  EXPECT_EQ(processed.Dx, 0.1);
  EXPECT_EQ(processed.GetFlag(), 4);
  ExpectXYZ(processed, 2.5, -2.5, 7.777);
}

TEST_F(VxMeasureResultTest, SettersStoreIntoTheProjectAndReprocessTheRawValue) {
  result.SetRawValue(VxPoint(1, 2.5, -2.5, 7.777));
  result.SetRoundX(1.0);
  result.SetRoundY(1.0);
  EXPECT_EQ(Settings().m_dMeasRoundX, 1.0);
  ExpectXYZ(result.GetProcessedValue(), 2.5, -2.5, 7.777);  // rounding still off

  // Switching the mode on recomputes the processed value without a new raw value. Halves go away
  // from zero, 2.5 to 3 and -2.5 to -3, and Z keeps 7.777 because its step is still zero.
  result.SetRoundingMode(1);
  EXPECT_EQ(Settings().m_nMeasRounding, 1);
  ExpectXYZ(result.GetProcessedValue(), 3.0, -3.0, 7.777);
  EXPECT_EQ(&result.GetValue(), &result.GetRawValue());  // process mode off

  result.SetProcessMode(1);
  EXPECT_EQ(Settings().m_nMeasProcess, 1);
  EXPECT_EQ(&result.GetValue(), &result.GetProcessedValue());
  EXPECT_EQ(result.IsProcessMode(), 1);
  EXPECT_EQ(result.GetRoundX(), 1.0);
}

TEST_F(VxMeasureResultTest, RoundingToMultiplesOfTheStep) {
  struct Row {
    double value, step, expected;
  };
  // The value is divided by the step, rounded and multiplied back: 1.3 / 0.5 = 2.6 becomes 3 and
  // gives 1.5, while 1.2 / 0.5 = 2.4 becomes 2 and gives 1.0. A step of 0 leaves the value as it
  // is.
  const Row rows[] = {
      {2.5, 1.0, 3.0},   {-2.5, 1.0, -3.0},   {1.3, 0.5, 1.5},         {1.2, 0.5, 1.0},
      {-1.3, 0.5, -1.5}, {7.777, 0.0, 7.777}, {1234.56, 10.0, 1230.0},
  };
  result.SetRoundingMode(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    result.SetRoundX(row.step);
    result.SetRoundY(row.step);
    result.SetRoundZ(row.step);
    result.SetRawValue(VxPoint(1, row.value, row.value, row.value));
    ExpectXYZ(result.GetProcessedValue(), row.expected, row.expected, row.expected);
  }
}

TEST_F(VxMeasureResultTest, ProjectionOntoThePlaneOfTheSettings) {
  // A plane whose normal has no length gives no direction to project along.
  auto zeroNormal = new VxPlane();
  zeroNormal->SetId(8);
  project->GetSipList()->Add(zeroNormal);

  struct Row {
    const char* plane;
    unsigned int planeId;
    double z;
  };
  // Only a usable plane changes the point. With a missing or degenerate one Z stays at the raw 3.
  const Row rows[] = {
      {"existing plane z = 10", MeasuringProjectIds::Plane, 10.0},
      {"missing plane", 99, 3.0},
      {"plane with zero normal", 8, 3.0},
  };
  result.SetProjectedMode(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.plane);
    result.SetProjectPlane(row.planeId);
    EXPECT_EQ(Settings().m_nMeasPlaneId, row.planeId);
    result.SetRawValue(VxPoint(1, 1.0, 2.0, 3.0));
    ExpectXYZ(result.GetProcessedValue(), 1.0, 2.0, row.z);
    ExpectXYZ(result.GetRawValue(), 1.0, 2.0, 3.0);
  }
}

// The order shows in the result: 3 is projected to 10, then 10 / 4 = 2.5 rounds to 3 and gives 12.
// Rounding first would give 4, and the projection would end at 10.
TEST_F(VxMeasureResultTest, ProjectionComesBeforeRounding) {
  result.SetProjectPlane(MeasuringProjectIds::Plane);
  result.SetProjectedMode(1);
  result.SetRoundZ(4.0);
  result.SetRoundingMode(1);
  result.SetRawValue(VxPoint(1, 1.0, 2.0, 3.0));
  ExpectXYZ(result.GetProcessedValue(), 1.0, 2.0, 12.0);  // 10 rounded to a multiple of 4
}

TEST_F(VxMeasureResultTest, SigmaFiguresAndIsdxdydz) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double dx, dy, dz;
    bool expected;
  };
  // One figure different from zero is enough. NaN counts as different, so a test for values above
  // zero would fail the last row.
  const Row rows[] = {{0, 0, 0, false}, {0, 0, 0.5, true}, {0.1, 0, 0, true}, {0, nan, 0, true}};
  for (const Row& row : rows) {
    result.SetSigma0(0.25, row.dx, row.dy, row.dz);
    EXPECT_EQ(result.Isdxdydz(), row.expected) << row.dx << " " << row.dy << " " << row.dz;
  }
  result.SetSigma0(0.25, 1.0, 2.0, 3.0);
  EXPECT_EQ(result.GetSigma0(), 0.25);
  EXPECT_EQ(result.Get_dx() + result.Get_dy() + result.Get_dz(), 6.0);
}

TEST_F(VxMeasureResultTest, CopiesKeepTheOwnerAndTheValues) {
  result.SetRawValue(VxPoint(1, 2.5, 0.0, 0.0));
  result.SetSigma0(0.5, 0.1, 0.2, 0.3);
  VxMeasureResult copy(result);
  // Starts without an owner, so it can reach the settings below only if the assignment copies the
  // owner too.
  VxMeasureResult assigned(nullptr);
  assigned = result;
  for (const VxMeasureResult* r : {&copy, &assigned}) {
    EXPECT_EQ(r->GetRawValue().X, 2.5);
    EXPECT_EQ(r->Get_dz(), 0.3);
  }
  // The copies reach the same project settings.
  result.SetRoundingMode(1);
  EXPECT_EQ(copy.IsRoundingMode(), 1);
  EXPECT_EQ(assigned.IsRoundingMode(), 1);
}

}  // namespace
