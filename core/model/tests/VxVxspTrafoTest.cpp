// Plane rectification transformation: geometry and its keyword block.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/model/VxPointList.h"
#include "core/model/VxVxspTrafo.h"

namespace {

// Reads every VXSPPLANE block of the text into a list; the number of reader
// errors.
int ReadPlanes(VxVxspTrafoList& list, const std::string& text) {
  TextReader reader(text, "trafo.txt");
  // The link connects reader and list: each VXSPPLANE block calls LnkAddTrafo on the list, which
  // must therefore stay alive until DoProcess has returned.
  VxReaderObject plane("VXSPPLANE", Link(&list, &VxVxspTrafoList::LnkAddTrafo));
  reader.RegisterObject(plane);
  reader.DoProcess(true);
  return reader.GetReadErrorCount();
}

// Reads a text of VXSPPLANE blocks, positional VXSPTRAFO values and a typed
// keyword AFTER (to see that reading goes on behind a positional value).
struct Photo {
  VxVxspTrafoList list;
  int after = 0;
  int errors = 0;
  // Stays 0 when the text was read without errors.
  int firstErrorLine = 0;
};

// Registers the three keywords at the top level and runs the reader over the whole text. The links
// and the AFTER target point into the local photo, so all reading has to be finished before it is
// returned.
Photo ReadPhoto(const std::string& text) {
  Photo photo;
  TextReader reader(text, "trafo.txt");
  VxReaderObject plane("VXSPPLANE", Link(&photo.list, &VxVxspTrafoList::LnkAddTrafo));
  VxReaderObject old("VXSPTRAFO", Link(&photo.list, &VxVxspTrafoList::LnkAddTrafoV50));
  VxReaderObject after("AFTER", &photo.after);
  reader.RegisterObject(plane);
  reader.RegisterObject(old);
  reader.RegisterObject(after);
  reader.DoProcess(true);
  photo.errors = reader.GetReadErrorCount();
  // The error list is asked for its first entry only if there is one.
  if (photo.errors) photo.firstErrorLine = reader.GetReaderErrorList().First()->GetLine();
  return photo;
}

std::string WriteList(const VxVxspTrafoList& list) {
  std::ostringstream os;
  list.Write(os);
  return os.str();
}

// The points of DEFPOINTS and MEASPOINTS share the numbers 1 to 4, and the lines in PARALLELDEF
// refer to points by these numbers. The matrices state their size first and then their values row
// by row. Changing a value here means changing the expectations in the tests that read the
// fixture.
const char* kFixture = R"(VXSPPLANE {
  VXSPID      {    3 "Fassade"}
  KAMERA      1
  ACTIV       1
  DISTORTION  { 5 24.5 0.1 -0.2 0 0 10 "Nikon" }
  REGIONACTIV 1
  VXSPTRAFO   { 3 3 2 0 1  0 2 3  0 0 1 }
  TRAFO3D     { 4 4 1 0 0 100  0 1 0 200  0 0 1 5  0 0 0 1 }
  DEFPOINTS   { 1 0 0 0  2 10 0 0  3 10 10 0  4 0 10 0 }
  MEASPOINTS  { 1 -1 -1  2 1 -1  3 1 1  4 -1 1 }
  VALIDREGION { -2 -2  2 -2  2 2  -2 2 }
  PARALLELDEF { DEFLINE { 1 1 2 1 20 } DEFLINE { 2 3 4 0 0 } CONSTRAINT { 1 2 1 0 } }
}
)";

// The order alone gives the values their meaning: number, name, a single 1, eight matrix values,
// the 4 x 4 matrix in braces, the region in braces, and last the four image points as bare x y
// pairs.
const char* kPositional =
    "3 \"Fassade\" 1 1 2 3 4 5 6 7 8 { 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 } "
    "{ -10 -5 10 -5 10 5 -10 5 } -9 -4 9 -4 9 4 -9 4";

