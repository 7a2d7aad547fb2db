#pragma once
// One rectified plane of a mosaic: an active rectification transformation of
// a photo with its outline in the photo (image coordinates), the outline's
// extent in pixels, its border in the common coordinates of the mosaic (the
// polygon base) and the matrices that place it there. The computation of
// the mosaic groups the planes (SetGroup, GetNormal), connects them
// (GetConnectMat) and maps them (GetMosaicMat), then asks each for its border
// (CalcVxspBorder).
//
// The plane refers to its photo and transformation without owning them; both
// must outlive it.

#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPolygon.h"
#include "core/geometry/VxRegion.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"

class VxRectPlane : public VxListnode, public VxPolygon {
 public:
  // Builds the outline and its pixel extent from the transformation's valid
  // region, or else from the photo's digitised frame.
  VxRectPlane(VxPhoto* photo, VxVxspTrafo* trafo);
  // Id 0 and an empty name; the conversion to pixels is prepared anew for
  // the other's photo.
  VxRectPlane(const VxRectPlane& other);
  // Takes the other's Id and Name too.
  VxRectPlane& operator=(const VxRectPlane& other);
  ~VxRectPlane() override;

  VxPhoto* GetPhoto() const { return photo; }
  VxVxspTrafo* GetVxspTrafo() const { return trafo; }
  // 0 without a photo / transformation.
  unsigned int GetPhotoId() const { return photo ? photo->GetId() : 0; }
  unsigned int GetVxspId() const { return trafo ? trafo->GetId() : 0; }
  // The transformation's projective matrix and valid region; the plane must
  // have a transformation.
  VxMatrix& GetVxspMat();
  VxPolygon& GetVxspRangeBiko();

  VxRegion& PixelRect() { return pixelRect; }
  VxPolygon& GetOutline() { return outline; }
  const VxBikoTransform& GetBikoTransform() const { return bikoTransform; }
  VxMatrix& GetInvBikoMat() { return invBikoMat; }
  VxMatrix& GetConnectMat() { return connectMat; }
  VxMatrix& GetMosaicMat() { return mosaicMat; }
  VxVector& GetNormal() { return normal; }
  int SetGroup(int g) { return group = g; }
  int GetGroup() const { return group; }

  // The border in mosaic coordinates: the outline's points (distortion
  // removed when the transformation compensates it) through mosaicMat. The
  // border is emptied first, so a second call gives the same border.
  void CalcVxspBorder();

  VxRectPlane* Next() const { return static_cast<VxRectPlane*>(VxListnode::Next()); }
  VxRectPlane* Previous() const { return static_cast<VxRectPlane*>(VxListnode::Previous()); }

 protected:
  // Outline in image coordinates and its extent in pixels.
  void CalcVxspPolygonBiko();

 private:
  VxPhoto* photo = nullptr;
  VxVxspTrafo* trafo = nullptr;
  int group = 0;
  VxPolygon outline;
  VxRegion pixelRect;
  VxBikoTransform bikoTransform;
  VxMatrix invBikoMat;
  VxMatrix connectMat;
  VxMatrix mosaicMat;
  VxVector normal;
};

// Appends to out the outline of the transformation's plane in image
// coordinates of the photo: copies of the valid region's points, or else the
// four corners of the photo's digitised frame converted to image coordinates
// — with the transformation's distortion compensation in force each edge
// divided into nine parts (36 points for the frame) and all points of out
// renumbered 1, 2, 3 …. Points that out held before keep their coordinates.
// Returns the number of points in out.
int VxGetVxspBikoPoints(VxPointList& out, VxPhoto* photo, VxVxspTrafo* trafo);
