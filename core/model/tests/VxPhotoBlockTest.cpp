// The PHOTO block of the project file: the current layout, the older forms,
// the steps after the block, writing and reading back, and broken blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPhoto.h"

namespace {

// Reads PHOTO blocks from text the way the project file reader does: every
// block appends a photo, and reading goes on after an error.
class PhotoFileReader : public VxReader, public LinkHdl {
 public:
  // The base reader takes ownership of the stream, so the text passed in need not outlive the
  // constructor.
  explicit PhotoFileReader(const std::string& text)
      : VxReader(std::make_unique<std::istringstream>(text), "photos.pro") {
    SetParserErrorHdl(Link(this, &PhotoFileReader::LnkGoOn));
  }
  // The result 1 tells the parser to carry on. The tests with broken blocks depend on it to reach
  // the keywords and photos after an error.
  int LnkGoOn(void*) { return 1; }
};

// Lives on the heap and is handed out by pointer, so the list that the reader's link points to is
// neither moved nor copied.
struct ReadResult {
  VxPhotoList photos;
  int errors = 0;
  std::string errorLines;  // "line:status" per error
};

// Runs one complete read and takes everything the tests need out of the reader, which is destroyed
// on return. Errors don't stop the read, so callers check the count or errorLines themselves.
std::unique_ptr<ReadResult> ReadPhotos(const std::string& text) {
  auto result = std::make_unique<ReadResult>();
  PhotoFileReader reader(text);
  VxReaderObject k("PHOTO", Link(&result->photos, &VxPhotoList::LnkAddPhoto));
  reader.RegisterObject(k);
  reader.DoProcess(true);
  result->errors = reader.GetReadErrorCount();
  // Each entry ends in a blank, which is why the expected strings look like "2:5 " and, for two
  // errors, "1:5 2:5 ".
  for (const VxReaderError* e = reader.GetReaderErrorList().First(); e; e = e->Next())
    result->errorLines += std::to_string(e->GetLine()) + ":" + std::to_string(e->GetStatus()) + " ";
  return result;
}

// Gives the keywords without the surrounding braces and so without the block's indentation.
std::string WriteBody(const VxPhoto& photo) {
  std::ostringstream os;
  photo.Write(os);
  return os.str();
}

// Adds the PHOTO keyword and braces with the block manipulators, which also indent the lines
// between them. The result is complete input for ReadPhotos.
std::string WriteBlock(const VxPhoto& photo) {
  std::ostringstream os;
  os << "PHOTO" << w4 << VxBeginBlockNL;
  photo.Write(os);
  os << VxEndBlockNL << Vxendl;
  return os.str();
}

// Turns a String into a std::string, so that EXPECT_EQ compares and prints text.
std::string Str(const String& s) { return s.chars(); }

// Every keyword of the current layout once.
const char* const kCurrentLayout = R"(
PHOTO {
    PHOTOID     {    1 "img/IMG_0001.jpg"}
    COMMENT     "left wall"
    DIGITALPAGE    2
    DIGITALROT     1
    DIGITAL        1
    DIGITIZERID    4
    CHECKACTIVE    1
    STATE          0
    ROTATION       2
    SCALE       0.1
    ORIENTED       1
    DIGIREGION  { 0 0 3000 2000 }
    AORM        { 3 3  0 1 0  -1 0 0  0 0 1 }
    AORV        { 3  10.25 -20 1.5 }
    TPS_SETUP_ID "S12"
    CAMDATA     {
        ID 7 NAME "Nikon D3" MD 2 C 24.5 XH 0.1 YH -0.2 A1 1e-4 A2 -2.5e-7 A3 1e-9
        R0 10 RM 0 B1 0.001 B2 0 C1 3e-6 C2 -4e-6
    }
    RESEAUFILE  "Digicam.res"
    RESEAUSUBID    3
    PRERESTRAFO { 2 0.01 0 -15 0 -0.01 10 }
    MAINRESTRAFO { 1 1 0 0.5 -0.5 }
    POLYRESINVTRAFO { 0 }
    VXSPPLANE   {
        VXSPID      {    2 "Fassade"}
        KAMERA      1
        ACTIV       1
        DISTORTION  { 5 24.5 0.1 -0.2 0 0 10 "Nikon" }
        REGIONACTIV 1
        VXSPTRAFO   { 3 3 2 0 1  0 2 3  0 0 1 }
        TRAFO3D     { 4 4 1 0 0 100  0 1 0 200  0 0 1 5  0 0 0 1 }
        DEFPOINTS   { 1 0 0 0  2 10 0 0  3 10 10 0  4 0 10 0 }
        MEASPOINTS  { 1 -1 -1  2 1 -1  3 1 1  4 -1 1 }
        VALIDREGION { -2 -2  2 -2  2 2  -2 2 }
    }
    LASTVXSPID     2
    SCREENPOS   { 10 20 }
    SCREENSIZE     3
    SCREENFLAGS    5
    REGOI       { 1 10 20 5 6
                  2 30 40 7 8 }
}
)";

