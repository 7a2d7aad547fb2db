/*
 * Turns the held selection of 3D faces and meshes into one orthophoto on a reference plane. The
 * faces fill a world box and a UCS box, the boxes give grid size and frame origin, the faces are
 * scanned into a depth map, and the image composed from it is written, registered in the project
 * and handed on for placing in the drawing. The frame matrices are shared state: they must hold
 * the UCS while faces are collected and the chosen plane afterwards. The pixel bounds and the
 * timer link the depth step to the image step, so that order is fixed.
 */
#include "cad/acad/AcadTrueOrthoPhoto.h"

#include "cad/acad/AcDbFaceSelection.h"
#include "cad/acad/AcDbImageConnector.h"
#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAcGeFlatOrthoScanline.h"
#include "cad/acad/VxAcadStrings.h"
#include "cad/acad/VxCadImageFolder.h"
#include "cad/common/AcDbMeshReader.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/db/GeConvert.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "compute/matching/VxAttributeImageAdjust.h"
#include "compute/matching/VxMatchImages.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxPhotoImagePorts.h"
#include "imaging/ortho/VxOrthoProgress.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

namespace vexaacad {

namespace {

constexpr const char* kPixelSizeValue = "OrthoPhotoPixelSizeCAD";
constexpr const char* kPlaneValue = "OrthoPhotoPlaneCAD";
constexpr const char* kColorAdjustValue = "OrthoPhotoColorAdj";
constexpr const char* kOverlapValue = "VxspDtmTexturPixelOverlap";

std::string Text(unsigned id) { return VexaAcadResources().String(id).toStdString(); }

// The text of the id with one "%s" or two "%.0f" filled in.
std::string Formatted(unsigned id, const std::string& value) {
  // Plain text replacement of the first "%s" only, so a percent sign inside a path is never read
  // as a format. A text without "%s" comes back unchanged.
  const std::string format = Text(id);
  const std::size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + value + format.substr(at + 2);
}

// The folder, made when missing; false when it is none or cannot be made.
bool MakeFolder(const std::wstring& folder) {
  if (folder.empty()) return false;
  // create_directories also returns false for a folder that already exists, so its result is
  // ignored; the error code and the directory test decide.
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(folder), error);
  return !error && std::filesystem::is_directory(std::filesystem::path(folder), error);
}

// The plane kind's axes (x, y, z of the frame as world directions); the UCS
// for kind 3.
void FrameAxes(int kind, const AcGeMatrix3d& ucs, AcGeVector3d& x, AcGeVector3d& y, AcGeVector3d& z) {
  switch (kind) {
    // X cross Z is -Y while z is +Y, so this frame is left-handed, unlike kind 2. It can still be
    // inverted, but must not be treated as a pure rotation.
    case 1: x = AcGeVector3d::kXAxis, y = AcGeVector3d::kZAxis, z = AcGeVector3d::kYAxis; return;
    case 2: x = AcGeVector3d::kYAxis, y = AcGeVector3d::kZAxis, z = AcGeVector3d::kXAxis; return;
    case 3: {
      // Only the axes are wanted here; the UCS origin is dropped because the caller sets the
      // frame's origin itself.
      AcGePoint3d origin;
      ucs.getCoordSystem(origin, x, y, z);
      return;
    }
    default: x = AcGeVector3d::kXAxis, y = AcGeVector3d::kYAxis, z = AcGeVector3d::kZAxis; return;
  }
}

}  // namespace

AcadTrueOrthoPhoto::AcadTrueOrthoPhoto(VxMeasure* measure) : m_pMeasure(measure), m_PlaneGenerator(measure) {
  VxSettingsKey().Read(kOverlapValue, m_dPixelOverlap);
}

AcadTrueOrthoPhoto::~AcadTrueOrthoPhoto() {
  // AutoCAD keeps only a limited number of selection sets open, so a held one must be given back.
  if (m_bSelectionHeld) acedSSFree(m_Selection);
  VxSettingsKey().Write(kOverlapValue, m_dPixelOverlap);
}

