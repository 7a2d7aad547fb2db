#pragma once
// An orthophoto: a rectified image computed from one or more photos (one
// rectified plane, a mosaic of planes, or a true orthophoto). It is a photo
// whose image file is the computed image; its digitised region is the
// image's pixel extent, and its plane infos place the image's pixels in the
// object. The stored image may be shown turned by quarter turns (the photo's
// digital rotation) and mirrored (mirrorInfo); AdjustPixelRotation maps a
// stored pixel position to the shown one, InvAdjustPixelRotation back.
//
// Copies start without plane infos and with a zero object region and zero
// statistics; assignment takes them too.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/TVxListHeader.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspPlaneInfo.h"

class VxOrthoPhoto : public VxPhoto {
 public:
  enum : int { MirrorX = 1, MirrorY = 2 };

  explicit VxOrthoPhoto(unsigned int id);
  // Reads one ORTHOPHOTO block.
  explicit VxOrthoPhoto(VxReaderObject* reader);
  VxOrthoPhoto(const VxOrthoPhoto& other);
  VxOrthoPhoto& operator=(const VxOrthoPhoto& other);
  ~VxOrthoPhoto() override;

  void SetStatPixel(int n) { statPixel = n; }
  int GetStatPixel() const { return statPixel; }
  void SetStatTime(double t) { statTime = t; }
  double GetStatTime() const { return statTime; }
  void SetObjectRegion(const VxRegion& r) { objectRegion = r; }
  VxRegion& GetObjectRegion() { return objectRegion; }
  VxRegion GetObjectRegion() const { return objectRegion; }
  void SetMaxAngle(double a) { maxAngle = a; }
  double GetMaxAngle() const { return maxAngle; }
  VxVxspPlaneInfoList* VxspPlaneList() { return &planeList; }
  const VxVxspPlaneInfoList* VxspPlaneList() const { return &planeList; }
  int GetMirrorInfo() const { return mirrorInfo; }
  void ToggleMirrorX() { mirrorInfo ^= MirrorX; }
  void ToggleMirrorY() { mirrorInfo ^= MirrorY; }

  bool IsOrthoPhoto() const override { return true; }
  // Object units per pixel along x: |object width / pixel width|, a pixel
  // width of exactly 0 taken as 1.
  double GetPixelSize() override;

  // Stored pixel position -> shown position: the quarter turns, then the
  // mirroring; the exact inverse of InvAdjustPixelRotation. w and h are the
  // digitised region's width and height in both directions.
  void AdjustPixelRotation(VxPoint* p) const;
  void AdjustPixelRotation(VxPointList* list) const;
  // Shown position -> stored position: the mirroring, then the turns.
  void InvAdjustPixelRotation(VxPoint* p) const;

  // Shown image point -> object point. One plane transforms every point;
  // with several, the first whose range holds the stored position does, and
  // none gives false (the point keeps the stored position).
  bool Transform(VxPoint* p) const;
  // The object coordinates of the image's corners (lower-left, lower-right,
  // upper-right, upper-left of the digitised region) through the first
  // plane, without turns, mirroring or range test; false without planes
  // (or for a null point), the points unchanged.
  bool GetImageCorners(VxPoint* c1, VxPoint* c2, VxPoint* c3, VxPoint* c4) const;

  // The entries of the ORTHOPHOTO block (the caller writes the keyword and
  // the braces around them). Read returns 1; errors inside the block are
  // collected by the reader and the fields keep what was read.
  int Read(VxReaderObject* reader) override;
  std::ostream& Write(std::ostream& os) const override;

  VxOrthoPhoto* Next() const { return static_cast<VxOrthoPhoto*>(VxListnode::Next()); }
  VxOrthoPhoto* Previous() const { return static_cast<VxOrthoPhoto*>(VxListnode::Previous()); }

 private:
  VxVxspPlaneInfoList planeList;
  int statPixel = 0;
  double statTime = 1.0;
  VxRegion objectRegion;
  double maxAngle = 9.0;
  int mirrorInfo = 0;
};

class VxOrthoPhotoList : public TVxListHeader<VxOrthoPhoto>, public LinkHdl {
 public:
  VxOrthoPhotoList() = default;
  VxOrthoPhotoList(const VxOrthoPhotoList& other) : TVxListHeader<VxOrthoPhoto>(other), LinkHdl() {}
  using TVxListHeader<VxOrthoPhoto>::operator=;
  // Copies of the other's elements replace the own ones.
  VxOrthoPhotoList& operator=(const VxOrthoPhotoList& other) {
    TVxListHeader<VxOrthoPhoto>::operator=(other);
    return *this;
  }

  // An orthophoto read from the ORTHOPHOTO block the reader is in,
  // appended; the Lnk form is the project file's handler.
  VxOrthoPhoto* AddPhoto(VxReaderObject* reader);
  int LnkAddPhoto(void* reader);
};
