/*
 * Picks a camera for a photo in two stages: first by focal length, then, if several cameras
 * remain, by how closely their names resemble the photo's texts. The project-wide Assign walks the
 * photo list and calls the single-photo Assign, which collects candidates and compares
 * ComparableCameraName of each with the photo text through EditDistance. Both sides of that
 * comparison are lower case and without blanks, so a change to the normalising of one side must be
 * made to the other too.
 */
#include "compute/project/VxAssignCamera.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "compute/project/VxPhotoExifAccess.h"
#include "compute/project/VxProject.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"

namespace {

// Candidates lie within this many millimetres of the EXIF focal length.
constexpr double kFocalTolerance = 2.6;
// A name distance never reached (the starting best).
constexpr int kNoDistance = 100;

std::string LowerWithoutBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 127 can have.
  for (const char ch : text)
    if (ch != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  return out;
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

VxAssignCamera::~VxAssignCamera() = default;

// Fills a table in which d[i][j] is the cost of turning the first i characters of a into the first
// j of b; row 0 and column 0 are pure insertions and deletions.
int VxAssignCamera::EditDistance(const std::string& a, const std::string& b) {
  const std::size_t n = a.size(), m = b.size();
  if (n == 0) return static_cast<int>(m);
  if (m == 0) return static_cast<int>(n);
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      int best = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      // Only past the first two characters does a swap count as one step.
      if (i > 2 && j > 2) {
        // For "xxab" and "xxba" at i = j = 4 this gives d[2][2] + 0 + 0 + 1 = 1, where two
        // replacements would cost 2.
        const int swap = d[i - 2][j - 2] + (a[i - 1] != b[j - 2]) + (b[j - 1] != a[i - 2]) + 1;
        best = std::min(best, swap);
      }
      d[i][j] = best;
    }
  }
  return d[n][m];
}

std::string VxAssignCamera::ComparableCameraName(const std::string& name) {
  std::string text = name;
  const std::size_t mm = text.find("mm");
  // The bound also keeps mm - 1 below from wrapping around. In "Nikon 24mm", mm is 8 and pos walks
  // from 7 back to the blank at 5; erasing 3 + 2 characters there leaves "Nikon".
  if (mm != std::string::npos && mm > 4) {
    std::size_t pos = mm - 1;
    int digits = 0;
    while (pos > 0 && IsDigit(text[pos])) {
      --pos;
      ++digits;
    }
    // A name that is all digits up to "mm" keeps them.
    if (pos > 0) text.erase(pos, static_cast<std::size_t>(3 + digits));
  }
  return LowerWithoutBlanks(text);
}

bool VxAssignCamera::Assign(VxPhoto* photo, VxCameraList* cameras) {
  if (!photo || !cameras) return false;
  const VxPhotoExifForCamera exif = VxPhotoExifAccess::Read(photo);
  const double f = exif.focalLength;
  if (f == 0.0) return false;

  std::vector<const VxCamera*> candidates;
  for (const VxCamera* camera = cameras->First(); camera; camera = camera->Next())
    if (camera->c >= f - kFocalTolerance && camera->c <= f + kFocalTolerance) candidates.push_back(camera);
  if (candidates.empty()) return false;
  // A single candidate is taken without looking at its name.
  if (candidates.size() == 1) {
    photo->SetCamera(*candidates.front());
    return true;
  }

  const std::string reseau = photo->GetReseauData().GetName().chars();
  const std::string photoText = LowerWithoutBlanks(exif.assignText.empty() ? reseau : exif.assignText + " " + reseau);
  int bestDistance = kNoDistance;
  const VxCamera* best = candidates.front();
  for (const VxCamera* camera : candidates) {
    const std::string name = camera->GetName().chars();
    // With an assignment text, a camera name must contain it literally, case and blanks included.
    // If no candidate does, best stays the first one in list order, which also wins ties because
    // the comparison below is strict.
    if (!exif.assignText.empty() && name.find(exif.assignText) == std::string::npos) continue;
    const int distance = EditDistance(ComparableCameraName(name), photoText);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = camera;
    }
  }
  photo->SetCamera(*best);
  return true;
}

std::uint64_t VxAssignCamera::Assign(VxProject* project, bool all) {
  if (!project) return 0;
  std::uint64_t assigned = 0;
  // A photo for which Assign returns false keeps its present camera and is not counted, even with
  // all set.
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    if ((all || photo->GetCamera().GetId() == 0) && Assign(photo, project->GetCameraList())) ++assigned;
  return assigned;
}