VxProject* AcadTrueOrthoPhoto::GetProject() const { return m_pMeasure ? m_pMeasure->GetProject() : nullptr; }

void AcadTrueOrthoPhoto::Message(const std::string& text) const {
  // Without a current editor the text is dropped silently.
  if (cadhost::Editor* editor = cadhost::currentEditor())
    editor->ui().MessageBox(text, "VEXAMETRIC 10", cadhost::HostUi::Buttons::Ok);
}

bool AcadTrueOrthoPhoto::SelectFaces() {
  {
    CResourceDll guard(VexaAcadResources());
    acutPrintf("%s", Text(kSelectFacesTextId).c_str());
  }
  // The old set is freed before the user is asked, so a cancelled selection leaves the object
  // holding none rather than the previous one.
  if (m_bSelectionHeld) {
    acedSSFree(m_Selection);
    m_bSelectionHeld = false;
  }
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, m_Selection) != RTNORM) return false;
  m_bSelectionHeld = true;
  return true;
}

// ------------------------------------------------------------------ faces

void AcadTrueOrthoPhoto::CollectOrthoFaces() {
  Adesk::Int32 length = 0;
  // Leaving before the clear keeps faces and boxes as they are, so faces added directly through
  // AddOrthoFace still count when no selection is held.
  if (!m_bSelectionHeld || acedSSLength(m_Selection, &length) != RTNORM || length <= 0) return;
  VxBusyScope wait;
  m_Faces.clear();
  m_WorldBox.Reset();
  m_UcsBox.Reset();
  // Only a lower bound, as one mesh entity can add many faces.
  m_Faces.reserve(std::size_t(length));
  AcDbForEachSelectedEntity(m_Selection, [this](const AcDbEntity& entity) {
    if (const auto* face = AcDbFace::cast(&entity))
      AddOrthoFace(face);
    else
      AddOrthoFacesOfMesh(&entity);
  });
}

bool AcadTrueOrthoPhoto::AddOrthoFace(const AcDbFace* face) {
  AcGePoint3dArray corners;
  AcDbGetFaceCorners(face, corners);
  std::vector<AcGePoint3d> vertices;
  for (int k = 0; k < corners.length(); ++k) vertices.push_back(corners[k]);
  AddOrthoFace(vertices);
  return true;
}

void AcadTrueOrthoPhoto::AddOrthoFace(const std::vector<AcGePoint3d>& corners) {
  for (const AcGePoint3d& p : corners) {
    m_WorldBox.Update(VxPoint3d(p.x, p.y, p.z));
    // The second box is a UCS box only while m_WorldToFrame maps world to UCS.
    // CreateTrueOrthoPhoto sets that up before collecting; adding faces after SetOrthoFrame would
    // mix two coordinate systems in the box.
    const AcGePoint3d u = m_WorldToFrame * p;
    m_UcsBox.Update(VxPoint3d(u.x, u.y, u.z));
  }
  m_Faces.emplace_back(corners);
}

bool AcadTrueOrthoPhoto::AddOrthoFacesOfMesh(const AcDbEntity* mesh) {
  // Mesh faces take the same path as single 3D faces, so both boxes grow with them; a null mesh
  // adds nothing and still gives true.
  if (mesh) AcDbForEachFaceOfMesh(*mesh, [this](const AcDbFace& face) { AddOrthoFace(&face); });
  return true;
}

// ------------------------------------------------------------------ frames

void AcadTrueOrthoPhoto::SetOrthoFrame(int kind) { SetOrthoFrameOrigin(kind, AcGePoint3d::kOrigin); }

