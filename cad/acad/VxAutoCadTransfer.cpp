// The transfers of project objects into the drawing's model space: point
// clouds, meshes, photo standpoints (camera boxes, thumbnails, full
// images), rectification planes and Spheron standpoints. Entities go to
// the current layer.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/acad/AcDbImageConnector.h"
#include "cad/acad/AcDbPointLabels.h"
#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAcadStrings.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbEntityFactory.h"
#include "cad/common/AcEdPrompts.h"
#include "cad/common/VxAcDbXData.h"
#include "cad/surface/AcGePoly2Triangle.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/solid/dbsol3d.h"
#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"
#include "compute/project/VxProject.h"
#include "core/base/VxPathHelpers.h"
#include "core/geometry/VxMatrix.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxRectPlane.h"
#include "core/model/VxSpheron.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/cad/VxVexaToCadParam.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxMeasureGUI.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexaacad {

namespace {

// Separate bits tested through IsFlagSet, so an object can carry either or both. The first narrows
// a transfer to selected objects, the second picks the clouds, meshes and photos that go over at
// all.
constexpr int kSelectionMark = 0x1;
constexpr int kTransferMark = 0x2;

// Null both without a measuring object and when that object has no project, so callers need to
// test only one pointer. Clouds and meshes do not come this way; they use the framework's current
// project.
VxProject* MeasureProject() {
  VxMeasureGUI* measure = CVexaAppBaseStatic::GetMeasureObject();
  return measure ? measure->GetProject() : nullptr;
}

AcGePoint3d ToPoint(const VxPoint& p) { return AcGePoint3d(p.X, p.Y, p.Z); }

// The photo's exterior orientation: camera system into world system.
AcGeMatrix3d OrientationOf(const VxPhoto& photo) {
  VxMatrix m(4, 4);
  photo.GetAOR(&m);
  AcGeMatrix3d result;
  // VxMatrix counts rows and columns from 1, the host's matrix from 0. The x translation in
  // entry[0][3], for example, comes from m[1][4].
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) result.entry[i][j] = m[i + 1][j + 1];
  return result;
}

// A raster image placed in the camera system's image rectangle of w x h
// (scaled by 5 * scale), centred on the camera's axis; shown and
// transparent; closed.
void PlaceImage(AcDbRasterImage* image, const AcGeMatrix3d& orientation, double w, double h, double scale) {
  // With w = 36, h = 24 and scale 1 the halves are 90 and 60, so the image covers 180 by 120
  // drawing units around the axis.
  const double halfW = 5.0 * w * scale / 2.0;
  const double halfH = 5.0 * h * scale / 2.0;
  const AcGePoint3d p0 = orientation * AcGePoint3d(-halfW, -halfH, 0);
  const AcGePoint3d p1 = orientation * AcGePoint3d(halfW, -halfH, 0);
  const AcGePoint3d p2 = orientation * AcGePoint3d(-halfW, halfH, 0);
  // The host wants one corner and the two edge vectors, not three corners, hence the differences
  // from p0. They are taken after the transformation, so they carry the photo's rotation but no
  // translation.
  image->setOrientation(p0, p1 - p0, p2 - p0);
  image->setDisplayOpt(AcDbRasterImage::kShow, true);
  image->setDisplayOpt(AcDbRasterImage::kTransparent, true);
  // Callers must finish their own changes before calling PlaceImage, because the image is no
  // longer open when it returns.
  image->close();
}

}  // namespace

void VxAutoCad::VexaObjectToCad() {
  VxVexaToCadParam param;
  param.project = CVexaAppBaseStatic::GetCurrentVexaProject();
  VxReadVexaToCadParam(param);
  if (!VxLaunch::DlgDoVexaObjectToCAD.IsSet()) {
    acutPrintf("\nnicht verfügbar\n");
    return;
  }
  // A cancelled wizard stores nothing.
  if (VxLaunch::DlgDoVexaObjectToCAD(param, nullptr) == 0) return;
  // Done before the write, so that the stored choice becomes 1 too. A 0 passed on would also make
  // ExportPhotoAorToCad ask for the scale on the command line, after the wizard has already been
  // finished.
  if (param.mode == VxToCadPhotoStations && param.photoSize == 0.0) param.photoSize = 1.0;
  VxWriteVexaToCadParam(param);
  switch (param.mode) {
    case VxToCadObjectPoints: {
      // The labels come from the measuring object's project, which is looked up separately from
      // param.project. Without one the count stays 0 and is still printed.
      VxProject* project = MeasureProject();
      unsigned count = 0;
      if (project) {
        const VxCadPointTextTokenSequenz sequence(kToCadPointStringName);
        count = ExportPointLabelsToCad(project->GetCooList(), sequence, param.onlySelectedPoints != 0,
                                       AcDbObjectId::kNull, param.textSize);
      }
      acutPrintf("%d\n", static_cast<int>(count));
      break;
    }
    case VxToCadPointClouds: acutPrintf("\n%d\n", ExportPointCloudsToCad()); break;
    case VxToCadMeshes: acutPrintf("\n%d\n", ExportMeshesToCad()); break;
    case VxToCadPhotoStations:
      // The result is not used: it is 1 in every case, and the method prints the number of photos
      // itself.
      ExportPhotoAorToCad(param.photoMode, param.photoSize, param.onlySelectedPhotos != 0);
      break;
    case VxToCadVxspOutlines: ExportVxspToCad(param.planesAsPolygons != 0); break;
    case VxToCadOrthoPhotos:
      if (VxProject* project = param.project) {
        // Qt keeps override cursors on a stack, so this call needs exactly one matching restore.
        // An early return added to the loop would leave the wait cursor showing.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (VxOrthoPhoto* ortho = project->GetOrthoPhotoList()->First(); ortho; ortho = ortho->Next())
          if (ortho->IsFlagSet(kSelectionMark)) LoadOrthoPhotoAsRasterImage(ortho);
        QApplication::restoreOverrideCursor();
      }
      break;
    default: break;
  }
}

