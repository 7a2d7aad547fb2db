// Rectified planes of a mosaic (outline, pixel extent, border), the pixel
// area of a transformation, and the plane information built from a plane.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/tests/TextReader.h"
#include "core/model/VxRectPlane.h"
#include "core/model/VxVxspPlaneInfo.h"

namespace {

// A digital, active photo of 200 x 100 pixels; image coordinates are
// x = 0.1 px - 10, y = 5 - 0.1 py (the pixel rows run downwards).
std::unique_ptr<VxPhoto> MakePhoto() {
  auto photo = std::make_unique<VxPhoto>(3, String("img/a.jpg"));
  // Active is 0 here: with 1 the pixel area test below expects an area of 0.
  photo->SetActiveFlag(0);
  photo->SetDigiRegion(VxRegion(0, 0, 200, 100));
  // The nine values run row by row. Pixel (200, 100) maps to 0.1 * 200 - 10 = 10 and 5 - 0.1 * 100
  // = -5.
  const double m[9] = {0.1, 0, -10, 0, -0.1, 5, 0, 0, 1};
  VxTrafo2d pre;
  pre.SetFromMatrix(VxMatrix(m, 3, 3), VxTrafo2DAffin);
  photo->SetReseauPreTrafo(pre);
  return photo;
}

// A transformation with a camera; compensation when asked.
std::unique_ptr<VxVxspTrafo> MakeTrafo(bool compensate) {
  auto t = std::make_unique<VxVxspTrafo>();
  t->SetId(4);
  t->SetName("Wand");
  // The camera is set in both variants and has a nonzero distortion term; the flag below decides
  // whether it is applied.
  t->SetDistortCameraParam(VxCamera(6, 24.0, 0.0, 0.0, 1e-3, 0, 10, "k"));
  t->SetDistortCameraFlag(compensate);
  return t;
}

// Four corners in a circuit starting at the low one. The first is not repeated at the end, as the
// tests count four points.
void AddSquare(VxPolygon& polygon, double lo, double hi) {
  polygon.AddPoint(VxPoint(0, lo, lo));
  polygon.AddPoint(VxPoint(0, hi, lo));
  polygon.AddPoint(VxPoint(0, hi, hi));
  polygon.AddPoint(VxPoint(0, lo, hi));
}

// The image coordinates of the four frame corners of MakePhoto, beginning at pixel (0, 0) and
// going round the frame.
const double kFrame[4][2] = {{-10, 5}, {10, 5}, {10, -5}, {-10, -5}};

TEST(RectPlane, OutlineOfTheFrameAndItsPixelExtent) {
  auto photo = MakePhoto();
  auto trafo = MakeTrafo(false);
  // The plane receives bare pointers; photo and transformation remain owned by the test and are
  // declared first so that they outlive it.
  VxRectPlane plane(photo.get(), trafo.get());
  EXPECT_EQ(plane.GetPhotoId(), 3u);
  EXPECT_EQ(plane.GetVxspId(), 4u);
  EXPECT_EQ(plane.GetGroup(), 0);
  EXPECT_TRUE(plane.GetConnectMat().IsIdent());
  // A new plane starts with an identity connect matrix but a zero mosaic matrix; the last diagonal
  // element tells the two apart. Element access counts from one.
  EXPECT_EQ(plane.GetMosaicMat().GetElem(3, 3), 0.0);
  const VxPointList& outline = plane.GetOutline().GetPointList();
  ASSERT_EQ(outline.Count(), 4);
  int i = 0;
  for (const VxPoint* p = outline.First(); p; p = p->Next(), ++i) {
    EXPECT_NEAR(p->X, kFrame[i][0], 1e-12);
    EXPECT_NEAR(p->Y, kFrame[i][1], 1e-12);
  }
  // The rows run opposite to y: the lower corner takes the negative extent.
  EXPECT_NEAR(plane.PixelRect().Left(), 0.0, 1e-9);
  EXPECT_NEAR(plane.PixelRect().Bottom(), -100.0, 1e-9);
  EXPECT_NEAR(plane.PixelRect().Right(), 200.0, 1e-9);
  EXPECT_NEAR(plane.PixelRect().Top(), 0.0, 1e-9);
  // The inverse of the image-to-pixel matrix is the pixel-to-image one.
  EXPECT_NEAR(plane.GetInvBikoMat().GetElem(1, 1), 0.1, 1e-12);
  EXPECT_NEAR(plane.GetInvBikoMat().GetElem(2, 3), 5.0, 1e-12);

  // With a valid region the outline is the region.
  AddSquare(trafo->GetRegion(), -1, 2);
  // A second plane is built because the region was added after the first one had been constructed.
  VxRectPlane regional(photo.get(), trafo.get());
  ASSERT_EQ(regional.GetOutline().Count(), 4);
  EXPECT_EQ(regional.GetOutline().GetMax().X, 2.0);
  // The extent is counted from the pixel of the low corner: (-1, -1) lies at pixel (90, 60) and
  // (2, 2) at (120, 30), which gives 30 to the right and -30 in the rows.
  EXPECT_NEAR(regional.PixelRect().Right(), 30.0, 1e-9);
  EXPECT_NEAR(regional.PixelRect().Bottom(), -30.0, 1e-9);

  // Without photo and transformation nothing breaks.
  VxRectPlane none(nullptr, nullptr);
  EXPECT_EQ(none.GetPhotoId(), 0u);
  EXPECT_EQ(none.GetVxspId(), 0u);
  EXPECT_EQ(none.GetOutline().Count(), 0);
}

TEST(RectPlane, CompensationDividesEveryEdgeInNine) {
  auto photo = MakePhoto();
  auto trafo = MakeTrafo(true);
  VxPointList out;
  // Four edges of nine points each. An edge contributes its start but not its end, which is the
  // start of the following edge, so no corner appears twice.
  ASSERT_EQ(VxGetVxspBikoPoints(out, photo.get(), trafo.get()), 36);
  unsigned int id = 1;
  for (const VxPoint* p = out.First(); p; p = p->Next(), ++id) EXPECT_EQ(p->GetId(), id);
  const VxPoint* second = out.First()->Next();
  // The first edge runs from x = -10 to 10, so one step is 20 / 9 and the second point lies at
  // about -7.78.
  EXPECT_NEAR(second->X, -10 + 20.0 / 9, 1e-12);
  EXPECT_NEAR(second->Y, 5.0, 1e-12);
  // Points 1 to 9 belong to the first edge, so number 10 is the start of the second.
  const VxPoint* tenth = out.Find(10u, 0);
  EXPECT_NEAR(tenth->X, 10.0, 1e-12);  // the second corner
  EXPECT_NEAR(out.Last()->X, -10.0, 1e-12);
  // The last edge climbs from -5 to 5. Its ninth point is eight steps of 10 / 9 up, about 3.89,
  // one step short of the first corner.
  EXPECT_NEAR(out.Last()->Y, -5.0 + 80.0 / 9, 1e-12);  // closing edge back to the first corner
}

TEST(RectPlane, PointsHeldBeforeKeepTheirCoordinates) {
  auto photo = MakePhoto();
  for (bool compensate : {false, true}) {
    SCOPED_TRACE(compensate);
    auto trafo = MakeTrafo(compensate);
    VxPointList out;
    // The pixel-to-image conversion must apply to newly added points alone; this one would
    // otherwise turn into (90, -195).
    out.Add(VxPoint(99, 1000, 2000));
    // The result is the size of the whole list including the point held before: 1 + 36 or 1 + 4.
    EXPECT_EQ(VxGetVxspBikoPoints(out, photo.get(), trafo.get()), compensate ? 37 : 5);
    EXPECT_EQ(out.First()->X, 1000.0);
    EXPECT_EQ(out.First()->Y, 2000.0);
    EXPECT_NEAR(out.First()->Next()->X, -10.0, 1e-12);
  }
}

TEST(RectPlane, BorderInMosaicCoordinates) {
  auto photo = MakePhoto();
  for (bool compensate : {false, true}) {
    SCOPED_TRACE(compensate);
    auto trafo = MakeTrafo(compensate);
    VxRectPlane plane(photo.get(), trafo.get());
    // The zero matrix of a new plane leaves every point as it is (after
    // the distortion step when compensated).
    plane.CalcVxspBorder();
    const VxPointList& outline = plane.GetOutline().GetPointList();
    // Both lists are walked in step below and the loop watches just the border, so equal counts
    // have to be assured first.
    ASSERT_EQ(plane.Count(), outline.Count());
    for (const VxPoint *b = plane.First(), *o = outline.First(); b; b = b->Next(), o = o->Next()) {
      double x = o->X, y = o->Y;
      // Adjust works in place on x and y, which is why they are local copies and not the outline's
      // own fields.
      if (compensate) trafo->GetDistortCameraParam().Adjust(&x, &y);
      EXPECT_EQ(b->X, x);
      EXPECT_EQ(b->Y, y);
    }
    // A projective map, distortion removed first when compensated.
    const double m[9] = {2, 0, 1, 0, 3, -1, 0.01, 0, 1};
    // The matrix is written through a reference, and the border follows once it is calculated
    // again.
    plane.GetMosaicMat() = VxMatrix(m, 3, 3);
    plane.CalcVxspBorder();
    plane.CalcVxspBorder();  // the same border again, not a second one
    ASSERT_EQ(plane.Count(), outline.Count());
    double x = outline.First()->X, y = outline.First()->Y;
    if (compensate) trafo->GetDistortCameraParam().Adjust(&x, &y);
    // The third matrix row gives the divisor. Without compensation the first corner (-10, 5) has w
    // = 0.9 and lands at (-19 / 0.9, 14 / 0.9), about (-21.11, 15.56).
    const double w = 0.01 * x + 1;
    EXPECT_DOUBLE_EQ(plane.First()->X, (2 * x + 1) / w);
    EXPECT_DOUBLE_EQ(plane.First()->Y, (3 * y - 1) / w);
    if (compensate) {
      // Makes sure that the distortion really moves the point; otherwise the compensated pass
      // would prove nothing beyond the plain one.
      EXPECT_NE(x, outline.First()->X);
    }
  }
}

TEST(RectPlane, CopiesAndAssignment) {
  auto photo = MakePhoto();
  auto trafo = MakeTrafo(false);
  VxRectPlane plane(photo.get(), trafo.get());
  plane.SetId(12);
  plane.SetGroup(2);
  plane.GetNormal()[3] = 1.0;  // one-based: z
  plane.GetMosaicMat().SetIdent();
  plane.CalcVxspBorder();

  VxRectPlane copy(plane);
  // Copy construction leaves the id at 0, whereas the assignment further down takes it over.
  EXPECT_EQ(copy.GetId(), 0u);
  EXPECT_EQ(copy.GetGroup(), 2);
  EXPECT_EQ(copy.GetNormal()[3], 1.0);
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy.GetVxspTrafo(), trafo.get());
  // The embedded transform has to refer to the same photo and keep its direction, or the copy
  // could not compute pixels.
  EXPECT_EQ(copy.GetBikoTransform().GetPhoto(), photo.get());
  EXPECT_EQ(copy.GetBikoTransform().GetMode(), BikoToPixel);
  EXPECT_TRUE(copy.GetMosaicMat().IsIdent());

