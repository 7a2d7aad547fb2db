// Import of photo files into a project: which files, which ids, the pixel
// size by its sources, cameras and GPS; the scene files' round trip.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "compute/project/VxProject.h"
#include "core/model/VxReseauFile.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/exif/Cexif.h"
#include "imaging/import/VxImportPhotoFolder.h"
#include "imaging/scenefiles/VxSceneFiles.h"
#include "imaging/tests/ImageFixtures.h"

namespace {

// The expected pixel sizes are worked out for this width, for instance 0.64 mm / 64 = 0.01 mm, so
// a new width needs new expectations.
constexpr int kWidth = 64, kHeight = 48;

// The largest values are 3 * 63 = 189, 5 * 47 = 235 and 63 + 47 = 110, so no channel wraps around.
ImageMap<VxBgra> SmallImage() {
  ImageMap<VxBgra> image(kWidth, kHeight, true);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      image.At(x, y) = VxBgra{std::uint8_t(3 * x), std::uint8_t(5 * y), std::uint8_t(x + y), 255};
  return image;
}

// Gives a complete set: focal length 20 mm and a pixel of 0.005 mm, hence a sensor 0.32 mm wide.
// The tests then take single fields away or add to them.
VxExifFields Fields(bool bigEndian) {
  VxExifFields f;
  f.bigEndian = bigEndian;
  f.make = "Vexametric";
  f.model = "Test Cam";
  f.focalMm = 20.0;
  f.focalPlanePixelMm = 0.005;
  f.pixelWidth = kWidth;
  f.pixelHeight = kHeight;
  return f;
}

// A null pointer gives an empty EXIF block, that is, a JPEG without EXIF data. A failed ASSERT
// leaves only this helper, not the test that called it.
void WriteJpeg(const std::string& path, const VxExifFields* f) {
  std::string error;
  ASSERT_TRUE(
      VxWriteJpegWithExif(SmallImage(), f ? VxBuildExifBlock(*f) : std::vector<std::uint8_t>(), 90, path, error))
      << error;
}

// Null is handed on as it is and means a TIFF without EXIF data.
void WriteTiff(const std::string& path, const VxExifFields* f) {
  std::string error;
  ASSERT_TRUE(VxWriteTiffWithExif(SmallImage(), f, path, error)) << error;
}

VxImportResult ImportOne(VxProject& project, const std::string& path, const VxImportOptions& options = {}) {
  return VxImportPhotoFiles(project, {path}, options);
}

}  // namespace