// The result counts marked clouds, while the number printed after each name counts the points that
// reached model space. Two marked clouds of which one is empty give a result of 2 and a printed 0
// for the empty one.
int VxAutoCad::ExportPointCloudsToCad() {
  VxProject* project = CVexaAppBaseStatic::GetCurrentVexaProject();
  if (!project) return 0;
  AcDbConnector connector;
  int clouds = 0;
  for (VxPointCloud* cloud = project->GetPointCloudContainer().First(); cloud;
       cloud = static_cast<VxPointCloud*>(cloud->Next())) {
    if (!cloud->IsFlagSet(kTransferMark)) continue;
    acutPrintf("\n%s .. ", cloud->GetName().chars());
    int points = 0;
    for (const VxScanPoint3d& p : cloud->Points()) {
      // The host's point entity has no normal of its own: the point's
      // position and colour go over.
      auto* point = new AcDbPoint(AcGePoint3d(p.x, p.y, p.z));
      AcCmColor colour;
      colour.setRGB(static_cast<Adesk::UInt8>(p.GetRed()), static_cast<Adesk::UInt8>(p.GetGreen()),
                    static_cast<Adesk::UInt8>(p.GetBlue()));
      point->setColor(colour);
      // The point is fully set up before the append and not touched afterwards; only an append
      // that succeeds is counted.
      if (connector.AppendToModelSpace(point)) ++points;
    }
    acutPrintf("%d", points);
    ++clouds;
  }
  return clouds;
}

int VxAutoCad::ExportMeshesToCad() {
  VxProject* project = CVexaAppBaseStatic::GetCurrentVexaProject();
  if (!project) return 0;
  AcDbConnector connector;
  int meshes = 0;
  for (VxMesh* mesh = project->GetMeshContainer().First(); mesh; mesh = mesh->Next()) {
    if (!mesh->IsFlagSet(kTransferMark)) continue;
    acutPrintf("\n%s .. ", mesh->GetName().chars());
    // Vertices are stored relative to this offset, and corner() adds it back in double-sized host
    // points. A vertex x of 12.5 with an offset x of 500000 lands at 500012.5; leaving the offset
    // out would draw the mesh near the origin.
    const VxMeshOffset& offset = mesh->m_coordOffset;
    const std::vector<VxMeshVertex>& vertices = mesh->m_vertices;
    // Does no range check of its own, so an index must have passed valid() before it gets here.
    auto corner = [&](int32_t index) {
      const VxMeshVertex& v = vertices[static_cast<std::size_t>(index)];
      return AcGePoint3d(v.x + offset.x, v.y + offset.y, v.z + offset.z);
    };
    // With three vertices the indices 0 to 2 pass, while 3 and -1 do not. The sign is tested
    // before the cast to an unsigned type.
    const auto valid = [&](int32_t index) { return index >= 0 && static_cast<std::size_t>(index) < vertices.size(); };
    int triangles = 0;
    for (const VxMeshTriangle& t : mesh->m_triangles) {
      // A triangle with a corner outside the vertices is no face.
      if (!valid(t.vertexA) || !valid(t.vertexB) || !valid(t.vertexC)) continue;
      // The four flags are the visibility of the edges: the three of the triangle are shown, the
      // fourth, which a triangle does not need, is hidden.
      auto* face = new AcDbFace(corner(t.vertexA), corner(t.vertexB), corner(t.vertexC), true, true, true, false);
      face->setColorIndex(3);
      connector.AppendToModelSpace(face);
      ++triangles;
    }
    acutPrintf("%d", triangles);
    ++meshes;
  }
  return meshes;
}

