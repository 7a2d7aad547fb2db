// Stereo-plotter export: file names, the line layout of the model and
// parameter files, the affine matrix between plotter pixels and image
// coordinates, the scale number and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "compute/project/VxDvpProjectFileWriter.h"
#include "compute/project/VxProject.h"
#include "compute/project/tests/ProjectFileTestSupport.h"

using namespace projfiletest;

namespace {

// Splits at LF and drops it, but leaves the CR on the line: "a\r\nb\r\n" gives "a\r" and "b\r". A
// final LF adds no empty line, and a last line without LF is still returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Every line ends with CR LF and no LF stands alone.
bool AllCrLf(const std::string& text) {
  // Slurp returns an empty string for a file it cannot open, so empty text has to fail or a file
  // never written would pass.
  if (text.empty() || text.back() != '\n') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  return true;
}

// Removes the one CR that Lines leaves, so that a line can be compared with plain text.
std::string StripCr(std::string s) {
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

// Reads the numbers behind a key of fixed width and stops at the first word that is not a number.
// The line must be at least keyWidth long, otherwise substr throws; callers check the number of
// values before they index them.
std::vector<double> Numbers(const std::string& line, std::size_t keyWidth) {
  std::istringstream in(line.substr(keyWidth));
  std::vector<double> v;
  double d;
  while (in >> d) v.push_back(d);
  return v;
}

// The project file name decides the folder of the output, so SetUp points it into the temporary
// folder. The project file itself is never written, which lets a test expect an empty folder after
// a failure.
class DvpExport : public ::testing::Test {
 protected:
  void SetUp() override { project.SetProjectFilename(String(dir.file("job.pro").c_str())); }

  // Returns the list's own photo, so changes a test makes through the pointer reach the export.
  // The image path is only a name; no test creates the image.
  VxPhoto* AddOriented(unsigned int id, const std::string& image) {
    VxPhoto photo = MakeDigitalPhoto(id, image.c_str());
    photo.SetRotAOR(0.0, 0.0, M_PI / 2);
    photo.SetPosAOR(1000.25, 2000.5, 15.0);
    photo.SetHasAOR(true);
    return project.GetPhotoList()->Add(photo);
  }

  TempFolder dir;
  VxProject project;
};

TEST_F(DvpExport, ModelFileNamesBothParameterFilesWithCrLf) {
  AddOriented(3, "/images/IMG_3.jpg");
  AddOriented(12, "/other/IMG_12.jpg");
  String model;
  ASSERT_EQ(project.WriteDvpFile(3, 12, &model), 1);
  // Ids are padded to two digits: 3 becomes 03.
  EXPECT_EQ(std::string(model.chars()), dir.file("M03_12.par"));

  const std::string text = Slurp(dir.file("M03_12.par"));
  EXPECT_TRUE(AllCrLf(text)) << text;
  EXPECT_EQ(text, ".GLOBAL\r\n$FILE00  " + dir.file("IMG_3.par") + "\r\n$FILE01  " + dir.file("IMG_12.par") +
                      "\r\n$TYPE STEREO\r\n$CLOSE 1\r\n.END\r\n");
  EXPECT_TRUE(AllCrLf(Slurp(dir.file("IMG_3.par"))));
  EXPECT_TRUE(AllCrLf(Slurp(dir.file("IMG_12.par"))));

  AddOriented(123, "/images/a.tif");
  AddOriented(7, "/images/b.tif");
  // The order of the arguments is the order in the name, and an id of three digits is written in
  // full.
  ASSERT_EQ(project.WriteDvpFile(123, 7, &model), 1);
  EXPECT_EQ(std::string(model.chars()), dir.file("M123_07.par"));
  EXPECT_EQ(Lines(Slurp(dir.file("M123_07.par"))).size(), 6u);
}

TEST_F(DvpExport, ParameterFileLayout) {
  VxPhoto* photo = AddOriented(3, "/images/IMG_3.jpg");
  photo->SetDigPictPage(2);
  photo->SetScale(250.0);  // no object point in common: the stored scale
  AddOriented(4, "/images/IMG_4.jpg");
  ASSERT_EQ(project.WriteDvpFile(3, 4, nullptr), 1);

  std::vector<std::string> lines = Lines(Slurp(dir.file("IMG_3.par")));
  for (std::string& l : lines) l = StripCr(l);
  ASSERT_EQ(lines.size(), 25u);
  const std::vector<std::string> keys = {
      ".GLOBAL",       "$FILE00      ", "$PAGE00      ", "$FSCALE00    ", "$FWIDTH00    ",
      "$FHEIGHT00   ", "$TYPE        ", ".INTERIOR",     "$PARAFFINE00 ", "$PARINVAFF00 ",
      "$FOC00       ", ".EXTERIOR",     "$XYZ00       ", "$OPK00       ", ".CAMCOR00",
      "$NAME        ", "$ENABLE      ", "$FOCAL       ", "$FORM        ", "$V_R1        ",
      "$V_R2        ", "$V_r0        ", "$X0          ", "$Y0          ", ".END"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, keys[i].size()), keys[i]) << "line " << i + 1;
    // Keys with '$' are padded to 13 characters, so every value starts at the same column. The
    // calls of substr(13) and Numbers(..., 13) depend on this width; section names starting with
    // '.' are not padded.
    if (keys[i][0] == '$') {
      EXPECT_EQ(keys[i].size(), 13u);
    }
  }
  EXPECT_EQ(lines[1], "$FILE00      /images/IMG_3.jpg");
  EXPECT_EQ(lines[2], "$PAGE00      2");
  EXPECT_EQ(lines[3], "$FSCALE00    250");
  // The region ends at pixel 5999 and counts both ends: 5999 - 0 + 1 = 6000.
  EXPECT_EQ(lines[4], "$FWIDTH00    6000");
  EXPECT_EQ(lines[5], "$FHEIGHT00   4000");
  EXPECT_EQ(lines[6], "$TYPE        POK");
  EXPECT_EQ(lines[10], "$FOC00       24");
  EXPECT_EQ(lines[12], "$XYZ00                      1000.25                2000.5                    15");
  // Each angle follows a blank and is right-aligned in 24 characters: 23 blanks and "0", or 22
  // blanks and "90". The photo holds M_PI / 2, so the file has degrees.
  EXPECT_EQ(lines[13], "$OPK00       " + std::string(1 + 23, ' ') + "0" + std::string(1 + 23, ' ') + "0" +
                           std::string(1 + 22, ' ') + "90");
  EXPECT_EQ(lines[15], "$NAME        Test 24");
  EXPECT_EQ(lines[16], "$ENABLE      1");
  EXPECT_EQ(lines[17], "$FOCAL       24");
  EXPECT_EQ(lines[18], "$FORM        1");
  // Small numbers switch to exponent form below 1e-4: the camera's 1e-4 is still written as
  // 0.0001, its -2e-7 as -2e-07.
  EXPECT_EQ(lines[19], "$V_R1        0.0001");
  EXPECT_EQ(lines[20], "$V_R2        -2e-07");
  EXPECT_EQ(lines[21], "$V_r0        10");
  EXPECT_EQ(lines[22], "$X0          0.01");
  EXPECT_EQ(lines[23], "$Y0          -0.02");
  // Six values, each after a blank and right-aligned in 21 characters.
  for (int l : {8, 9}) {
    std::istringstream in(lines[l].substr(13));
    std::string field;
    int n = 0;
    while (in >> field) ++n;
    EXPECT_EQ(n, 6) << lines[l];
    // One blank separates and the second is padding, so the first value must be shorter than its
    // field.
    EXPECT_EQ(lines[l].substr(13, 2), "  ") << lines[l];
  }
}

