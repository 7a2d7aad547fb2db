// The orthophoto computation: settings, projection planes, extent boxes,
// the projection cloud and the run of the mesh mode. The depth map lives in
// VxFlatOrthoScanline.cpp, the image and its file in
// VexaCalcOrthoPhotoImage.cpp.

#include "imaging/ortho/VexaCalcOrthoPhoto.h"

#include "compute/matching/VxAttributeImageAdjust.h"
#include "compute/matching/VxMatchImages.h"
#include "compute/project/VxProject.h"
#include "core/base/TextConversion.h"
#include "core/base/VxClock.h"
#include "core/base/VxMemoryStatus.h"
#include "core/base/VxUnits.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxPhotoImagePorts.h"
#include "imaging/ortho/VxFlatOrthoImage.h"
#include "imaging/ortho/VxOrthoBestPhoto.h"
#include "imaging/ortho/VxOrthoProgress.h"
#include "platform/registry/CRegistry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

namespace {

// The settings are stored as text values below this key of the current user; another key would
// leave the stored ones unread.
constexpr const char* kSettingsKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings";
constexpr int kActive = 2;

// Bytes per cell while the image is coloured: the depth map's cell and the
// writing face, the image in the library (8) and its pixel view (4).
constexpr std::uint64_t kBytesPerCell = sizeof(VexaOrthoDepthMap::Cell) + sizeof(std::int32_t) + 8 + 4;

bool LoadText(const char* name, std::string& text) {
  return CRegistry(HKEY_CURRENT_USER).LoadKey(kSettingsKey, name, text) != 0;
}

void SaveText(const char* name, const std::string& text) {
  CRegistry(HKEY_CURRENT_USER).SaveKey(kSettingsKey, name, VxRegText(text.c_str()));
}

// A missing or unreadable value leaves the variable as it was, so the caller's default stands.
// Leading blanks are skipped by hand because from_chars does not accept them.
void ReadInt(const char* name, int& value) {
  std::string text;
  if (!LoadText(name, text)) return;
  int parsed = 0;
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  const auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), parsed);
  if (error == std::errc() && end != begin) value = parsed;
}

// Works like ReadInt; from_chars expects a decimal point whatever the locale, which matches what
// WriteDouble stores.
void ReadDouble(const char* name, double& value) {
  std::string text;
  if (!LoadText(name, text)) return;
  double parsed = 0.0;
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  const auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), parsed);
  if (error == std::errc() && end != begin) value = parsed;
}

void WriteInt(const char* name, long long value) { SaveText(name, std::to_string(value)); }

// "%g" in the C locale.
void WriteDouble(const char* name, double value) {
  // Six significant digits are kept, so 0.0123456789 is stored as 0.0123457 and comes back
  // rounded.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  SaveText(name, std::string(buffer, result.ptr));
}

// Vertices are stored relative to the mesh's offset. They are widened to double before the offset
// is added, so that large world coordinates keep their small digits.
VxPoint3d WorldCorner(const VxMesh& mesh, int vertex) {
  const VxMeshVertex& v = mesh.m_vertices[static_cast<std::size_t>(vertex)];
  return VxPoint3d(double(v.x) + mesh.m_coordOffset.x, double(v.y) + mesh.m_coordOffset.y,
                   double(v.z) + mesh.m_coordOffset.z);
}

// The indexes are compared as signed 64-bit numbers, so a negative one fails the test instead of
// turning into a huge unsigned value.
bool ValidTriangle(const VxMesh& mesh, const VxMeshTriangle& t) {
  const auto n = static_cast<std::int64_t>(mesh.m_vertices.size());
  return t.vertexA >= 0 && t.vertexA < n && t.vertexB >= 0 && t.vertexB < n && t.vertexC >= 0 && t.vertexC < n;
}

