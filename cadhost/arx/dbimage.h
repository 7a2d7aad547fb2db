#pragma once
// Raster images: the image definition AcDbRasterImageDef (the file), kept in
// the drawing's image dictionary (the named-objects dictionary's entry
// "ACAD_IMAGE_DICT"), and the image entity AcDbRasterImage, a parallelogram
// in the drawing that shows a definition.
//
// load() succeeds when the active file exists and its pixel size can be read
// by the host's image prober (cadhost::Host::setImageProber; by default the
// image library's probe of the file); a missing or unreadable file gives
// eFileAccessErr.

#include <string>

#include "cadhost/arx/dbents.h"

namespace cadhost {
class ObjectAccess;
}

using AcGePoint2dArray = AcArray<AcGePoint2d>;

class AcDbRasterImageDef : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRasterImageDef);
  AcDbRasterImageDef() = default;

  // The file as the user gave it; setting it unloads the image and makes
  // it the active file name too. eInvalidInput for an empty name.
  Acad::ErrorStatus setSourceFileName(const ACHAR* path);
  const ACHAR* sourceFileName() const noexcept { return mSource.c_str(); }
  // The file that load() found.
  const ACHAR* activeFileName() const noexcept { return mActive.c_str(); }
  Acad::ErrorStatus setActiveFileName(const ACHAR* path);

  Acad::ErrorStatus load();
  Acad::ErrorStatus unload(bool modifyDatabase = true);
  bool isLoaded() const noexcept { return mLoaded; }
  // Width and height in pixels (0, 0 before the first load).
  AcGeVector2d size() const noexcept { return mSize; }

  // The id of the drawing's image dictionary, or the null id.
  static AcDbObjectId imageDictionary(AcDbDatabase* database);
  // Makes the image dictionary when the drawing has none; eOk with its id
  // either way.
  static Acad::ErrorStatus createImageDictionary(AcDbDatabase* database, AcDbObjectId& dictionaryId);

  AcRxObject* clone() const override { return new AcDbRasterImageDef(*this); }

 private:
  AcDbRasterImageDef(const AcDbRasterImageDef&) = default;
  friend class cadhost::ObjectAccess;
  std::string mSource, mActive;
  AcGeVector2d mSize;
  bool mLoaded = false;
};

class AcDbRasterImage : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRasterImage);
  AcDbRasterImage() = default;

  enum ClipBoundaryType { kInvalid = 0, kRect = 1, kPoly = 2 };
  enum ImageDisplayOpt { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };

  AcDbObjectId imageDefId() const noexcept;
  // eInvalidInput for an id that names no image definition.
  Acad::ErrorStatus setImageDefId(AcDbObjectId imageId);
  // The definition's size in pixels (0, 0 without one).
  AcGeVector2d imageSize() const;

  // The image's lower-left corner and its bottom (u) and left (v) edges.
  // eInvalidInput for a zero vector or parallel ones; nothing changes then.
  Acad::ErrorStatus setOrientation(const AcGePoint3d& origin, const AcGeVector3d& uCorner,
                                   const AcGeVector3d& vOnPlane);
  void getOrientation(AcGePoint3d& origin, AcGeVector3d& u, AcGeVector3d& v) const;

  // The clip boundary in pixel coordinates: a rectangle by two corners or
  // a polygon of at least 3 points; eInvalidInput otherwise.
  Acad::ErrorStatus setClipBoundary(ClipBoundaryType type, const AcGePoint2dArray& points);
  ClipBoundaryType clipBoundaryType() const noexcept { return mClipType; }
  const AcGePoint2dArray& clipBoundary() const noexcept { return mClip; }
  bool isClipped() const noexcept { return isSetDisplayOpt(kClip); }
  Acad::ErrorStatus setClipped(bool clipped) { return setDisplayOpt(kClip, clipped); }
  Acad::ErrorStatus setDisplayOpt(ImageDisplayOpt option, bool value);
  bool isSetDisplayOpt(ImageDisplayOpt option) const noexcept { return mOptions & option; }

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  AcRxObject* clone() const override { return new AcDbRasterImage(*this); }

 private:
  AcDbRasterImage(const AcDbRasterImage&) = default;
  friend class cadhost::ObjectAccess;
  Adesk::UInt64 mDef = 0;
  AcGePoint3d mOrigin;
  AcGeVector3d mU{1, 0, 0}, mV{0, 1, 0};
  ClipBoundaryType mClipType = kInvalid;
  AcGePoint2dArray mClip;
  int mOptions = kShow;
};
