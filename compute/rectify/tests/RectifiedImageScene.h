#pragma once
// Scenes of the rectified-image tests:
// - SyntheticPlanes: a project of digital photos whose pixels are their
//   image coordinates, with rectification trafos of chosen tilt (planes
//   turned about the object's x axis), and the test renderer on it;
// - FacadePair: two oriented photos (300 x 200 pixels, no distortion) of a
//   tilted façade, each with its trafo rectified by points from the façade's
//   grid, and on request their checkered images in the renderer.

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxCalcVxspTrafo.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/tests/support/CheckerFacade.h"
#include "compute/rectify/tests/support/PixelMosaicRenderer.h"
#include "compute/rectify/tests/support/PlaneScene.h"

namespace rectify_test {

struct SyntheticPlanes {
  VxProject project;
  VxMeasure measure;
  PixelMosaicRenderer digital{&measure};

  SyntheticPlanes() { measure.SetProject(&project); }
  ~SyntheticPlanes() { measure.SetProject(nullptr); }

  // A selected, active digital photo of w x h pixels.
  VxPhoto* AddPhoto(unsigned int id, int w = 1000, int h = 500) {
    auto* photo = new VxPhoto(id, String("plane.jpg"));
    photo->SetPhototype(Digital);
    photo->SetActiveFlag(0);
    photo->SetDigiRegion(VxRegion(0, 0, w - 1, h - 1));
    photo->CalcBikoRegionFromDigiRegion();
    photo->SetFlag(VxPhoto::CheckActive);
    project.GetPhotoList()->Add(photo);
    return photo;
  }

  // An active trafo: image units times `unit` are plane units; the plane
  // is turned by tiltDegrees about the x axis and moved by (dx, dy, dz).
  VxVxspTrafo* AddPlane(VxPhoto* photo, double tiltDegrees, double unit = 0.01, double dx = 0.0, double dy = 0.0,
                        double dz = 0.0) {
    VxVxspTrafo trafo;
    VxMatrix rect(3, 3);
    rect.SetIdent();
    rect[1][1] = unit;
    rect[2][2] = unit;
    trafo.SetVxspMat(rect);
    VxMatrix place(4, 4);
    place.RotXAxis(tiltDegrees * std::numbers::pi / 180.0);
    place[1][4] = dx;
    place[2][4] = dy;
    place[3][4] = dz;
    trafo.SetTransMat(place);
    trafo.SetActive(true);
    return photo->AddVxspTrafo(trafo, true);
  }
};

// The common plane system of a built mosaic in the object: the first
// plane's origin and the in-plane axes of its normal.
class MosaicFrame {
 public:
  explicit MosaicFrame(VxRectPlane& first) : m_Origin(0, 0.0, 0.0, 0.0) {
    first.GetVxspTrafo()->GetTransMat().PTrans3D(&m_Origin);
    CalcArbitaryAlg(&m_Ex, &m_Ey, first.GetNormal());
  }

  // The object point of mosaic coordinates (x, y).
  VxPoint Object(double x, double y) const {
    return VxPoint(0, m_Origin.X + x * m_Ex[1] + y * m_Ey[1], m_Origin.Y + x * m_Ex[2] + y * m_Ey[2],
                   m_Origin.Z + x * m_Ex[3] + y * m_Ey[3]);
  }

 private:
  VxPoint m_Origin;
  VxVector m_Ex{3}, m_Ey{3};
};

inline orient_test::KitCamera SmallPinholeCamera() {
  orient_test::KitCamera camera;
  camera.width = 600;
  camera.height = 400;
  camera.pixel = 0.04;
  return camera;
}

struct FacadePair {
  static constexpr double Side = 1.0;  // the squares' side, metres
  PlaneScene scene{Options()};
  VxMeasure measure;
  PixelMosaicRenderer digital{&measure};
  VxVxspTrafo* trafo[2] = {};

  static PlaneSceneOptions Options() {
    PlaneSceneOptions o = TiltedFacade(0.3, 0.2);
    o.camera = SmallPinholeCamera();
    o.camera.width = 300;  // the same sensor in coarser pixels
    o.camera.height = 200;
    o.camera.pixel = 0.08;
    o.stations = {{-3.0, 5.0, 20.0}, {3.0, 5.0, 22.0}};
    return o;
  }

  FacadePair() {
    measure.SetProject(&scene.Project());
    const std::vector<unsigned int> grid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (unsigned int id : {1u, 2u}) {
      VxPhoto* photo = scene.Photo(id);
      VxCalcVxspTrafo calc;
      VxPointList pass = scene.Points(grid);
      EXPECT_TRUE(calc.CalcPlaneFromFilteredPoints(&pass, false, false));
      scene.MeasureInPhoto(id, grid);
      calc.DoCalcTrafoByPoints(photo, false);
      EXPECT_EQ(calc.GetStatus(), CalcVxspOk);
      calc.SetActive(true);
      trafo[id - 1] = photo->AddVxspTrafo(static_cast<const VxVxspTrafo&>(calc), true);
      photo->DestroyMeasure();
      photo->SetFlag(VxPhoto::CheckActive);
    }
  }

  // The checkered images of both photos, photo 1 tinted green 0, photo 2
  // green 255.
  void RenderImages() {
    for (unsigned int id : {1u, 2u})
      digital.images[id] = RenderCheckerPhoto(scene, id, Side, std::uint8_t(id == 1 ? 0 : 255));
  }
  ~FacadePair() { measure.SetProject(nullptr); }
};

}  // namespace rectify_test