// The selected triangles of a mesh with a selection, else all of them.
template <class Fn>
void ForEachUsedTriangle(const VxMesh& mesh, Fn&& fn) {
  // A selection that holds only indexes out of range yields no triangles; it does not fall back to
  // the whole mesh. An index listed twice is visited twice.
  if (!mesh.m_selection.empty()) {
    for (int index : mesh.m_selection)
      if (index >= 0 && std::size_t(index) < mesh.m_triangles.size()) fn(mesh.m_triangles[std::size_t(index)]);
  } else {
    for (const VxMeshTriangle& t : mesh.m_triangles) fn(t);
  }
}

// Walks all points on each call, so callers take the result once per cloud and not inside their
// point loops.
std::size_t SelectedCount(const VxPointCloud& cloud) {
  std::size_t n = 0;
  for (const VxScanPoint3d& p : cloud.Points()) n += p.IsSelected() ? 1 : 0;
  return n;
}

}  // namespace

// The elements 0-2, 4-6 and 8-10 are the rows for X, Y and Z; the shift in 3, 7 and 11 is left
// alone. The point (1, 2, 3) becomes (1, 3, 2) with XZ and (3, 1, 2) with YZ. XZ swaps two axes
// and so mirrors, while YZ only turns. The XY plane returns the map as constructed.
VxAffinMap3d VxOrthoPlaneToWorld(eVexaOrthoProjectPlane plane, const VxAffinMap3d& userFrame) {
  VxAffinMap3d m;
  double* a = m.asDblArray();
  switch (plane) {
    case VexaOrthoPlaneXZ:  // x -> X, y -> Z, z -> Y
      a[0] = 1, a[1] = 0, a[2] = 0;
      a[4] = 0, a[5] = 0, a[6] = 1;
      a[8] = 0, a[9] = 1, a[10] = 0;
      break;
    case VexaOrthoPlaneYZ:  // x -> Y, y -> Z, z -> X
      a[0] = 0, a[1] = 0, a[2] = 1;
      a[4] = 1, a[5] = 0, a[6] = 0;
      a[8] = 0, a[9] = 1, a[10] = 0;
      break;
    case VexaOrthoPlaneSip: return userFrame;
    default: break;
  }
  return m;
}

// Fits the plane through the three corners with the general plane fit, using a temporary list with
// ids 1 to 3. When the fit fails, m_plane keeps its old value.
bool VexaOrthoFace::CalcPlane() {
  VxPointList corners;
  corners.SetNotify(false);
  for (int k = 0; k < 3; ++k) corners.Add(VxPoint(unsigned(k + 1), m_corner[k].x, m_corner[k].y, m_corner[k].z));
  VxCalcPlane fit;
  if (!fit.CalcPlaneFromFilteredPoints(&corners, false, false)) return false;
  m_plane = fit.GetPlane();
  return true;
}

VexaCalcOrthoPhoto::VexaCalcOrthoPhoto() { ReadSettings(); }

// The mode is stored here only, as WriteSettings leaves it out; a changed mode therefore reaches
// the registry when the object goes.
VexaCalcOrthoPhoto::~VexaCalcOrthoPhoto() { WriteInt("OrthoPhotoModeMesh", m_mode); }

// Plane and plane id are read through int variables because ReadInt takes an int reference. A
// stored user plane is just a number here: its frame can be found only once SetProject supplies
// the plane list.
void VexaCalcOrthoPhoto::ReadSettings() {
  ReadInt("OrthoPhotoModeMesh", m_mode);
  ReadInt("OrthoPhotoColorAdj", m_colorAdjust);
  ReadDouble("OrthoPhotoPixelSize", m_pixelSize);
  ReadInt("OrthoPhotoPixelSizeUnit", m_pixelSizeUnit);
  int plane = m_plane;
  ReadInt("OrthoPhotoPlane", plane);
  // A stored plane outside 0 ... 3 has no frame: the XY plane.
  m_plane = plane >= 0 && plane <= 3 ? eVexaOrthoProjectPlane(plane) : VexaOrthoPlaneXY;
  int planeId = int(m_planeId);
  ReadInt("OrthoPhotoPlaneId", planeId);
  m_planeId = unsigned(planeId);
  ReadInt("OrthoPhotoProjectionMode", m_projectionMode);
}

