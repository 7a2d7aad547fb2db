#pragma once
// A plane rectification transformation: how one plane of the object is
// imaged in one photo. vxspMat maps image coordinates (after the optional
// distortion correction of distortCamera) projectively to plane coordinates;
// transMat places the plane coordinates (x, y, z) in the object.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxObject.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPolygon.h"
#include "core/model/VxCamera.h"
#include "core/model/VxVxspParallelDef.h"

class VxReaderObject;
class VxPhoto;
class VxPoint;
class VxPointList;

class VxVxspTrafo : public VxListnode, public VxFlag {
 public:
  enum : int { FlagActive = 0x2, FlagRegionActive = 0x2000, FlagDistortCamera = 0x4000 };

  VxVxspTrafo();
  VxVxspTrafo(const VxVxspTrafo& other);
  // Both matrices start as zero matrices, then Read; with oldLayout
  // ReadV50, and the result is region-active and without compensation.
  VxVxspTrafo(VxReaderObject* reader, bool oldLayout);
  // Keeps Id and Name; the definition by lines is replaced.
  VxVxspTrafo& operator=(const VxVxspTrafo& other);
  ~VxVxspTrafo() override;

  VxMatrix& GetVxspMat() { return vxspMat; }
  void SetVxspMat(VxMatrix& m) { vxspMat = m; }
  VxMatrix& GetTransMat() { return transMat; }
  void SetTransMat(VxMatrix& m) { transMat = m; }
  VxPolygon& GetPPList() { return ppList; }
  VxPolygon& GetBikoList() { return bikoList; }
  VxPolygon& GetRegion() { return region; }
  const VxPolygon& GetRegion() const { return region; }
  VxVxspParallelDef& GetParallelDef() { return parallelDef; }
  bool IsByParallelDef() const { return parallelDef.HasData(); }

  const VxCamera& GetDistortCameraParam() const { return distortCamera; }
  bool SetDistortCameraParam(const VxCamera& camera);
  bool GetDistortCameraFlag() const { return IsFlagSet(FlagDistortCamera) != 0; }
  bool SetDistortCameraFlag(bool on) { return SetBit(FlagDistortCamera, on); }
  bool IsActive() const { return IsFlagSet(FlagActive) != 0; }
  bool SetActive(bool on) { return SetBit(FlagActive, on); }
  bool IsRegionActive() const { return IsFlagSet(FlagRegionActive) != 0; }
  bool SetRegionActive(bool on) { return SetBit(FlagRegionActive, on); }
  // Compensation requested and a camera (Id != 0) present.
  bool CompensateDistortion() const;
  bool HasRegion() const { return region.Count() > 0; }
  bool IsAutoConnect() const { return autoConnect; }
  void SetAutoConnect(bool on) { autoConnect = on; }
  // 1 inside the valid region, else 0 (0 for null).
  int Overlap(VxPoint* p) const;

  // Image -> object.
  bool Transform(const VxPoint* src, VxPoint* dst) const;
  int Transform(VxPointList* list) const;
  // Object -> image.
  bool InvTransform(VxPoint* p);
  bool InvTransform(const VxPoint* src, VxPoint* dst);
  // Area and perimeter of the valid region in plane units; -1 for too few
  // points (area: < 3, length: < 2).
  double Area() const;
  double Length() const;
  // Area of the valid region in pixels of the photo (no distortion step);
  // 0 for a null, analogue or inactive photo (VxRectPlane.cpp).
  double GetOriginalPixelArea(const VxPhoto* photo) const;

  // The keyword block (VXSPPLANE); errors inside it are collected by the
  // reader and the fields keep what was read. Returns 1.
  int Read(VxReaderObject* reader);
  // The positional form of version 5.0: id, name, active flag, the eight
  // projective coefficients, { 4 x 4 matrix }, { region points }, four
  // image points. The tokens may follow the keyword bare (the last one is
  // left current) or fill a block (its "}" is left current). A token of the
  // wrong type throws the parser status. Returns 1 (0 for null).
  int ReadV50(VxReaderObject* reader);
  // The keyword block's entries, without the enclosing keyword and braces.
  std::ostream& Write(std::ostream& os) const;

  VxVxspTrafo* Next() const { return static_cast<VxVxspTrafo*>(VxListnode::Next()); }
  VxVxspTrafo* Previous() const { return static_cast<VxVxspTrafo*>(VxListnode::Previous()); }

 private:
  bool SetBit(int bit, bool on);
  void ImageToObject(VxPoint* p) const;
  VxPolygon PlaneRegion() const;

  VxMatrix vxspMat;
  VxMatrix transMat;
  VxPolygon ppList;
  VxPolygon bikoList;
  VxVxspParallelDef parallelDef;
  VxPolygon region;
  VxMatrix invVxspMat;
  VxMatrix invTransMat;
  bool invValid = false;
  // The matrices the cached inverses were made from.
  VxMatrix invFromVxspMat;
  VxMatrix invFromTransMat;
  VxCamera distortCamera;
  bool autoConnect = false;
};

class VxVxspTrafoList : public TVxListHeader<VxVxspTrafo>, public LinkHdl {
 public:
  VxVxspTrafoList() = default;
  VxVxspTrafoList(const VxVxspTrafoList& other) : TVxListHeader<VxVxspTrafo>(other), LinkHdl() {}
  using TVxListHeader<VxVxspTrafo>::operator=;
  // Copies of the other's elements replace the own ones.
  VxVxspTrafoList& operator=(const VxVxspTrafoList& other) {
    TVxListHeader<VxVxspTrafo>::operator=(other);
    return *this;
  }

  // A transformation read from the reader (keyword block, respectively the
  // positional form) appended to the list. A transformation whose reading
  // throws is not appended. The Lnk forms are the reader handlers of a
  // photo's "VXSPPLANE" and "VXSPTRAFO" keywords:
  //   VxReaderObject("VXSPPLANE", Link(photo.GetVxspList(), &VxVxspTrafoList::LnkAddTrafo))
  VxVxspTrafo* AddTrafo(VxReaderObject* reader);
  VxVxspTrafo* AddTrafoV50(VxReaderObject* reader);
  int LnkAddTrafo(void* reader);
  int LnkAddTrafoV50(void* reader);
  // One "VXSPPLANE" entry per element, in list order, each ended by Vxendl:
  // what a photo block writes for its list.
  std::ostream& Write(std::ostream& os) const;
};

// The object taken as a transformation: 1 when it is active / has a valid
// region, else 0 (also for null).
unsigned int IsVxspActive(const VxObject* object);
unsigned int HasVxspRegion(const VxObject* object);