// Runs over the photos twice: the first pass counts the image names, the second draws. The number
// of photos appears only in the printed total; the result is 1 even without a project.
int VxAutoCad::ExportPhotoAorToCad(int transferMode, double scale, bool onlySelected) {
  CResourceDll guard(VexaAcadResources());
  AcDbImageConnector connector;
  if (scale == 0.0) {
    // A prompt that returns false and an answer of 0 both end in scale 1, so the transfer goes on
    // either way. A scale of 0 must not get further, since it would shrink every box and image to
    // nothing.
    if (!AcEdGetRealDefault("Maßstab für die Bilder: ", &scale) || scale == 0.0) scale = 1.0;
  }
  VxProject* project = MeasureProject();
  if (!project) project = CVexaAppBaseStatic::GetCurrentVexaProject();
  int counted = 0;
  if (project) {
    const QString projectFolder = QString::fromUtf8(VxGetPath(project->GetProjectFilename()).chars());
    // A project without a folder gets "./Thumbnails/", which is relative to the working directory
    // of the process.
    const QString thumbFolder = (projectFolder.isEmpty() ? QStringLiteral(".") : projectFolder) + "/Thumbnails/";
    if (transferMode == 1) QDir().mkpath(thumbFolder);
    // Image file names used by more than one photo: their thumbnails get
    // the photo's id, so that one photo does not show another's image.
    std::map<QString, int> nameUses;
    // Counts all photos, including those the second pass skips, so a thumbnail's file name does
    // not depend on the selection. The files a/img1.jpg and b/img1.jpg share the base name img1
    // and give it a count of 2.
    for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next())
      ++nameUses[QFileInfo(QString::fromUtf8(photo->GetName().chars())).completeBaseName()];

    for (VxPhoto* photo = project->GetPhotoList()->First(); photo; photo = photo->Next()) {
      if (!photo->HasAOR()) continue;
      if (onlySelected && !photo->IsFlagSet(kSelectionMark)) continue;
      const AcGeMatrix3d orientation = OrientationOf(*photo);
      const VxVector& centre = photo->GetPosAOR();
      const VxRegion& region = photo->GetBikoRegion();
      const double w = region.Width();
      const double h = region.Height();
      const QString imageFile = QString::fromUtf8(photo->GetName().chars());
      if (transferMode == 1) {
        if (!photo->IsDigital()) continue;
        VxAttributeThumbnail* thumbnail = VxAttributeThumbnail::Find(photo);
        if (!thumbnail || !thumbnail->GetImage()) continue;
        QString stem = QFileInfo(imageFile).completeBaseName();
        // Photos 7 and 9 that share the stem img1 write img1_7.bmp and img1_9.bmp; a stem used
        // once stays img1.bmp.
        if (nameUses[stem] > 1) stem += QStringLiteral("_%1").arg(photo->GetId());
        const std::string file = (thumbFolder + stem + QStringLiteral(".bmp")).toStdString();
        VexaGmImage image(*thumbnail->GetImage());
        image.RotateMultiple90(-photo->GetRotation());
        // The insert is tried only after the file has been written. A failed write and a failed
        // insert both end as null, print the same message and leave the photo out of the total.
        AcDbRasterImage* raster = image.WriteFile(file) ? connector.InsertImage(file.c_str()) : nullptr;
        if (!raster) {
          acutPrintf("Error Loading Image %s", file.c_str());
          continue;
        }
        PlaceImage(raster, orientation, w, h, scale);
        ++counted;
      } else if (transferMode == 2) {
        if (!photo->IsDigital()) continue;
        const std::string file = imageFile.toStdString();
        // This mode hands over the photo's own image path and writes no file, unlike the thumbnail
        // mode.
        AcDbRasterImage* raster = connector.InsertImage(file.c_str());
        if (!raster) {
          acutPrintf("Error Loading Image %s", file.c_str());
          continue;
        }
        PlaceImage(raster, orientation, w, h, scale);
        ++counted;
      } else {
        // The base has the same size as the rectangle in PlaceImage. For w = 36, h = 24 and scale
        // 1 the box measures 180 by 120 by 4.32, the last from 36 * 24 / 200; scale 2 doubles all
        // three. Without a box the standpoint is still drawn and counted.
        if (AcDbPolygonMesh* box = AcDbCreateBoxMesh(5.0 * w * scale, 5.0 * h * scale, w * h / 200.0 * scale)) {
          box->transformBy(orientation);
          connector.AppendToModelSpace(box);
        }
        // VxVector counts from 1, so 1 to 3 are x, y and z. The centre is used as it is, without
        // the orientation that the box needs.
        connector.AppendToModelSpace(new AcDbPoint(AcGePoint3d(centre[1], centre[2], centre[3])));
        ++counted;
      }
    }
  }
  acutPrintf("Total Photo %d", counted);
  return 1;
}

