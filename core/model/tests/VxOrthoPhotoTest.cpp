// Orthophotos: defaults, pixel turns and mirroring, image to object, corners,
// copies and the ORTHOPHOTO block.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/model/VxOrthoPhoto.h"

namespace {

// Runs VxOrthoPhoto through its setters, its point conversions and its text block, and compares
// the results with values worked out by hand. Read parses a text with one registered key whose
// link appends photos to its own list, and copies the error count and the first error line out
// before the local reader is destroyed. Write puts the keyword and braces around the photo's own
// output, so the text can go back into Read and two photos can be compared as strings. Plane
// builds planes with a known shift, so the resulting X tells which plane was used.
struct Read {
  VxOrthoPhotoList list;
  int errors = 0;
  int firstErrorLine = 0;
  explicit Read(const std::string& text) {
    TextReader reader(text, "ortho.txt");
    VxReaderObject key("ORTHOPHOTO", Link(&list, &VxOrthoPhotoList::LnkAddPhoto));
    reader.RegisterObject(key);
    reader.DoProcess(true);
    errors = reader.GetReadErrorCount();
    // The first error is dereferenced only when there is one; after a read without errors
    // firstErrorLine stays 0.
    if (errors) firstErrorLine = reader.GetReaderErrorList().First()->GetLine();
  }
};

std::string Write(const VxOrthoPhoto& photo) {
  std::ostringstream os;
  os << "ORTHOPHOTO {\n";
  photo.Write(os);
  os << "}\n";
  return os.str();
}

const char* kFixture = R"(ORTHOPHOTO {
    ID          {    7 "ortho/fassade.tif"}
    COMMENT     "Mosaik Nord"
    RECTPIXEL   120000
    TIME        2.5
    SCALE       50
    PLANEANGLE  9
    DIGITALROT  0
    MIRROR      0
    PIXELSIZE   { 0 0 1999 999 }
    OBJECTSIZE  { 100 200 120 210 }
    PLANEINFO   { PHOTOID {    1 "img/IMG_0001.jpg"} VXSPID {    1 "Wand"} TRANSFORMATION { 4 4 0.01 0 0 100 0 0.01 0 200 0 0 1 0 0 0 0 1 } VXSPRANGE { 0 0 1999 0 1999 999 0 999 } }
}
)";

// A plane info over [lo, hi]² that shifts by (dx, 0, 0).
VxVxspPlaneInfo* Plane(double lo, double hi, double dx) {
  auto* plane = new VxVxspPlaneInfo;
  // Row 1, column 4 (counted from one) is the shift in X. The other elements keep their initial
  // values, and the tests count on these to leave Y as it was.
  plane->GetTransformation().SetElem(1, 4, dx);
  // The corners follow the outline in order, so the range is a plain square and not a crossed
  // figure.
  plane->GetRange().AddPoint(VxPoint(0, lo, lo));
  plane->GetRange().AddPoint(VxPoint(0, hi, lo));
  plane->GetRange().AddPoint(VxPoint(0, hi, hi));
  plane->GetRange().AddPoint(VxPoint(0, lo, hi));
  return plane;
}

TEST(OrthoPhoto, Defaults) {
  VxOrthoPhoto photo(4);
  EXPECT_EQ(photo.GetId(), 4u);
  EXPECT_EQ(photo.GetStatTime(), 1.0);
  EXPECT_EQ(photo.GetStatPixel(), 0);
  EXPECT_EQ(photo.GetMaxAngle(), 9.0);
  EXPECT_EQ(photo.GetMirrorInfo(), 0);
  EXPECT_TRUE(photo.IsDigital());
  EXPECT_TRUE(photo.IsOrthoPhoto());
  EXPECT_TRUE(static_cast<VxPhoto&>(photo).IsOrthoPhoto());
  EXPECT_EQ(photo.VxspPlaneList()->Count(), 0);
  // Mirroring in X is bit 1 and in Y bit 2, and a toggle flips just its own bit: 0, 1, 3, 2 and
  // back to 0.
  photo.ToggleMirrorX();
  photo.ToggleMirrorY();
  EXPECT_EQ(photo.GetMirrorInfo(), 3);
  photo.ToggleMirrorX();
  EXPECT_EQ(photo.GetMirrorInfo(), 2);
  photo.ToggleMirrorY();
  EXPECT_EQ(photo.GetMirrorInfo(), 0);

  // Object units per pixel; a pixel width of 0 divides by 1.
  photo.SetDigiRegion(VxRegion(0, 0, 200, 100));
  photo.SetObjectRegion(VxRegion(10, 0, 60, 30));
  // The widths decide: 50 object units over 200 pixels give 0.25, while the heights would give 30
  // / 100 = 0.3.
  EXPECT_DOUBLE_EQ(photo.GetPixelSize(), 0.25);
  photo.SetDigiRegion(VxRegion(5, 0, 5, 100));
  EXPECT_DOUBLE_EQ(photo.GetPixelSize(), 50.0);
}