void AcadTrueOrthoPhoto::SetOrthoFrameOrigin(int kind, const AcGePoint3d& origin) {
  // The origin is a world point for every kind, also for kind 3. Both matrices are replaced
  // together so that they stay inverse to each other.
  AcGeVector3d x, y, z;
  FrameAxes(kind, m_Ucs, x, y, z);
  m_FrameToWorld.setCoordSystem(origin, x, y, z);
  m_WorldToFrame = m_FrameToWorld.inverse();
}

bool AcadTrueOrthoPhoto::GetOrthoExtent(int kind, double ps, VexaOrthoRaster& map, AcGePoint3d& origin,
                                        std::string& reason) const {
  // The negated comparison also catches NaN, which fails every comparison; infinity needs the
  // separate test.
  if (!(ps > 0.0) || !std::isfinite(ps)) {
    reason = Text(kOrthoPixelSizeId);
    return false;
  }
  const VxBoundingBox3d& world = m_WorldBox;
  const VxBoundingBox3d& ucs = m_UcsBox;
  double w = 0.0, h = 0.0;
  switch (kind) {
    case 1: w = world.GetXSize(), h = world.GetZSize(); break;
    case 2: w = world.GetYSize(), h = world.GetZSize(); break;
    case 3: w = ucs.GetXSize(), h = ucs.GetYSize(); break;
    default: w = world.GetXSize(), h = world.GetYSize(); break;
  }
  if (kind == 3) {
    // The UCS box corner is in UCS coordinates and is carried back to the world, so m_Ucs must
    // still be the UCS the box was built with.
    origin = m_Ucs * AcGePoint3d(ucs.Xmin(), ucs.Ymin(), ucs.Zmin());
  } else {
    origin = AcGePoint3d(world.Xmin(), world.Ymin(), world.Zmin());
  }
  // Only whole cells count: a width of 10.03 at pixel size 0.05 gives 200.6, hence 200 columns,
  // while m_width keeps 10.03.
  const double columns = std::trunc(w / ps), rows = std::trunc(h / ps);
  if (!(columns >= 1.0) || !(rows >= 1.0)) {
    reason = Text(kOrthoTooSmallId);
    return false;
  }
  // Tested as doubles, before the conversion to int could overflow. The limit is on the product,
  // not on each side: 30,000 x 10,000 passes with 300 million cells, 100,000 x 5,000 is refused
  // with 500 million.
  if (!(columns * rows <= kOrthoMaxCells) || columns > 2147483647.0 || rows > 2147483647.0) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%.0f x %.0f", columns, rows);
    reason = Formatted(kOrthoTooLargeId, numbers);
    return false;
  }
  map.m_width = w;
  map.m_height = h;
  map.m_pixelSize = ps;
  map.m_pixelsX = int(columns);
  map.m_pixelsY = int(rows);
  return true;
}

// ------------------------------------------------------------------ the run

void AcadTrueOrthoPhoto::CreateTrueOrthoPhoto() {
  CResourceDll guard(VexaAcadResources());
  VxProject* project = GetProject();
  if (!project) return;
  // 1. Faces are collected into world and UCS coordinates.
  AcDbGetCurrentUcs(m_Ucs);
  // The frame is the UCS for the time of collecting only, which makes AddOrthoFace fill the UCS
  // box; ComputeTrueOrthoPhoto sets the real frame later.
  m_FrameToWorld = m_Ucs;
  m_WorldToFrame = m_Ucs.inverse();
  // 2.
  CollectOrthoFaces();
  if (m_Faces.empty()) {
    Message(Text(kNoOrthoFacesId));
    return;
  }
  // 3.
  double pixelSize = 0.05;
  int kind = 0;
  VxSettingsKey settings;
  settings.Read(kPixelSizeValue, pixelSize);
  settings.Read(kPlaneValue, kind);
  // A stored value outside 0 to 3 falls back to world XY before it is cast to the enum.
  if (kind < 0 || kind > 3) kind = 0;
  eVexaOrthoProjectPlane plane = eVexaOrthoProjectPlane(kind);
  if (!VxLaunch::DoDlgFlatOrthoPixel.IsSet()) return;
  // The dialog may change size and plane. Any answer but 1 ends the run with the stored settings
  // untouched.
  if (VxLaunch::DoDlgFlatOrthoPixel(eVxUnit(project->GetUnit()), m_WorldBox, m_UcsBox, &pixelSize, &plane) != 1) return;
  if (VxOrthoPhoto* ortho = ComputeTrueOrthoPhoto(pixelSize, int(plane))) LoadOrthoPhotoAsRasterImage(ortho);
}

