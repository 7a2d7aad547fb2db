#pragma once
// The rig of the connecting and cutting tests: a façade far from the origin
// (the plane's constant term about 4000 m) seen in two photos (ids 1 and 2),
// bound to a recording measuring context with an enabled on-screen
// digitizer. The photos' measurement lists start empty; their camera has
// no distortion.

#include <gtest/gtest.h>

#include "compute/project/VxProject.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/model/VxPhoto.h"

namespace rectify_test {

inline PlaneSceneOptions FarFacade() {
  PlaneSceneOptions o = TiltedFacade(0.6, 0.25);
  o.origin[0] = 4200.0;
  o.origin[1] = -2600.0;
  o.origin[2] = 350.0;
  o.stations = {{-4.0, 4.0, 25.0}, {5.0, 3.0, 22.0}};
  return o;
}

struct PlaneHelperRig {
  PlaneHelperRig() {
    photoA = scene.Photo(1);
    photoB = scene.Photo(2);
    for (VxPhoto* photo : {photoA, photoB}) {
      photo->DestroyMeasure();
      // Without distortion: the inverse distortion of the kit camera
      // leaves about 1e-8 mm in an image position, 0.8e-9 of the
      // façade at this distance, which would hide the connection's
      // own errors.
      photo->GetCamera().a1 = 0.0;
      photo->GetCamera().a2 = 0.0;
    }
    measure.SetProject(&scene.Project());
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
  }

  VxPointList* Coo() { return scene.Project().GetCooList(); }
  VxPoint Object(unsigned int id) {
    const VxPoint* p = Coo()->Find(id);
    EXPECT_NE(p, nullptr) << "object point " << id;
    return p ? *p : VxPoint();
  }
  // The image coordinates of an object point in a photo.
  VxPoint ImageOf(const VxPhoto& photo, unsigned int id) {
    VxPoint p = Object(id);
    photo.ConvertBiko(&p, ObjectToBiko);
    return p;
  }
  // Clicks of the on-screen digitizer on an object point, on image
  // coordinates.
  void Click(const VxPhoto& photo, unsigned int id) {
    const VxPoint p = Object(id);
    screen->Click(photo, p.X, p.Y, p.Z);
  }
  void ClickImage(const VxPhoto& photo, double x, double y) {
    VxPoint p(0, x, y, 0.0);
    photo.ConvertBiko(&p, BikoToPixel);
    screen->ClickPixel(photo.GetId(), p.X, p.Y);
  }

  PlaneScene scene{FarFacade()};
  measure_test::CallLog log;
  measure_test::CallLog devices;
  measure_test::RecordingMeasure measure{&log};
  measure_test::ScriptedDigitizer* screen = nullptr;  // owned by the context
  VxPhoto* photoA = nullptr;
  VxPhoto* photoB = nullptr;
};

}  // namespace rectify_test