TEST(OrthoPhoto, PixelTurnsAndMirroringInvertEachOther) {
  VxOrthoPhoto photo(1);
  photo.SetDigiRegion(VxRegion(0, 0, 100, 50));
  // Turned by two quarters: shown (90, 30) is stored (10, 20).
  photo.SetDigPictRot(2);
  VxPoint p(0, 10, 20);
  // The turn mirrors both coordinates at the region's size of 100 x 50: 100 - 10 = 90 and 50 - 20
  // = 30.
  photo.AdjustPixelRotation(&p);
  EXPECT_EQ(p.X, 90.0);
  EXPECT_EQ(p.Y, 30.0);
  photo.InvAdjustPixelRotation(&p);
  EXPECT_EQ(p.X, 10.0);
  EXPECT_EQ(p.Y, 20.0);

  for (int r = 0; r < 4; ++r) {
    for (int mirror = 0; mirror < 4; ++mirror) {
      SCOPED_TRACE("turns " + std::to_string(r) + " mirror " + std::to_string(mirror));
      VxOrthoPhoto o(1);
      o.SetDigiRegion(VxRegion(0, 0, 100, 50));
      o.SetDigPictRot(r);
      if (mirror & 1) o.ToggleMirrorX();
      if (mirror & 2) o.ToggleMirrorY();
      VxPoint q(0, 13, 7);
      // Here the inverse runs first and the forward call second; the list below goes the other way
      // round, so both orders must cancel out in all 16 combinations.
      o.InvAdjustPixelRotation(&q);
      if (r == 0 && mirror == 0) {
        EXPECT_EQ(q.X, 13.0);
        EXPECT_EQ(q.Y, 7.0);
      }
      o.AdjustPixelRotation(&q);
      EXPECT_DOUBLE_EQ(q.X, 13.0);
      EXPECT_DOUBLE_EQ(q.Y, 7.0);
      // The list overload changes its points in place, so the first element can be turned back
      // with the overload for a single point.
      VxPointList list;
      list.Add(VxPoint(1, 3, 4));
      o.AdjustPixelRotation(&list);
      o.InvAdjustPixelRotation(list.First());
      EXPECT_DOUBLE_EQ(list.First()->X, 3.0);
      EXPECT_DOUBLE_EQ(list.First()->Y, 4.0);
    }
  }
  // A null list must be accepted without a crash. The cast is needed to choose between the point
  // and the list overload.
  photo.AdjustPixelRotation(static_cast<VxPointList*>(nullptr));
}