VxOrthoPhoto* AcadTrueOrthoPhoto::ComputeTrueOrthoPhoto(double pixelSize, int kind) {
  // Needs the faces, both boxes and m_Ucs from a preceding collection; the grid is derived from
  // them alone.
  VxProject* project = GetProject();
  if (!project) return nullptr;
  if (kind < 0 || kind > 3) kind = 0;
  // 4. 0 stands for the smallest size; a size that is no positive number,
  // and a grid that is empty or too large, are refused before anything is
  // stored.
  if (pixelSize == 0.0) pixelSize = 0.01;
  VexaOrthoRaster map;
  AcGePoint3d origin;
  std::string reason;
  if (!GetOrthoExtent(kind, pixelSize, map, origin, reason)) {
    Message(reason);
    return nullptr;
  }
  VxSettingsKey settings;
  // Stored only after the grid was accepted, so a refused size never becomes the next default. A
  // size of 0 is stored as 0.01.
  settings.Write(kPixelSizeValue, pixelSize);
  settings.Write(kPlaneValue, kind);
  int colorAdjust = 0;
  settings.Read(kColorAdjustValue, colorAdjust);

  // 5.
  SetOrthoFrame(kind);
  acutPrintf("\nCompute Orthophoto, Pixelsize %f...", pixelSize);
  // 6.
  std::vector<VxBikoTransform> transforms = VxFlatOrthoTransforms(*project);
  // 7., 8.
  SetOrthoFrameOrigin(kind, origin);
  // 9.
  try {
    // An accepted grid can have up to 400 million cells, so running out of memory is an expected
    // outcome and ends in a message.
    map.m_map.Create(map.m_pixelsX, map.m_pixelsY);
  } catch (const std::bad_alloc&) {
    Message(Text(kOrthoMemoryId));
    return nullptr;
  }
  ClearOrthoDepthMap(map);
  CreateDepthAndBikoMap(map, transforms);
  // 10.
  if (colorAdjust) ComputeColorAdjustAttributes(project, map.m_map);

  // 11., 12.
  VxOrthoPhoto* result = nullptr;
  // Failures from here on only leave the result null instead of returning, so that the adjustment
  // attributes are still deleted at the end.
  const std::wstring folder = GetCadImageFolder(m_pMeasure);
  if (!MakeFolder(folder)) {
    Message(Formatted(kOrthoFolderId, std::filesystem::path(folder).string()));
  } else {
    const std::string path =
        VxFlatOrthoFilePath(std::filesystem::path(folder).string(),
                            project->GetProjectSettings().m_nCadVxspImageFormatV8, map.m_pixelsX, map.m_pixelsY);
    // 13.
    std::unique_ptr<VxOrthoPhoto> ortho(
        ComputeFlatOrthoPhotoImage(map, transforms, std::filesystem::path(path).wstring(), reason));
    if (ortho) {
      // The unique_ptr keeps the record until it has its id; it is released just before the
      // project's list receives it.
      ortho->SetId(project->GetOrthoPhotoList()->GetFreeId(0));
      project->SetDirty(true);
      result = ortho.release();
      project->GetOrthoPhotoList()->Add(result);
    } else {
      Message(reason);
    }
  }
  // 14.
  VxAttributeImageAdjust::Delete(project->GetPhotoList());
  return result;
}