  // Starting from null pointers shows that assignment also takes over the photo and the
  // transformation, along with the points.
  VxRectPlane other(nullptr, nullptr);
  other = plane;
  EXPECT_EQ(other.GetId(), 12u);
  EXPECT_EQ(other.GetPhoto(), photo.get());
  EXPECT_EQ(other.Count(), 4);
  EXPECT_EQ(other.GetOutline().Count(), 4);
  EXPECT_EQ(other.GetNormal()[3], 1.0);
  // Addresses are compared: matrix and region are handed out from the transformation itself, so
  // changes made there are visible through the plane.
  EXPECT_EQ(&other.GetVxspMat(), &trafo->GetVxspMat());
  EXPECT_EQ(&other.GetVxspRangeBiko(), &trafo->GetRegion());
}

TEST(RectPlane, OriginalPixelArea) {
  auto photo = MakePhoto();
  auto trafo = MakeTrafo(true);  // no distortion step even so
  AddSquare(trafo->GetRegion(), -1, 1);
  // The square has side 2, which at 0.1 per pixel is 20 pixels, so the area is 20 * 20 = 400.
  EXPECT_NEAR(trafo->GetOriginalPixelArea(photo.get()), 400.0, 1e-9);
  EXPECT_EQ(trafo->GetOriginalPixelArea(nullptr), 0.0);
  photo->SetActiveFlag(1);
  EXPECT_EQ(trafo->GetOriginalPixelArea(photo.get()), 0.0);
  // The flag is restored so that the analog type alone causes the next 0; the type is restored
  // below for the same reason.
  photo->SetActiveFlag(0);
  photo->SetPhototype(Analog);
  EXPECT_EQ(trafo->GetOriginalPixelArea(photo.get()), 0.0);
  photo->SetPhototype(Digital);
  VxVxspTrafo twoPoints;
  twoPoints.GetRegion().AddPoint(VxPoint(0, 0, 0));
  twoPoints.GetRegion().AddPoint(VxPoint(0, 1, 1));
  // An outline of two points encloses nothing and is reported as -1, distinct from the 0 for an
  // unusable photo.
  EXPECT_EQ(twoPoints.GetOriginalPixelArea(photo.get()), -1.0);
}

