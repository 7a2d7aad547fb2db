/*
 * Builds a box covered with ring-coded targets and photographs it along an arc, giving a project
 * whose true geometry is known. One target list feeds the scene's points, the ray-cast images, the
 * target files and the coordinate file, so ids and positions agree throughout. Depending on the
 * render option a photo gets either an image, served by name, or a file of noisy target positions.
 * Both come from the kit's truth, while the photo itself ends with the project's camera and no
 * orientation.
 */
#include "compute/autoorient/tests/support/TargetField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <random>

#include "compute/autoorient/tests/support/RenderedScene.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/project/VxPhotoPixelFrame.h"
#include "core/base/VxParallelFor.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "match/targets/rings/VxRingCodeLists.h"

namespace autoorient_test {

namespace {

// The normal has a single non-zero component, +1 or -1. FaceAxes and TargetBox::Value find a
// target's face from that, so a tilted normal would not work.
struct FieldTarget {
  unsigned int id;
  std::array<double, 3> X, normal;
};

// Box faces: a grid of targets inset from the edges.
std::vector<FieldTarget> BoxTargets() {
  // These limits must equal those in TargetBox::Hit, or the targets would no longer lie on the
  // rendered faces.
  const double lo[3] = {-1.0, -0.75, 0.0}, hi[3] = {1.0, 0.75, 1.2};
  std::vector<FieldTarget> targets;
  // Ids run on over all faces, 11 to 94 for the 84 targets. Each also selects the target's ring
  // code when rendering, so it has to stay within the code list.
  unsigned int id = 11;
  // (axis of the face normal, side, counts along the other two axes)
  const struct {
    int axis;
    int side;
    int n1, n2;
  } faces[] = {{1, -1, 6, 3}, {1, 1, 6, 3}, {0, -1, 4, 3}, {0, 1, 4, 3}, {2, 1, 6, 4}};
  for (const auto& f : faces) {
    const int u = (f.axis + 1) % 3, v = (f.axis + 2) % 3;
    // n1 belongs to the lower-numbered of the two axes. For a y face u is z and v is x, so the
    // counts swap: 3 along z and 6 along x.
    const int nu = u < v ? f.n1 : f.n2, nv = u < v ? f.n2 : f.n1;
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        FieldTarget t{id++, {}, {0, 0, 0}};
        t.X[f.axis] = f.side < 0 ? lo[f.axis] : hi[f.axis];
        // Targets sit in the middle of equal cells: three along the height of 1.2 lie at 0.2, 0.6
        // and 1.0.
        t.X[u] = lo[u] + (hi[u] - lo[u]) * (i + 0.5) / nu;
        t.X[v] = lo[v] + (hi[v] - lo[v]) * (j + 0.5) / nv;
        t.normal[f.axis] = f.side;
        targets.push_back(t);
      }
  }
  return targets;
}

// Seen from the front of its face (less than 70 degrees off the normal).
bool FacesCamera(const FieldTarget& t, const double X0[3]) {
  double d[3], len = 0.0, dot = 0.0;
  for (int i = 0; i < 3; ++i) {
    d[i] = X0[i] - t.X[i];
    len += d[i] * d[i];
    dot += d[i] * t.normal[i];
  }
  // The normal has unit length, so this quotient is the cosine of the viewing angle. On a convex
  // box a face turned towards the camera cannot be hidden by another, so no further visibility
  // test is needed.
  return dot / std::sqrt(len) > std::cos(70.0 * 3.141592653589793 / 180.0);
}

constexpr double kPi = 3.141592653589793;
// The radius of a target's dot (m); the code ring lies at 2 ... 3 radii,
// light around it to 4.
constexpr double kDotRadius = 0.035;

// The face axes u, v of a target (u x v = the outward normal).
void FaceAxes(const FieldTarget& t, double u[3], double v[3]) {
  const int axis = t.normal[0] != 0 ? 0 : t.normal[1] != 0 ? 1 : 2;
  const double side = t.normal[static_cast<std::size_t>(axis)];
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  for (int i = 0; i < 3; ++i) u[i] = v[i] = 0.0;
  u[a] = 1.0;
  // The sign keeps the axes right-handed on either side: on the face towards -y, u is +z and v is
  // -x, whose cross product is -y.
  v[b] = side;
}

// The box with its coded targets, light grey elsewhere.
class TargetBox : public matching_test::Surface {
 public:
  explicit TargetBox(std::vector<FieldTarget> targets) : m_Targets(std::move(targets)) {}