// The point cloud run passes false, so that it leaves the stored colour adjustment of the mesh run
// untouched.
void VexaCalcOrthoPhoto::WriteSettings(bool withColorAdjust) const {
  WriteDouble("OrthoPhotoPixelSize", m_pixelSize);
  WriteInt("OrthoPhotoPixelSizeUnit", m_pixelSizeUnit);
  WriteInt("OrthoPhotoPlane", m_plane);
  WriteInt("OrthoPhotoProjectionMode", m_projectionMode);
  if (withColorAdjust) WriteInt("OrthoPhotoColorAdj", m_colorAdjust);
  WriteInt("OrthoPhotoPlaneId", int(m_planeId));
}

void VexaCalcOrthoPhoto::SetProject(VxProject* project) {
  m_project = project;
  if (!project) return;
  m_projectUnit = project->GetUnit();
  // The plane id from the registry may not exist in this project. Then XY is used and the id set
  // to 0, which the extent of points and clouds reads as "no user plane".
  if (m_plane == VexaOrthoPlaneSip && !SetProjectionPlane(m_planeId)) {
    m_plane = VexaOrthoPlaneXY;
    m_planeId = 0;
  }
}

// Digital photos for which HasAOR is false are left as they are, neither activated nor
// deactivated.
void VexaCalcOrthoPhoto::SetAllMeshesAndPhotosActive() {
  if (!m_project) return;
  for (VxMesh* mesh = m_project->GetMeshContainer().First(); mesh; mesh = mesh->Next()) mesh->SetFlag(kActive);
  for (VxPhoto* photo = m_project->GetPhotoList()->First(); photo; photo = photo->Next())
    if (photo->IsDigital() && photo->HasAOR()) photo->SetFlag(kActive);
}

int VexaCalcOrthoPhoto::SelectAllCoo() {
  if (!m_project) return 0;
  VxPointList* points = m_project->GetCooList();
  for (VxPoint* p = points->First(); p; p = p->Next()) p->SetFlag(kActive);
  // The flags are changed directly on the points, so observers of the list hear of it once, after
  // the loop. The result is the size of the list, not the number of points that changed.
  points->NotifyChanged(nullptr, nullptr);
  return points->Count();
}

int VexaCalcOrthoPhoto::DeselectAllCoo() {
  if (!m_project) return 0;
  VxPointList* points = m_project->GetCooList();
  for (VxPoint* p = points->First(); p; p = p->Next()) p->ClearFlag(kActive);
  points->NotifyChanged(nullptr, nullptr);
  return points->Count();
}

bool VexaCalcOrthoPhoto::SetProjectionPlane(unsigned int id) {
  if (!m_project) return false;
  const VxPlane* plane = m_project->GetSipList()->Find(id);
  if (!plane) return false;
  const double a = plane->A(), b = plane->B(), c = plane->C();
  // The normal is scaled to length 1: (0, 3, 4) has length 5 and gives (0, 0.6, 0.8). The negated
  // test also refuses a length that is not a number. No member has been changed up to here, so a
  // failure keeps the former plane.
  const double length = std::sqrt(a * a + b * b + c * c);
  // A plane without a normal has no frame.
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  m_planeId = id;
  m_plane = VexaOrthoPlaneSip;
  // Only the direction goes into the frame, not the plane's distance; the position comes later
  // from the corner of the extent box that CheckRaster returns.
  m_userPlaneFrame = MapEcsToWcs(VxVector3d(a / length, b / length, c / length));
  return SetMatFlatOrthoWcsToEcs(VexaOrthoPlaneSip);
}

// Both maps are set together, because each must stay the inverse of the other.
bool VexaCalcOrthoPhoto::SetMatFlatOrthoWcsToEcs(eVexaOrthoProjectPlane plane) {
  m_FlatOrthoToWcs = VxOrthoPlaneToWorld(plane, m_userPlaneFrame);
  m_FlatOrthoToEcs = VxAffinMap3d::Inv(m_FlatOrthoToWcs);
  return true;
}

