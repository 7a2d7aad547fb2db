/*
 * Turns the image records of an instrument job into oriented photos, groups the job's setups for
 * lookup by image, and finds files whose stored name differs only in letter case.
 * SetPhotoFromTpsImage resolves the calibration records first, then takes a camera from the
 * project or builds a generic one, and sets position and rotation last. FindTpsSetupOfImage
 * searches the result of CollectTpsSetups and returns a pointer into that vector, which must
 * therefore outlive the pointer.
 */
#include "compute/project/VxHeXMLImport.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxCamera.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"

namespace {

constexpr double kRho = 63.66197723675813;  // gon per radian
constexpr double kPi = 3.14159265358979323846;
constexpr double kFivePiHalf = 7.853981633974483;
constexpr double kPiHalf = 1.5707963267948966;

// The result points into the vector and dies with any reallocation of it. With duplicate ids the
// first record wins.
template <class Record>
const Record* FindByUniqueID(const std::vector<Record>& records, const std::string& id) {
  for (const Record& r : records) {
    if (r.uniqueID == id) return &r;
  }
  return nullptr;
}

// Works on plain ASCII without the locale, so bytes above 127 compare exactly and umlauts of
// different case do not match.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

const VxGenericTs15Camera sGenericTs15Cameras[10] = {
    {20.28549011, -0.000832753718, -1.49924199e-05}, {20.30288559, -0.000967469906, -9.62945702e-06},
    {20.41416587, -0.00082019846, -6.04709946e-06},  {20.50093438, -0.000931356194, -6.84422242e-06},
    {20.60119603, -0.000863622692, -1.03395775e-05}, {20.7005747, -0.000793583547, -1.33608547e-05},
    {20.80014926, -0.00074687635, -2.21925401e-05},  {20.90168449, -0.00085558536, -1.84980167e-05},
    {21.01152467, -0.000808864463, -1.74069725e-05}, {150.0, 0.0, 0.0},
};

const VxGenericTs15Camera& FindGenericCameraRow(double c) {
  const VxGenericTs15Camera* best = &sGenericTs15Cameras[0];
  double bestDistance = std::fabs(best->c - c);
  for (const VxGenericTs15Camera& row : sGenericTs15Cameras) {
    const double d = std::fabs(row.c - c);
    // For c = 20.35 the distances to 20.3029 and 20.4142 are 0.047 and 0.064, so the second row
    // wins. The 150 mm row is chosen only above about 85.5.
    if (d < bestDistance) {
      best = &row;
      bestDistance = d;
    }
  }
  return *best;
}

bool IsDefinedValue(double v) {
  for (double marker : {999.0, 9999.0, 99999.0, 999999.0}) {
    if (std::fabs(v - marker) < 1e-10) return false;
  }
  return true;
}

VxCamera* FindInstrumentCamera(VxCameraList& cameras, unsigned int serialNumber, bool telescope) {
  for (VxCamera* cam = cameras.First(); cam; cam = cam->Next()) {
    if (cam->GetId() != serialNumber) continue;
    // A camera with the right Id but of the other kind does not end the search, since both cameras
    // of an instrument share the serial number.
    if (telescope ? cam->c > 100.0 : cam->c <= 100.0) return cam;
  }
  return nullptr;
}

void CalcRotFromDirection(VxMatrix& m, double a, double b) {
  VxVector n(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b));
  n.Normalize();
  VxVector ax(0, 0, 0), ay(0, 0, 0);
  CalcArbitaryAlg(&ax, &ay, n);
  if (m.GetZeilen() != 3 || m.GetSpalten() != 3) m = VxMatrix(3, 3);
  // Data() counts from 0 and SetElem from 1. Negating two of the three columns leaves the sign of
  // the determinant, and so the handedness, unchanged.
  for (int i = 0; i < 3; ++i) {
    m.SetElem(i + 1, 1, -ax.Data()[i]);
    m.SetElem(i + 1, 2, ay.Data()[i]);
    m.SetElem(i + 1, 3, -n.Data()[i]);
  }
}