  // Clips the ray against the three pairs of parallel planes: it is inside the box from the last
  // entry to the first exit. On a miss t and colour keep the caller's values, which RenderTargets
  // uses for its background.
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override {
    const double lo[3] = {-1.0, -0.75, 0.0}, hi[3] = {1.0, 0.75, 1.2};
    double enter = -1e300, leave = 1e300;
    int face = -1;
    for (int i = 0; i < 3; ++i) {
      // A ray parallel to this pair of planes either misses the box or is not limited by them;
      // dividing by its direction would be meaningless.
      if (std::fabs(d[i]) < 1e-15) {
        if (o[i] < lo[i] || o[i] > hi[i]) return false;
        continue;
      }
      double t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        // The plane pair entered last is the face that the ray actually strikes.
        face = i;
      }
      leave = std::min(leave, t1);
    }
    // An entry at or behind the origin is refused too, so a camera inside the box sees nothing.
    if (face < 0 || enter > leave || enter <= 0) return false;
    t = enter;
    const double p[3] = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
    // A ray running in the negative direction strikes the upper face, hence the opposite sign.
    const double g = Value(p, face, d[face] < 0 ? 1 : -1);
    const auto c = static_cast<std::uint8_t>(g);
    colour = VxBgra{c, c, c, 255};
    return true;
  }

 private:
  double Value(const double p[3], int axis, int side) const {
    for (const FieldTarget& t : m_Targets) {
      if (t.normal[static_cast<std::size_t>(axis)] != side) continue;
      double u[3], v[3];
      FaceAxes(t, u, v);
      double a = 0, b = 0;
      for (int i = 0; i < 3; ++i) {
        a += (p[i] - t.X[static_cast<std::size_t>(i)]) * u[i];
        b += (p[i] - t.X[static_cast<std::size_t>(i)]) * v[i];
      }
      // Scaled so that the dot's radius is 100; the limits 200, 300 and 400 below are then 2, 3
      // and 4 radii.
      const double x = a / kDotRadius * 100.0, y = b / kDotRadius * 100.0, r2 = x * x + y * y;
      // The light area reaches 0.14 m from a centre, and the closest neighbours are 0.33 m apart,
      // so at most one target can claim a point.
      if (r2 > 400.0 * 400.0) continue;
      if (r2 < 100.0 * 100.0) return 30.0;
      if (r2 < 200.0 * 200.0 || r2 >= 300.0 * 300.0) return 220.0;
      // Cells clockwise as seen from the front (v is up there).
      double angle = std::atan2(-y, x);
      if (angle < 0) angle += 2.0 * kPi;
      // Each cell spans 22.5 degrees, so a point 50 degrees clockwise from u falls in cell 2. The
      // limit of 15 catches an angle that rounds up to a full turn.
      const int cell = std::min(static_cast<int>(angle / (2.0 * kPi / 16)), 15);
      return VxRingCodeList16()[t.id][static_cast<std::size_t>(cell)] ? 30.0 : 220.0;
    }
    return 220.0;
  }

  std::vector<FieldTarget> m_Targets;
};

// The photo's image: pixel (c, r) covers c ... c + 1 and r ... r + 1 (rows
// from the top), converted to digitizer points as the detector converts its
// positions; 2 x 2 rays.
ImageMap<VxBgra> RenderTargets(const VxPhoto& photo, const TargetBox& box, int width, int height) {
  ImageMap<VxBgra> image(width, height, false);
  // Each pixel is written by the one task that owns its row, and the box is only read, so no lock
  // is needed.
  VxParallelFor(VxGetParallelCount(), height, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t r = begin; r < end; ++r)
      for (int c = 0; c < width; ++c) {
        double sum = 0.0;
        for (int s = 0; s < 4; ++s) {
          // The four values of s give the centres of the pixel's quarters: (0.25, 0.25), (0.75,
          // 0.25), (0.25, 0.75) and (0.75, 0.75).
          const double dx = s % 2 ? 0.75 : 0.25, dy = s / 2 ? 0.75 : 0.25;
          double o[3], d[3], t;
          double x = 0, y = 0;
          VxPixelAreaToDigitizer(c + dx, static_cast<double>(r) + dy, height, x, y);
          PixelRay(photo, x, y, o, d);
          // Stays as the dark background when the ray misses the box.
          VxBgra colour{40, 40, 40, 255};
          box.Hit(o, d, t, colour);
          sum += colour.g;
        }
        const auto g = static_cast<std::uint8_t>(std::lround(sum / 4.0));
        image.At(c, static_cast<int>(r)) = VxBgra{g, g, g, 255};
      }
  });
  return image;
}

}  // namespace