bool VexaCalcOrthoPhoto::SetMatFlatOrthoWcsToEcs(eVexaOrthoProjectPlane plane, const VxPoint3d& origin) {
  // The axes are turned first and the origin is added afterwards. With XZ and the origin (10, 20,
  // 30), the orthophoto point (1, 2, 0) turns into (1, 0, 2) and lands at (11, 20, 32).
  m_FlatOrthoToWcs =
      VxAffinMap3d::Translate(origin.x, origin.y, origin.z) * VxOrthoPlaneToWorld(plane, m_userPlaneFrame);
  m_FlatOrthoToEcs = VxAffinMap3d::Inv(m_FlatOrthoToWcs);
  return true;
}

// The result is a plain yes or no as 1 or 0 in mesh mode, but a sum of the two boxes' counts in
// point mode; only zero against non-zero can be compared between them.
size_t VexaCalcOrthoPhoto::CalcBoundingBoxes() {
  switch (m_mode) {
    case 0: return CalcBoundingBoxesMesh() ? 1 : 0;
    case 1: return CalcBoundingBoxCooAndPointCloud();
    default: return 0;
  }
}

// Collects the world corners of all used triangles in m_faces and extends both boxes by them.
// Faces and boxes are emptied first, so a failure leaves nothing of an earlier run behind.
bool VexaCalcOrthoPhoto::CalcBoundingBoxesMesh() {
  VxBusyScope wait;
  m_OrthoPhotoBoundingBox3dWCS.Reset();
  m_OrthoPhotoBoundingBox3dUCS.Reset();
  m_faces.clear();
  if (!m_project) return false;
  // The first pass only counts, so that memory is reserved once and a shortage is reported before
  // any face is built. It must apply the same tests as the second pass below.
  std::size_t count = 0;
  for (const VxMesh* mesh = m_project->GetMeshContainer().First(); mesh; mesh = mesh->Next())
    if (mesh->IsActive())
      ForEachUsedTriangle(*mesh, [&](const VxMeshTriangle& t) { count += ValidTriangle(*mesh, t) ? 1 : 0; });
  if (count == 0) return false;
  try {
    m_faces.reserve(count);
  } catch (const std::bad_alloc&) {
    m_error = "Nicht genügend Speicher für die Dreiecke der Vermaschung.";
    return false;
  }
  // The user box is always built in the current user frame, whichever plane is chosen, so a new
  // user plane needs a new calculation.
  const VxAffinMap3d toUser = VxAffinMap3d::Inv(m_userPlaneFrame);
  for (const VxMesh* mesh = m_project->GetMeshContainer().First(); mesh; mesh = mesh->Next()) {
    if (!mesh->IsActive()) continue;
    ForEachUsedTriangle(*mesh, [&](const VxMeshTriangle& t) {
      if (!ValidTriangle(*mesh, t)) return;
      m_faces.emplace_back(WorldCorner(*mesh, t.vertexA), WorldCorner(*mesh, t.vertexB), WorldCorner(*mesh, t.vertexC));
      for (const VxPoint3d& corner : m_faces.back().m_corner) {
        m_OrthoPhotoBoundingBox3dWCS.Update(corner);
        m_OrthoPhotoBoundingBox3dUCS.Update(toUser.Transform(corner));
      }
    });
  }
  return true;
}