// --- plane information

TEST(PlaneInfo, FromAMosaicPlane) {
  auto photo = MakePhoto();
  auto trafo = MakeTrafo(false);
  // A quarter turn about z with a shift: x' = 100 - y and y' = 200 + x. Unequal rows reveal a
  // transposed or wrongly ordered product.
  const double t[16] = {0, -1, 0, 100, 1, 0, 0, 200, 0, 0, 1, 0, 0, 0, 0, 1};
  trafo->GetTransMat() = VxMatrix(t, 4, 4);
  VxRectPlane plane(photo.get(), trafo.get());
  // With the identity as mosaic matrix the border equals the outline, so the range checked below
  // reaches to x = 10.
  plane.GetMosaicMat().SetIdent();
  plane.CalcVxspBorder();

  // Identity connect matrix and m: the transformation's own matrix.
  VxMatrix identity(3, 3);
  identity.SetIdent();
  const VxVxspPlaneInfo plain(identity, &plane);
  EXPECT_EQ(plain.GetPhotoId(), 3u);
  EXPECT_EQ(plain.GetVxspId(), 4u);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(plain.GetTransformation().GetElemZeroIndex(r, c), t[r * 4 + c]);
  EXPECT_EQ(plain.GetRange().Count(), 4);
  EXPECT_EQ(plain.GetRange().GetMax().X, 10.0);

  // C: scale 2, shift (1, 3), its third row unused; m: shift (5, 7).
  // B = shift (5, 7); A⁻¹ = scale 0.5, shift (-0.5, -1.5);
  // A⁻¹·B = scale 0.5, shift (2, 2); T·A⁻¹·B rows:
  //   (0, -0.5, 0, 98), (0.5, 0, 0, 202), (0, 0, 1, 0), (0, 0, 0, 1).
  const double c[9] = {2, 0, 1, 0, 2, 3, 7, 8, 9};
  plane.GetConnectMat() = VxMatrix(c, 3, 3);
  const double mv[9] = {1, 0, 5, 0, 1, 7, 0, 0, 1};
  VxMatrix m(mv, 3, 3);
  const VxVxspPlaneInfo info(m, &plane);
  const double expected[16] = {0, -0.5, 0, 98, 0.5, 0, 0, 202, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col)
      EXPECT_NEAR(info.GetTransformation().GetElemZeroIndex(r, col), expected[r * 4 + col], 1e-12) << r << "," << col;
  VxPoint p(0, 1, 1, 4);
  EXPECT_TRUE(info.Transform(&p));
  // From the rows above, x' = -0.5 * 1 + 98 = 97.5 and y' = 0.5 * 1 + 202 = 202.5, while z passes
  // through unchanged.
  EXPECT_NEAR(p.X, 97.5, 1e-12);
  EXPECT_NEAR(p.Y, 202.5, 1e-12);
  EXPECT_NEAR(p.Z, 4.0, 1e-12);
}

