#pragma once
// VxPhoto: the record of one photo of a project: its image file (Name), its
// kind, its digitizing geometry (pixel region, réseau transformations, its
// own copy of the camera), its exterior orientation, the image points
// measured on it, attributes hung on it by the GUI and a few cached values.
//
// Coordinate frames and the conversions between them (eConvertBikoMode):
//   pixel  --pre trafo (A)-->  réseau  --main trafo (B or polynomial P)-->
//   image (Biko)  --camera Adjust-->  corrected image  <--collinearity--
//   object.
//
// Copies (copy construction and assignment) take the scalar values, the
// regions, the orientation, the réseau data and transformations, the camera,
// the cached pixel size, the field of view and the statistics; they leave the
// target's image measurements, measured points and attributes empty (the
// target's own are deleted), reset the image-point counter to 0 and never
// copy CommonImo or the prepared BikoTransform. RegionsOfInterest and
// TempList of the target keep what they held.
//
// Exterior orientation: R (RotAOR, camera to object frame) and the
// projection centre O (PosAOR); the ray of a corrected image point (x, y) is
// R * (x, y, -|c|). Angles follow VxRotAOR.h.

#include <climits>
#include <functional>
#include <map>

#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/base/VxAttribute.h"
#include "core/base/VxObject.h"
#include "core/base/VxSortHelper.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxPlane.h"
#include "core/geometry/VxPosition.h"
#include "core/geometry/VxRegion.h"
#include "core/geometry/VxVector.h"
#include "core/model/VxCamera.h"
#include "core/model/VxGPSPosition.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "core/model/VxReseauFile.h"
#include "core/model/VxReseauTrafo.h"
#include "core/model/VxVxspTrafo.h"

class VxLine3d;
class VxPoint3d;
class VxPhoto;
class VxReaderObject;
class VxScanPoint3d;

enum eVxPhototype : int { Analog = 0, Digital = 1 };

// The conversion modes between the frames of a photo; every value outside
// 1 ... 13 means no conversion.
enum eConvertBikoMode : int {
  NoBikoConversion = 0,
  PixelToReseau = 1,
  PixelToBiko = 2,
  ReseauToBiko = 3,
  PixelToCorrBiko = 4,
  BikoToCorrBiko = 5,
  BikoToPixel = 6,
  ReseauToPixel = 7,
  BikoToReseau = 8,
  CorrBikoToBiko = 9,
  CorrBikoToPixel = 10,
  ObjectToCorrBiko = 11,
  ObjectToBiko = 12,
  ObjectToPixel = 13
};

// The prepared conversion of one mode for one photo: the linear part of the
// chain as one 3 x 3 matrix, copies of the polynomial main transformation and
// its inverse. Transform allocates nothing.
class VxBikoTransform {
 public:
  VxBikoTransform();
  VxBikoTransform(const VxPhoto* photo, eConvertBikoMode mode, bool flip);
  VxBikoTransform(const VxBikoTransform&) = default;
  VxBikoTransform& operator=(const VxBikoTransform&) = default;
  virtual ~VxBikoTransform();

  void Set(const VxPhoto* photo, eConvertBikoMode mode, bool flip);

  // Converts in place; z is read and written only in modes 11 ... 13 (other
  // modes accept a null z). False only for a failed step of modes 11 ... 13
  // (camera inverse, projective weight, a pixel outside the flipped region).
  bool Transform(double* x, double* y, double* z) const;
  bool Transform(VxPoint* p) const;
  bool Transform(VxVector& v) const;
  bool Transform(VxPoint3d& p) const;
  void Transform(VxPointList* list) const;

  bool IsPolyTrafo() const { return IsPoly; }
  // The direction from the point to the projection centre lies within 120
  // degrees of the view axis.
  bool IsInPhotoView(double x, double y, double z) const;

  const VxPhoto* GetPhoto() const { return Photo; }
  int GetMode() const { return Mode; }
  bool GetFlipY() const { return FlipY; }
  double GetWidth() const { return Width; }
  double GetHeight() const { return Height; }
  double GetMatrix(int r, int c) const { return Matrix[r][c]; }
  const VxVector& GetViewAxis() const { return ViewAxis; }
  const int* GetPixelBox() const { return PixelBox; }