// Each row writes one file, imports it into an empty project and checks three things: the pixel
// size from the source that should win, the focal length, and whether the photo is usable. EXIF
// values come before the options, and the options fill the gaps.
TEST(ImportPhotoFiles, PixelSizeFocalLengthAndReasonByFile) {
  VxScratchFolder folder;
  enum Kind { Jpeg, Tiff, Text, Corrupt };
  struct Case {
    const char* what;
    Kind kind;
    bool exif, bigEndian, focalPlane, focal35, focal;
    int orientation;
    double focalMm, pixelUm;  // options
    double pixelMm;           // expected; 0 = left out
    const char* reason;       // start of the reason; "" = usable
  };
  const Case cases[] = {
      {"JPEG II focal plane", Jpeg, true, false, true, false, true, 0, 0, 0, 0.005, ""},
      {"JPEG MM focal plane", Jpeg, true, true, true, false, true, 0, 0, 0, 0.005, ""},
      {"TIFF II focal plane", Tiff, true, false, true, false, true, 0, 0, 0, 0.005, ""},
      {"TIFF MM focal plane", Tiff, true, true, true, false, true, 0, 0, 0, 0.005, ""},
      // 36 x 20 / 56 mm over 64 pixels (the 35 mm equivalent 56 of 20 mm on 0.32 mm).
      {"JPEG 35 mm equivalent only", Jpeg, true, false, false, true, true, 0, 0, 0, 36.0 * 20 / 2250 / 64, ""},
      {"JPEG focal plane beats --pixel-um", Jpeg, true, false, true, false, true, 0, 0, 7, 0.005, ""},
      {"JPEG focal length only", Jpeg, true, false, false, false, true, 0, 0, 0, 0, "no pixel size"},
      {"JPEG focal length only, --pixel-um", Jpeg, true, false, false, false, true, 0, 0, 7, 0.007, ""},
      {"JPEG without a focal length", Jpeg, true, false, true, false, false, 0, 0, 0, 0.005, "no focal length"},
      {"JPEG without a focal length, --focal-mm", Jpeg, true, false, true, false, false, 0, 24, 0, 0.005, ""},
      {"JPEG without EXIF", Jpeg, false, false, false, false, false, 0, 0, 0, 0, "no pixel size"},
      {"JPEG without EXIF, both given", Jpeg, false, false, false, false, false, 0, 24, 7, 0.007, ""},
      {"TIFF without EXIF, pixel given", Tiff, false, false, false, false, false, 0, 0, 7, 0.007, "no focal length"},
      {"JPEG turned by its orientation tag", Jpeg, true, false, true, false, true, 6, 0, 0, 0.005, ""},
      {"text file", Text, false, false, false, false, false, 0, 24, 7, 0, "not a readable image"},
      {"corrupt JPEG", Corrupt, false, false, false, false, false, 0, 24, 7, 0, "not a readable image"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text and the corrupt file are also named .jpg, so they must be turned down for their
    // content and not for their name.
    const std::string path = folder.File("photo" + std::to_string(++n) + (c.kind == Tiff ? ".tif" : ".jpg"));
    VxExifFields f = Fields(c.bigEndian);
    // Zero stands for a field that is absent.
    if (!c.focalPlane) f.focalPlanePixelMm = 0;
    // With this value the sensor width is 36 * 20 / 2250 = 0.32 mm, which over 64 pixels gives
    // 0.005 mm.
    if (c.focal35) f.focal35 = 2250;  // deliberately far from 56: shows the rule's own numbers
    if (!c.focal) f.focalMm = 0;
    f.orientation = c.orientation;
    // The corrupt kind starts with the marker bytes of a JPEG and goes on with filler, so its
    // beginning looks right but it cannot be decoded. The explicit length 10 keeps the zero byte
    // inside the string.
    if (c.kind == Jpeg)
      WriteJpeg(path, c.exif ? &f : nullptr);
    else if (c.kind == Tiff)
      WriteTiff(path, c.exif ? &f : nullptr);
    else if (c.kind == Text)
      VxWriteBytes(path, "not an image\n");
    else
      VxWriteBytes(path, std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) + std::string(40, '\x11'));
    // A new project for each row, so ids and cameras of earlier rows cannot influence the result.
    VxProject project;
    VxImportOptions options;
    options.focalMm = c.focalMm;
    options.pixelUm = c.pixelUm;
    const VxImportResult result = ImportOne(project, path, options);
    ASSERT_EQ(result.files.size(), 1u);
    const VxImportedFile& file = result.files[0];
    // rfind with position 0 tests for a prefix. An empty prefix matches any text, so for the
    // usable rows the check of IsActive further down carries the weight.
    EXPECT_EQ(file.reason.rfind(c.reason, 0), 0u) << file.reason;
    if (c.kind == Text || c.kind == Corrupt) {
      // An unreadable file still has its entry in the result, but with id 0 and no photo in the
      // project, so the remaining checks do not apply.
      EXPECT_EQ(file.id, 0u);
      EXPECT_EQ(project.GetPhotoList()->Count(), 0);
      continue;
    }
    VxPhoto* photo = project.FindPhoto(file.id);
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(photo->IsDigital());
    // A readable picture without a pixel size or a focal length is imported all the same, but as
    // an inactive photo.
    EXPECT_EQ(photo->IsActive(), *c.reason == 0);
    EXPECT_FALSE(photo->HasAOR());
    // The stored frame counts: 64 x 48 whatever the orientation tag.
    EXPECT_EQ(photo->GetDigiRegion().Right(), kWidth - 1);
    // Right and top are inclusive, so 64 x 48 pixels end at 63 and 47.
    EXPECT_EQ(photo->GetDigiRegion().Top(), kHeight - 1);
    if (c.pixelMm > 0) {
      EXPECT_NEAR(file.pixelMm, c.pixelMm, 1e-6);
      EXPECT_NEAR(photo->GetPixelSize(), c.pixelMm, 1e-6);
    }
    if (*c.reason == 0) {
      // The focal length of the EXIF data is used if there is one, otherwise the 24 mm of the
      // option.
      EXPECT_NEAR(photo->GetCamera().c, c.focal ? 20.0 : c.focalMm, 1e-9);
      EXPECT_TRUE(photo->GetCamera().IsValid());
    }
  }
}