// Used for the hand-written text and again for the text written from it, so both must give the
// same values. Most numbers are compared exactly, because reading the same decimal text as the
// compiler must give the same double.
void ExpectCurrentLayoutFields(const VxPhoto& p) {
  EXPECT_EQ(p.GetId(), 1u);
  EXPECT_EQ(Str(p.GetName()), "img/IMG_0001.jpg");
  EXPECT_EQ(Str(p.GetComment()), "left wall");
  EXPECT_EQ(p.GetDigPictPage(), 2);
  EXPECT_EQ(p.GetDigPictRot(), 1);
  EXPECT_EQ(p.GetPhototype(), Digital);
  EXPECT_EQ(p.GetDigitizerId(), 4u);
  EXPECT_TRUE(p.IsFlagSet(VxPhoto::CheckActive));
  EXPECT_EQ(p.GetActiveFlag(), 0);
  EXPECT_EQ(p.GetRotation(), 2);
  EXPECT_EQ(p.GetScale(), 0.1);
  EXPECT_TRUE(p.HasAOR());
  EXPECT_EQ(p.GetDigiRegion(), VxRegion(0, 0, 3000, 2000));
  const VxMatrix& r = p.GetRotAOR();
  // A failed ASSERT leaves this helper only: it guards the element reads below, while the calling
  // test goes on.
  ASSERT_EQ(r.GetZeilen(), 3);
  ASSERT_EQ(r.GetSpalten(), 3);
  // The matrix is read row by row. With 0 1 0 as first and -1 0 0 as second row, a transposed read
  // would swap the signs of these two elements.
  EXPECT_EQ(r.GetElemZeroIndex(0, 1), 1.0);
  EXPECT_EQ(r.GetElemZeroIndex(1, 0), -1.0);
  EXPECT_EQ(r.GetElemZeroIndex(2, 2), 1.0);
  double x = 0, y = 0, z = 0;
  p.GetPosAOR(&x, &y, &z);
  EXPECT_EQ(x, 10.25);
  EXPECT_EQ(y, -20.0);
  EXPECT_EQ(z, 1.5);
  EXPECT_EQ(Str(p.GetTpsSetupId()), "S12");
  const VxCamera& c = p.GetCamera();
  EXPECT_EQ(c.GetId(), 7u);
  EXPECT_EQ(Str(c.GetName()), "Nikon D3");
  EXPECT_TRUE(c.mode == VxCameraModeCAP);
  EXPECT_EQ(c.c, 24.5);
  EXPECT_EQ(c.yh, -0.2);
  EXPECT_EQ(c.a1, 1e-4);
  EXPECT_EQ(c.a2, -2.5e-7);
  EXPECT_EQ(c.a3, 1e-9);
  EXPECT_EQ(c.c2, -4e-6);
  EXPECT_DOUBLE_EQ(c.rmax, 21.0) << "RM 0 becomes 2.1 r0";
  EXPECT_EQ(Str(p.GetReseauData().GetName()), "Digicam.res");
  EXPECT_EQ(p.GetReseauData().GetId(), 3u);
  // In the current form type 2 is affine with six coefficients and type 1 is Helmert with four,
  // numbered from zero. The -15 is therefore coefficient 2 and the -0.01 coefficient 4; type 0 has
  // none.
  EXPECT_EQ(p.GetReseauPreTrafo().GetType(), VxTrafo2DAffin);
  EXPECT_EQ(p.GetReseauPreTrafo().GetCoefficient(2), -15.0);
  EXPECT_EQ(p.GetReseauPreTrafo().GetCoefficient(4), -0.01);
  EXPECT_EQ(p.GetReseauMainTrafo().GetType(), VxTrafo2DHelmert);
  EXPECT_EQ(p.GetReseauMainTrafo().GetCoefficient(3), -0.5);
  EXPECT_EQ(p.GetReseauPolyInv().GetType(), VxTrafo2DNone);
  ASSERT_EQ(p.GetVxspList()->Count(), 1);
  VxVxspTrafo& t = *p.FirstVxspTrafo();
  EXPECT_EQ(t.GetId(), 2u);
  EXPECT_EQ(Str(t.GetName()), "Fassade");
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.GetDistortCameraFlag());
  // This id is the first number of the plane's DISTORTION entry and is separate from id 7 of the
  // photo's CAMDATA.
  EXPECT_EQ(t.GetDistortCameraParam().GetId(), 5u);
  EXPECT_EQ(t.GetVxspMat().GetElemZeroIndex(1, 2), 3.0);
  EXPECT_EQ(t.GetTransMat().GetElemZeroIndex(1, 3), 200.0);
  EXPECT_EQ(t.GetRegion().Count(), 4);
  EXPECT_EQ(t.GetBikoList().Count(), 4);
  EXPECT_EQ(p.GetLastVxspId(), 2u);
  EXPECT_EQ(p.GetScreenPos().X, 10.0);
  EXPECT_EQ(p.GetScreenPos().Y, 20.0);
  EXPECT_EQ(p.GetScreenScale(), 3);
  EXPECT_EQ(p.GetScreenFlags(), 5);
  // The region getter is called through a non-const reference; the photo itself is not changed
  // here.
  VxPhoto& mp = const_cast<VxPhoto&>(p);
  const VxPointList* roi = mp.GetRegionsOfInterest();
  ASSERT_EQ(roi->Count(), 2);
  // Each region is an id followed by X, Y and two extents, so "2 30 40 7 8" ends with Dy = 8.
  EXPECT_EQ(roi->Last()->GetId(), 2u);
  EXPECT_EQ(roi->Last()->X, 30.0);
  EXPECT_EQ(roi->Last()->Dy, 8.0);
}

}  // namespace