// Takes active points and active clouds. A cloud with selected points contributes only those,
// otherwise all of its points. The user box is filled only when a plane id is set.
size_t VexaCalcOrthoPhoto::CalcBoundingBoxCooAndPointCloud() {
  m_OrthoPhotoBoundingBox3dWCS.Reset();
  m_OrthoPhotoBoundingBox3dUCS.Reset();
  if (!m_project) return 0;
  const VxAffinMap3d toUser = VxAffinMap3d::Inv(m_userPlaneFrame);
  for (const VxPoint* p = m_project->GetCooList()->First(); p; p = p->Next()) {
    if (!p->IsFlagSet(kActive)) continue;
    const VxPoint3d world(p->X, p->Y, p->Z);
    m_OrthoPhotoBoundingBox3dWCS.Update(world);
    if (m_planeId != 0) m_OrthoPhotoBoundingBox3dUCS.Update(toUser.Transform(world));
  }
  for (const VxPointCloud* cloud = m_project->GetPointCloudContainer().First(); cloud;
       cloud = static_cast<const VxPointCloud*>(cloud->Next())) {
    if (!cloud->IsActive()) continue;
    const bool selection = SelectedCount(*cloud) > 0;
    m_OrthoPhotoBoundingBox3dWCS.Union(selection ? cloud->GetSelectionBox() : cloud->GetBoundingBox());
    if (m_planeId != 0) cloud->UpdateBoundingBox(m_OrthoPhotoBoundingBox3dUCS, toUser, selection);
  }
  return size_t(m_OrthoPhotoBoundingBox3dWCS.GetCount()) + m_OrthoPhotoBoundingBox3dUCS.GetCount();
}

VxPointCloud* VexaCalcOrthoPhoto::CreateProjectionPointCloud() {
  if (!m_project) return nullptr;
  VxPointCloudContainer& clouds = m_project->GetPointCloudContainer();
  // The points are counted beforehand because AddCloud takes the size; the choice between selected
  // and all points must match the copying loop.
  unsigned long long total = 0;
  for (const VxPointCloud* cloud = clouds.First(); cloud; cloud = static_cast<const VxPointCloud*>(cloud->Next()))
    if (cloud->IsActive()) {
      const std::size_t selected = SelectedCount(*cloud);
      total += selected > 0 ? selected : cloud->Count();
    }
  VxPointCloud* result = clouds.AddCloud(total, "OrthoPhotoCloud");
  if (!result) {
    m_error = "Die Projektionspunktwolke kann nicht angelegt werden.";
    return nullptr;
  }
  for (const VxPointCloud* cloud = clouds.First(); cloud; cloud = static_cast<const VxPointCloud*>(cloud->Next())) {
    // The new cloud is already in the container being walked. Without this test it could be copied
    // into itself while it grows.
    if (cloud == result || !cloud->IsActive()) continue;
    const bool selection = SelectedCount(*cloud) > 0;
    for (const VxScanPoint3d& p : cloud->Points())
      if (!selection || p.IsSelected()) result->AddPoint(p);
  }
  // Brings the points from world into projection coordinates, turned but not shifted to an origin.
  // It has to come before the sort, since z is the depth only after this step.
  result->Transform(VxAffinMap3d::Inv(VxOrthoPlaneToWorld(m_plane, m_userPlaneFrame)));
  result->ZSort(true);
  return result;
}

VxOrthoPhoto* VexaCalcOrthoPhoto::DoFlatOrthoModePtCloud() {
  m_error.clear();
  m_stopwatch.Start();
  WriteSettings(false);
  if (m_pixelSize == 0.0) m_pixelSize = 0.01;
  CreateProjectionPointCloud();
  return nullptr;
}

VxOrthoPhoto* VexaCalcOrthoPhoto::DoFlatOrtho() {
  VxBusyScope wait;
  switch (m_mode) {
    case 0: return DoFlatOrthoModeMesh();
    case 1: return DoFlatOrthoModePtCloud();
    default: return nullptr;
  }
}

int VexaCalcOrthoPhoto::Threads() const {
  if (m_threads > 0) return m_threads;
  // The library may return 0 when it cannot tell the number of processors; one thread is used
  // then.
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? int(n) : 1;
}

