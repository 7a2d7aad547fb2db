/*
 * Writes a synthetic scene into a folder as rendered photos with EXIF data plus a text file of the
 * exact camera values, and reads that text back. VxMakeNamedScene fills a description;
 * VxWriteScene then renders each photo, derives its EXIF fields, encodes it by its file name's
 * ending and writes the truth file last. The truth writer and reader share a fixed order of labels
 * and numbers, so a change to one needs the same change in the other. Reading and writing report a
 * failure by returning false with an error text.
 */
#include "imaging/scenefiles/VxSceneFiles.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

#include "compute/project/VxPhotoPixelFrame.h"
#include "compute/scenekit/VxSceneLookAt.h"
#include "compute/scenekit/VxSceneRender.h"
#include "core/base/VxAtomicSave.h"
#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "imaging/VexaGmImage.h"

namespace {

constexpr double kMetresPerDegree = 111320.0;

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  const bool ok = VxSaveFileAtomic(
      path,
      [&](std::ostream& os) {
        os.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Hands a failed write back to the save function, so that it ends in the error below.
        return bool(os);
      },
      std::ios::out | std::ios::binary);
  if (!ok) error = "cannot write " + path;
  return ok;
}

// The JPEG's bytes without its APP1 segments, the EXIF APP1 put behind the
// start-of-image marker.
bool InsertApp1(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& exif,
                std::vector<std::uint8_t>& out) {
  // Every JPEG starts with the marker FF D8; other data is refused.
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
  out.assign(jpeg.begin(), jpeg.begin() + 2);
  if (!exif.empty()) {
    // The segment length counts its own 2 bytes and the 6 of the "Exif" header, but not the
    // marker. It has 16 bits, so the block may have at most 65535 - 8 = 65527 bytes.
    const std::size_t length = 2 + 6 + exif.size();
    if (length > 0xFFFF) return false;
    // JPEG lengths are high byte first, whatever byte order the EXIF block uses: 300 is written as
    // 01 2C.
    const std::uint8_t head[] = {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), head, head + sizeof head);
    out.insert(out.end(), exif.begin(), exif.end());
  }
  std::size_t at = 2;
  // Walks the segments up to the start of scan (FF DA); the compressed data behind it has no such
  // lengths and is copied whole after the loop.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    // A segment that claims to reach past the end means a damaged stream.
    if (at + 2 + length > jpeg.size()) return false;
    if (jpeg[at + 1] != 0xE1) out.insert(out.end(), jpeg.begin() + long(at), jpeg.begin() + long(at + 2 + length));
    at += 2 + length;
  }
  out.insert(out.end(), jpeg.begin() + long(at), jpeg.end());
  return true;
}

// A photo's file kind follows its name.
bool IsTiffName(const std::string& name) {
  // A name without a dot gets an empty ending and so counts as JPEG.
  std::string ext = name.substr(name.find_last_of('.') == std::string::npos ? name.size() : name.find_last_of('.'));
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".tif" || ext == ".tiff";
}

VxPhoto MakePhoto(const VxSceneCamera& k, const VxScenePhoto& p) {
  VxPhoto photo(p.id, String("scene.jpg"));
  photo.SetPhototype(Digital);
  VxSetPixelFrame(photo, k.width, k.height, k.pixelMm);
  photo.SetCamera(VxCamera(1, k.c, k.xh, k.yh, k.a1, k.a2, k.r0, "scene camera"));
  // VxMatrix is indexed from 1, the scene's rotation from 0.
  VxMatrix r(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i + 1][j + 1] = p.R[i][j];
  photo.SetRotAOR(r);
  photo.SetPosAOR(p.X0[0], p.X0[1], p.X0[2]);
  photo.SetHasAOR(true);
  return photo;
}

VxScenePhoto Looking(unsigned int id, const double from[3], const double to[3]) {
  VxScenePhoto photo;
  photo.id = id;
  for (int i = 0; i < 3; ++i) photo.X0[i] = from[i];
  VxSceneLookAt(from, to, 0.0, nullptr, photo.R);
  return photo;
}

// count photos on a ring of the radius around the centre, at the height,
// step radians apart.
void AddRing(VxSceneDescription& scene, unsigned int firstId, int count, const double centre[3], double radius,
             double height, double startAngle, double step) {
  for (int i = 0; i < count; ++i) {
    const double a = startAngle + step * i;
    // The height is an absolute Z, not added to the centre's: height 4.0 over a centre at 0.6 puts
    // the cameras 3.4 above it.
    const double from[3] = {centre[0] + radius * std::cos(a), centre[1] + radius * std::sin(a), height};
    scene.photos.push_back(Looking(firstId + unsigned(i), from, centre));
  }
}

