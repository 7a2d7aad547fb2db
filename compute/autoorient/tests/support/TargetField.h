#pragma once
// A test field of coded targets for the target-based orientation's tests:
// targets on the faces of a box (2 m x 1.5 m x 1.2 m, ids from 11), eight
// photos on a half circle in front of it looking at its middle (every other
// one higher, turned a little either way), the field's coordinate file with every target a
// full control point, and for each photo the target file that a detection
// would leave beside its image: the coded targets the photo sees (from the
// front of their face), at their true image positions plus seeded noise.
// The photos carry no measurements and no orientation; the detection of
// the target-based orientation restores their targets from these files.
//
// With render set, the photos get rendered images instead (each pixel the
// mean of 2 x 2 rays; the targets' rings of 16 cells carry their ids as
// codes), served by photo services registered while the field lives, so
// that the detection finds the targets itself.
//
//   autoorient_test::TargetField field(folder.dir);
//   VxProject& project = field.Project();        // photos folder/img_<id>.jpg
//   orient.ReadTestField(field.CooFile());
//
// The project's camera (id 1) is the true camera unless options say
// otherwise (a camera constant and a principal point off the truth for the
// calibration).

#include <cstdint>
#include <string>
#include <vector>

#include "compute/orient/tests/support/OrientSceneKit.h"

#include <memory>

namespace autoorient_test {

struct TargetFieldOptions {
  int photos = 8;
  double noisePixels = 0.1;
  // The project's camera against the truth (mm).
  double cOffset = 0.0;
  double xhOffset = 0.0, yhOffset = 0.0;
  // Targets written into the coordinate file, those of the top face
  // first (0: all).
  int controlPoints = 0;
  std::uint64_t seed = 5;
  bool render = false;
};

// The true camera of the field: 1000 x 750 pixels of 8 µm, c 8 mm,
// principal point (0.05, -0.03) mm, no distortion.
orient_test::KitCamera TargetFieldCamera();
// The box's targets and the arc of photos.
orient_test::KitScene TargetFieldScene(int photos);

class TargetImageServices;

class TargetField {
 public:
  explicit TargetField(const std::string& folder, const TargetFieldOptions& options = TargetFieldOptions());
  ~TargetField();

  VxProject& Project() { return m_Kit.Project(); }
  const orient_test::KitScene& Truth() const { return m_Kit.Truth(); }
  const std::string& CooFile() const { return m_CooFile; }
  // The ids of the control points in the coordinate file.
  const std::vector<unsigned int>& ControlIds() const { return m_ControlIds; }
  // The targets each photo's file holds: (photo id, target ids); empty
  // for a rendered field.
  const std::vector<std::pair<unsigned int, std::vector<unsigned int>>>& Targets() const { return m_Targets; }
  // The largest distance of an oriented photo's projection centre from
  // the true one (the field's system); -1 when no photo is oriented.
  double MaxCentreError(VxProject& project) const;

 private:
  orient_test::KitProject m_Kit;
  std::string m_CooFile;
  std::vector<unsigned int> m_ControlIds;
  std::vector<std::pair<unsigned int, std::vector<unsigned int>>> m_Targets;
  std::unique_ptr<TargetImageServices> m_pServices;
};

}  // namespace autoorient_test