TEST(VxPhotoBlock, CurrentLayoutReadsEveryField) {
  auto r = ReadPhotos(kCurrentLayout);
  // The error count has to be checked as well as the fields, since the reader goes on after an
  // error and still delivers a photo.
  EXPECT_EQ(r->errors, 0) << r->errorLines;
  ASSERT_EQ(r->photos.Count(), 1);
  ExpectCurrentLayoutFields(*r->photos.First());
}

TEST(VxPhotoBlock, WriteReadsBackToTheSameFieldsAndIsStable) {
  auto r = ReadPhotos(kCurrentLayout);
  ASSERT_EQ(r->photos.Count(), 1);
  const VxPhoto& photo = *r->photos.First();

  std::ostringstream plain;
  photo.Write(plain);
  // Six is the precision of a fresh stream. Write may need more digits for exact numbers but has
  // to put the old setting back.
  EXPECT_EQ(plain.precision(), 6) << "the caller's precision is kept";
  const std::string body = WriteBody(photo);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins this way.
  EXPECT_EQ(body.rfind("PHOTOID         {    1 \"img/IMG_0001.jpg\"}\n", 0), 0u) << body;
  // Inside the PHOTO braces the line end carries the block's indentation.
  const std::string block = WriteBlock(photo);
  EXPECT_EQ(block.rfind("PHOTO    {\n    PHOTOID         {    1 \"img/IMG_0001.jpg\"}\n    COMMENT", 0), 0u) << block;

  auto back = ReadPhotos(block);
  EXPECT_EQ(back->errors, 0) << back->errorLines << "\n" << block;
  ASSERT_EQ(back->photos.Count(), 1);
  ExpectCurrentLayoutFields(*back->photos.First());
  // Writing what was read back must give the same text, so repeated loading and saving doesn't
  // alter a block.
  EXPECT_EQ(WriteBlock(*back->photos.First()), block);

  // The keywords in their order, each once; the older forms are never written.
  size_t at = 0;
  for (const char* k :
       {"PHOTOID",      "COMMENT",    "DIGITALPAGE", "DIGITALROT",  "DIGITAL ",    "DIGITIZERID",  "CHECKACTIVE",
        "STATE",        "ROTATION",   "SCALE",       "ORIENTED",    "DIGIREGION",  "AORM",         "AORV",
        "TPS_SETUP_ID", "CAMDATA",    "RESEAUFILE",  "RESEAUSUBID", "PRERESTRAFO", "MAINRESTRAFO", "POLYRESINVTRAFO",
        "VXSPPLANE",    "LASTVXSPID", "SCREENPOS",   "SCREENSIZE",  "SCREENFLAGS", "REGOI"}) {
    // The search starts just after the previous hit, which enforces the order. The line break and
    // exactly four blanks tie the match to keywords directly in the photo, not those nested
    // deeper. The blank in "DIGITAL " keeps DIGITALPAGE and DIGITALROT from matching.
    const size_t next = block.find(std::string("\n    ") + k, at);
    ASSERT_NE(next, std::string::npos) << k << "\n" << block;
    at = next + 1;
  }
  // The trailing blanks matter: without one, "POLYRESINV" would be found inside the current
  // POLYRESINVTRAFO.
  for (const char* k : {"USERDATA", "TYPE", "CAMERA ", "PRERESEAU ", "MAINRESEAU ", "POLYRESINV "})
    EXPECT_EQ(block.find(k), std::string::npos) << k;
}