// A box 2.0 by 1.6 and 1.4 high, standing on Z = 0.
std::shared_ptr<VxSceneSurface> Box(double x, double y, std::uint64_t seed) {
  const double low[3] = {x - 1.0, y - 0.8, 0.0}, high[3] = {x + 1.0, y + 0.8, 1.4};
  return std::make_shared<VxSceneTexturedBox>(low, high, 0.05, seed);
}

// A slab whose top lies at Z = 0, where the boxes stand.
std::shared_ptr<VxSceneSurface> Ground(double half, std::uint64_t seed) {
  const double low[3] = {-half, -half, -0.1}, high[3] = {half, half, 0.0};
  return std::make_shared<VxSceneTexturedBox>(low, high, 0.1, seed);
}

// Repeats the corners used in Box; change both together, or the extent no longer encloses the box.
void SetExtent(VxSceneDescription& scene, double x, double y) {
  const double low[3] = {x - 1.0, y - 0.8, 0.0}, high[3] = {x + 1.0, y + 0.8, 1.4};
  for (int i = 0; i < 3; ++i) {
    scene.extentLow[i] = low[i];
    scene.extentHigh[i] = high[i];
  }
}

}  // namespace

// The first photo with the id, or null. The pointer leads into the photos list and is valid only
// while that list is unchanged.
const VxSceneTruthPhoto* VxSceneTruth::Find(unsigned int id) const {
  for (const VxSceneTruthPhoto& p : photos)
    if (p.photo.id == id) return &p;
  return nullptr;
}

std::string VxSceneFileName(const VxSceneDescription& scene, const VxScenePhoto& photo) {
  // A given name wins over the scene's format, and its ending later picks the encoder: "a.tif" in
  // a JPEG scene is written as TIFF.
  if (!photo.file.empty()) return photo.file;
  return "img_" + std::to_string(photo.id) + (scene.format == VxSceneFormat::Jpeg ? ".jpg" : ".tif");
}

VxExifFields VxSceneExifFields(const VxSceneDescription& scene, const VxScenePhoto& photo) {
  const VxSceneCamera& k = scene.camera;
  const VxSceneExif& e = scene.exif;
  VxExifFields f;
  f.bigEndian = e.bigEndian;
  f.make = k.make;
  f.model = k.model;
  f.orientation = e.orientation;
  f.pixelWidth = k.width;
  f.pixelHeight = k.height;
  if (e.focalLength) f.focalMm = k.c;
  if (e.focalPlane) f.focalPlanePixelMm = k.pixelMm;
  // Scales the focal length as if the longer image side were 36 mm: c = 8 with 4000 pixels of
  // 0.002 mm (8 mm) gives 36. Pixel size and image size must not be 0.
  if (e.focal35) f.focal35 = int(std::lround(k.c * 36.0 / (k.pixelMm * std::max(k.width, k.height))));
  if (e.gps) {
    f.gps = true;
    // Y counts as metres north, X as metres east: 111.32 m north adds 0.001 degrees.
    f.gpsLatitude = e.gpsLatitude + photo.X0[1] / kMetresPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude; at 60 degrees, 55.66 m east
    // already add 0.001. The scene's reference latitude is used for all photos and must not be a
    // pole.
    f.gpsLongitude = e.gpsLongitude + photo.X0[0] / (kMetresPerDegree * std::cos(e.gpsLatitude * M_PI / 180));
    // Object height 0 is written as 400 m, so a camera at Z = 4 gets 404.
    f.gpsAltitude = 400.0 + photo.X0[2];
  }
  return f;
}

ImageMap<VxBgra> VxRenderScenePhoto(const VxSceneDescription& scene, const VxScenePhoto& p) {
  const VxPhoto photo = MakePhoto(scene.camera, p);
  // Without a surface the map still has the camera's size, so the photo can be written.
  if (!scene.surface) return ImageMap<VxBgra>(scene.camera.width, scene.camera.height, true);
  return VxSceneRenderPhoto(photo, *scene.surface, scene.camera.width, scene.camera.height);
}