int VxAutoCad::ExportVxspToCad(bool asPolygons) {
  AcDbConnector connector;
  VxProject* project = MeasureProject();
  int count = 0;
  // Without a project the loop starts at null and ends at once, so the closing line with a count
  // of 0 is still printed.
  for (VxPhoto* photo = project ? project->GetPhotoList()->First() : nullptr; photo; photo = photo->Next()) {
    if (!photo->IsFlagSet(kTransferMark)) continue;
    for (VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = static_cast<VxVxspTrafo*>(trafo->Next())) {
      if (!trafo->IsActive()) continue;
      acutPrintf("%04d: %2d - %s\n", static_cast<int>(photo->GetId()), static_cast<int>(trafo->GetId()),
                 trafo->GetName().chars());
      VxPointList boundary;
      VxGetVxspBikoPoints(boundary, photo, trafo);
      // Changes the list in place. It has to run before the corners are copied and before the
      // polyline is built, since both read the transformed points from this list.
      trafo->Transform(&boundary);
      std::vector<VxPoint3d> corners;
      for (VxPoint* p = boundary.First(); p; p = p->Next()) corners.emplace_back(p->X, p->Y, p->Z);
      if (asPolygons) {
        AcDb3dPolyline* line = AcDbCreate3dPolyline(&boundary, AcDb::k3dSimplePoly, true);
        if (line && connector.AppendToModelSpace(line)) ++count;
      } else if (corners.size() <= 4) {
        // A face holds at most four corners, so up to that number one entity is enough. Null means
        // that no face could be made, and the plane is then not counted.
        AcDbFace* face = AcDbCreateFaceFromPolygon(corners);
        if (face && connector.AppendToModelSpace(face)) ++count;
      } else {
        // Each triangle becomes a face and is counted by itself. A plane with five corners that
        // splits into three triangles adds 3 to the count here, but only 1 as a polyline.
        const AcGePoly2Triangle triangles(corners);
        for (int i = 0; i < triangles.GetTriangleCount(); ++i) {
          std::vector<VxPoint3d> t;
          if (!triangles.GetTrianglePoints(t, i) || t.size() != 3) continue;
          auto* face = new AcDbFace(AcGePoint3d(t[0].x, t[0].y, t[0].z), AcGePoint3d(t[1].x, t[1].y, t[1].z),
                                    AcGePoint3d(t[2].x, t[2].y, t[2].z), true, true, true, false);
          connector.AppendToModelSpace(face);
          ++count;
        }
      }
    }
  }
  acutPrintf("---------------------------\n%d\n", count);
  return count;
}

int VxAutoCad::ExportSpheronToCad() {
  VxProject* project = MeasureProject();
  // Checked before the prompt, so that nobody is asked to choose among panoramas that do not
  // exist.
  if (!project || !project->GetSpheronList()->First()) return 0;
  CResourceDll guard(VexaAcadResources());
  const std::string keywords = VexaAcadResources().String(kSpheronKeywordsId).toStdString();
  const std::string prompt = VexaAcadResources().String(kSpheronPromptId).toStdString();
  int keyword = 0;
  // A prompt that yields no keyword ends the command with nothing drawn, yet returns 1, because 0
  // is kept for a project without panoramas.
  if (!AcEdGetKeywordIndex(keyword, prompt.c_str(), keywords.c_str())) return 1;
  const bool onlySelected = keyword == 1;
  AcDbConnector connector;
  for (VxSpheron* spheron = project->GetSpheronList()->First(); spheron; spheron = spheron->Next()) {
    if (onlySelected && !spheron->IsFlagSet(kSelectionMark)) continue;
    double x = 0, y = 0, z = 0;
    // Transforms the three values in place. They start as the origin of the panorama's own system,
    // so they come out as its standpoint in the world.
    spheron->GetAOR().PTrans3D(&x, &y, &z);
    auto* sphere = new AcDb3dSolid;
    // The sphere is created around the origin and moved to the standpoint below. After a failure
    // it belongs to no database yet, so it has to be deleted here.
    if (sphere->createSphere(0.5) != Acad::eOk) {
      delete sphere;
      continue;
    }
    AcGeMatrix3d move;
    move.setToTranslation(AcGeVector3d(x, y, z));
    sphere->transformBy(move);
    sphere->setColorIndex(1);
    // The tag is attached before the append, after which the sphere is not touched again. Panorama
    // 12 gets the text "SPHERON 12".
    VxAcDbXData xdata(sphere, "VEXAMETRIC");
    const std::string text = "SPHERON " + std::to_string(spheron->GetId());
    xdata.AddString(text.c_str());
    connector.AppendToModelSpace(sphere);
  }
  return 1;
}

}  // namespace vexaacad
