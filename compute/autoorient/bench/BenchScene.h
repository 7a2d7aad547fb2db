#pragma once
// A named scene's folder in the bench's scratch space:
//
//   DIR/<scene>[+noise]/photos/   the rendered photos, the truth file, "scene.txt"
//   DIR/<scene>[+noise]/camera.cam  the camera the run is given (distorted scenes)
//   DIR/<scene>[+noise]/runs/<run>/ the output of each run of vxorient
//
// A folder whose "scene.txt" holds the scene's parameters (written last,
// after every photo) and whose photos are all there is reused; any other
// is rendered again.

#include <string>
#include <vector>

#include "compute/autoorient/tests/support/AutoOrientScenes.h"
#include "compute/autoorient/tests/support/OrientationMetrics.h"
#include "imaging/scenefiles/VxSceneFiles.h"

namespace autoorient_bench {

struct SceneFolder {
  std::string root, photos, camera;  // camera empty when the run needs none
  bool reused = false;
};

// The scene of the recipe as the scene files describe it.
VxSceneDescription SceneOf(const autoorient_test::SceneRecipe& recipe);
// Its true photo orientations, keyed by file name.
std::vector<autoorient_test::PhotoPose> TruthOf(const VxSceneDescription& scene);
// The diagonal of the object's box.
double ExtentOf(const VxSceneDescription& scene);

// Renders the scene into DIR/<name> unless it is there already; `noise` adds
// Gaussian noise of that many grey levels. Prints progress to stderr. False
// with a message when the files cannot be written.
bool PrepareSceneFolder(const std::string& scratch, const autoorient_test::SceneRecipe& recipe,
                        const VxSceneDescription& scene, double noise, int threads, SceneFolder& out,
                        std::string& error);

// Deletes every keypoint file (".autopt") and every "korrel" folder below
// the folder, so that the next run starts cold.
void ClearRunCaches(const std::string& folder);

}  // namespace autoorient_bench