bool VxWriteJpegWithExif(const ImageMap<VxBgra>& image, const std::vector<std::uint8_t>& exifBlock, int quality,
                         const std::string& path, std::string& error) {
  VexaGmImage::InitMagick();
  std::vector<std::uint8_t> bytes;
  try {
    Magick::Image encoder;
    // The pixels are read as packed bytes, so VxBgra must stay four bytes in the order b, g, r, a.
    encoder.read(unsigned(image.GetWidth()), unsigned(image.GetHeight()), "BGRA", Magick::CharPixel, image.GetData());
    encoder.matte(false);
    encoder.magick("JPEG");
    encoder.quality(unsigned(quality));
    Magick::Blob blob;
    // Encoded into memory first, because the EXIF segment has to be put in before the file is
    // written.
    encoder.write(&blob);
    const auto* data = static_cast<const std::uint8_t*>(blob.data());
    if (!InsertApp1(std::vector<std::uint8_t>(data, data + blob.length()), exifBlock, bytes)) {
      error = "cannot put the EXIF data into " + path;
      return false;
    }
  } catch (const std::exception& e) {
    // Magick++ errors derive from std::exception, so encoding failures arrive here as well.
    error = "cannot encode " + path + ": " + e.what();
    return false;
  }
  return WriteBytes(path, bytes, error);
}

bool VxWriteTiffWithExif(const ImageMap<VxBgra>& image, const VxExifFields* exif, const std::string& path,
                         std::string& error) {
  const VxTiffWriter writer(exif ? exif->bigEndian : false);
  const auto width = std::uint32_t(image.GetWidth()), height = std::uint32_t(image.GetHeight());
  // Three bytes per pixel, row by row, without alpha. TIFF sizes and offsets have 32 bits, which
  // limits the whole file to less than 4 GiB.
  std::vector<std::uint8_t> pixels;
  pixels.reserve(std::size_t(width) * height * 3);
  for (std::uint32_t r = 0; r < height; ++r)
    for (std::uint32_t c = 0; c < width; ++c) {
      const VxBgra& p = image.At(int(c), int(r));
      pixels.insert(pixels.end(), {p.r, p.g, p.b});
    }
  std::vector<VxTiffEntry> first, exifEntries, gps;
  // Without fields the lists stay empty and Build writes no EXIF or GPS directory.
  if (exif) VxExifEntries(*exif, writer, first, exifEntries, gps);
  first.push_back(writer.Long(256, {width}));
  first.push_back(writer.Long(257, {height}));
  first.push_back(writer.Short(258, {8, 8, 8}));
  first.push_back(writer.Short(259, {1}));
  first.push_back(writer.Short(262, {2}));
  // Placeholder for the offset of the pixels; Build fills it in because 273 is passed as the
  // trailing tag.
  first.push_back(writer.Long(273, {0}));
  first.push_back(writer.Short(277, {3}));
  // All rows form one strip, so the strip's byte count is the whole pixel buffer: 10 by 10 pixels
  // give 300.
  first.push_back(writer.Long(278, {height}));
  first.push_back(writer.Long(279, {std::uint32_t(pixels.size())}));
  first.push_back(writer.Short(284, {1}));
  return WriteBytes(path, writer.Build(std::move(first), std::move(exifEntries), std::move(gps), 273, pixels), error);
}

bool VxWriteSceneTruth(const VxSceneDescription& scene, const std::string& path, std::string& error) {
  const bool ok = VxSaveFileAtomic(path, [&](std::ostream& os) {
    // The classic locale keeps the decimal point and avoids digit grouping, which the reader
    // relies on.
    os.imbue(std::locale::classic());
    // 17 significant digits bring every double back unchanged.
    os << std::setprecision(17);
    os << "# scene truth: R turns camera into object coordinates (rows); lengths in mm, pixels\n";
    os << "scene " << scene.name << "\n";
    os << "extent";
    for (const double v : scene.extentLow) os << ' ' << v;
    for (const double v : scene.extentHigh) os << ' ' << v;
    os << "\n";
    const VxSceneCamera& k = scene.camera;
    for (const VxScenePhoto& p : scene.photos) {
      // The reader splits at blanks, so a file name must not contain one. Each photo line repeats
      // the camera and can be read alone.
      os << "photo " << p.id << ' ' << VxSceneFileName(scene, p) << " X0 " << p.X0[0] << ' ' << p.X0[1] << ' '
         << p.X0[2] << " R";
      for (const auto& row : p.R)
        for (const double v : row) os << ' ' << v;
      os << " c " << k.c << " xh " << k.xh << " yh " << k.yh << " a1 " << k.a1 << " a2 " << k.a2 << " r0 " << k.r0
         << " pixel " << k.pixelMm << " width " << k.width << " height " << k.height << "\n";
    }
    return bool(os);
  });
  if (!ok) error = "cannot write " + path;
  return ok;
}