int SetPhotoFromTpsImage(VxPhoto& photo, const VxHeXMLTPSImage& image, const VxHeXML& job, VxCameraList& cameras) {
  const VxHeXMLCameraInfo* cam = FindByUniqueID(job.calibration.cameraInfos, image.cameraCalib);
  const VxHeXMLInteriorOrientation* io = FindByUniqueID(job.calibration.interiorOrientations, image.interiorOrient);
  const VxHeXMLChipWindow* cw = FindByUniqueID(job.calibration.chipWindows, image.chipWindow);
  if (!cam || !io || !cw) return 2;

  const double hz = image.horizAngle / kRho;
  const double V = image.zenithAngle / kRho;
  const double il = image.inclinationLength / kRho;
  const double ic = image.inclinationCross / kRho;
  // A zenith angle of 100 gon gives V = 1.571 and t = 1; 300 gon gives 4.712, above pi, and t =
  // -1.
  const double t = V > kPi ? -1.0 : 1.0;  // telescope in the second face

  const double w = cw->chipWindowWidth;
  const double h = cw->chipWindowHeight;
  const double p = cam->pixelSize;
  const double cm = io->cameraConstant;
  const bool telescope = cm > 0.1;

  int result;
  VxCamera camera;
  const int serial = job.GetInstrumentSerialNumber();
  if (VxCamera* found = FindInstrumentCamera(cameras, static_cast<unsigned int>(serial), telescope)) {
    // Works on a copy, so the principal point set below for this image does not reach the
    // project's camera.
    camera = *found;
    result = 0;
  } else {
    // The row supplies only the distortion coefficients; the camera constant stays the calibrated
    // one.
    const VxGenericTs15Camera& row = FindGenericCameraRow(cm * 1000.0);
    std::string name = job.GetInstrumentName();
    for (char& ch : name) {
      if (ch == '"') ch = ' ';
    }
    name += " generisch.";
    camera = VxCamera(0, cm * 1000.0, 0.0, 0.0, row.a1, row.a2, 0.0, name.c_str());
    result = 1;
  }
  // The principal point becomes an offset from the window centre in millimetres, with y turned
  // upwards. With w = 2560, principalPntX = 1290 and p = 2.2e-6 m, x is 10 * 2.2e-6 * 1000 =
  // 0.022, and -0.022 in the second face.
  camera.SetTs15(cm * 1000.0, (io->principalPntX - w * 0.5) * t * p * 1000.0,
                 (h * 0.5 - io->principalPntY) * t * p * 1000.0);

  photo.SetCamera(camera);
  photo.SetPosAOR(image.projectionCenterX, image.projectionCenterY, image.projectionCenterZ);
  photo.SetHasAOR(true);

  VxMatrix r(3, 3);
  if (telescope) {
    // The cross inclination has no effect on a horizontal sight, where the tangent is 0, and grows
    // with steepness: at V = 50 gon the tangent is -1 and hz2 = hz - ic.
    const double hz2 = hz + std::tan(V - kPiHalf) * ic;
    const double v2 = V - il;
    // Subtracting from 5/2 pi turns a clockwise angle from the y axis into a counterclockwise one
    // from the x axis, and keeps it positive for a full circle of hz.
    CalcRotFromDirection(r, kFivePiHalf - hz2, v2);
    VxMatrix rx(3, 3), rz(3, 3);
    rx.RotXAxis(-t * il);
    rz.RotZAxis(t * ic);
    // The inclination rotations are multiplied on the right, so they act in the camera's own axes;
    // the factors cannot be swapped.
    photo.SetRotAOR(r * rx * rz);
  } else {
    CalcRotFromDirection(r, kFivePiHalf - hz, V);
    photo.SetRotAOR(r);
    if (t < 0) {
      // Second face: the overview camera sits mirrored on the telescope.
      const VxVector e(-cam->projectionCenterX, -cam->projectionCenterY, cam->projectionCenterZ);
      VxMatrix r2(3, 3);
      // The negated zenith angle reverses the horizontal part of the viewing direction and keeps
      // its vertical part. The shift is added to the projection centre set above, so that call has
      // to come first.
      CalcRotFromDirection(r2, kFivePiHalf - hz, -V);
      const VxVector moved = photo.GetPosAOR() + r * e + r2 * e;
      photo.SetPosAOR(moved);
    }
  }
  return result;
}

std::vector<VxTpsSetup> CollectTpsSetups(const VxHeXML& job) {
  std::vector<VxTpsSetup> setups;
  setups.reserve(job.setupGroups.size());
  for (const VxHeXMLSetupGroup& g : job.setupGroups) {
    VxTpsSetup s;
    s.setupId = g.uniqueID;
    for (const VxHeXMLTPSImage& img : g.tpsImages) s.imageIds.insert(img.uniqueID);
    for (const VxHeXMLRawObservation& raw : g.rawObservations) s.targetNames.insert(raw.targetPntRef);
    // Needs targetNames complete. A control point observed from two setups is copied into both.
    for (const VxHeXMLCgPoint& cg : job.cgPoints) {
      if (s.targetNames.count(cg.idName.name)) s.points.push_back(cg);
    }
    setups.push_back(std::move(s));
  }
  return setups;
}

const VxTpsSetup* FindTpsSetupOfImage(const std::vector<VxTpsSetup>& setups, std::string_view uniqueID) {
  for (const VxTpsSetup& s : setups) {
    if (s.imageIds.count(std::string(uniqueID))) return &s;
  }
  return nullptr;
}

std::string VxFindFileIgnoringCase(const std::string& path) {
  if (path.empty()) return std::string();
  namespace fs = std::filesystem;
  std::error_code ec;
  // With ec an error counts as not found instead of throwing, and the search goes on.
  if (fs::exists(fs::path(path), ec)) return path;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return std::string();
  std::string best;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return std::string();
  for (const fs::directory_entry& entry : it) {
    const std::string candidate = entry.path().filename().string();
    // Directory order is unspecified, so the smallest name is kept to make the choice repeatable:
    // A.JPG wins over a.jpg.
    if (EqualIgnoringAsciiCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  return best.empty() ? std::string() : folder + best;
}