void AcadTrueOrthoPhoto::CreateDepthAndBikoMap(VexaOrthoRaster& map, std::vector<VxBikoTransform>& transforms) {
  VxProfiler profile("AcadTrueOrthoPhoto::CreateDepthAndBikoMap");
  // Started here and read in ComputeFlatOrthoPhotoImage, so the time in the record covers both
  // steps.
  m_Timer.Start();
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(2);
  progress->SetText(6084, "Orthophoto: Berechne Tiefenkarte");
  progress->Show();
  const std::vector<VxFlatOrthoPhoto> photos = VxPrepareFlatOrthoPhotos(transforms);
  // One empty bound per transform, in the same order; the image step later receives these bounds
  // together with the transforms.
  m_PixelBounds.assign(transforms.size(), VxEmptyOrthoPixelBounds());
  m_nVisited = m_nUnfilled = 0;
  const long long count = (long long)m_Faces.size();
  for (long long i = 0; i < count; ++i) {
    AcadOrthoFace& face = m_Faces[std::size_t(i)];
    // A face without a fitted plane is skipped but still advances the progress.
    if (face.CalcPlane()) {
      // The constructor does the scan; the object is only asked for its counts afterwards. Face
      // numbers are the index plus one, so 0 is never passed, and skipped faces leave gaps instead
      // of shifting later numbers.
      VxAcGeFlatOrthoScanline scan(face, m_WorldToFrame, m_FrameToWorld, map, photos, m_PixelBounds,
                                   std::uint32_t(i + 1));
      m_nVisited += scan.VisitedCells();
      m_nUnfilled += scan.UnfilledCells();
    }
    // The depth map is the first half of the whole job: after 50 of 100 faces the first bar gets
    // 50 of 100, the second 50 of 200.
    progress->SetBars(VxOrthoPercent(i + 1, count), VxOrthoPercent(i + 1, 2 * count));
  }
  // The window stays for the image.
}

VxOrthoPhoto* AcadTrueOrthoPhoto::ComputeFlatOrthoPhotoImage(VexaOrthoRaster& map,
                                                             std::vector<VxBikoTransform>& transforms,
                                                             const std::wstring& wpath, std::string& reason) {
  VxProfiler profile("AcadTrueOrthoPhoto::ComputeFlatOrthoPhotoImage");
  const int nx = map.m_pixelsX, ny = map.m_pixelsY;
  const double ps = map.m_pixelSize;
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(2);
  progress->SetText(6083, "Orthophoto: Berechne Bild");
  progress->Show();
  std::unique_ptr<VexaGmImage> image =
      VxComposeFlatOrthoImage(map.m_map, transforms, m_PixelBounds, 1, VxOrthoSourcePixel::Nearest, *progress);
  // Closed before the result is checked, so the window also goes away when no image was made.
  progress->Close();
  if (!image) {
    reason = Text(kOrthoMemoryId);
    return nullptr;
  }
  const std::string path = std::filesystem::path(wpath).string();
  if (!VxWriteFlatOrthoImage(*image, path)) {
    std::error_code error;
    // Removes what a failed write may have left behind; an error while removing is ignored, as the
    // write failure is what gets reported.
    std::filesystem::remove(std::filesystem::path(path), error);
    reason = Formatted(kOrthoWriteId, path);
    return nullptr;
  }
  // Pixel coordinates (x right, y up) to the world.
  AcGeMatrix3d scale;
  // Pixels are scaled to frame units first, then moved to the world: at 0.05, pixel (200, 100) is
  // (10, 5) from the frame origin. m_FrameToWorld must therefore still carry the lower-left corner
  // as its origin.
  scale(0, 0) = ps;
  scale(1, 1) = ps;
  return VxMakeFlatOrthoRecord(path, nx, ny, ps, cadhost::ToVx(m_FrameToWorld * scale), m_Timer.CurrentValue())
      .release();
}

}  // namespace vexaacad