// Rendered images by image file name; safe for several photos at once.
class TargetImageServices : public VxMatchPhotoServices {
 public:
  TargetImageServices() { m_pPrevious = VxMatchPhotoServices::Register(this); }
  // Puts back whichever services were registered before, so nested instances have to end in
  // reverse order of their creation.
  ~TargetImageServices() override { VxMatchPhotoServices::Register(m_pPrevious); }
  TargetImageServices(const TargetImageServices&) = delete;
  TargetImageServices& operator=(const TargetImageServices&) = delete;

  // Takes no lock, so all images must be stored before other threads start looking them up.
  // Storing a name again destroys its earlier image and leaves pointers to it dangling.
  void SetImage(const std::string& name, ImageMap<VxBgra> image) {
    m_Images[name] = std::make_unique<ImageMap<VxBgra>>(std::move(image));
  }

  ImageMap<VxBgra>* FindOrLoadImage(const VxPhoto* photo, bool& loaded) override {
    loaded = false;
    if (!photo) return nullptr;
    const std::lock_guard<std::mutex> lock(m_Mutex);
    const auto it = m_Images.find(photo->GetName().chars());
    // The pointer outlives the lock because the map keeps owning the image.
    return it == m_Images.end() ? nullptr : it->second.get();
  }
  void ReleaseImage(const VxPhoto*) override {}
  bool IsShownInView(const VxPhoto*) override { return false; }
  VxPhoto* CreatePinholeImage(const VxPhoto*, double) override { return nullptr; }
  VxPhoto* CopyAndScalePhoto(const VxPhoto*, double, bool) override { return nullptr; }
  ImageMap<VxBgra>* FindOrLoadBigThumbnail(const VxPhoto*) override { return nullptr; }
  double GetBigThumbnailScale(const VxPhoto*) override { return 1.0; }
  void DeleteBigThumbnails(VxPhotoList*) override {}

 private:
  std::mutex m_Mutex;
  std::map<std::string, std::unique_ptr<ImageMap<VxBgra>>> m_Images;
  VxMatchPhotoServices* m_pPrevious = nullptr;
};

orient_test::KitCamera TargetFieldCamera() {
  orient_test::KitCamera camera;
  camera.c = 8.0;
  camera.xh = 0.05;
  camera.yh = -0.03;
  camera.r0 = 3.0;
  camera.width = 1000;
  camera.height = 750;
  // The sensor is 8 x 6 mm; with c = 8 that is about 27 degrees to either side and 21 degrees up
  // and down.
  camera.pixel = 0.008;
  return camera;
}

orient_test::KitScene TargetFieldScene(int photos) {
  orient_test::KitScene scene;
  scene.camera = TargetFieldCamera();
  for (const FieldTarget& t : BoxTargets()) {
    orient_test::KitPoint p;
    p.id = t.id;
    std::copy(t.X.begin(), t.X.end(), p.X);
    scene.points.push_back(p);
  }
  const double to[3] = {0.0, 0.0, 0.6};
  // An arc in front of the box: neighbours about 25 degrees apart, so
  // that each pair's photos look less than 45 degrees apart.
  for (int i = 0; i < photos; ++i) {
    const double span = 180.0 * 3.141592653589793 / 180.0;
    // Photos stand at the middles of equal parts of the half circle: eight run from -168.75 to
    // -11.25 degrees in steps of 22.5, all on the -y side.
    const double a = -0.5 * 3.141592653589793 - 0.5 * span + span * (i + 0.5) / std::max(photos, 1);
    const double from[3] = {3.8 * std::cos(a), 3.8 * std::sin(a), i % 2 ? 3.6 : 2.8};
    scene.photos.push_back(orient_test::LookAt(static_cast<unsigned int>(i + 1), from, to, i % 2 ? 0.15 : -0.1));
  }
  return scene;
}