// Holds the expectations for kPositional in one place, so that the bare and the braced form are
// measured against the same values.
void ExpectPositional(VxVxspTrafo& t) {
  EXPECT_EQ(t.GetId(), 3u);
  EXPECT_STREQ(t.GetName().chars(), "Fassade");
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsRegionActive());
  EXPECT_FALSE(t.GetDistortCameraFlag());
  // The eight values 1 to 8 fill the matrix by columns, beginning with the last: 1 2 go to the
  // third column, 3 4 5 to the second and 6 7 8 to the first. The corner element is not in the
  // text and becomes 1.
  const double rows[3][3] = {{6, 3, 1}, {7, 4, 2}, {8, 5, 1}};
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(t.GetVxspMat().GetElemZeroIndex(r, col), rows[r][col]) << r << "," << col;
  EXPECT_TRUE(t.GetTransMat().IsIdent());
  EXPECT_EQ(t.GetRegion().Count(), 4);
  EXPECT_EQ(t.GetBikoList().GetMode(), VXPolygonMode2dNumbered);
  EXPECT_EQ(t.GetPPList().GetMode(), VXPolygonMode3dNumbered);
  ASSERT_EQ(t.GetBikoList().Count(), 4);
  ASSERT_EQ(t.GetPPList().Count(), 4);
  const double image[4][2] = {{-9, -4}, {9, -4}, {9, 4}, {-9, 4}};
  const VxPoint* b = t.GetBikoList().GetPointList().First();
  const VxPoint* p = t.GetPPList().GetPointList().First();
  // The layout stores image points but no plane points. The plane list must therefore hold the
  // image points sent through Transform, with the same numbers 1 to 4 in both lists.
  for (unsigned int i = 0; i < 4; ++i, b = b->Next(), p = p->Next()) {
    EXPECT_EQ(b->GetId(), i + 1);
    EXPECT_EQ(p->GetId(), i + 1);
    EXPECT_EQ(b->X, image[i][0]);
    EXPECT_EQ(b->Y, image[i][1]);
    VxPoint expected;
    t.Transform(b, &expected);
    EXPECT_DOUBLE_EQ(p->X, expected.X);
    EXPECT_DOUBLE_EQ(p->Y, expected.Y);
    EXPECT_DOUBLE_EQ(p->Z, expected.Z);
  }
}

TEST(VxspTrafo, PositionalLayoutBareAndBraced) {
  // Both forms in one text, with a keyword block between them whose
  // VXSPTRAFO is the 3 x 3 matrix: the meaning follows the level.
  const std::string text = std::string("VXSPTRAFO ") + kPositional + "\nAFTER 5\n" +
                           "VXSPPLANE { VXSPID { 8 \"k\" } VXSPTRAFO { 3 3 1 0 0 0 1 0 0 0 1 } }\n" + "VXSPTRAFO { " +
                           kPositional + " }\nAFTER 6\n";
  Photo photo = ReadPhoto(text);
  EXPECT_EQ(photo.errors, 0);
  // The first AFTER set 5 and the second replaced it. A value of 5 would mean that the braced form
  // had swallowed the keyword behind it.
  EXPECT_EQ(photo.after, 6);
  ASSERT_EQ(photo.list.Count(), 3);
  {
    SCOPED_TRACE("bare");
    ExpectPositional(*photo.list.First());
  }
  EXPECT_EQ(photo.list.First()->Next()->GetId(), 8u);
  // Inside the block VXSPTRAFO was read as a 3 x 3 matrix, although the same keyword is registered
  // at the top level for the positional form.
  EXPECT_TRUE(photo.list.First()->Next()->GetVxspMat().IsIdent());
  {
    SCOPED_TRACE("braced");
    ExpectPositional(*photo.list.Last());
  }
}

