#pragma once
// The engine track's synthetic scenes in project form: an in-memory
// VxProject built from a kavrin_test::Scene, as a project read from its file
// holds it, for the tests of the bundle driver's engine files.

#include <memory>
#include <vector>

#include "adjust/kavrin/tests/support/SceneKit.h"
#include "compute/orient/KavrinProjectInput.h"
#include "compute/project/VxProject.h"

namespace orient_test {

struct ProjectFormOptions {
  unsigned int cameraNumber = 3;
  // Numbers of photos added without measurements (centre (0, 0, 100), no
  // rotation).
  std::vector<unsigned int> extraPhotos;
  // The project settings BUNDLE_KAMERA and BUNDLE_CAMITERAT.
  int calibrationCamera = 0;
  int camIterations = 0;
};

// The project of a scene:
// - one camera, in the camera list and in every photo: c the scene's start
//   value, principal point and r0 of the scene's camera, no distortion;
// - the photos in scene order, oriented: the projection centre and R, the
//   transposed engine matrix of the scene's angles; their image measurements
//   as that camera measures them (the kit's reduced observations shifted by
//   the principal point; those of "Cal" photos contain it already), also in
//   the project's measurement list;
// - the points with control flags from their codes;
// - the distances as active additional observations after the list's
//   inactive default rows;
// - BUNDLE_ITERAT the job's MAXI, BUNDLE_BIKOPREC its SEBI, BUNDLE_PT_PREC
//   its SEOX.
std::unique_ptr<VxProject> ProjectFromScene(const kavrin_test::Scene& s, const ProjectFormOptions& o = {});

// The job options of a scene: calibration of o.calibrationCamera with the
// job's CALK, CALH, CALR (negative: fixed).
KavrinJobOptions JobOptionsFromScene(const kavrin_test::Scene& s, const ProjectFormOptions& o = {});

// The project matrix R (camera to object) of a scene photo, row by row.
void ProjectRotation(const kavrin_test::Photo& p, double r[9]);

}  // namespace orient_test