TargetField::TargetField(const std::string& folder, const TargetFieldOptions& options)
    : m_Kit(TargetFieldScene(options.photos), orient_test::KitOptions{0.0, 1, false}) {
  VxProject& project = m_Kit.Project();
  const std::vector<FieldTarget> targets = BoxTargets();
  std::mt19937_64 random(options.seed);
  // The noise is given in pixels but added to image coordinates, so it is scaled by the pixel
  // size: 0.1 pixel becomes 0.0008 mm.
  std::normal_distribution<double> noise(0.0, options.noisePixels * m_Kit.Truth().camera.pixel);

  // The project's camera, possibly off the truth.
  VxCamera camera = orient_test::MakeKitCamera(m_Kit.Truth().camera);
  camera.c += options.cOffset;
  camera.xh += options.xhOffset;
  camera.yh += options.yhOffset;
  project.GetCameraList()->Destroy();
  project.GetCameraList()->Add(camera);
  project.GetImoList()->Destroy();

  std::unique_ptr<TargetBox> box;
  if (options.render) {
    m_pServices = std::make_unique<TargetImageServices>();
    box = std::make_unique<TargetBox>(targets);
  }
  for (const orient_test::KitPhoto& kp : m_Kit.Truth().photos) {
    VxPhoto* photo = project.FindPhoto(kp.id);
    photo->SetName(String((folder + "/img_" + std::to_string(kp.id) + ".jpg").c_str()));
    if (box) {
      // The true camera and orientation make the image.
      const orient_test::KitCamera& k = m_Kit.Truth().camera;
      m_pServices->SetImage(photo->GetName().chars(), RenderTargets(*photo, *box, k.width, k.height));
    }
    // Has to follow the rendering, which reads the camera and orientation from the photo itself.
    // The measurements below use the kit's truth instead and are not affected.
    photo->SetCamera(camera);
    photo->DestroyImo();
    photo->SetHasAOR(false);
    if (box) continue;
    VxDetectSignalizedTargets file;
    file.m_photo = photo;
    std::vector<unsigned int> seen;
    for (const FieldTarget& t : targets) {
      double x = 0, y = 0;
      if (!FacesCamera(t, kp.X0) || !m_Kit.Measure(kp, t.X.data(), x, y)) continue;
      auto* p = new VxPoint(t.id, x + noise(random), y + noise(random), 0.0);
      p->Dx = p->Dy = 20.0;
      p->SetPhotoId(kp.id);
      file.m_codedTargets.Add(p);
      seen.push_back(t.id);
    }
    file.SaveTargets();
    m_Targets.emplace_back(kp.id, seen);
  }

  VxPointList control;
  // The top face (seen by every photo) first, then the others.
  std::vector<const FieldTarget*> order;
  for (const FieldTarget& t : targets)
    if (t.normal[2] > 0) order.push_back(&t);
  for (const FieldTarget& t : targets)
    if (t.normal[2] <= 0) order.push_back(&t);
  // Zero or less means every target. With a small count the order matters: the top face starts at
  // id 71, and 71 to 74 share x = -0.83, so it takes a fifth point to leave that line.
  const std::size_t count = options.controlPoints > 0 ? static_cast<std::size_t>(options.controlPoints) : order.size();
  for (std::size_t i = 0; i < count && i < order.size(); ++i) {
    const FieldTarget& t = *order[i];
    VxPoint* p = control.Add(new VxPoint(t.id, t.X[0], t.X[1], t.X[2]));
    p->SetControlFlags(7);
    m_ControlIds.push_back(t.id);
  }
  static const eVxPointRWMask kCooColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
  m_CooFile = folder + "/testfield.coo";
  control.WriteFile(m_CooFile.c_str(), VxPointList::Mask(kCooColumns));
}

// Defined here because the header only declares TargetImageServices, and destroying the unique_ptr
// needs the complete class.
TargetField::~TargetField() = default;

// Centres are compared as they stand, without fitting one system to the other, so the project must
// already be in the field's coordinates. Photos unknown to the truth are passed over.
double TargetField::MaxCentreError(VxProject& project) const {
  double largest = -1.0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    const orient_test::KitPhoto* t = m_Kit.Truth().FindPhoto(photo->GetId());
    if (!t) continue;
    double x, y, z;
    photo->GetPosAOR(&x, &y, &z);
    largest = std::max(largest, std::hypot(x - t->X0[0], y - t->X0[1], z - t->X0[2]));
  }
  return largest;
}

}  // namespace autoorient_test