TEST(VxspTrafo, PositionalLayoutWrongTokenAddsNothing) {
  struct Case {
    const char* text;
    // The line on which the first error must be reported, counted from 1. The texts with 2 have a
    // line break before the wrong token.
    int line;
  } cases[] = {
      {"VXSPTRAFO 3 \"F\" 1 1 2 3 x 5 6 7 8 { 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 } { } 1 2 3 4 5 6 7 8\n", 1},
      {"VXSPTRAFO 3 4 1 1 2 3 4 5 6 7 8 { 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 } { } 1 2 3 4 5 6 7 8\n", 1},
      // the matrix without its braces
      {"VXSPTRAFO 3 \"F\" 1 1 2 3 4 5 6 7 8 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 { } 1 2 3 4 5 6 7 8\n", 1},
      // text in the region
      {"VXSPTRAFO 3 \"F\" 1 1 2 3 4 5 6 7 8 { 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }\n{ 1 2 a 4 } 1 2 3 4 5 6 7 8\n", 2},
      // an image point missing
      {"VXSPTRAFO 3 \"F\" 1 1 2 3 4 5 6 7 8 { 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 } { }\n1 2 3 4 5 6 x\n", 2},
      // braced: a token left over before the "}"
      {"VXSPTRAFO { 3 \"F\" 1 1 2 3 4 5 6 7 8 { 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 } { } 1 2 3 4 5 6 7 8\n9 }\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Photo photo = ReadPhoto(c.text);
    // The positional form is all or nothing: even when just the last image point is wrong, no
    // half-filled transformation may reach the list. A VXSPPLANE block with an error behaves
    // differently, as a test further down shows.
    EXPECT_EQ(photo.list.Count(), 0);
    EXPECT_GE(photo.errors, 1);
    EXPECT_EQ(photo.firstErrorLine, c.line);
  }
}

TEST(VxspTrafo, FlagsAndCompensationRule) {
  VxVxspTrafo t;
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.SetActive(true));
  EXPECT_EQ(t.GetFlag(), 0x2);
  t.SetRegionActive(true);
  t.SetDistortCameraFlag(true);
  // The active flag is 0x2. The region and camera flags add 0x2000 and 0x4000, and setting them
  // must leave the active bit alone.
  EXPECT_EQ(t.GetFlag(), 0x6002);
  EXPECT_FALSE(t.CompensateDistortion());  // camera Id 0
  VxCamera cam(7, 24.0, 0, 0, 1e-4, 0, 10, "c");
  t.SetDistortCameraParam(cam);
  // Compensation needs both the flag and a camera whose Id is not 0. The flag was set above, and
  // camera 7 supplies the other half.
  EXPECT_TRUE(t.CompensateDistortion());
  t.SetDistortCameraFlag(false);
  EXPECT_FALSE(t.CompensateDistortion());
  EXPECT_EQ(IsVxspActive(&t), 1u);
  // The region flag is still set, but the region has no points, so the flag alone does not count
  // as having a region.
  EXPECT_EQ(HasVxspRegion(&t), 0u);
  EXPECT_EQ(IsVxspActive(nullptr), 0u);
  EXPECT_EQ(HasVxspRegion(nullptr), 0u);
  EXPECT_EQ(t.Transform(static_cast<VxPointList*>(nullptr)), 0);
  EXPECT_EQ(t.Overlap(nullptr), 0);
  // The list form transforms in place and counts.
  t.GetTransMat()[1][4] = 10.0;
  VxPointList points;
  points.Add(VxPoint(1, 1, 2));
  points.Add(VxPoint(2, 3, 4));
  // The fourth column of the first row is the shift in x: 1 + 10 = 11, while y stays 4. The camera
  // flag is off again at this point, so no distortion enters the result.
  EXPECT_EQ(t.Transform(&points), 2);
  EXPECT_EQ(points.First()->X, 11.0);
  EXPECT_EQ(points.Last()->Y, 4.0);
}

TEST(VxspTrafo, InverseFollowsTransform) {
  for (bool compensate : {false, true}) {
    SCOPED_TRACE(compensate);
    VxVxspTrafo t;
    const double v[] = {2, 0.1, 1, 0.05, 1.5, -3, 0.001, 0.002, 1};
    VxMatrix m(v, 3, 3);
    t.SetVxspMat(m);
    t.GetTransMat()[1][4] = 100;
    // The third row shifts z by 7. The inverse has to take the 3D matrix back before the plane
    // matrix, otherwise the shifts of 100 and 7 would remain in the image point.
    t.GetTransMat()[3][4] = 7;
    if (compensate) {
      t.SetDistortCameraParam(VxCamera(7, 24.0, 0.1, -0.1, 1e-4, 0, 10, "c"));
      t.SetDistortCameraFlag(true);
    }
    // The camera's inverse ends its iteration far below a micrometre.
    const double tolerance = compensate ? 1e-7 : 1e-9;
    VxPoint image(1, 3.0, -2.0, 0.0), object, back;
    t.Transform(&image, &object);
    t.InvTransform(&object, &back);
    EXPECT_NEAR(back.X, 3.0, tolerance);
    EXPECT_NEAR(back.Y, -2.0, tolerance);

    // The inverse has already been used once with the old matrix. The edit passes no setter, so a
    // result kept from the first round would be out of date and the return to (3, -2) would fail.
    t.GetVxspMat()[1][3] = 4.0;  // an edit through the reference
    t.Transform(&image, &object);
    t.InvTransform(&object, &back);
    EXPECT_NEAR(back.X, 3.0, tolerance);
    EXPECT_NEAR(back.Y, -2.0, tolerance);
  }
}