// Checks the settings against the extent and fills the raster only when everything fits. On
// failure m_error holds the message and the raster is unchanged, though origin may already be set.
bool VexaCalcOrthoPhoto::CheckRaster(VexaOrthoRaster& raster, VxPoint3d& origin) {
  if (!std::isfinite(m_pixelSize) || m_pixelSize < 0.0) {
    m_error = "Die Pixelgröße muss eine positive Zahl sein.";
    return false;
  }
  double ps = m_pixelSize == 0.0 ? 0.01 : m_pixelSize;
  // The pixel size is converted into the project's unit, as the boxes are in that unit: 5 mm
  // becomes 0.005 in a project in metres. It is tested again because the conversion can still give
  // an unusable number.
  ConvertUnit(&ps, eVxUnit(m_pixelSizeUnit), eVxUnit(m_projectUnit));
  if (!(ps > 0.0) || !std::isfinite(ps)) {
    m_error = "Die Pixelgröße muss eine positive Zahl sein.";
    return false;
  }
  const VxBoundingBox3d& world = m_OrthoPhotoBoundingBox3dWCS;
  const VxBoundingBox3d& user = m_OrthoPhotoBoundingBox3dUCS;
  const VxBoundingBox3d& box = m_plane == VexaOrthoPlaneSip ? user : world;
  if (!box.IsValid()) {
    m_error = "Keine aktiven Dreiecke einer Vermaschung.";
    return false;
  }
  double w = 0.0, h = 0.0;
  // The two sizes follow the axis mapping of VxOrthoPlaneToWorld, so a change there must be
  // repeated here.
  switch (m_plane) {
    case VexaOrthoPlaneXZ: w = world.GetXSize(), h = world.GetZSize(); break;
    case VexaOrthoPlaneYZ: w = world.GetYSize(), h = world.GetZSize(); break;
    case VexaOrthoPlaneSip: w = user.GetXSize(), h = user.GetYSize(); break;
    default: w = world.GetXSize(), h = world.GetYSize(); break;
  }
  // The lowest corner of the box becomes the zero point, so all face corners have raster
  // coordinates from 0 upwards. For a user plane, the corner is found in the user frame and then
  // taken back to world.
  origin = m_plane == VexaOrthoPlaneSip ? m_userPlaneFrame.Transform(VxPoint3d(user.Xmin(), user.Ymin(), user.Zmin()))
                                        : VxPoint3d(world.Xmin(), world.Ymin(), world.Zmin());
  // Only whole pixels count: an extent of 10.3 with pixel size 0.5 gives 20.6 and so 20 columns,
  // and the last 0.3 is cut off.
  const double columns = std::trunc(w / ps), rows = std::trunc(h / ps);
  if (!(columns >= 1.0) || !(rows >= 1.0)) {
    m_error = "Das Orthophoto ist schmaler als ein Pixel; bitte eine kleinere Pixelgröße wählen.";
    return false;
  }
  // Must be tested before the conversion to int below, which is undefined for a double beyond the
  // int range.
  if (columns > 2147483647.0 || rows > 2147483647.0) {
    m_error = "Das Orthophoto hat zu viele Pixel; bitte eine größere Pixelgröße wählen.";
    return false;
  }
  std::uint64_t limit = m_memoryLimit;
  // A limit of 0 means the physical memory free at this moment. If that is reported as 0 too, the
  // test is left out.
  if (limit == 0) limit = CMemoryStatus().m_Status.dwAvailPhys;
  // Calculated in double, so huge rasters cannot overflow. The image, its view and the writing
  // face take 16 bytes per cell besides the depth cell: 10000 x 10000 pixels need over 1525 MB.
  const double bytes = columns * rows * double(kBytesPerCell);
  if (limit > 0 && bytes > double(limit)) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Das Orthophoto mit %.0f x %.0f Pixeln braucht %.0f MB Speicher, verfügbar sind %.0f MB; bitte eine "
                  "größere Pixelgröße wählen.",
                  columns, rows, bytes / 1048576.0, double(limit) / 1048576.0);
    m_error = text;
    return false;
  }
  // Width and height keep the full extent, so they can exceed the pixel count times the pixel size
  // by less than one pixel.
  raster.m_width = w;
  raster.m_height = h;
  raster.m_pixelSize = ps;
  raster.m_pixelsX = int(columns);
  raster.m_pixelsY = int(rows);
  raster.m_projectionMode = m_projectionMode;
  return true;
}

