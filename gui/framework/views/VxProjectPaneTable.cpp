#include "gui/framework/views/VxProjectPaneTable.h"

namespace {

using Filter = VxPanePhotoFilter;
using Lower = VxLowerPane;
using Mode = VxThumbnailMode;

// By tree class (CProjectTreeView): groups and single items.
const VxProjectPaneRow kRows[] = {
    // The project.
    {.treeClass = 1, .onlyWhenClassChanged = true, .upperView = "CProjectInfoListView"},
    // All photos.
    {.treeClass = 2,
     .onlyWhenClassChanged = true,
     .upperView = "CPhotoListView",
     .lower = Lower::CooGraphic,
     .cooFilter = 0},
    // A photo of a group with thumbnails.
    {.treeClass = 3,
     .upperView = "CPhotoDetailsView",
     .lower = Lower::Thumbnails,
     .thumbnailView = "CSingleThumbnailView",
     .thumbnailMode = Mode::Photos},
    // The single images of the panoramas.
    {.treeClass = 4,
     .onlyWhenClassChanged = true,
     .upperView = "CPhotoListView",
     .photoFilter = Filter::DigitalOnly,
     .lower = Lower::Thumbnails,
     .thumbnailView = "CThumbnailView",
     .thumbnailMode = Mode::Panorama},
    // A photo without thumbnails.
    {.treeClass = 5, .upperView = "CPhotoDetailsView"},
    // The analogue photos.
    {.treeClass = 6, .onlyWhenClassChanged = true, .upperView = "CPhotoListView", .photoFilter = Filter::NotDigital},
    // The digital photos.
    {.treeClass = 7,
     .onlyWhenClassChanged = true,
     .upperView = "CPhotoListView",
     .photoFilter = Filter::DigitalOnly,
     .lower = Lower::Thumbnails,
     .thumbnailView = "CThumbnailView",
     .thumbnailMode = Mode::Photos},
    // A rectified photo.
    {.treeClass = 10,
     .upperView = "COrthoPhotoDetailsView",
     .lower = Lower::Thumbnails,
     .thumbnailView = "CSingleOrthoThumbnailView",
     .thumbnailMode = Mode::Rectified},
    // The rectified photos.
    {.treeClass = 11,
     .upperView = "COrthoPhotoListView",
     .lower = Lower::Thumbnails,
     .thumbnailView = "CThumbnailView",
     .thumbnailMode = Mode::Rectified},
    // The image measurements.
    {.treeClass = 12, .onlyWhenClassChanged = true, .upperView = "CImoListView"},
    // The object points.
    {.treeClass = 13,
     .onlyWhenClassChanged = true,
     .upperView = "CCooListView",
     .lower = Lower::CooGraphic,
     .cooFilter = 1},
    // The point clouds, then one point cloud.
    {.treeClass = 14, .upperView = "CPointCloudListView", .lower = Lower::CooGraphic, .cooFilter = 1},
    {.treeClass = 15,
     .upperView = "CPointCloudPointListView",
     .lower = Lower::CooGraphic,
     .cooFilter = 1,
     .selectsPointCloud = true},
    // The meshes, then one mesh.
    {.treeClass = 16, .upperView = "CMeshListView", .lower = Lower::CooGraphic, .cooFilter = 0},
    {.treeClass = 17, .upperView = "CMeshListView", .lower = Lower::CooGraphic, .cooFilter = 0},
    // The camera data, the local system, the additional observations.
    {.treeClass = 18, .onlyWhenClassChanged = true, .upperView = "CCameraListView"},
    {.treeClass = 19, .onlyWhenClassChanged = true, .upperView = "CLokalsystemListView"},
    {.treeClass = 20, .onlyWhenClassChanged = true, .upperView = "CAobListView"},
    // The spatial planes.
    {.treeClass = 21,
     .onlyWhenClassChanged = true,
     .upperView = "CSipListView",
     .lower = Lower::CooGraphic,
     .cooFilter = 2},
    // The spherical images.
    {.treeClass = 23, .upperView = "CSpheronListView", .lower = Lower::CooGraphic, .cooFilter = 1},
    // The réseau file.
    {.treeClass = 24, .onlyWhenClassChanged = true, .upperView = "CReseauListView"},
};

}  // namespace

const VxProjectPaneRow* VxProjectPaneTable::Find(int treeClass) {
  for (const VxProjectPaneRow& row : kRows)
    if (row.treeClass == treeClass) return &row;
  return nullptr;
}