TEST(VxspTrafo, AreaAndLengthRules) {
  VxVxspTrafo t;
  // -1 stands for "no value": an area needs at least three points and a length at least two, as
  // the steps below show.
  EXPECT_EQ(t.Area(), -1.0);
  EXPECT_EQ(t.Length(), -1.0);
  t.GetRegion().AddPoint(VxPoint(0, 0, 0));
  t.GetRegion().AddPoint(VxPoint(0, 1, 0));
  EXPECT_EQ(t.Area(), -1.0);
  EXPECT_DOUBLE_EQ(t.Length(), 1.0);  // two points: no closing edge
  t.GetRegion().AddPoint(VxPoint(0, 1, 1));
  t.GetRegion().AddPoint(VxPoint(0, 0, 1));
  t.GetVxspMat()[1][1] = 2.0;  // plane units: x doubled
  // The unit square becomes a rectangle of 2 x 1 in the plane: area 2 and, with the closing edge,
  // length 2 + 1 + 2 + 1 = 6.
  EXPECT_DOUBLE_EQ(t.Area(), 2.0);
  EXPECT_DOUBLE_EQ(t.Length(), 6.0);

  // With compensation the region's distortion is removed first.
  const VxCamera camera(7, 24.0, 0, 0, 1e-2, 0, 10, "c");
  t.SetDistortCameraParam(camera);
  t.SetDistortCameraFlag(true);
  // The expected values are worked out on a copy, because Adjust and Transform2D change the points
  // they are given. The order matters: distortion belongs to the image, so it is removed before
  // the matrix is applied.
  VxPolygon adjusted(t.GetRegion());
  camera.Adjust(&adjusted.GetPointList());
  Transform2D(&adjusted.GetPointList(), t.GetVxspMat());
  // Makes sure that the camera has a visible effect. Without it the comparisons below would also
  // hold if Area ignored the distortion.
  EXPECT_NE(adjusted.Area(true), 2.0);
  EXPECT_DOUBLE_EQ(t.Area(), adjusted.Area(true));
  EXPECT_DOUBLE_EQ(t.Length(), adjusted.Length(true));
}

TEST(VxspTrafo, FixtureReadsAndWritesBack) {
  VxVxspTrafoList list;
  ASSERT_EQ(ReadPlanes(list, kFixture), 0);
  ASSERT_EQ(list.Count(), 1);
  VxVxspTrafo& t = *list.First();
  EXPECT_EQ(t.GetId(), 3u);
  EXPECT_STREQ(t.GetName().chars(), "Fassade");
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsRegionActive());
  EXPECT_TRUE(t.GetDistortCameraFlag());
  EXPECT_TRUE(t.CompensateDistortion());
  EXPECT_EQ(t.GetDistortCameraParam().GetId(), 5u);
  EXPECT_DOUBLE_EQ(t.GetVxspMat()[2][3], 3.0);
  EXPECT_DOUBLE_EQ(t.GetTransMat()[2][4], 200.0);
  EXPECT_EQ(t.GetPPList().Count(), 4);
  EXPECT_DOUBLE_EQ(t.GetPPList().GetPointList().Find(3u, 0)->X, 10.0);
  EXPECT_EQ(t.GetBikoList().Count(), 4);
  ASSERT_EQ(t.GetRegion().Count(), 4);
  EXPECT_EQ(t.GetRegion().GetPointList().Last()->GetId(), 4u);
  EXPECT_TRUE(t.IsByParallelDef());
  EXPECT_EQ(t.GetParallelDef().GetDefLines().Count(), 2);
  EXPECT_EQ(t.GetParallelDef().GetConstraints().Count(), 1);
  VxPoint a, b;
  EXPECT_TRUE(t.GetParallelDef().GetLine(a, b, t.GetParallelDef().GetDefLines().First()));
  EXPECT_DOUBLE_EQ(b.X, 1.0);

  // The list writes what a photo block holds: one VXSPPLANE entry each.
  const std::string first = WriteList(list);
  EXPECT_EQ(first.rfind("VXSPPLANE", 0), 0u);
  VxVxspTrafoList again;
  ASSERT_EQ(ReadPlanes(again, first), 0);
  ASSERT_EQ(again.Count(), 1);
  // The fixture is spaced by hand, so it is not compared with the output. The text of the first
  // writing is the reference, and writing what was read from it must give the same text again.
  EXPECT_EQ(WriteList(again), first);
}