bool VxReadSceneTruth(const std::string& path, VxSceneTruth& truth, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  // Cleared only once the file is open. A bad record later returns false with the records read up
  // to then still in truth, so use it only after true.
  truth = VxSceneTruth();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counts comments and empty lines too, so that the error names the line of the file.
    ++number;
    // Accepts files with CR LF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream is(line);
    is.imbue(std::locale::classic());
    std::string key;
    is >> key;
    bool ok = true;
    if (key == "scene") {
      is >> truth.name;
    } else if (key == "extent") {
      for (double& v : truth.extentLow) is >> v;
      for (double& v : truth.extentHigh) is >> v;
    } else if (key == "photo") {
      VxSceneTruthPhoto p;
      VxSceneCamera& k = p.camera;
      std::string x0, r, c, xh, yh, a1, a2, r0, pixel, width, height;
      is >> p.photo.id >> p.photo.file >> x0 >> p.photo.X0[0] >> p.photo.X0[1] >> p.photo.X0[2] >> r;
      for (auto& row : p.photo.R)
        for (double& v : row) is >> v;
      is >> c >> k.c >> xh >> k.xh >> yh >> k.yh >> a1 >> k.a1 >> a2 >> k.a2 >> r0 >> k.r0 >> pixel >> k.pixelMm >>
          width >> k.width >> height >> k.height;
      // The labels between the numbers must match as well, which catches a missing or shifted
      // field.
      ok = x0 == "X0" && r == "R" && c == "c" && xh == "xh" && yh == "yh" && a1 == "a1" && a2 == "a2" && r0 == "r0" &&
           pixel == "pixel" && width == "width" && height == "height";
      truth.photos.push_back(p);
    } else {
      ok = false;
    }
    // A missing or malformed number sets fail; merely reaching the end of the line after the last
    // number does not.
    if (!ok || is.fail()) {
      error = path + ":" + std::to_string(number) + ": not a truth record";
      return false;
    }
  }
  return true;
}

bool VxWriteScene(const VxSceneDescription& scene, const std::string& folder, std::string& error) {
  // An existing folder is no error, and files of the same names are written anew.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + folder + ": " + ec.message();
    return false;
  }
  for (const VxScenePhoto& photo : scene.photos) {
    const ImageMap<VxBgra> image = VxRenderScenePhoto(scene, photo);
    const std::string path = folder + "/" + VxSceneFileName(scene, photo);
    // Computed even when the scene has no EXIF data; the empty block or null pointer below then
    // keeps the fields out of the file.
    const VxExifFields fields = VxSceneExifFields(scene, photo);
    const bool ok =
        !IsTiffName(path)
            ? VxWriteJpegWithExif(image, scene.exif.present ? VxBuildExifBlock(fields) : std::vector<std::uint8_t>(),
                                  scene.jpegQuality, path, error)
            : VxWriteTiffWithExif(image, scene.exif.present ? &fields : nullptr, path, error);
    // Stops at the first failure; photos already written stay, and the truth file is not written.
    if (!ok) return false;
  }
  return VxWriteSceneTruth(scene, folder + "/scene.truth", error);
}

bool VxMakeNamedScene(const std::string& name, VxSceneDescription& scene) {
  // The description is reset before the name is checked, so an unknown name returns false with an
  // otherwise default scene.
  scene = VxSceneDescription();
  scene.name = name;
  auto surfaces = std::make_shared<VxSceneSurfaceSet>();
  if (name == "ring") {
    surfaces->Add(Box(0, 0, 5));
    surfaces->Add(Ground(8, 11));
    const double centre[3] = {0.0, 0.0, 0.6};
    // Eight steps of 45 degrees close the full circle around the box.
    AddRing(scene, 1, 8, centre, 2.5, 4.0, 0.3, M_PI / 4);
    SetExtent(scene, 0, 0);
  } else if (name == "groups" || name == "unrelated") {
    // Two boxes 60 apart: "groups" gives each one four photos (ids 1 to 4 and 5 to 8), "unrelated"
    // a single photo each (ids 1 and 2).
    const bool groups = name == "groups";
    surfaces->Add(Box(-30, 0, 5));
    surfaces->Add(Box(30, 0, 23));
    surfaces->Add(Ground(40, 11));
    const double left[3] = {-30.0, 0.0, 0.6}, right[3] = {30.0, 0.0, 0.6};
    AddRing(scene, 1, groups ? 4 : 1, left, 2.5, 4.0, 0.3, M_PI / 4);
    AddRing(scene, groups ? 5 : 2, groups ? 4 : 1, right, 2.5, 4.0, 0.3, M_PI / 4);
    SetExtent(scene, -30, 0);
    // SetExtent covered the left box only, X from -31 to -29; this stretches it to the far side of
    // the right box.
    scene.extentHigh[0] = 31.0;
  } else {
    return false;
  }
  scene.surface = surfaces;
  return true;
}

// Keep in step with the names handled in VxMakeNamedScene.
std::vector<std::string> VxNamedScenes() { return {"ring", "groups", "unrelated"}; }