TEST_F(DvpExport, AffineMatrixMapsPlotterPixelsToImageCoordinates) {
  // A digitised area of 3000 x 2000 pixels: width 3000, height 2000, and
  // the plotter pixel (1, 2000) is the pixel (0, 0).
  VxPhoto photo = MakeDigitalPhoto(3, "/images/IMG_3.jpg", 3000, 2000);
  photo.SetRotAOR(0.1, -0.2, 0.3);
  photo.SetHasAOR(true);
  project.GetPhotoList()->Add(photo);
  AddOriented(4, "/images/IMG_4.jpg");
  ASSERT_EQ(project.WriteDvpFile(3, 4, nullptr), 1);

  std::vector<std::string> lines = Lines(Slurp(dir.file("IMG_3.par")));
  EXPECT_EQ(StripCr(lines[4]), "$FWIDTH00    3000");
  EXPECT_EQ(StripCr(lines[5]), "$FHEIGHT00   2000");
  // f holds the two rows of the matrix from plotter pixel to image coordinates, g those of its
  // inverse. The third row (0, 0, 1) is not in the file and is added below for the product.
  const std::vector<double> f = Numbers(lines[8], 13);
  const std::vector<double> g = Numbers(lines[9], 13);
  ASSERT_EQ(f.size(), 6u);
  ASSERT_EQ(g.size(), 6u);

  VxPoint origin(0, 0.0, 0.0);
  VxPhoto* stored = project.GetPhotoList()->Find(3);
  // The conversion overwrites the point, so origin holds image coordinates afterwards. That is
  // also why the loop below makes a new point for each pixel.
  stored->ConvertBiko(&origin, PixelToBiko);
  const double c = 1, r = 2000;
  EXPECT_NEAR(f[0] * c + f[1] * r + f[2], origin.X, 1e-9);
  EXPECT_NEAR(f[3] * c + f[4] * r + f[5], origin.Y, 1e-9);

  // F * F^-1 = I on the affine part.
  const double F[3][3] = {{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {0, 0, 1}};
  const double G[3][3] = {{g[0], g[1], g[2]}, {g[3], g[4], g[5]}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += F[i][k] * G[k][j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-9) << i << "," << j;
    }

  // Every pixel maps like the photo's own conversion, rows from below.
  for (double px : {0.0, 1234.0, 2999.0})
    for (double py : {0.0, 777.0, 1999.0}) {
      VxPoint p(0, px, py);
      stored->ConvertBiko(&p, PixelToBiko);
      // Plotter columns start at 1 and rows count upwards from 1. Pixel (2999, 1999) becomes
      // column 3000, row 1, and pixel (0, 0) becomes column 1, row 2000. The loops cover all four
      // corners and points between them, so a flipped axis or an offset of one pixel would show.
      const double cc = px + 1, rr = 2000 - py;
      EXPECT_NEAR(f[0] * cc + f[1] * rr + f[2], p.X, 1e-9);
      EXPECT_NEAR(f[3] * cc + f[4] * rr + f[5], p.Y, 1e-9);
    }
}

TEST_F(DvpExport, ScaleFromCommonPointsInTheProjectUnit) {
  VxPhoto* photo = AddOriented(3, "/images/IMG_3.jpg");
  photo->SetScale(999.0);
  AddOriented(4, "/images/IMG_4.jpg");
  // Object points over 10 m in X, 4 m in Y, 6 m in Z; image measurements
  // over 20 mm x 8 mm: 10 m / 0.02 m = 500.
  project.GetCooList()->Add(VxPoint(1, 0, 0, 0));
  project.GetCooList()->Add(VxPoint(2, 10, 4, 6));
  project.GetCooList()->Add(VxPoint(3, 5, 1, 1));  // not measured
  VxPoint a(1, -10.0, -4.0), b(2, 10.0, 4.0), other(9, 50.0, 50.0);
  photo->GetImoList()->Add(a);
  photo->GetImoList()->Add(b);
  VxDvpProjectFileWriter writer(&project, 3, 4);
  // The stored 999 must not be used once common points exist. Point 3 has no measurement and does
  // not count.
  EXPECT_DOUBLE_EQ(writer.CalcPhotoScale(photo), 500.0);

  project.SetUnit(VxUnitMillimeter);
  // The same coordinates now mean 10 mm, which is 0.01 m / 0.02 m = 0.5. Image measurements stay
  // in mm whatever the project unit is.
  EXPECT_DOUBLE_EQ(writer.CalcPhotoScale(photo), 0.5);

  // Without common points the stored scale; all measurements on one spot
  // give d2 = 1e-8 instead of a division by zero.
  project.SetUnit(VxUnitMeter);
  VxPhoto* lonely = project.GetPhotoList()->Find(4);
  lonely->SetScale(321.0);
  EXPECT_DOUBLE_EQ(writer.CalcPhotoScale(lonely), 321.0);
  lonely->GetImoList()->Add(VxPoint(1, 3.0, 3.0));
  lonely->GetImoList()->Add(VxPoint(2, 3.0, 3.0));
  // The object points still span 10, so the result is 10 / 1e-8 = 1e9. This is below INT_MAX and
  // reaches the file as 1000000000 without being clamped.
  EXPECT_DOUBLE_EQ(writer.CalcPhotoScale(lonely), 10.0 / 1e-8);
  ASSERT_EQ(project.WriteDvpFile(3, 4, nullptr), 1);
  EXPECT_NE(Slurp(dir.file("IMG_4.par")).find("$FSCALE00    1000000000\r\n"), std::string::npos);
  EXPECT_NE(Slurp(dir.file("IMG_3.par")).find("$FSCALE00    500\r\n"), std::string::npos);
}

// Fractions are cut towards zero, so -250.9 gives -250. Converting a double outside the int range,
// or NaN, to int is undefined in C++, so such values need their own results: the nearest limit, or
// 0 for NaN.
TEST(DvpScale, ClampedToTheIntRange) {
  struct Case {
    double in;
    int out;
  } cases[] = {{250.9, 250},      {-250.9, -250},          {0.0, 0}, {1e300, INT_MAX},
               {-1e300, INT_MIN}, {2147483647.5, INT_MAX}, {NAN, 0}, {INFINITY, INT_MAX}};
  for (const Case& c : cases) EXPECT_EQ(VxDvpProjectFileWriter::ScaleToInt(c.in), c.out) << c.in;
}

// Both images would lead to IMG.par, and the second file would replace the first. Only the second
// photo gets its id appended, and the model file must name the same files; the last two checks
// make sure that the contents are not swapped.
TEST_F(DvpExport, SameImageNameInTwoFoldersGetsTheIdSuffix) {
  AddOriented(3, "/left/IMG.jpg");
  AddOriented(12, "/right/IMG.jpg");
  ASSERT_EQ(project.WriteDvpFile(3, 12, nullptr), 1);
  const std::string model = Slurp(dir.file("M03_12.par"));
  EXPECT_NE(model.find("$FILE00  " + dir.file("IMG.par") + "\r\n"), std::string::npos) << model;
  EXPECT_NE(model.find("$FILE01  " + dir.file("IMG_12.par") + "\r\n"), std::string::npos) << model;
  EXPECT_NE(Slurp(dir.file("IMG.par")).find("/left/IMG.jpg"), std::string::npos);
  EXPECT_NE(Slurp(dir.file("IMG_12.par")).find("/right/IMG.jpg"), std::string::npos);
}

TEST_F(DvpExport, MissingOrUnorientedPhotoOrUnwritableFolderFails) {
  AddOriented(3, "/images/IMG_3.jpg");
  VxPhoto* loose = AddOriented(4, "/images/IMG_4.jpg");
  String model("unchanged");
  // Photo 3 is valid in each of these calls, so a writer that stored it before checking the other
  // photo would leave a file behind and fail the check for an empty folder.
  EXPECT_EQ(project.WriteDvpFile(3, 99, &model), 0);
  loose->SetHasAOR(false);
  EXPECT_EQ(project.WriteDvpFile(3, 4, &model), 0);
  EXPECT_EQ(model, String("unchanged"));
  EXPECT_TRUE(fs::is_empty(dir.path)) << "nothing written";

  // Orientation is restored so that the missing folder is the only reason left for the failure.
  loose->SetHasAOR(true);
  project.SetProjectFilename(String(dir.file("no/such/folder/job.pro").c_str()));
  EXPECT_EQ(project.WriteDvpFile(3, 4, &model), 0);
  EXPECT_EQ(model, String("unchanged"));
}

}  // namespace

namespace {

TEST(DvpNames, ParameterFilesLieInTheProjectFolder) {
  // Paths stored on Windows split at '\' and the drive colon; joining uses '/'.
  VxProject project;
  project.SetProjectFilename("C:\\proj\\a.pro");
  VxPhoto photo(1, String("D:\\img\\IMG_1.jpg"));
  // Photos 3 and 12 are not in the project: the model name comes from the ids alone, and nothing
  // is written here.
  VxDvpProjectFileWriter writer(&project, 3, 12);
  EXPECT_EQ(writer.GetPhotoFileName(&photo), String("C:\\proj/IMG_1.par"));
  EXPECT_EQ(writer.GetModelFileName(), String("C:\\proj/M03_12.par"));
  // The writer takes the folder from the project at each call, so the new name applies to the
  // existing writer. A name without a folder gives a bare file name.
  project.SetProjectFilename("a.pro");
  EXPECT_EQ(writer.GetPhotoFileName(&photo), String("IMG_1.par"));
  EXPECT_EQ(VxDvpProjectFileWriter(&project, 123, 7).GetModelFileName(), String("M123_07.par"));
}

}  // namespace