TEST(VxspTrafo, MissingKeywordsAndCopies) {
  VxVxspTrafoList list;
  ASSERT_EQ(ReadPlanes(list, "VXSPPLANE { VXSPID { 2 \"x\" } }\n"), 0);
  VxVxspTrafo& t = *list.First();
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsRegionActive());
  EXPECT_FALSE(t.GetDistortCameraFlag());
  // Without the keywords both matrices of a read transformation are zero, not identity. This
  // differs from a newly constructed one, which the tests above use without setting its matrices
  // first.
  EXPECT_DOUBLE_EQ(t.GetVxspMat()[1][1], 0.0);
  EXPECT_DOUBLE_EQ(t.GetTransMat()[4][4], 0.0);

  VxVxspTrafoList fixture;
  ReadPlanes(fixture, kFixture);
  VxVxspTrafo copy(*fixture.First());
  EXPECT_EQ(copy.GetId(), 3u);
  // The definition holds a pointer to a point list. In a copy it must lead to the copy's own image
  // points; a pointer to the source's list would dangle once the source is gone.
  EXPECT_EQ(copy.GetParallelDef().GetPointList(), &copy.GetBikoList().GetPointList());

  VxVxspTrafo three;
  three.SetId(9);
  auto& pts = three.GetBikoList();
  // MakeDefLine refuses points that are not in the list, so the points 1 to 4 have to exist before
  // the lines are made.
  for (unsigned int i = 1; i <= 4; ++i) pts.AddPoint(VxPoint(i, i, i));
  three.GetParallelDef().MakeDefLine(1, 2);
  three.GetParallelDef().MakeDefLine(2, 3);
  three.GetParallelDef().MakeDefLine(3, 4);
  three.SetName("drei");
  three = *fixture.First();
  // Assignment keeps the target's number and name and takes over the rest, whereas the copy
  // constructor above also takes the number. The three old lines are replaced by the two of the
  // fixture.
  EXPECT_EQ(three.GetId(), 9u);
  EXPECT_STREQ(three.GetName().chars(), "drei");
  EXPECT_EQ(three.GetParallelDef().GetDefLines().Count(), 2);
  EXPECT_EQ(three.GetParallelDef().GetPointList(), &three.GetBikoList().GetPointList());
}

TEST(VxspTrafo, BrokenBlockKeepsWhatWasRead) {
  // The error is collected inside the block with its line: the
  // transformation keeps what came before it and its flags.
  TextReader reader(
      "VXSPPLANE {\n VXSPID { 4 \"a\" }\n ACTIV 1\n VXSPTRAFO { 3 3 1 0 x 0 0 0 0 0 0 }\n"
      " REGIONACTIV 1\n}\n",
      "trafo.txt");
  VxVxspTrafoList list;
  VxReaderObject plane("VXSPPLANE", Link(&list, &VxVxspTrafoList::LnkAddTrafo));
  reader.RegisterObject(plane);
  reader.DoProcess(true);
  ASSERT_GE(reader.GetReadErrorCount(), 1);
  EXPECT_EQ(reader.GetReaderErrorList().First()->GetLine(), 4);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.First()->GetId(), 4u);
  // ACTIV stands before the broken matrix in the text, so its value must survive the error.
  EXPECT_TRUE(list.First()->IsActive());

  // Absurd sizes are refused before anything is allocated.
  VxVxspTrafoList big;
  EXPECT_GE(ReadPlanes(big, "VXSPPLANE { VXSPTRAFO { 2000000000 2000000000 1 } }\n"), 1);
  ASSERT_EQ(big.Count(), 1);
  // The matrix keeps its three rows; the refused size must not have changed it.
  EXPECT_EQ(big.First()->GetVxspMat().GetZeilen(), 3);
}

TEST(VxspTrafo, TwoPointPolygonsBecomeRectangles) {
  // Stored files rely on it: two points are the corners of a rectangle, in
  // every polygon of the block.
  VxVxspTrafoList list;
  ASSERT_EQ(ReadPlanes(list, "VXSPPLANE { MEASPOINTS { 7 1 2 8 3 5 } VALIDREGION { 0 0 4 2 } }\n"), 0);
  VxVxspTrafo& t = *list.First();
  // The given points (1, 2) and (3, 5) are opposite corners. The rectangle starts at the first
  // one, goes to the x of the second at the same y, and then round: (3, 2), (3, 5), (1, 5).
  const double corners[4][2] = {{1, 2}, {3, 2}, {3, 5}, {1, 5}};
  for (VxPolygon* polygon : {&t.GetBikoList(), &t.GetRegion()}) {
    const VxPointList& points = polygon->GetPointList();
    ASSERT_EQ(points.Count(), 4);
    unsigned int id = 1;
    // The numbers 7 and 8 from the text are not kept: the four corners are numbered 1 to 4, just
    // as in the region, whose points have no numbers in the text.
    for (const VxPoint* p = points.First(); p; p = p->Next(), ++id) EXPECT_EQ(p->GetId(), id);
  }
  const VxPoint* p = t.GetBikoList().GetPointList().First();
  for (const auto& c : corners) {
    EXPECT_EQ(p->X, c[0]);
    EXPECT_EQ(p->Y, c[1]);
    p = p->Next();
  }
}

}  // namespace
