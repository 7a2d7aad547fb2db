// The five files of two small jobs, byte for byte. The text files are typed
// out; the photo and distance records are built in the test from the record
// layout and the rotation formulas.

#include <gtest/gtest.h>

#include "adjust/ksetup/tests/KsetupTestKit.h"

namespace ksetup_test {
namespace {

// Three photos, six points: records follow the order the photos were added
// (no reordering below four photos); point 12 has a second observation in
// photo 101 that is counted but not written; point 1 has one ray and is
// left out; values at the edges of their columns.
TEST(KsetupGolden, ThreePhotosSixPoints) {
  EngineTestDir dir;
  VexaKavrinSetup w;
  w.SetKavrinParam(9, 0.005, 0.05, 0.05, 1.0, "1.", "m");
  // The two values after c are the principal point (xh and yh in FeedScene). They leave no trace
  // in the files expected below: the image coordinates 1.0, 2.0 come out unchanged as 1.0000,
  // 2.0000, and PhotoRecord takes only r0 and c from the camera.
  w.AddCamera(1, 50.0, 0.1, -0.2, 0.0, 0.0, 14.0);
  const double x101[3] = {0.0, 0.0, 100.0}, g101[3] = {0.0, 0.0, 0.0};
  // 650 gon is brought down by 400 once only, so the record holds 250 gon (3.927 rad), still above
  // 200. The limits themselves stay put: 200 and -200 are not shifted.
  const double x103[3] = {20.0, 0.5, 99.0}, g103[3] = {650.0, 200.0, -200.0};
  // The third angle takes the ordinary shift, 250 - 400 = -150 gon.
  const double x102[3] = {10.0, -0.25, 101.0}, g102[3] = {1.5, -2.25, 250.0};
  ASSERT_TRUE(w.AddPhoto(101, 1, x101[0], x101[1], x101[2], g101[0], g101[1], g101[2]));
  // Photo 103 goes in before 102 on purpose, so that record order and number order differ: 103
  // becomes record 2 and 102 record 3.
  ASSERT_TRUE(w.AddPhoto(103, 1, x103[0], x103[1], x103[2], g103[0], g103[1], g103[2]));
  ASSERT_TRUE(w.AddPhoto(102, 1, x102[0], x102[1], x102[2], g102[0], g102[1], g102[2]));
  w.ReserveCoo(6);
  w.AddPoint(5, 123, 1.5, 2.25, -0.125);
  w.AddPoint(3, 0, -12.34567, 100.0, 7.77777);
  // Code 3 marks control in the third coordinate alone (weight group 3 is 0.0 0.0 1.0), yet all
  // three coordinates are written.
  w.AddPoint(12, 3, 1000.0, 2000.0, 3.0);
  // With a single ray this point gets no line in KAVRIN.GPS or KAVRIN.IMS. It still counts in the
  // mass centre, where its zeros add nothing to the sums but raise the divisor to 6.
  w.AddPoint(1, 12, 0.0, 0.0, 0.0);
  w.AddPoint(2, 0, 4.0, 5.0, 6.0);
  w.AddPoint(4, 0, -1.0, -2.0, -3.0);
  // One more than the 12 calls that follow; the reserved number need not match what is handed
  // over.
  w.ReserveImo(13);
  EXPECT_TRUE(w.AddImo(103, 5, 1.0, 2.0));
  EXPECT_TRUE(w.AddImo(101, 5, -1.0, -2.0));
  // A value that needs rounding at the fourth decimal, once with each sign: the file shows 0.1235
  // and -0.1235.
  EXPECT_TRUE(w.AddImo(102, 3, 0.12345, -0.12345));
  EXPECT_TRUE(w.AddImo(103, 3, 5.5, 6.5));
  EXPECT_TRUE(w.AddImo(101, 12, 10.0, 20.0));
  EXPECT_TRUE(w.AddImo(102, 12, 11.0, 21.0));
  // Accepted with true although photo 101 has already measured point 12. The first pair, 10.0 and
  // 20.0, is the one written, so 99.0 must not turn up in any file.
  EXPECT_TRUE(w.AddImo(101, 12, 99.0, 99.0));
  EXPECT_TRUE(w.AddImo(101, 1, 0.0, 0.0));
  EXPECT_TRUE(w.AddImo(102, 2, 3.0, 3.0));
  EXPECT_TRUE(w.AddImo(103, 2, 4.0, 4.0));
  // Both numbers fill their ten columns completely, so they stand in the file without a blank
  // between them. A reader has to cut this line by column, not split it at spaces.
  EXPECT_TRUE(w.AddImo(102, 4, -9999.9999, 99999.9999));
  EXPECT_TRUE(w.AddImo(103, 4, 0.0, 0.0));
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  // Neither the repeated observation nor the point left out for its single ray raises the status.
  EXPECT_EQ(w.GetStatus(), 0);

  // Points are ordered here by their lowest record number, then by number: 5 and 12 start at
  // record 1, while 2, 3 and 4 start at record 2. Within a point the lines follow the record
  // number, not the order of the AddImo calls. The closing [GeodeticObs line is written even
  // though the job has no distance.
  EXPECT_EQ(dir.Read("KAVRIN.IMS"), Lf({
                                        "           5    1   -1.0000   -2.0000",
                                        "           5    2    1.0000    2.0000",
                                        "          12    1   10.0000   20.0000",
                                        "          12    3   11.0000   21.0000",
                                        "           2    2    4.0000    4.0000",
                                        "           2    3    3.0000    3.0000",
                                        "           3    2    5.5000    6.5000",
                                        "           3    3    0.1235   -0.1235",
                                        "           4    2    0.0000    0.0000",
                                        "           4    3-9999.999999999.9999",
                                        "[GeodeticObs    1    0.0000    0.0000",
                                    }));
  EXPECT_EQ(dir.Read("KAVRIN.GPS"), Lf({
                                        "           5  123         1.5000         2.2500        -0.1250",
                                        "          12    3      1000.0000      2000.0000         3.0000",
                                        "           2    0         4.0000         5.0000         6.0000",
                                        "           3    0       -12.3457       100.0000         7.7778",
                                        "           4    0        -1.0000        -2.0000        -3.0000",
                                    }));
  // NBPP and NOPP are 3 because of point 12: two photos plus the repeated observation. BAND is 6
  // unknowns times the widest span of records, and point 12 reaches from record 1 to 3, so 6 * 3 =
  // 18. MSSX is the mean over all six points, 992.154 / 6 = 165.359; without point 1 the divisor
  // would be 5. All seven weight groups are listed whatever codes the points use, and the digits
  // of a group name its weighted axes.
  EXPECT_EQ(dir.Read("KAVRIN.PAR"), Lf({
                                        "NBLD         3          Number of Photos",
                                        "NBPP         3          Max Number of Photos per Point",
                                        "NOPP         3          Max Number of Og per Point",
                                        "BAND        18          Bandwidth",
                                        "NSAP         0          Calibration Parameters",
                                        "NPTP         0          Number of Point Parameters",
                                        "NWGP         7          Number of Weight Groups",
                                        "WGRP         1     1.0     0.0     0.0",
                                        "WGRP         2     0.0     1.0     0.0",
                                        "WGRP        12     1.0     1.0     0.0",
                                        "WGRP         3     0.0     0.0     1.0",
                                        "WGRP        13     1.0     0.0     1.0",
                                        "WGRP        23     0.0     1.0     1.0",
                                        "WGRP       123     1.0     1.0     1.0",
                                        "CTLT         1          Co-ordinate System Type",
                                        "MSSX         165.359    Block Mass Center",
                                        "MSSY         350.875    Block Mass Center",
                                        "MSSZ           2.275    Block Mass Center",
                                    }));
  // A whole number keeps its decimal point but no zero after it, so 1.0 becomes "1.".
  EXPECT_EQ(dir.Read("KAVRIN.JCP"),
            Lf({"MAXI 9", "SEBI 0.005", "SEOX 0.05", "SEOY 0.05", "SEOZ 1.", "UUSC 1.", "UUNM m"}));
  // Doubles are compared bit for bit, so regrouping the terms in PhotoRecord can break this check
  // even where the algebra is equal. The sign of zero counts too: photo 101 has zero angles, and
  // its r[5] = -sin 0 is stored as -0.0.
  EXPECT_EQ(Bytes(dir.Read("KAVRIN.OR")), Concat({
                                              PhotoRecord("         101", 1, 14.0, 50.0, x101, g101),
                                              PhotoRecord("         103", 2, 14.0, 50.0, x103, g103),
                                              PhotoRecord("         102", 3, 14.0, 50.0, x102, g102),
                                          }));
}

// Five photos in a chain 201-203-205-202-204 (reordered to it), a distance
// between points 10 and 40, and camera 7 calibrated: its photos carry "Cal".
TEST(KsetupGolden, FivePhotosDistanceAndCalibration) {
  EngineTestDir dir;
  VexaKavrinSetup w;
  // Only camera 7 is calibrated, and no affine value is set, which is why CALA appears as -1.000
  // in KAVRIN.PAR.
  w.SetKalibCameraId(7);
  w.SetKalibPrincipalDistance(0.5);
  w.SetKalibPrincipalPoint(0.25);
  w.SetKalibRadialDistort(0.125);
  w.SetKavrinParam(12, 0.0015, 1e-05, 0.01, 2.0, "1.", "m");
  w.AddCamera(7, 35.5, 0.01, -0.02, 0.0, 0.0, 12.5);
  w.AddCamera(8, 24.0, 0.0, 0.0, 0.0, 0.0, 9.0);
  const double x[5][3] = {{0, 0, 10}, {1, 0, 10}, {2, 0, 10}, {3, 0, 10}, {4, 0.5, 10.5}};
  // Row k belongs to photo 201 + k. The rows cover the shift by 400 gon from both sides: 399.9
  // becomes -0.1, -250 becomes 150 and 200.0001 becomes -199.9999, while 200 and -200 stay as they
  // are.
  const double g[5][3] = {
      {0.1, -0.2, 0.3}, {200.0, -200.0, 399.9}, {-250.0, 100.0, 50.0}, {10.0, 20.0, -30.0}, {0.0, 0.0, 200.0001}};
  // Photo 205 alone uses camera 8. It ends up in the middle of the chain, so a plain record stands
  // between "Cal" records.
  for (int k = 0; k < 5; ++k)
    ASSERT_TRUE(w.AddPhoto(201 + k, k < 4 ? 7 : 8, x[k][0], x[k][1], x[k][2], g[k][0], g[k][1], g[k][2]));
  w.AddPoint(10, 0, 0.5, 0.5, 0.5);
  w.AddPoint(20, 0, 1.25, -3.0, 2.0);
  w.AddPoint(30, 0, 100.125, 200.0625, -0.03125);
  w.AddPoint(40, 0, -7.0, 8.0, -9.0);
  w.AddPoint(50, 123, 11.0, 22.0, 33.0);
  w.AddPoint(60, 0, 0.0, 0.0, 0.0);
  // Both end points must already be known here; AddAob refuses a distance to a point not yet
  // added.
  EXPECT_TRUE(w.AddAob(123, 10, 40, 12.345, 0.002));
  // Each point seen twice ties two neighbours of the chain together. In the order of adding, point
  // 30 would span records 2 to 5; after reordering no point spans more than two records. Point 60
  // has one ray and is left out.
  const int obs[][2] = {{203, 10}, {201, 10}, {203, 20}, {205, 20}, {202, 30}, {205, 30},
                        {204, 40}, {202, 40}, {204, 50}, {202, 50}, {201, 60}};
  const double xy[][2] = {{1.1, 1.2}, {-1.1, -1.2}, {2.1, 2.2}, {2.3, 2.4}, {3.1, 3.2}, {3.3, 3.4},
                          {4.1, 4.2}, {4.3, 4.4},   {5.1, 5.2}, {5.3, 5.4}, {6.1, 6.2}};
  for (int k = 0; k < 11; ++k) EXPECT_TRUE(w.AddImo(obs[k][0], obs[k][1], xy[k][0], xy[k][1]));
  ASSERT_TRUE(w.WriteKavrinFiles(dir.Path()));
  // The distance lines appear twice in KAVRIN.IMS: among the rays of points 10 and 40, and again
  // after the [GeodeticObs line.
  EXPECT_EQ(w.GetStatus(), 0);

  // Records: 201 → 1, 203 → 2, 205 → 3, 202 → 4, 204 → 5, the distance 6.
  EXPECT_EQ(dir.Read("KAVRIN.IMS"), Lf({
                                        "          10    1   -1.1000   -1.2000",
                                        "          10    2    1.1000    1.2000",
                                        "          10    6    0.0000    0.0000",
                                        "          20    2    2.1000    2.2000",
                                        "          20    3    2.3000    2.4000",
                                        "          30    3    3.3000    3.4000",
                                        "          30    4    3.1000    3.2000",
                                        "          40    4    4.3000    4.4000",
                                        "          40    5    4.1000    4.2000",
                                        "          40    6    0.0000    0.0000",
                                        "          50    4    5.3000    5.4000",
                                        "          50    5    5.1000    5.2000",
                                        "[GeodeticObs    1    0.0000    0.0000",
                                        "          10    6    0.0000    0.0000",
                                        "          40    6    0.0000    0.0000",
                                    }));
  // -0.03125 is exact in binary, a true tie at the fourth decimal, and is expected as -0.0312,
  // rounded to the even digit.
  EXPECT_EQ(dir.Read("KAVRIN.GPS"), Lf({
                                        "          10    0         0.5000         0.5000         0.5000",
                                        "          20    0         1.2500        -3.0000         2.0000",
                                        "          30    0       100.1250       200.0625        -0.0312",
                                        "          40    0        -7.0000         8.0000        -9.0000",
                                        "          50  123        11.0000        22.0000        33.0000",
                                    }));
  // NOPP exceeds NBPP because points 10 and 40 have two photos and the distance, 3 in all. BAND is
  // 6 * 2 = 12 for neighbouring records, and NPTP is 3 coordinates for each of the 2 end points.
  // Point 60 still counts in the mass centre: 105.875 / 6 = 17.646.
  EXPECT_EQ(dir.Read("KAVRIN.PAR"), Lf({
                                        "NBLD         5          Number of Photos",
                                        "NBPP         2          Max Number of Photos per Point",
                                        "NOPP         3          Max Number of Og per Point",
                                        "BAND        12          Bandwidth",
                                        "NSAP         1          Calibration Parameters",
                                        "NPTP         6          Number of Point Parameters",
                                        "NWGP         7          Number of Weight Groups",
                                        "WGRP         1     1.0     0.0     0.0",
                                        "WGRP         2     0.0     1.0     0.0",
                                        "WGRP        12     1.0     1.0     0.0",
                                        "WGRP         3     0.0     0.0     1.0",
                                        "WGRP        13     1.0     0.0     1.0",
                                        "WGRP        23     0.0     1.0     1.0",
                                        "WGRP       123     1.0     1.0     1.0",
                                        "CTLT         1          Co-ordinate System Type",
                                        "MSSX          17.646    Block Mass Center",
                                        "MSSY          37.927    Block Mass Center",
                                        "MSSZ           4.411    Block Mass Center",
                                        "CALK           0.500    Principal Distance Standard Error",
                                        "CALH           0.250    Principal Point Standard Error",
                                        "CALR           0.125    Radial Distortion Standard Error",
                                        "CALA          -1.000    Affine Deformation Standard Error",
                                        "CAMN         7          Camera number",
                                    }));
  EXPECT_EQ(dir.Read("KAVRIN.JCP"),
            Lf({"MAXI 12", "SEBI 0.0015", "SEOX 1.e-05", "SEOY 0.01", "SEOZ 2.", "UUSC 1.", "UUNM m"}));
  // The rows of x and g are picked by photo, not by record: record 2 is photo 203, hence x[2]. The
  // distance is named 10000 plus the 5 photo records, and its 2 and 5 are one more than the places
  // of points 10 and 40 in KAVRIN.GPS, 1 and 4.
  EXPECT_EQ(Bytes(dir.Read("KAVRIN.OR")),
            Concat({
                PhotoRecord("Cal      201", 1, 12.5, 35.5, x[0], g[0]),
                PhotoRecord("Cal      203", 2, 12.5, 35.5, x[2], g[2]),
                PhotoRecord("         205", 3, 9.0, 24.0, x[4], g[4]),
                PhotoRecord("Cal      202", 4, 12.5, 35.5, x[1], g[1]),
                PhotoRecord("Cal      204", 5, 12.5, 35.5, x[3], g[3]),
                DistanceRecord("10005", 6, 123, "          10", "          40", 2, 5, 12.345, 0.002),
            }));
}

}  // namespace
}  // namespace ksetup_test
