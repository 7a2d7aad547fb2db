#pragma once
// Scene files: rendered photos of a synthetic scene written as image files
// with EXIF data, as a camera would have stored them, and a truth file that
// says how each photo was taken.
//
//   VxSceneDescription scene = VxRingScene();          // or built by hand
//   std::string error;
//   if (!VxWriteScene(scene, folder, error)) ...       // folder/img_1.jpg ... and folder/scene.truth
//   VxSceneTruth truth;
//   VxReadSceneTruth(folder + "/scene.truth", truth, error);
//
// Images: JPEG through the image library with an EXIF APP1 segment of our
// own behind the start-of-image marker, or an uncompressed RGB TIFF of our
// own with the EXIF and GPS sub-directories. A file is written beside its
// target and renamed over it.
//
// Truth file (text, C locale, one record per line, '#' starts a comment):
//   scene <name>
//   extent <xmin> <ymin> <zmin> <xmax> <ymax> <zmax>
//   photo <id> <file> X0 <x> <y> <z> R <r11> ... <r33> c <mm> xh <mm> yh <mm>
//         a1 <a1> a2 <a2> r0 <mm> pixel <mm> width <px> height <px>   (one line)
// R turns camera into object coordinates, row by row; the distortion is the
// system's radial one (VxCamera).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compute/scenekit/VxSceneSurfaces.h"
#include "imaging/scenefiles/VxExifBlock.h"
#include "match/maps/ValArray2D.h"

struct VxSceneCamera {
  double c = 20.0;                      // camera constant, mm
  double xh = 0.0, yh = 0.0;            // principal point, mm
  double a1 = 0.0, a2 = 0.0, r0 = 8.0;  // radial distortion
  int width = 1024, height = 768;       // pixels
  double pixelMm = 0.0234375;           // square pixels
  std::string make = "Vexametric", model = "Scene Camera";
};

struct VxScenePhoto {
  unsigned int id = 0;
  double X0[3] = {};    // projection centre
  double R[3][3] = {};  // camera to object frame
  std::string file;     // empty: img_<id>.jpg or .tif by the format; the extension gives the kind
};

enum class VxSceneFormat { Jpeg, Tiff };

// What each file's EXIF data holds.
struct VxSceneExif {
  bool present = true;
  bool bigEndian = false;
  bool focalLength = true;
  bool focalPlane = true;  // the focal-plane resolution (gives the sensor size)
  bool focal35 = false;    // the 35 mm equivalent of the focal length
  int orientation = 0;     // 0: no tag
  bool gps = false;        // a position per photo near the reference below
  double gpsLatitude = 47.0, gpsLongitude = 8.0;
};

struct VxSceneDescription {
  std::string name = "scene";
  VxSceneCamera camera;
  std::vector<VxScenePhoto> photos;
  std::shared_ptr<const VxSceneSurface> surface;
  double extentLow[3] = {}, extentHigh[3] = {};  // the object's box
  VxSceneFormat format = VxSceneFormat::Jpeg;
  VxSceneExif exif;
  int jpegQuality = 95;
};

struct VxSceneTruthPhoto {
  VxScenePhoto photo;
  VxSceneCamera camera;
};

struct VxSceneTruth {
  std::string name;
  double extentLow[3] = {}, extentHigh[3] = {};
  std::vector<VxSceneTruthPhoto> photos;
  const VxSceneTruthPhoto* Find(unsigned int id) const;
};

// The file name of a photo of the scene.
std::string VxSceneFileName(const VxSceneDescription& scene, const VxScenePhoto& photo);
// The EXIF fields of a photo of the scene.
VxExifFields VxSceneExifFields(const VxSceneDescription& scene, const VxScenePhoto& photo);
// The photo's rendered image.
ImageMap<VxBgra> VxRenderScenePhoto(const VxSceneDescription& scene, const VxScenePhoto& photo);

// Writes a BGRA image as a JPEG with the EXIF block in an APP1 segment (no
// segment for an empty block), or as an uncompressed TIFF whose first
// directory carries the EXIF fields. False with a one-line error.
bool VxWriteJpegWithExif(const ImageMap<VxBgra>& image, const std::vector<std::uint8_t>& exifBlock, int quality,
                         const std::string& path, std::string& error);
bool VxWriteTiffWithExif(const ImageMap<VxBgra>& image, const VxExifFields* exif, const std::string& path,
                         std::string& error);

// Renders and writes every photo into the folder (created when missing)
// and the truth file "scene.truth". False with a one-line error.
bool VxWriteScene(const VxSceneDescription& scene, const std::string& folder, std::string& error);
bool VxWriteSceneTruth(const VxSceneDescription& scene, const std::string& path, std::string& error);
bool VxReadSceneTruth(const std::string& path, VxSceneTruth& truth, std::string& error);

// The named scenes of the scene generator: "ring" (8 photos of 1024 x 768
// on a ring around a textured box on textured ground), "groups" (two such
// boxes far apart, 4 photos each), "unrelated" (two photos of two
// different textures). False for another name.
bool VxMakeNamedScene(const std::string& name, VxSceneDescription& scene);
std::vector<std::string> VxNamedScenes();