TEST(OrthoPhoto, TransformWithOneAndTwoPlanes) {
  VxOrthoPhoto photo(1);
  photo.SetDigiRegion(VxRegion(0, 0, 100, 100));
  VxPoint p(0, 50, 50);
  EXPECT_FALSE(photo.Transform(&p));  // no plane
  EXPECT_FALSE(photo.Transform(nullptr));

  // One plane transforms a point outside its range as well.
  photo.VxspPlaneList()->Add(Plane(0, 10, 1000));
  p = VxPoint(0, 50, 50);
  // The point (50, 50) lies outside the plane's range of 0 to 10 and is still shifted, to 50 +
  // 1000.
  EXPECT_TRUE(photo.Transform(&p));
  EXPECT_EQ(p.X, 1050.0);

  // Two planes: the first whose range holds the point; none gives false
  // and leaves the stored position.
  photo.VxspPlaneList()->Add(Plane(5, 30, 2000));
  p = VxPoint(0, 20, 20);
  // The point (20, 20) is outside the first range, 0 to 10, but inside the second, 5 to 30, so it
  // is shifted by 2000.
  EXPECT_TRUE(photo.Transform(&p));
  EXPECT_EQ(p.X, 2020.0);
  photo.SetDigPictRot(2);
  p = VxPoint(0, 50, 50);  // stored (50, 50)
  EXPECT_FALSE(photo.Transform(&p));
  EXPECT_EQ(p.X, 50.0);
  p = VxPoint(0, 95, 95);  // stored (5, 5)
  // Turning back gives 100 - 95 = 5. The point (5, 5) is inside the first range and on a corner of
  // the second; the first plane in the list wins, hence 1005.
  EXPECT_TRUE(photo.Transform(&p));
  EXPECT_EQ(p.X, 1005.0);
  // Y comes out as the stored 5, not the shown 95, because the plane shifts X only.
  EXPECT_EQ(p.Y, 5.0);
}

TEST(OrthoPhoto, CornersThroughTheFirstPlane) {
  VxOrthoPhoto photo(1);
  photo.SetDigiRegion(VxRegion(0, 0, 200, 100));
  photo.SetDigPictRot(1);  // neither turns nor ranges matter here
  // The id 9 and the coordinates (1, 1) are markers: a failed call must leave them as they are.
  VxPoint c1(9, 1, 1), c2(9, 1, 1), c3(9, 1, 1), c4(9, 1, 1);
  EXPECT_FALSE(photo.GetImageCorners(&c1, &c2, &c3, &c4));
  EXPECT_EQ(c1.X, 1.0);
  EXPECT_EQ(c1.GetId(), 9u);

  photo.VxspPlaneList()->Add(Plane(500, 600, 10));
  photo.VxspPlaneList()->Add(Plane(0, 1000, 20));
  // The first plane's range, 500 to 600, holds none of the corners and the second plane's range
  // holds all four. The result must still carry the first plane's shift of 10.
  ASSERT_TRUE(photo.GetImageCorners(&c1, &c2, &c3, &c4));
  const double expected[4][2] = {{10, 0}, {210, 0}, {210, 100}, {10, 100}};
  const VxPoint* corners[4] = {&c1, &c2, &c3, &c4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(corners[i]->X, expected[i][0]) << i;
    EXPECT_EQ(corners[i]->Y, expected[i][1]) << i;
  }
  // One null corner is enough for false, even though planes are present now.
  EXPECT_FALSE(photo.GetImageCorners(&c1, nullptr, &c3, &c4));
}

TEST(OrthoPhoto, CopiesAndAssignment) {
  Read fixture(kFixture);
  ASSERT_EQ(fixture.list.Count(), 1);
  VxOrthoPhoto& source = *fixture.list.First();
  source.SetMaxAngle(12.0);
  source.ToggleMirrorY();

  // The copy constructor takes the id, scale, angle and mirroring but leaves planes, object region
  // and statistics at their defaults. The assignment further down takes these as well.
  VxOrthoPhoto copy(source);
  EXPECT_EQ(copy.GetId(), 7u);
  EXPECT_EQ(copy.VxspPlaneList()->Count(), 0);
  EXPECT_EQ(copy.GetObjectRegion(), VxRegion());
  EXPECT_EQ(copy.GetStatPixel(), 0);
  EXPECT_EQ(copy.GetStatTime(), 1.0);
  EXPECT_EQ(copy.GetMaxAngle(), 12.0);
  EXPECT_EQ(copy.GetMirrorInfo(), 2);
  EXPECT_TRUE(copy.IsDigital());
  EXPECT_EQ(copy.GetScale(), 50.0);

  VxOrthoPhoto target(3);
  // Two planes are put in beforehand, so a count of 1 after the assignment proves that the list
  // was replaced; appending would give 3.
  target.VxspPlaneList()->Add(Plane(0, 1, 0));
  target.VxspPlaneList()->Add(Plane(0, 1, 0));
  target = source;
  EXPECT_EQ(target.VxspPlaneList()->Count(), 1);
  EXPECT_EQ(target.GetObjectRegion(), VxRegion(100, 200, 120, 210));
  EXPECT_EQ(target.GetStatPixel(), 120000);
  EXPECT_EQ(target.GetStatTime(), 2.5);
  EXPECT_EQ(target.GetMirrorInfo(), 2);
  EXPECT_EQ(Write(target), Write(source));
}