TEST(VxPhotoBlock, NumbersReadBackExactly) {
  VxPhoto p(3, String("a b.jpg"));
  // One third has no finite decimal form, so it reads back equal only if enough digits are
  // written.
  p.SetScale(1.0 / 3.0);
  p.SetRotAOR(0.1, -0.2, 0.3);
  // Very small, very large and 17-digit values together need both the exponent and the full number
  // of digits.
  p.SetPosAOR(1e-17, -123456.78901234567, 6.02e23);
  auto back = ReadPhotos(WriteBlock(p));
  EXPECT_EQ(back->errors, 0) << back->errorLines;
  ASSERT_EQ(back->photos.Count(), 1);
  const VxPhoto& q = *back->photos.First();
  EXPECT_EQ(q.GetScale(), 1.0 / 3.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(q.GetRotAOR().GetElemZeroIndex(i, j), p.GetRotAOR().GetElemZeroIndex(i, j));
  // The position vector counts from one, unlike GetElemZeroIndex.
  EXPECT_EQ(q.GetPosAOR()[1], 1e-17);
  EXPECT_EQ(q.GetPosAOR()[2], -123456.78901234567);
  EXPECT_EQ(q.GetPosAOR()[3], 6.02e23);
  EXPECT_FALSE(q.IsFlagSet(VxPhoto::CheckActive));
  EXPECT_EQ(WriteBlock(p).find("CHECKACTIVE"), std::string::npos) << "written only when set";

  // A scale without a number token is written as 0 and the file still reads.
  p.SetScale(std::nan(""));
  auto nan = ReadPhotos(WriteBlock(p));
  EXPECT_EQ(nan->errors, 0) << nan->errorLines << WriteBlock(p);
  ASSERT_EQ(nan->photos.Count(), 1);
  EXPECT_EQ(nan->photos.First()->GetScale(), 0.0);
}

TEST(VxPhotoBlock, OlderLayout) {
  auto r = ReadPhotos(R"(
PHOTO {
    PHOTOID { 2 "Bild 2 links" }
    COMMENT "old comment"
    USERDATA "x;0;3;y"
    TYPE 0 5
    CAMERA { 3 -50.2 0.01 -0.02 0.0001 0 0 "Rollei 6008" }
    PRERESEAU { 2 0.5 0 1 2 "R6008.res" }
    MAINRESEAU { 1 0 1 0 0 0 1 "" }
    DIGIREGION { 0 0 100 80 }
    VXSPTRAFO 3 "Wand" 1 1 2 3 4 5 6 7 8 { 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }
        { -10 -5 10 -5 10 5 -10 5 } -9 -4 9 -4 9 4 -9 4
    VXSPTRAFO { 4 "Boden" 0 1 2 3 4 5 6 7 8 { 4 4 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 }
        { } -9 -4 9 -4 9 4 -9 4 }
    ROTATION 3
}
)");
  EXPECT_EQ(r->errors, 0) << r->errorLines;
  ASSERT_EQ(r->photos.Count(), 1);
  const VxPhoto& p = *r->photos.First();
  EXPECT_EQ(p.GetId(), 2u);
  // The second field of USERDATA counts pages from zero: "x;0;3;y" gives 0 + 1 = 1. The third
  // field is the rotation.
  EXPECT_EQ(p.GetDigPictPage(), 1);
  EXPECT_EQ(p.GetDigPictRot(), 0) << "rotation 3 is stored as 0";
  EXPECT_EQ(p.GetPhototype(), Analog);
  EXPECT_EQ(p.GetDigitizerId(), 5u);
  EXPECT_EQ(p.GetRotation(), 3) << "read after the bare positional value";
  ASSERT_EQ(p.GetVxspList()->Count(), 2) << "bare and braced";
  const VxVxspTrafo& wall = *p.FirstVxspTrafo();
  EXPECT_EQ(Str(wall.GetName()), "Wand");
  EXPECT_TRUE(wall.IsActive());
  EXPECT_TRUE(wall.IsRegionActive());
  // The eight numbers after the active flag are not in the matrix's row order: the first element
  // is the sixth of them, 6.
  EXPECT_EQ(const_cast<VxVxspTrafo&>(wall).GetVxspMat().GetElemZeroIndex(0, 0), 6.0);
  EXPECT_EQ(p.LastVxspTrafo()->GetId(), 4u);
  EXPECT_FALSE(p.LastVxspTrafo()->IsActive());
  EXPECT_EQ(p.GetCamera().GetId(), 3u);
  // The older CAMERA entry holds -50.2, and the value arrives with a positive sign.
  EXPECT_EQ(p.GetCamera().c, 50.2);
  EXPECT_EQ(Str(p.GetCamera().GetName()), "Rollei 6008");
  // The older type numbers are the reverse of the current ones: here 2 is Helmert with four
  // coefficients and 1 is affine with six.
  EXPECT_EQ(p.GetReseauPreTrafo().GetType(), VxTrafo2DHelmert);
  EXPECT_EQ(p.GetReseauPreTrafo().GetCoefficient(0), 0.5);
  EXPECT_EQ(Str(p.GetReseauPreTrafo().GetName()), "R6008.res");
  EXPECT_EQ(p.GetReseauMainTrafo().GetType(), VxTrafo2DAffin);
  // The named pre transformation names the réseau file; the analogue
  // photo's name moves into the comment.
  EXPECT_EQ(Str(p.GetReseauData().GetName()), "R6008.res");
  // The moved name replaces "old comment", and the photo's name is left empty. The photo is
  // analogue because of TYPE 0.
  EXPECT_EQ(Str(p.GetComment()), "Bild 2 links");
  EXPECT_EQ(Str(p.GetName()), "");
  // r0 0 gives rmax 0: it becomes 0.55 times the image-region diagonal.
  const VxRegion& b = p.GetBikoRegion();
  const double diagonal = std::hypot(b.Width(), b.Height());
  EXPECT_GT(diagonal, 0.0);
  EXPECT_DOUBLE_EQ(p.GetCamera().rmax, 0.55 * diagonal);
}

TEST(VxPhotoBlock, OlderFormsAndLaterEntries) {
  // The expected columns are page, rotation, photo type (0 analogue, 1 digital) and digitizer. A
  // USERDATA entry gives page 1 even when it is empty or its field is not a number, while a photo
  // without one stays at page 0. Where two entries set the same value, the later one counts:
  // USERDATA after DIGITALPAGE 9 gives 4 + 1 = 5.
  struct Case {
    const char* body;
    int page, rotation, phototype;
    unsigned digitizer;
  } cases[] = {
      {"USERDATA \"x;0;3;y\"", 1, 0, 0, 1},
      {"USERDATA \"a;2;1\"", 3, 1, 0, 1},
      {"USERDATA \"only\"", 1, 0, 0, 1},
      {"USERDATA \"\"", 1, 0, 0, 1},
      {"USERDATA \";x7;-2;\"", 1, -2, 0, 1},
      {"USERDATA { \"a;4;2\" } DIGITALROT 1", 5, 1, 0, 1},
      {"DIGITALPAGE 9 USERDATA \"a;4;2\"", 5, 2, 0, 1},
      {"DIGITAL 1 TYPE 0 5", 0, 0, 0, 5},
      {"TYPE 0 5 DIGITAL 1", 0, 0, 1, 5},
      {"TYPE { 1 7 } DIGITIZERID 8", 0, 0, 1, 8},
  };
  for (const Case& c : cases) {
    auto r = ReadPhotos(std::string("PHOTO { PHOTOID { 1 \"a.jpg\" } ") + c.body + " }");
    EXPECT_EQ(r->errors, 0) << c.body << " " << r->errorLines;
    ASSERT_EQ(r->photos.Count(), 1) << c.body;
    const VxPhoto& p = *r->photos.First();
    EXPECT_EQ(p.GetDigPictPage(), c.page) << c.body;
    EXPECT_EQ(p.GetDigPictRot(), c.rotation) << c.body;
    EXPECT_EQ(static_cast<int>(p.GetPhototype()), c.phototype) << c.body;
    EXPECT_EQ(p.GetDigitizerId(), c.digitizer) << c.body;
    // None of these entries names a pre transformation, so the photo's name must stay, also for
    // analogue photos.
    EXPECT_EQ(Str(p.GetName()), "a.jpg") << c.body;
  }
}

TEST(VxPhotoBlock, NamedPreTransformationOfADigitalPhoto) {
  auto r = ReadPhotos(R"(PHOTO { PHOTOID { 4 "d.jpg" } COMMENT "kept" DIGITAL 1
        RESEAUFILE "a.res" RESEAUSUBID 2 PRERESEAU { 2 1 0 0 0 "b.res" } })");
  EXPECT_EQ(r->errors, 0) << r->errorLines;
  ASSERT_EQ(r->photos.Count(), 1);
  const VxPhoto& p = *r->photos.First();
  // Being digital, this photo keeps its name and comment, in contrast to the analogue one in the
  // older layout.
  EXPECT_EQ(Str(p.GetName()), "d.jpg");
  EXPECT_EQ(Str(p.GetComment()), "kept");
  // The name in PRERESEAU replaces "a.res" from RESEAUFILE, while the sub id 2 stays.
  EXPECT_EQ(Str(p.GetReseauData().GetName()), "b.res");
  EXPECT_EQ(p.GetReseauData().GetId(), 2u);

  // The current form carries no name: nothing moves.
  auto a = ReadPhotos(R"(PHOTO { PHOTOID { 5 "e.jpg" } PRERESTRAFO { 1 1 0 0 0 } RESEAUFILE "a.res" })");
  ASSERT_EQ(a->photos.Count(), 1);
  // This photo has no DIGITAL entry and is analogue, yet keeps its name: without a name in the pre
  // transformation the move doesn't happen.
  EXPECT_EQ(Str(a->photos.First()->GetName()), "e.jpg");
  EXPECT_EQ(Str(a->photos.First()->GetReseauData().GetName()), "a.res");
}