TEST(ImportPhotoFiles, DigitalCameraListGivesThePixelSizeByModel) {
  VxScratchFolder folder;
  const std::string path = folder.File("IMG_0001.jpg");
  const VxExifFields f = Fields(false);
  WriteJpeg(path, &f);
  VxReseaufileList list;
  for (const auto& [name, pixels, sensor] :
       {std::tuple{"Other Cam", 64, 1.0}, std::tuple{"TEST CAM", 128, 0.96}, std::tuple{"test cam", 64, 0.64}}) {
    auto* entry = new VxReseauFile();
    entry->SetName(name);
    entry->CreateDigitalFormat(pixels, pixels * 3 / 4, sensor, sensor * 0.75);
    list.Add(entry);
  }
  VxProject project;
  VxImportOptions options;
  // The options hold only a pointer, so the list has to outlive the import.
  options.cameraSizes = &list;
  const VxImportResult result = ImportOne(project, path, options);
  // The entry of the stored size wins over the first one of the model and
  // over the EXIF sensor size: 0.64 mm over 64 pixels.
  EXPECT_NEAR(result.files.at(0).pixelMm, 0.01, 1e-9);
}

// The file names are chosen for their digits, because the import takes the photo ids from them.
// Two sets of EXIF fields, one with 20 mm and a position and one with 35 mm, show how cameras are
// shared and positions stored.
TEST(ImportPhotoFiles, FolderListingIdsDuplicatesSharedCamerasAndGps) {
  VxScratchFolder folder;
  VxExifFields f20 = Fields(false), f35 = Fields(true);
  f35.focalMm = 35.0;
  f20.gps = true;
  f20.gpsLatitude = -33.5;
  f20.gpsLongitude = 151.25;
  f20.gpsAltitude = 20.0;
  WriteJpeg(folder.File("IMG_0042.JPG"), &f20);
  WriteTiff(folder.File("Bild12a3.TIFF"), &f35);
  WriteJpeg(folder.File("b42.jpeg"), &f20);                   // 42 taken: the free id
  WriteJpeg(folder.File("x12345678901234567890.jpg"), &f20);  // 20 digits: 1
  // The content is an ordinary JPEG, so only the extension can keep this file out.
  WriteJpeg(folder.File("a.jp2"), &f20);                      // not a photo extension
  VxWriteBytes(folder.File("notes.txt"), "x");
  std::filesystem::create_directory(folder.File("sub"));
  WriteJpeg(folder.File("sub/IMG_0007.jpg"), &f20);  // not recursive

  std::vector<std::string> files;
  // The order matters beyond the listing: ids are given in this order, so IMG_0042.JPG gets 42
  // before b42.jpeg asks for it.
  ASSERT_TRUE(VxListPhotoFiles(folder.Path(), files));
  std::vector<std::string> names;
  for (const std::string& file : files) names.push_back(std::filesystem::path(file).filename().string());
  // Byte order: upper case before lower case.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Bild12a3.TIFF", "IMG_0042.JPG", "b42.jpeg", "x12345678901234567890.jpg"}));

  VxProject project;
  const VxImportResult result = VxImportPhotoFolder(project, folder.Path(), {});
  ASSERT_EQ(result.files.size(), 4u);
  EXPECT_EQ(result.Usable(), 4);
  std::vector<unsigned> ids;
  for (const VxImportedFile& file : result.files) ids.push_back(file.id);
  // The digits of "Bild12a3" join to 123. The second 42 is taken and becomes 124, one above 123.
  // The number of twenty digits is too large for a 32-bit id, and that photo gets 1.
  EXPECT_EQ(ids, (std::vector<unsigned>{123, 42, 124, 1}));
  // One camera per focal length, shared, numbered by ascending focal length.
  EXPECT_EQ(project.GetCameraList()->Count(), 2);
  // Photos 42 and 124 both have 20 mm and therefore the same camera.
  EXPECT_EQ(project.FindPhoto(42)->GetCamera().GetId(), project.FindPhoto(124)->GetCamera().GetId());
  EXPECT_NEAR(project.FindPhoto(42)->GetCamera().c, 20.0, 1e-9);
  EXPECT_NEAR(project.FindPhoto(123)->GetCamera().c, 35.0, 1e-9);
  // The 35 mm photo comes first in the import, yet its camera has the higher id, so the numbering
  // does not follow the order of the files.
  EXPECT_LT(project.FindPhoto(42)->GetCamera().GetId(), project.FindPhoto(123)->GetCamera().GetId());
  // The GPS position of the EXIF data, south and east.
  const VxGPSPosition& gps = project.FindPhoto(42)->GetGPSPosition();
  EXPECT_TRUE(gps.IsSet());
  EXPECT_NEAR(gps.GetLatitude(), -33.5, 1e-6);
  EXPECT_NEAR(gps.GetLongitude(), 151.25, 1e-6);
  // The fields of this photo carry no position, and none may be made up for it.
  EXPECT_FALSE(project.FindPhoto(123)->GetGPSPosition().IsSet());
  EXPECT_NE(VxAttributeExif::Find(project.FindPhoto(123)), nullptr);

  VxProject none;
  // A folder that does not exist gives an empty result.
  EXPECT_EQ(VxImportPhotoFolder(none, folder.File("missing"), {}).files.size(), 0u);
}

