/*
 * Four direct edits of a project's data: a photo's pixels become a coloured cloud, object points
 * and projection centres shift together, points change lists, and active clouds are translated.
 * Each function changes the data first, then brings boxes or list observers up to date, and marks
 * the project as changed. The dirty mark is set only once the edit has been made, so an early
 * return leaves it alone.
 */
#include "gui2/debug/VxAutoDebugTools.h"

#include "compute/project/VxProject.h"
#include "core/base/VxDebugOutput.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxBoundingBox3d.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxPointList.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <cstdio>

VxPointCloud* VxAddPhotoPointCloud(VxProject& project, VxPhoto& photo) {
  VxAttributeImage* attribute = VxAttributeImage::FindOrAdd(&photo);
  ImageMap<VxBgra>* pixels = attribute ? attribute->GetBgraMap() : nullptr;
  if (!pixels) return nullptr;
  const int width = pixels->GetWidth(), height = pixels->GetHeight();
  VxPointCloudContainer& clouds = project.GetPointCloudContainer();
  // The cast makes the product 64 bits wide. A 4000 x 3000 image asks for 4001 x 3001 = 12007001
  // places and fills 12000000.
  VxPointCloud* cloud = clouds.AddCloud(static_cast<unsigned long long>(width + 1) * (height + 1), "Photo");
  if (!cloud) return nullptr;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const VxBgra& p = pixels->At(column, row);
      // Red 10, green 20 and blue 30 give 10 + 5120 + 1966080 = 1971210.
      const std::uint32_t colour = p.r + 256u * p.g + 65536u * p.b;
      cloud->AddPoint(VxScanPoint3d(column, row, 0.0, colour));
    }
  clouds.UpdateCenterAndBox(cloud);
  project.SetDirty(true);
  return cloud;
}

bool VxMoveCooToOrigin(VxProject& project) {
  VxPointList* points = project.GetCooList();
  if (!points->First()) return false;
  VxBoundingBox3d box;
  for (const VxPoint* p = points->First(); p; p = p->Next()) box.Update(p->X, p->Y, p->Z);
  char text[256];
  std::snprintf(text, sizeof text, "Boundingbox: %.6f %.6f %.6f - %.6f %.6f %.6f\n", box.Xmin(), box.Ymin(), box.Zmin(),
                box.Xmax(), box.Ymax(), box.Zmax());
  VxOutputDebugString(text);
  const double x = box.Xmin(), y = box.Ymin(), z = box.Zmin();
  for (VxPoint* p = points->First(); p; p = p->Next()) {
    p->X -= x;
    p->Y -= y;
    p->Z -= z;
  }
  // The projection centres take the same shift as the points, so the rays between them keep their
  // directions and the rotations need no change.
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    double px = 0, py = 0, pz = 0;
    photo->GetPosAOR(&px, &py, &pz);
    photo->SetPosAOR(px - x, py - y, pz - z);
  }
  points->NotifyChanged(nullptr, nullptr);
  project.GetPhotoList()->NotifyChanged(nullptr, nullptr);
  project.SetDirty(true);
  return true;
}

void VxMovePointsToCoo(VxProject& project, VxPointList& positions) {
  VxPointList* points = project.GetCooList();
  // Subtract takes the point out of positions, so First() yields the next one until the list is
  // empty. The point leaves the old list before it joins the new one.
  while (VxPoint* p = positions.First()) {
    positions.Subtract(p);
    points->Add(p);
  }
  positions.NotifyChanged(nullptr, nullptr);
  points->NotifyChanged(nullptr, nullptr);
  project.SetDirty(true);
}

void VxMoveActiveClouds(VxProject& project, const VxVector& offset) {
  VxPointCloudContainer& clouds = project.GetPointCloudContainer();
  for (VxPointCloud* cloud = clouds.First(); cloud; cloud = static_cast<VxPointCloud*>(cloud->Next())) {
    if (!cloud->IsActive()) continue;
    // The components of the offset are read with the indices 1 to 3, not 0 to 2.
    cloud->Transform(VxAffinMap3d::Translate(offset[1], offset[2], offset[3]));
    clouds.UpdateCenterAndBox(cloud);
    project.SetDirty(true);
  }
}