 private:
  void ApplyMatrix(double* x, double* y, bool* ok) const;

  const VxPhoto* Photo = nullptr;
  double Matrix[3][3] = {};
  bool IsPoly = false;
  VxReseauTrafo PolyTrafo;
  VxReseauTrafo PolyInvTrafo;
  int Mode = 0;
  bool FlipY = false;
  double Width = 0;
  double Height = 0;
  VxVector ViewAxis{0.0, 0.0, 0.0};
  int PixelBox[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

// The field-of-view planes of an oriented photo: the four side planes through
// the projection centre and two neighbouring image corners, and the plane of
// the corners; Corners[0..3] the image corners in object space (ids 1 ... 4),
// Corners[4] the projection centre (id 5).
struct VxPhotoFieldOfView {
  bool Valid = false;
  VxPlane Planes[5];
  VxPoint Corners[5];
};

class VxPhoto : public VxListnode, public VxFlag {
 public:
  static constexpr int CheckActive = 2;

  explicit VxPhoto(unsigned int id = 0);
  // A digital photo of that image file.
  VxPhoto(unsigned int id, const String& name);
  // Id 0, Init, then Read: one PHOTO block of the project file.
  explicit VxPhoto(VxReaderObject* reader);
  VxPhoto(const VxPhoto& other);
  VxPhoto& operator=(const VxPhoto& other);
  ~VxPhoto() override;

  void Init();
  static VxPhoto* cast(const VxObject* object);
  static const char* desc() { return "VxPhoto"; }

  // --- virtual slots
  virtual const VxRegion& GetDigiRegion() const { return DigiRegion; }
  virtual bool IsOrthoPhoto() const { return false; }
  virtual bool IsZoriPanorama() const { return false; }
  virtual double GetPixelSize();
  virtual double GetPixelSizeX();
  virtual double GetPixelSizeY();
  int Compare(const VxListnode* other) const override;
  // The body of the PHOTO block of the project file (VxPhotoBlock.cpp);
  // the caller writes the keyword and the braces around it.
  virtual std::ostream& Write(std::ostream& os) const;
  virtual int Read(VxReaderObject* reader);

  VxPhoto* Next() const { return static_cast<VxPhoto*>(VxListnode::Next()); }
  VxPhoto* Previous() const { return static_cast<VxPhoto*>(VxListnode::Previous()); }
  VxPhoto* First(int mask);
  VxPhoto* Next(int mask) const;
  VxPhoto* Previous(int mask) const;

  bool ExistFile() const;

  // --- accessors
  const String& GetComment() const { return Comment; }
  void SetComment(const String& s) { Comment = s; }
  int GetActiveFlag() const { return ActiveFlag; }
  void SetActiveFlag(int f) { ActiveFlag = f; }
  bool IsActive() const { return ActiveFlag == 0; }
  bool IsInactive() const { return ActiveFlag != 0; }
  bool IsExtern() const { return ActiveFlag == 2; }
  int GetLayer() const { return Layer; }
  void SetLayer(int l) { Layer = l; }
  int GetRotation() const { return Rotation; }
  void SetRotation(int r) { Rotation = r; }
  double GetScale() const { return Scale; }
  void SetScale(double s) { Scale = s; }
  bool HasAOR() const { return m_bHasAOR; }
  void SetHasAOR(bool b) { m_bHasAOR = b; }
  eVxPhototype GetPhototype() const { return Phototype; }
  void SetPhototype(eVxPhototype t) { Phototype = t; }
  void SetType(eVxPhototype t) { Phototype = t; }
  bool IsDigital() const { return Phototype == Digital; }
  bool IsAnalog() const { return Phototype != Digital; }
  unsigned int GetDigitizerId() const { return DigitizerId; }
  void SetDigitizer(unsigned int id) { DigitizerId = id; }
  int GetDigPictPage() const { return DigPictPage; }
  void SetDigPictPage(int p) { DigPictPage = p; }
  int GetDigPictRot() const { return DigPictRot; }
  void SetDigPictRot(int r) { DigPictRot = r; }
  int GetScreenScale() const { return ScreenScale; }
  void SetScreenScale(int s) { ScreenScale = s; }
  int GetScreenFlags() const { return ScreenFlags; }
  void SetScreenFlags(int f) { ScreenFlags = f; }
  VxPosition GetScreenPos() const { return ScreenPos; }
  void SetScreenPos(VxPosition p) { ScreenPos = p; }
  VxCamera& GetCamera() { return Camera; }
  const VxCamera& GetCamera() const { return Camera; }
  // Where the photo was taken, from its image metadata; not set by default.
  VxGPSPosition& GetGPSPosition() { return GpsPosition; }
  const VxGPSPosition& GetGPSPosition() const { return GpsPosition; }
  void SetGPSPosition(const VxGPSPosition& position) { GpsPosition = position; }
  void SetCamera(const VxCamera& camera);
  void SetCamera(const VxCamera* camera);
  VxReseauDataDesc& GetReseauData() { return ReseauData; }
  const VxReseauDataDesc& GetReseauData() const { return ReseauData; }
  void SetReseauData(const VxReseauDataDesc& d);
  VxReseauTrafo& GetReseauPreTrafo() { return ReseauPreTrafo; }
  const VxReseauTrafo& GetReseauPreTrafo() const { return ReseauPreTrafo; }
  void SetReseauPreTrafo(const VxTrafo2d& t) { ReseauPreTrafo.VxTrafo2d::Set(t); }
  VxReseauTrafo& GetReseauMainTrafo() { return ReseauMainTrafo; }
  const VxReseauTrafo& GetReseauMainTrafo() const { return ReseauMainTrafo; }
  void SetReseauMainTrafo(const VxTrafo2d& t) { ReseauMainTrafo.VxTrafo2d::Set(t); }
  VxReseauTrafo& GetReseauPolyInv() { return ReseauPolyInv; }
  const VxReseauTrafo& GetReseauPolyInv() const { return ReseauPolyInv; }
  void SetPolyInvTrafo(const VxTrafo2d& t) { ReseauPolyInv.VxTrafo2d::Set(t); }
  const char* GetReseauTrafoName() const { return ReseauMainTrafo.GetTrafoName(); }
  eVxTrafo2DType GetReseauTrafoType() const { return ReseauMainTrafo.GetType(); }
  void SetDigiRegion(const VxRegion& r);
  void SetBikoRegion(const VxRegion& r);
  VxPointList* GetImoList() { return &ImoList; }
  VxPointList* GetMeasureList() { return &MeasureList; }
  VxPointList* GetTempList() { return &TempList; }
  VxPointList* GetRegionsOfInterest() { return &RegionsOfInterest; }
  VxSortHelper<VxPoint>* GetSortHelperImo() { return &SortHelperImo; }
  VxSortHelper<VxPoint>* GetSortHelperMeasure() { return &SortHelperMeasure; }
  VxAttributeList* GetAttributeList() { return &AttributeList; }
  unsigned int& AktBikoId() { return m_nAktBikoId; }
  unsigned int GetLastVxspId() const { return LastVxspId; }
  void SetLastVxspId(unsigned int id) { LastVxspId = id; }

  // --- rectification transformations (VxPhotoVxsp.cpp)
  VxVxspTrafoList* GetVxspList() { return &VxspList; }
  const VxVxspTrafoList* GetVxspList() const { return &VxspList; }
  VxVxspTrafo* FirstVxspTrafo() const { return VxspList.First(); }
  VxVxspTrafo* LastVxspTrafo() const { return VxspList.Last(); }
  VxVxspTrafo* FindVxspTrafo(unsigned int id) const { return VxspList.Find(id); }
  // Unlinked; the caller owns it. Null when absent.
  VxVxspTrafo* SubtractVxspTrafo(unsigned int id) { return VxspList.Subtract(id); }
  // The first transformation after `after` (from the first when null) that
  // covers p (its region has no corner or contains p) and, with
  // activeOnly, is active; null when none.
  VxVxspTrafo* GetVxspTrafo(VxPoint* p, VxVxspTrafo* after, bool activeOnly) const;
  // How many transformations cover p (and are active when asked).
  int CountVxspTrafo(VxPoint* p, bool activeOnly) const;
  // Appends t (null: nothing, null returned); with newId it gets a fresh id
  // (the list's free id after LastVxspId), which becomes LastVxspId.
  VxVxspTrafo* AddVxspTrafo(VxVxspTrafo* t, bool newId);
  // Appends a copy of t with t's id or, with newId, a fresh one as above.
  VxVxspTrafo* AddVxspTrafo(const VxVxspTrafo& t, bool newId);
  unsigned int IncLastVxspId(unsigned int n) { return LastVxspId += n; }
  const String& GetTpsSetupId() const { return TpsSetupId; }
  void SetTpsSetupId(const String& s) { TpsSetupId = s; }
  std::map<unsigned int, int>& GetCommonImo() { return CommonImo; }

  // The photos the automatic model orientation may pair with this one:
  // common image measurements (largest first; equal counts in insertion
  // order) to the neighbour's id. Copied with the photo, never stored in
  // files.
  std::multimap<int, int, std::greater<int>> m_RelorNeighbours;
  bool Overlap(const VxPoint* p) const { return DigiRegion.Overlap(p); }
  bool Overlap(const VxRegion* r) const { return DigiRegion.Overlap(r); }

  // --- point lists
  VxPoint* FindMeasure(unsigned int id) const { return MeasureList.Find(id, 0u); }
  VxPoint* FindImo(unsigned int id) const { return ImoList.Find(id, 0u); }
  VxPoint* FindSortedMeasure(unsigned int id) const;
  VxPoint* FindSortedImo(unsigned int id) const;
  void SetMeasureSorted();
  void SetImoSorted();
  VxPoint* FirstMeasure() const { return MeasureList.First(); }
  VxPoint* LastMeasure() const { return MeasureList.Last(); }
  int CountMeasure() const { return MeasureList.Count(); }
  VxPoint* FirstImo() const { return ImoList.First(); }
  VxPoint* LastImo() const { return ImoList.Last(); }
  int CountImo() const { return ImoList.Count(); }
  VxPoint* SubtractMeasure(unsigned int id);
  VxPoint* SubtractMeasure(VxPoint* p);
  VxPoint* SubtractImo(unsigned int id);
  VxPoint* AddMeasure(VxPoint* p, eConvertBikoMode mode);
  VxPoint* AddImo(VxPoint* p, eConvertBikoMode mode);
  VxPoint* AddImoFast(VxPoint* p, eConvertBikoMode mode);
  VxPoint* AddMeasure(const VxPoint& p, eConvertBikoMode mode);
  VxPoint* AddImo(const VxPoint& p, eConvertBikoMode mode);
  VxPoint* AddImoFast(const VxPoint& p, eConvertBikoMode mode);
  void MoveImoToMeasure(unsigned int id, eConvertBikoMode mode);
  void MoveMeasureToImo(unsigned int id, eConvertBikoMode mode);
  void CopyImoToMeasure(unsigned int id, eConvertBikoMode mode);
  void CopyMeasureToImo(unsigned int id, eConvertBikoMode mode);
  void MoveImoToMeasure() { ImoList.MoveTo(&MeasureList); }
  void MoveMeasureToImo() { MeasureList.MoveTo(&ImoList); }
  void MoveImoToTemp() { ImoList.MoveTo(&TempList); }
  void MoveMeasureToTemp() { MeasureList.MoveTo(&TempList); }
  void MoveTempToImo() { TempList.MoveTo(&ImoList); }
  void MoveTempToMeasure() { TempList.MoveTo(&MeasureList); }
  void MoveImoTo(VxPointList* list) {
    if (list) ImoList.MoveTo(list);
  }
  void MoveMeasureTo(VxPointList* list) {
    if (list) MeasureList.MoveTo(list);
  }
  void CopyImoToMeasure() { ImoList.CopyTo(&MeasureList); }
  void CopyMeasureToImo() { MeasureList.CopyTo(&ImoList); }
  void CopyImoTo(VxPointList* list) const {
    if (list) ImoList.CopyTo(list);
  }
  void CopyMeasureTo(VxPointList* list) const {
    if (list) MeasureList.CopyTo(list);
  }
  void DestroyMeasure() { MeasureList.Destroy(); }
  void DestroyImo() { ImoList.Destroy(); }
  void ConvertMeasure(eConvertBikoMode mode) { ConvertList(&MeasureList, mode); }
  void SetPhotoIdToMeasureList();
  void SetPhotoIdToImoList();
  unsigned int GetFreeBikoId() const { return MeasureList.GetFreeId(0); }

  // --- attributes
  VxAttribute* AddAttribute(VxAttribute* a);
  VxAttribute* FindAttribute(const String& name) const { return AttributeList.Find(name, false); }
  VxAttribute* FirstAttribute() const { return AttributeList.First(); }
  VxAttribute* SubtractAttribute(VxAttribute* a) { return AttributeList.Subtract(a); }
  VxAttribute* SubtractAttribute(const String& name);
  void DelAttribute(VxAttribute* a);
  void DelAttribute(const String& name);

  // --- image-coordinate conversion
  bool ConvertBiko(VxPoint* p, eConvertBikoMode mode) const;
  void ConvertList(VxPointList* list, eConvertBikoMode mode) const;
  void SetBikoTransform(eConvertBikoMode mode, bool flip) { BikoTransform.Set(this, mode, flip); }
  const VxBikoTransform& GetBikoTransform() const { return BikoTransform; }
  // The image-coordinate region; recomputed from the digitizing region
  // (mode 2) while its x extent is below 1e-10.
  const VxRegion& GetBikoRegion() const;
  void CalcBikoRegionFromDigiRegion() const;
  double GetMaxBikoRadius() const;
  // B * A (polynomial terms are not represented).
  VxMatrix GetReseauTrafoMat() const;

  // --- exterior orientation
  void SetRotAOR(const VxMatrix& r);
  void SetRotAOR(double omega, double phi, double kappa);
  void SetPosAOR(const VxVector& v);
  void SetPosAOR(double x, double y, double z);
  void SetAOR(const VxPhoto& other);
  VxMatrix& GetRotAOR() { return RotAOR; }
  const VxMatrix& GetRotAOR() const { return RotAOR; }
  const VxVector& GetPosAOR() const { return PosAOR; }
  void GetPosAOR(double* x, double* y, double* z) const;
  void GetRotAOR(double* omega, double* phi, double* kappa) const;
  void GetAOR(VxPoint* p, bool inGon) const;
  void GetAOR(VxMatrix* m) const;
  bool IsLookingInSameDirection(const VxPhoto& other) const;
  double CalcAngle(const VxPhoto& other) const;
  double Distance2(const VxPhoto& other) const;
  double Distance2(const VxPoint& p) const;
  double Distance(const VxPhoto& other) const;
  double Distance(const VxPoint& p) const;

  // --- rays
  void CalcRay(VxLine3d& line, const VxPoint* p) const;
  void SetRayStart(VxLine3d& line) const;
  void CalcRayDirection(VxLine3d& line, double px, double py) const;
  bool CalcRayEndPoint(double& x, double& y, double& z, const VxPoint* p, const double& distance) const;
  bool CalcRayEndPoint(VxPoint* out, const VxPoint* p, const double& distance) const;
  // The end point into x, y, z of a scan point; false for a null out.
  bool CalcRayEndPoint(VxScanPoint3d* out, const VxPoint* p, const double& distance) const;
  void CalcSipNoErrorCheck(VxPoint* out, const VxPlane& plane, const VxPoint* p) const;
  bool CalcSip(VxPoint* out, const VxPlane& plane, const VxPoint* p) const;
  bool CalcSip(VxPoint* out, const VxPlane& plane, unsigned int id, bool fromMeasure);
  bool IsInPhotoView(const VxPoint& P, bool checkDirection);
  bool CalcFieldOfViewPlanes();
  const VxPhotoFieldOfView& GetFieldOfView() const { return FieldOfView; }

  // --- rescaling
  bool RescaleTo(double f);
  bool RescaleTo(double a, double b);

  // --- image-residual statistics
  void UpdateImoStat(double vx, double vy, double k);
  void UpdateImoStatFromList(VxPointList* list, double k);
  void UpdateImoStatFromImoList(double k) { UpdateImoStatFromList(&ImoList, k); }
  void ResetImoStat();
  int GetImoStatGood() const { return ImoStatGood; }
  int GetImoStatBad() const { return ImoStatBad; }
  double GetImoStatMax() const { return ImoStatMax; }
  double GetImoStatSum() const { return ImoStatSum; }
  // The bundle driver replaces the sum by the mean residual length.
  void SetImoStatSum(double sum) { ImoStatSum = sum; }

  // Dense matching: for another photo's id, the number of object points
  // both photos observe (VexaDenseProject). Copied with the photo, not
  // written to project files.
  std::map<unsigned int, int> m_NeighbourCount;

 protected:
  // R * (x, y, -|c|) into v[0..2].
  void RayDirection(double x, double y, double v[3]) const;

  String Comment;
  int ActiveFlag = 1;
  int Layer = 0;
  int Rotation = 0;
  bool m_bHasAOR = false;
  double Scale = 0;
  double PixelSize = 0;
  eVxPhototype Phototype = Analog;
  unsigned int DigitizerId = 1;
  mutable VxRegion DigiRegion;  // a panorama computes it on first request
  mutable VxRegion BikoRegion;  // derived lazily from DigiRegion
  VxCamera Camera;
  VxGPSPosition GpsPosition;
  VxReseauDataDesc ReseauData;
  VxReseauTrafo ReseauPreTrafo;
  VxReseauTrafo ReseauMainTrafo;
  VxReseauTrafo ReseauPolyInv;
  VxMatrix RotAOR{3, 3};
  VxVector PosAOR{0.0, 0.0, 0.0};
  VxVxspTrafoList VxspList;  // owns its transformations
  unsigned int LastVxspId = 0;
  int DigPictPage = 0;
  int DigPictRot = 0;
  VxPosition ScreenPos;
  int ScreenScale = 0;
  int ScreenFlags = 0;
  VxPointList ImoList;
  VxSortHelper<VxPoint> SortHelperImo;
  VxPointList MeasureList;
  VxSortHelper<VxPoint> SortHelperMeasure;
  VxPointList TempList;
  VxAttributeList AttributeList;
  unsigned int m_nAktBikoId = 0;
  VxPhotoFieldOfView FieldOfView;
  String TpsSetupId;
  std::map<unsigned int, int> CommonImo;
  VxPointList RegionsOfInterest;
  VxBikoTransform BikoTransform;
  int ImoStatGood = 0;
  int ImoStatBad = 0;
  double ImoStatMax = 0;
  double ImoStatSum = 0;
};

// Names a photo, orthophoto or panorama of a project.
struct VxPhotoDesc {
  bool IsOrtho = false;
  bool IsZoriPano = false;
  unsigned int PhotoId = 0;

  VxPhotoDesc() = default;
  explicit VxPhotoDesc(const VxPhoto* photo) { Set(photo); }
  void Set(const VxPhoto* photo);
};

class VxPhotoList : public TVxListHeader<VxPhoto>, public LinkHdl {
 public:
  VxPhotoList() = default;
  VxPhotoList(const VxPhotoList& other);
  ~VxPhotoList() override;

  // A photo read from the PHOTO block the reader is in, appended. As the
  // reader's handler of PHOTO, a keyword without a block raises the parser
  // status (one read error) and adds nothing.
  VxPhoto* AddPhoto(VxReaderObject* reader);
  int LnkAddPhoto(void* reader);
};

// A tiling of a photo's image-coordinate region, taken as centred on the
// image-coordinate origin, into TilesX x TilesY fields.
class VxPhotoRegionTiles {
 public:
  // A null photo or a region of zero width or height gives all six values
  // 0; GetFieldIndex then returns (0, 0).
  VxPhotoRegionTiles(VxPhoto* photo, int nx, int ny);
  VxPhotoRegionTiles(const VxPhotoRegionTiles&) = default;
  VxPhotoRegionTiles& operator=(const VxPhotoRegionTiles&) = default;
  virtual ~VxPhotoRegionTiles() = default;

  // The field of p, clamped to 0 ... n - 1 (a point outside gets the
  // nearest edge tile).
  void GetFieldIndex(int& ix, int& iy, const VxPoint* p) const;

  double Width = 0, Height = 0, HalfWidth = 0, HalfHeight = 0, TilesX = 0, TilesY = 0;
};

// "<id> - <name>" (digital photo, orthophoto, panorama) or "<id> - <comment>"
// (analogue photo), prefixed with ":: " for an oriented photo when asked;
// "??" for null.
String VxPhotoGuiString(const VxPhoto* photo, bool markOriented);