TEST(OrthoPhoto, FixtureReadsAndWritesBack) {
  Read fixture(kFixture);
  EXPECT_EQ(fixture.errors, 0);
  ASSERT_EQ(fixture.list.Count(), 1);
  VxOrthoPhoto& photo = *fixture.list.First();
  EXPECT_EQ(photo.GetId(), 7u);
  EXPECT_STREQ(photo.GetName().chars(), "ortho/fassade.tif");
  EXPECT_STREQ(photo.GetComment().chars(), "Mosaik Nord");
  EXPECT_EQ(photo.GetStatPixel(), 120000);
  EXPECT_EQ(photo.GetStatTime(), 2.5);
  EXPECT_EQ(photo.GetScale(), 50.0);
  EXPECT_EQ(photo.GetMaxAngle(), 9.0);
  EXPECT_EQ(photo.GetDigPictRot(), 0);
  EXPECT_EQ(photo.GetMirrorInfo(), 0);
  EXPECT_EQ(photo.GetDigiRegion(), VxRegion(0, 0, 1999, 999));
  EXPECT_EQ(photo.GetObjectRegion(), VxRegion(100, 200, 120, 210));
  EXPECT_TRUE(photo.IsDigital());
  ASSERT_EQ(photo.VxspPlaneList()->Count(), 1);
  const VxVxspPlaneInfo& plane = *photo.VxspPlaneList()->First();
  EXPECT_EQ(plane.GetPhotoId(), 1u);
  EXPECT_EQ(plane.GetVxspId(), 1u);
  EXPECT_EQ(plane.GetRange().Count(), 4);
  VxPoint p(0, 1000, 500);
  // Worked through the fixture's matrix: 0.01 * 1000 + 100 = 110 and 0.01 * 500 + 200 = 205.
  EXPECT_TRUE(photo.Transform(&p));
  EXPECT_DOUBLE_EQ(p.X, 110.0);
  EXPECT_DOUBLE_EQ(p.Y, 205.0);
  EXPECT_DOUBLE_EQ(p.Z, 0.0);

  // The output is compared with a second output, not with kFixture, so spacing may differ from the
  // fixture but must not change from one write to the next.
  const std::string first = Write(photo);
  Read again(first);
  EXPECT_EQ(again.errors, 0);
  ASSERT_EQ(again.list.Count(), 1);
  EXPECT_EQ(Write(*again.list.First()), first);
  // The numbers left open are written in their shortest exact form.
  EXPECT_NE(first.find("2.5"), std::string::npos);
  EXPECT_NE(first.find("{ 100 200 120 210 }"), std::string::npos);
}

TEST(OrthoPhoto, BrokenBlockKeepsWhatWasRead) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"ORTHOPHOTO {\n ID { 7 \"o\" }\n RECTPIXEL 5\n TIME zwei\n SCALE 50\n}\n", 4},
      {"ORTHOPHOTO {\n ID { 7 \"o\" }\n RECTPIXEL 5\n OBJECTSIZE { 1 2 x 4 }\n}\n", 4},
      {"ORTHOPHOTO {\n ID { 7 \"o\" }\n RECTPIXEL 5\n PLANEINFO { TRANSFORMATION { 4 4 1 x } }\n}\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Read r(c.text);
    EXPECT_GE(r.errors, 1);
    // Each text has its bad token in its fourth line, after ID and RECTPIXEL, so both values must
    // survive in the list.
    EXPECT_EQ(r.firstErrorLine, c.line);
    ASSERT_EQ(r.list.Count(), 1);
    EXPECT_EQ(r.list.First()->GetId(), 7u);
    EXPECT_EQ(r.list.First()->GetStatPixel(), 5);
    EXPECT_TRUE(r.list.First()->IsDigital());
  }
}

}  // namespace
