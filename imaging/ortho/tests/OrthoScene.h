#pragma once
// Scenes of the orthophoto and colouring tests: a project in a temporary
// folder with oriented digital photos rendered by the scene kit and written
// as TIFF files (their names are the files), and meshes of the rendered
// faces in the project's mesh container. The texture f of every face is a
// smooth function of the world point, so the colour an orthophoto pixel
// should have is known wherever its centre lies on a face.

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/project/VxProject.h"
#include "compute/scenekit/VxSceneSurfaces.h"
#include "core/base/VxClock.h"
#include "core/image/VxPixel.h"
#include "imaging/ortho/VxOrthoProgress.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ortho_test {

// The known texture: a colour for every world point.
using Texture = VxBgra (*)(const double X[3]);
// Smooth waves over x and y (floors), over x and z (walls).
VxBgra FloorTexture(const double X[3]);
VxBgra WallTexture(const double X[3]);

// One planar, axis-parallel rectangle of the scene: the plane coordinate
// `axis` (0 x, 1 y, 2 z) equals `level`, the other two run over their
// ranges; coloured by its texture.
struct Face {
  int axis = 2;
  double level = 0.0;
  double low[2] = {}, high[2] = {};  // the two other coordinates, in x, y, z order
  Texture texture = &FloorTexture;
};

// The surfaces the renderer sees (nearest hit).
class FaceSurface : public VxSceneSurface {
 public:
  explicit FaceSurface(std::vector<Face> faces) : m_Faces(std::move(faces)) {}
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override;

 private:
  std::vector<Face> m_Faces;
};

struct PhotoPose {
  unsigned int id = 0;
  double from[3] = {};
  double to[3] = {};
  double up[3] = {0.0, 1.0, 0.0};
};

class OrthoScene {
 public:
  // Photos of width x height pixels with camera constant c (mm) and pixel
  // size (mm); distortion: the radial distortion of a real lens.
  OrthoScene(const std::vector<Face>& faces, const std::vector<PhotoPose>& photos, bool distortion = false,
             int width = 640, int height = 480, double c = 6.0, double pixel = 0.01);
  ~OrthoScene();

  VxProject& Project() { return m_Kit->Project(); }
  VxPhoto* Photo(unsigned int id) { return m_Kit->Photo(id); }
  const std::string& Folder() const { return m_Folder; }
  // Files of the "Vxsp" folder (sorted names), empty when there is none.
  std::vector<std::string> VxspFiles() const;

  // A mesh of the faces, each rectangle cut into n x n squares of two
  // triangles, vertices relative to an offset; active.
  VxMesh* AddMesh(const std::vector<Face>& faces, int n, const double offset[3]);
  // A mesh of explicit triangles (world corners).
  VxMesh* AddTriangles(const std::vector<std::array<double, 9>>& triangles);

  // The photo's image as rendered (rows top to bottom).
  const ImageMap<VxBgra>& Image(unsigned int id) const;
  // Writes an image as the photo's file.
  void SetImage(unsigned int id, const ImageMap<VxBgra>& image);

 private:
  std::string m_Folder;
  std::unique_ptr<orient_test::KitProject> m_Kit;
  std::vector<std::pair<unsigned int, std::unique_ptr<ImageMap<VxBgra>>>> m_Images;
};

// A temporary folder of its own (removed with its contents).
std::string MakeTempFolder(const char* tag);

// An image file's pixels (rows top to bottom); empty when it cannot be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<VxPixel> pixels;
  const VxPixel& At(int column, int row) const { return pixels[std::size_t(row) * width + column]; }
};
Picture Read(const std::string& path);
inline bool IsWhite(const VxPixel& p) { return p.red == 255 && p.green == 255 && p.blue == 255; }

// Stops the clock at 2024-01-31 14:30:<second>, local time, while it lives.
struct FixedClock {
  explicit FixedClock(int second = 5);
  ~FixedClock();
  std::unique_ptr<VxManualClock> clock;
  VxClock* previous = nullptr;
};

// Records what the computation shows.
struct RecordingProgress {
  struct Log {
    std::vector<int> texts;
    std::vector<std::pair<int, int>> bars;
    int shows = 0, closes = 0, windows = 0;
  };
  RecordingProgress();
  ~RecordingProgress();
  std::shared_ptr<Log> log = std::make_shared<Log>();
  VxOrthoGuiHooks previous;
  bool openWindow = true;
  std::vector<VxPhoto*> opened;
};

}  // namespace ortho_test
