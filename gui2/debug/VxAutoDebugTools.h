#pragma once
// The project tools of the automatic orientation's developer dialog that
// change the project, without widgets: a photo's pixels as a point cloud,
// the object points moved to the origin, the GPS positions of the photos
// as object points, and the active point clouds moved by an offset.
//
//   VxPointCloud* cloud = VxAddPhotoPointCloud(project, *photo);  // null: no image
//   VxMoveCooToOrigin(project);
//
// Each marks the project changed when it changed it.

class VxPhoto;
class VxPointCloud;
class VxPointList;
class VxProject;
class VxVector;

// The cloud "Photo": one point (column, row, 0) per pixel of the photo's
// image, coloured red + 256 green + 65536 blue; room is made for
// (width + 1) x (height + 1) points. Null when the photo has no image.
VxPointCloud* VxAddPhotoPointCloud(VxProject& project, VxPhoto& photo);
// The minimum corner of the object points' box is subtracted from every
// object point and every photo's projection centre (the box goes to the
// debug output as "Boundingbox"). False without object points.
bool VxMoveCooToOrigin(VxProject& project);
// Moves every point of positions to the end of the project's object points;
// both lists announce the change.
void VxMovePointsToCoo(VxProject& project, VxPointList& positions);
// Adds the offset to every point of every active point cloud; the boxes and
// centres follow.
void VxMoveActiveClouds(VxProject& project, const VxVector& offset);