// A matrix is stored as its row and column counts followed by the values row by row; the range is
// a series of x y pairs, here four corners.
const char* kPlaneInfo =
    "PLANEINFO { PHOTOID {    1 \"img/IMG_0001.jpg\"} VXSPID {    2 \"Wand\"} "
    "TRANSFORMATION { 4 4 0.01 0 0 100 0 0.01 0 200 0 0 1 0 0 0 0 1 } "
    "VXSPRANGE { 0 0 1999 0 1999 999 0 999 } }\n";

// The surrounding PLANEINFO braces are written here because the plane writes just the content of
// its block.
std::string Write(const VxVxspPlaneInfoList& list) {
  std::ostringstream os;
  for (const VxVxspPlaneInfo* i = list.First(); i; i = i->Next()) {
    os << "PLANEINFO {\n";
    i->Write(os);
    os << "}\n";
  }
  return os.str();
}

// Parses the text with a PLANEINFO key linked to the list, which receives the planes, and returns
// the number of read errors, so 0 means success.
int Read(VxVxspPlaneInfoList& list, const std::string& text) {
  TextReader reader(text, "plane.txt");
  VxReaderObject key("PLANEINFO", Link(&list, &VxVxspPlaneInfoList::LnkAddPlane));
  reader.RegisterObject(key);
  reader.DoProcess(true);
  return reader.GetReadErrorCount();
}