TEST(VxPhotoBlock, EveryRectificationEntryAddsOne) {
  auto r = ReadPhotos(
      "PHOTO { PHOTOID { 1 \"a\" } VXSPPLANE { VXSPID { 1 \"x\" } ACTIV 1 }\n"
      "VXSPPLANE { VXSPID { 1 \"x\" } } }");
  EXPECT_EQ(r->errors, 0) << r->errorLines;
  ASSERT_EQ(r->photos.Count(), 1);
  const VxPhoto& p = *r->photos.First();
  ASSERT_EQ(p.GetVxspList()->Count(), 2) << "the same id twice gives two transformations";
  // Id and name are the same in both entries, so only the ACTIV flag shows which is which and that
  // the order is kept.
  EXPECT_TRUE(p.FirstVxspTrafo()->IsActive());
  EXPECT_FALSE(p.LastVxspTrafo()->IsActive());

  // Written back: both, in order.
  auto back = ReadPhotos(WriteBlock(p));
  EXPECT_EQ(back->errors, 0) << back->errorLines;
  ASSERT_EQ(back->photos.Count(), 1);
  ASSERT_EQ(back->photos.First()->GetVxspList()->Count(), 2);
  EXPECT_TRUE(back->photos.First()->FirstVxspTrafo()->IsActive());
  EXPECT_EQ(WriteBlock(*back->photos.First()), WriteBlock(p));

  // A positional entry that breaks is not added; the photo reads on.
  auto broken = ReadPhotos("PHOTO { PHOTOID { 1 \"a\" }\nVXSPTRAFO { 3 \"F\" 1 1 2 x } ROTATION 2 }");
  ASSERT_EQ(broken->photos.Count(), 1);
  // The single error shows that the rest of the braced value was passed over as a whole. ROTATION
  // after its closing brace is read as the photo's own keyword.
  EXPECT_EQ(broken->errorLines, "2:5 ");
  EXPECT_EQ(broken->photos.First()->GetVxspList()->Count(), 0);
  EXPECT_EQ(broken->photos.First()->GetRotation(), 2);
}

