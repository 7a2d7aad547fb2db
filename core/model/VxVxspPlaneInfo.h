#pragma once
// The part of an orthophoto that one rectified plane covers: which photo and
// which rectification transformation it came from (ids and names), its range
// in orthophoto coordinates, and the 4 x 4 map from orthophoto coordinates to
// object coordinates. An orthophoto keeps one per plane (PLANEINFO).

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPolygon.h"

class VxPoint;
class VxReaderObject;
class VxRectPlane;

class VxVxspPlaneInfo : public VxListnode {
 public:
  VxVxspPlaneInfo();
  VxVxspPlaneInfo(const VxVxspPlaneInfo& other);
  // The plane info of a mosaic plane: with C the plane's connect matrix and
  // A, B the 2D affine maps of the upper two rows of C and m embedded in
  // 4 x 4, transformation = T · A⁻¹ · B (T the plane's transMat).
  VxVxspPlaneInfo(VxMatrix& m, VxRectPlane* plane);
  // Empty, a zero matrix, then Read.
  explicit VxVxspPlaneInfo(VxReaderObject* reader);
  VxVxspPlaneInfo& operator=(const VxVxspPlaneInfo& other);
  ~VxVxspPlaneInfo() override;

  unsigned int GetPhotoId() const { return photo.GetId(); }
  unsigned int GetVxspId() const { return vxspTrafo.GetId(); }
  VxObject& GetPhoto() { return photo; }
  VxObject& GetVxspTrafo() { return vxspTrafo; }
  VxMatrix& GetTransformation() { return transformation; }
  const VxMatrix& GetTransformation() const { return transformation; }
  VxPolygon& GetRange() { return range; }
  const VxPolygon& GetRange() const { return range; }

  // (X, Y) lies in the range (a range without points covers everything).
  bool Overlap(const VxPoint& p) const;
  // X, Y, Z through the transformation; false only for null.
  bool Transform(VxPoint* p) const;

  // PHOTOID, VXSPID, TRANSFORMATION, VXSPRANGE; the own Id and Name are
  // neither read nor written. Read returns 1.
  int Read(VxReaderObject* reader);
  std::ostream& Write(std::ostream& os) const;

  VxVxspPlaneInfo* Next() const { return static_cast<VxVxspPlaneInfo*>(VxListnode::Next()); }
  VxVxspPlaneInfo* Previous() const { return static_cast<VxVxspPlaneInfo*>(VxListnode::Previous()); }

 private:
  VxObject photo;
  VxObject vxspTrafo;
  VxMatrix transformation;
  VxPolygon range;
};

class VxVxspPlaneInfoList : public TVxListHeader<VxVxspPlaneInfo>, public LinkHdl {
 public:
  VxVxspPlaneInfoList() = default;
  VxVxspPlaneInfoList(const VxVxspPlaneInfoList& other) : TVxListHeader<VxVxspPlaneInfo>(other), LinkHdl() {}
  using TVxListHeader<VxVxspPlaneInfo>::operator=;
  // Copies of the other's elements replace the own ones.
  VxVxspPlaneInfoList& operator=(const VxVxspPlaneInfoList& other) {
    TVxListHeader<VxVxspPlaneInfo>::operator=(other);
    return *this;
  }

  // A plane info read from the reader, appended (not when reading throws);
  // the Lnk form is the handler of an orthophoto's "PLANEINFO".
  VxVxspPlaneInfo* AddPlane(VxReaderObject* reader);
  int LnkAddPlane(void* reader);
  // The first plane info, in list order, whose range holds p; null if none.
  VxVxspPlaneInfo* FindPlane(const VxPoint& p) const;
  // vxspId 0: the first of that photo; else the first with both ids.
  VxVxspPlaneInfo* FindPlane(unsigned int photoId, unsigned int vxspId) const;
  // FindPlane(*p) transforms p; false (p unchanged) when none does.
  bool Transform(VxPoint* p) const;
};