TEST(PlaneInfo, BlockReadsAndWritesBack) {
  VxVxspPlaneInfoList list;
  ASSERT_EQ(Read(list, kPlaneInfo), 0);
  ASSERT_EQ(list.Count(), 1);
  VxVxspPlaneInfo& info = *list.First();
  EXPECT_EQ(info.GetPhotoId(), 1u);
  EXPECT_STREQ(info.GetPhoto().GetName().chars(), "img/IMG_0001.jpg");
  EXPECT_EQ(info.GetVxspId(), 2u);
  // Row 2, column 4, counted from one: the y shift.
  EXPECT_EQ(info.GetTransformation().GetElem(2, 4), 200.0);
  EXPECT_EQ(info.GetRange().Count(), 4);
  info.SetId(77);  // the own id is not stored

  // Two written texts are compared, not the input, whose line breaks differ. If a value were lost
  // or rounded on the way, the second text would change.
  const std::string first = Write(list);
  VxVxspPlaneInfoList again;
  ASSERT_EQ(Read(again, first), 0);
  EXPECT_EQ(again.First()->GetId(), 0u);
  EXPECT_EQ(Write(again), first);

  // Without TRANSFORMATION the matrix stays zero.
  VxVxspPlaneInfoList bare;
  ASSERT_EQ(Read(bare, "PLANEINFO { PHOTOID { 1 \"a\" } }\n"), 0);
  EXPECT_EQ(bare.First()->GetTransformation().GetElem(1, 1), 0.0);
  // The matrix has its four rows even when the block does not supply it.
  EXPECT_EQ(bare.First()->GetTransformation().GetZeilen(), 4);
}

TEST(PlaneInfo, FindPlaneAndTransform) {
  // photo 1: planes 1 and 2 over [0, 10]² and [5, 20]²; photo 2: plane 1.
  VxVxspPlaneInfoList list;
  // The shifts 100 and 200 in x show which plane carried out a transformation.
  ASSERT_EQ(Read(list,
                 "PLANEINFO { PHOTOID { 1 \"a\" } VXSPID { 1 \"p\" } "
                 "TRANSFORMATION { 4 4 1 0 0 100 0 1 0 0 0 0 1 0 0 0 0 1 } VXSPRANGE { 0 0 10 0 10 10 0 10 } }\n"
                 "PLANEINFO { PHOTOID { 1 \"a\" } VXSPID { 2 \"q\" } "
                 "TRANSFORMATION { 4 4 1 0 0 200 0 1 0 0 0 0 1 0 0 0 0 1 } VXSPRANGE { 5 5 20 5 20 20 5 20 } }\n"
                 "PLANEINFO { PHOTOID { 2 \"b\" } VXSPID { 1 \"r\" } }\n"),
            0);
  ASSERT_EQ(list.Count(), 3);
  VxVxspPlaneInfo* first = list.First();
  VxVxspPlaneInfo* second = first->Next();
  struct Case {
    unsigned int photo, vxsp;
    // A plane id of 0 matches any plane of the photo and gives the first one. Photo 2 has plane 1
    // only, so asking for its plane 2 yields null.
    VxVxspPlaneInfo* expected;
  } cases[] = {{1, 0, first}, {1, 2, second}, {2, 0, list.Last()}, {2, 2, nullptr}, {3, 0, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(list.FindPlane(c.photo, c.vxsp), c.expected) << c.photo << "," << c.vxsp;

  // Overlapping ranges: the first in list order.
  EXPECT_EQ(list.FindPlane(VxPoint(0, 7, 7)), first);
  EXPECT_EQ(list.FindPlane(VxPoint(0, 15, 15)), second);
  VxPoint p(0, 7, 7);
  EXPECT_TRUE(list.Transform(&p));
  // 7 + 100 from the first plane; the second would have given 207.
  EXPECT_EQ(p.X, 107.0);

  // Outside every range (the third plane, without range, is read without
  // one: a rangeless plane would cover every point, so take it out).
  delete list.Subtract(list.Last());
  VxPoint outside(0, 50, 50);
  EXPECT_EQ(list.FindPlane(outside), nullptr);
  EXPECT_FALSE(list.Transform(&outside));
  // When no plane fits, the point keeps its coordinates, so the return value has to be checked to
  // know whether it was transformed.
  EXPECT_EQ(outside.X, 50.0);
  EXPECT_FALSE(list.Transform(nullptr));
}

}  // namespace