TEST(VxPhotoBlock, EmptyBlockKeepsTheDefaults) {
  // The second photo shows that the empty block ended at its own brace and didn't take in what
  // follows.
  auto r = ReadPhotos("PHOTO { }\nPHOTO { PHOTOID { 9 \"n.jpg\" } }");
  EXPECT_EQ(r->errors, 0) << r->errorLines;
  ASSERT_EQ(r->photos.Count(), 2);
  const VxPhoto& p = *r->photos.First();
  EXPECT_EQ(p.GetId(), 0u);
  // An absent STATE means active; the current layout above uses 0, so that test can't pass on this
  // default.
  EXPECT_EQ(p.GetActiveFlag(), 1);
  EXPECT_EQ(p.GetPhototype(), Analog);
  EXPECT_EQ(p.GetDigitizerId(), 1u);
  EXPECT_FALSE(p.HasAOR());
  EXPECT_TRUE(p.GetRotAOR().IsIdent());
  EXPECT_EQ(p.GetRotAOR().GetElemZeroIndex(1, 1), 1.0) << "the identity, not a zero matrix";
  EXPECT_EQ(p.GetCamera().rmax, 0.0) << "no region, no radius";
  EXPECT_EQ(r->photos.Last()->GetId(), 9u);
}

TEST(VxPhotoBlock, BrokenBlocksReportAndTheNextPhotosStillRead) {
  // In each text ROTATION 2 comes after the broken entry or, in the last one, before it. It shows
  // that the first photo kept its readable values, and the photo with id 2 shows that the end of
  // the broken block was found.
  struct Case {
    const char* text;
    const char* errors;  // "line:status" of each error
    int rotation;        // of the first photo
  } cases[] = {
      // A string where an integer belongs.
      {"PHOTO { PHOTOID { 1 \"a\" }\nSTATE \"x\"\nROTATION 2 }\nPHOTO { PHOTOID { 2 \"b\" } }", "2:5 ", 2},
      // A bad token inside a braced value: the value is passed over.
      {"PHOTO { PHOTOID { 1 \"a\" }\nAORM { 3 3 1 0 0 x 1 0 0 0 1 }\nROTATION 2 }\nPHOTO { PHOTOID { 2 \"b\" } }",
       "2:5 ", 2},
      // A rotation that is not 3 x 3 and a position that is not 3 long.
      {"PHOTO { PHOTOID { 1 \"a\" } AORM { 2 2 1 0 0 1 }\nAORV { 2 1 2 } ROTATION 2 }\nPHOTO { PHOTOID { 2 \"b\" } }",
       "1:5 2:5 ", 2},
      // An unknown keyword with a value is passed over; one with a block
      // leaves one error.
      {"PHOTO { PHOTOID { 1 \"a\" } TILESIZE_X 100\nPANORAMA { 1 1 { 5 } }\nROTATION 2 }\nPHOTO { PHOTOID { 2 \"b\" } "
       "}",
       "2:0 ", 2},
      // A keyword block without braces.
      {"PHOTO { PHOTOID { 1 \"a\" } CAMDATA 7 ROTATION 2 }\nPHOTO { PHOTOID { 2 \"b\" } }", "1:5 ", 2},
      // A photo without a block adds nothing.
      {"PHOTO 5\nPHOTO { PHOTOID { 1 \"a\" } ROTATION 2 }\nPHOTO { PHOTOID { 2 \"b\" } }", "1:5 ", 2},
      // A cut-off value block.
      {"PHOTO { PHOTOID { 1 \"a\" } ROTATION 2\nPHOTOID { 3 }\n}\nPHOTO { PHOTOID { 2 \"b\" } }", "2:5 ", 2},
  };
  for (const Case& c : cases) {
    auto r = ReadPhotos(c.text);
    // The whole string is compared, so a follow-on error caused by poor recovery would fail the
    // test too.
    EXPECT_EQ(r->errorLines, c.errors) << c.text;
    ASSERT_EQ(r->photos.Count(), 2) << c.text;
    EXPECT_EQ(r->photos.First()->GetRotation(), c.rotation) << c.text;
    // A matrix that breaks off or has the wrong size must not be stored, not even in part.
    EXPECT_TRUE(r->photos.First()->GetRotAOR().IsIdent()) << c.text;
    // The size needs its own check: the rejected 2 x 2 matrix "1 0 0 1" is an identity as well and
    // would pass the line above.
    EXPECT_EQ(r->photos.First()->GetRotAOR().GetZeilen(), 3) << c.text;
    EXPECT_EQ(r->photos.Last()->GetId(), 2u) << c.text;
    EXPECT_EQ(Str(r->photos.Last()->GetName()), "b") << c.text;
  }
}