// Writes a small scene, then reads the pictures and the truth file back through the ordinary
// readers, so writer and reader are checked against each other.
TEST(SceneFiles, JpegAndTiffCarryTheirExifAndTheTruthReadsBack) {
  VxScratchFolder folder;
  VxSceneDescription scene;
  ASSERT_TRUE(VxMakeNamedScene("ring", scene));
  scene.camera.width = 96;
  scene.camera.height = 72;
  scene.camera.pixelMm = 0.25;
  scene.photos.resize(2);
  // The extension selects the format: this photo becomes a TIFF, while the first keeps its name
  // img_1.jpg.
  scene.photos[1].file = "second.tif";
  scene.exif.gps = true;
  scene.exif.bigEndian = true;
  std::string error;
  ASSERT_TRUE(VxWriteScene(scene, folder.Path(), error)) << error;
  for (const char* name : {"img_1.jpg", "second.tif"}) {
    SCOPED_TRACE(name);
    const Cexif exif(folder.File(name));
    ASSERT_TRUE(exif.HasInfo());
    EXPECT_STREQ(exif.GetInfo().CameraModel, "Scene Camera");
    EXPECT_NEAR(exif.GetInfo().FocalLength, 20.0, 1e-6);
    // The sensor width follows from the camera set above: 96 pixels * 0.25 mm = 24 mm.
    EXPECT_NEAR(exif.GetInfo().CCDWidth, 24.0, 1e-3);
    EXPECT_EQ(exif.GetInfo().GpsInfoPresent, 1);
    std::vector<VexaGmImageInfo> pages;
    ASSERT_NE(VexaGmImage::GetImageInfo(folder.File(name), pages), GmTypeUndefined);
    EXPECT_EQ(pages.at(0).width, 96);
    EXPECT_EQ(pages.at(0).height, 72);
  }
  // The TIFF's pixels are the rendered ones.
  VexaGmImage tiff;
  ASSERT_TRUE(tiff.ReadImageFile(folder.File("second.tif")));
  const ImageMap<VxBgra> rendered = VxRenderScenePhoto(scene, scene.photos[1]);
  // The TIFF is compared because JPEG compression would change the values. Quanta are scaled to
  // 0..255 first, and 0.6 leaves room for rounding.
  const Magick::Color pixel = tiff.pixelColor(10, 20);
  EXPECT_NEAR(pixel.redQuantum() * 255.0 / MaxRGB, rendered.At(10, 20).r, 0.6);
  EXPECT_NEAR(pixel.blueQuantum() * 255.0 / MaxRGB, rendered.At(10, 20).b, 0.6);

  VxSceneTruth truth;
  ASSERT_TRUE(VxReadSceneTruth(folder.File("scene.truth"), truth, error)) << error;
  EXPECT_EQ(truth.name, "ring");
  ASSERT_EQ(truth.photos.size(), 2u);
  EXPECT_EQ(truth.photos[0].photo.file, "img_1.jpg");
  EXPECT_EQ(truth.photos[1].photo.file, "second.tif");
  EXPECT_EQ(truth.photos[1].camera.width, 96);
  // Compared as exact doubles, so the truth file must keep enough digits for a value to survive
  // writing and reading.
  EXPECT_DOUBLE_EQ(truth.photos[1].camera.pixelMm, 0.25);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(truth.photos[1].photo.X0[i], scene.photos[1].X0[i]);
    EXPECT_DOUBLE_EQ(truth.photos[1].photo.R[i][2], scene.photos[1].R[i][2]);
    EXPECT_DOUBLE_EQ(truth.extentHigh[i], scene.extentHigh[i]);
  }
  // The second line breaks off after two of the three coordinates. Reading must fail, and the
  // message must contain the number of that line.
  VxWriteBytes(folder.File("bad.truth"), "scene x\nphoto 1 a.jpg X0 1 2\n");
  EXPECT_FALSE(VxReadSceneTruth(folder.File("bad.truth"), truth, error));
  EXPECT_NE(error.find(":2:"), std::string::npos) << error;
}