// Gives an empty path, with the message in m_error, when the project has no folder yet or it is
// not there. The error code keeps is_directory from throwing.
std::wstring VexaCalcOrthoPhoto::MakeOutputPath(int nx, int ny) {
  namespace fs = std::filesystem;
  const std::wstring folder = GetVxspFolder(*m_project);
  std::error_code error;
  if (folder.empty() || !fs::is_directory(fs::path(folder), error)) {
    m_error = folder.empty() ? "Das Projekt hat noch keinen Dateinamen: der Ordner \"Vxsp\" fehlt."
                             : "Der Ordner \"Vxsp\" kann nicht angelegt werden: " + fs::path(folder).string();
    return std::wstring();
  }
  const std::string path =
      VxFlatOrthoFilePath(fs::path(folder).string(), m_project->GetProjectSettings().m_nCadVxspImageFormatV8, nx, ny);
  return fs::path(path).wstring();
}

// Runs the mesh mode from the settings to the stored orthophoto. Each step that fails returns null
// or leaves m_result null, and nothing is added to the project before the image exists.
VxOrthoPhoto* VexaCalcOrthoPhoto::DoFlatOrthoModeMesh() {
  m_error.clear();
  m_result = nullptr;
  WriteSettings(true);
  if (!m_project) {
    m_error = "Kein Projekt.";
    return nullptr;
  }
  // The value 0 is stored as it was; the computation takes 0.01.
  if (m_pixelSize == 0.0) m_pixelSize = 0.01;
  SetMatFlatOrthoWcsToEcs(VexaOrthoPlaneSip);
  // Faces from an earlier CalcBoundingBoxes call are used again together with their boxes. After a
  // change of meshes, selection or user plane, the caller has to calculate them anew.
  if (m_faces.empty() && !CalcBoundingBoxesMesh()) {
    if (m_error.empty()) m_error = "Keine aktiven Dreiecke einer Vermaschung.";
    return nullptr;
  }

  VexaOrthoRaster raster;
  VxPoint3d origin;
  if (!CheckRaster(raster, origin)) return nullptr;

  std::vector<VxBikoTransform> transforms = VxFlatOrthoTransforms(*m_project);

  // Needs the origin from CheckRaster and has to come before the depth map, which is built for
  // this shifted frame.
  SetMatFlatOrthoWcsToEcs(m_plane, origin);
  try {
    // The memory test in CheckRaster is only an estimate, so the allocation can still fail and is
    // caught here.
    raster.m_map.Create(raster.m_pixelsX, raster.m_pixelsY);
  } catch (const std::bad_alloc&) {
    m_error = "Nicht genügend Speicher für die Tiefenkarte.";
    return nullptr;
  }
  CreateDepthAndBikoMap(raster, transforms);
  if (m_colorAdjust) ComputeColorAdjustAttributes(m_project, raster.m_map);

  const std::wstring path = MakeOutputPath(raster.m_pixelsX, raster.m_pixelsY);
  if (!path.empty()) m_result = ComputeFlatOrthoPhotoImage(raster, transforms, path);
  if (m_result) {
    // The free id is taken before the photo joins the list, so the photo's own id cannot get in
    // the way.
    m_result->SetId(m_project->GetOrthoPhotoList()->GetFreeId(0));
    m_project->SetDirty(true);
    m_project->GetOrthoPhotoList()->Add(m_result);
    if (m_insertIntoCad) {
      VxAttributeImage::Delete(m_result);
    } else {
      // The hook may be unset. The image stays in memory only when a window was opened and reports
      // success; otherwise just the attribute goes and the orthophoto remains in the project.
      const auto& open = VxGetOrthoGuiHooks().openPhotoWindow;
      // Without a window the image need not stay in memory.
      if (!open || !open(m_result)) VxAttributeImage::Delete(m_result);
    }
  }
  // The adjustment attributes serve this one run. They are removed from the photos even when no
  // image came about, so the next run starts without them.
  VxAttributeImageAdjust::Delete(m_project->GetPhotoList());
  return m_result;
}