TEST(VxPhotoBlock, BareValuesOfBlockReaders) {
  // Values of the nested readers may stand without braces too.
  auto r = ReadPhotos("PHOTO { PHOTOID 6 \"f.jpg\" SCREENPOS 3 4 DIGIREGION 0 0 10 20 ROTATION 1 }");
  EXPECT_EQ(r->errors, 0) << r->errorLines;
  ASSERT_EQ(r->photos.Count(), 1);
  const VxPhoto& p = *r->photos.First();
  EXPECT_EQ(p.GetId(), 6u);
  EXPECT_EQ(Str(p.GetName()), "f.jpg");
  EXPECT_EQ(p.GetScreenPos().Y, 4.0);
  // Without braces the reader has to stop after exactly four numbers, and after two for SCREENPOS,
  // or it would run into the next keyword.
  EXPECT_EQ(p.GetDigiRegion(), VxRegion(0, 0, 10, 20));
  EXPECT_EQ(p.GetRotation(), 1);
}

TEST(VxPhotoBlock, EmptyValueBlocks) {
  // An empty block closes at once; the keywords after it still belong to the photo.
  for (const char* v :
       {"REGOI { }", "REGOI {\n\n}", "POLYRESINVTRAFO { 0 }", "PRERESTRAFO {    0\n    }", "CAMDATA { }"}) {
    // ROTATION is the probe. If the empty value took the photo's closing brace or the next keyword
    // for its own, the rotation would be lost or an error reported.
    auto r = ReadPhotos(std::string("PHOTO { ") + v + " ROTATION 2 }");
    EXPECT_EQ(r->errors, 0) << v << " " << r->errorLines;
    ASSERT_EQ(r->photos.Count(), 1) << v;
    EXPECT_EQ(r->photos.First()->GetRotation(), 2) << v;
  }
}

TEST(VxPhotoBlock, CutAnywhereReadsWithoutHarm) {
  // Every cut of a full block (and of its older form) reads to at most one
  // photo and reports the cut-off block.
  auto full = ReadPhotos(kCurrentLayout);
  ASSERT_EQ(full->photos.Count(), 1);
  const std::string texts[] = {WriteBlock(*full->photos.First()), kCurrentLayout};
  for (const std::string& text : texts) {
    // Cutting before the last closing brace guarantees that the PHOTO block is incomplete in each
    // text tried.
    const size_t end = text.rfind('}');
    // The cuts begin with the empty text and move on by three characters, so they fall inside
    // keywords, numbers and strings as well as between them.
    for (size_t n = 0; n < end; n += 3) {
      auto r = ReadPhotos(text.substr(0, n));
      EXPECT_LE(r->photos.Count(), 1) << n;
      // A cut ahead of the opening brace may give no photo at all, and then no error is demanded.
      if (r->photos.Count() == 1) {
        EXPECT_GE(r->errors, 1) << n;
      }
    }
  }
}
