/*
 * Keeps a photo's own state and its two point lists, the image measurements and the measured
 * points. A point coming in through the Add methods is converted to the wanted frame, stamped with
 * the photo's id and handed to its list, and the Move and Copy methods reuse these steps. The
 * sorted searches work on separate indexes that have to be built before use. The rest deals with
 * copying, attributes, a grid of tiles over the image region and the label shown for a photo.
 */
#include "core/model/VxPhoto.h"

#include <cmath>
#include <cstdio>

#include "core/base/VxPathHelpers.h"

namespace {

const eVxPointRWMask kRegionsOfInterestColumns[] = {VxRWId,
                                                    static_cast<eVxPointRWMask>(10),
                                                    static_cast<eVxPointRWMask>(11),
                                                    static_cast<eVxPointRWMask>(13),
                                                    static_cast<eVxPointRWMask>(14),
                                                    VxRWEnd};

}  // namespace

VxPhoto::VxPhoto(unsigned int id) : VxListnode(id) { Init(); }

// Phototype has to follow Init, which sets it to Analog.
VxPhoto::VxPhoto(unsigned int id, const String& name) : VxListnode(id, name) {
  Init();
  Phototype = Digital;
}

// The list node starts out fresh, so the copy is not linked into the other photo's list, and the
// VxFlag bits are not taken over.
VxPhoto::VxPhoto(const VxPhoto& other) : VxListnode(), VxFlag() { *this = other; }

VxPhoto& VxPhoto::operator=(const VxPhoto& other) {
  // Without this test, self-assignment would destroy the very lists and values it is about to
  // read.
  if (&other == this) return *this;
  MeasureList.Destroy();
  VxspList.Destroy();
  AttributeList.Destroy();
  ImoList.Destroy();
  // The id indexes would point at deleted points otherwise.
  if (SortHelperImo.GetList()) SortHelperImo.Build();
  if (SortHelperMeasure.GetList()) SortHelperMeasure.Build();
  Init();
  // Assigns the VxObject part and not the VxListnode one, so the target's list links are not
  // overwritten.
  VxObject::operator=(other);
  Comment = other.Comment;
  Rotation = other.Rotation;
  ActiveFlag = other.ActiveFlag;
  Layer = other.Layer;
  Scale = other.Scale;
  m_bHasAOR = other.m_bHasAOR;
  DigiRegion = other.DigiRegion;
  BikoRegion = other.BikoRegion;
  RotAOR = other.RotAOR;
  PosAOR = other.PosAOR;
  ReseauData = other.ReseauData;
  ReseauPreTrafo = other.ReseauPreTrafo;
  ReseauMainTrafo = other.ReseauMainTrafo;
  ReseauPolyInv = other.ReseauPolyInv;
  Camera = other.Camera;
  GpsPosition = other.GpsPosition;
  Phototype = other.Phototype;
  DigitizerId = other.DigitizerId;
  ScreenPos = other.ScreenPos;
  DigPictPage = other.DigPictPage;
  DigPictRot = other.DigPictRot;
  ScreenScale = other.ScreenScale;
  ScreenFlags = other.ScreenFlags;
  LastVxspId = other.LastVxspId;
  PixelSize = other.PixelSize;
  FieldOfView = other.FieldOfView;
  TpsSetupId = other.TpsSetupId;
  ImoStatGood = other.ImoStatGood;
  ImoStatBad = other.ImoStatBad;
  ImoStatMax = other.ImoStatMax;
  ImoStatSum = other.ImoStatSum;
  m_NeighbourCount = other.m_NeighbourCount;
  m_RelorNeighbours = other.m_RelorNeighbours;
  m_nAktBikoId = 0;
  return *this;
}

VxPhoto::~VxPhoto() {
  ImoList.Destroy();
  MeasureList.Destroy();
  VxspList.Destroy();
  AttributeList.Destroy();
}

// Resets plain values and leaves the point lists, regions, camera and orientation alone, which is
// why assignment empties the lists itself.
void VxPhoto::Init() {
  Rotation = 0;
  Layer = 0;
  Scale = 0;
  m_bHasAOR = false;
  // 1 means inactive: IsActive tests for 0.
  ActiveFlag = 1;
  Phototype = Analog;
  DigitizerId = 1;
  DigPictPage = 0;
  DigPictRot = 0;
  ScreenScale = 0;
  m_nAktBikoId = 0;
  LastVxspId = 0;
  PixelSize = 0;
  ScreenFlags = 0;
  GpsPosition.Clear();
  ImoStatGood = 0;
  ImoStatBad = 0;
  RegionsOfInterest.SetTable(kRegionsOfInterestColumns);
}

VxPhoto* VxPhoto::cast(const VxObject* object) {
  return object ? dynamic_cast<VxPhoto*>(const_cast<VxObject*>(object)) : nullptr;
}

// The unsigned difference is read as signed: ids 3 and 5 give -2. The sign is right while the ids
// lie less than 2^31 apart.
int VxPhoto::Compare(const VxListnode* other) const { return static_cast<int>(GetId() - other->GetId()); }

// Unlike Next(mask), this photo itself may be the result.
VxPhoto* VxPhoto::First(int mask) { return IsFlagSet(mask) ? this : Next(mask); }

VxPhoto* VxPhoto::Next(int mask) const {
  VxPhoto* p = Next();
  while (p && !p->IsFlagSet(mask)) p = p->Next();
  return p;
}

VxPhoto* VxPhoto::Previous(int mask) const {
  VxPhoto* p = Previous();
  while (p && !p->IsFlagSet(mask)) p = p->Previous();
  return p;
}

bool VxPhoto::ExistFile() const { return VxExistFile(GetName()); }

void VxPhoto::SetCamera(const VxCamera& camera) {
  Camera = camera;
  // An rmax of exactly 0 is filled from this photo at the time of the call; setting a region later
  // does not update it.
  if (Camera.rmax == 0.0) Camera.rmax = GetMaxBikoRadius();
}

// A null pointer keeps the present camera but still fills in a zero rmax.
void VxPhoto::SetCamera(const VxCamera* camera) {
  if (camera) Camera = *camera;
  if (Camera.rmax == 0.0) Camera.rmax = GetMaxBikoRadius();
}

void VxPhoto::SetReseauData(const VxReseauDataDesc& d) { ReseauData = d; }

// BikoRegion stays as it is. Once that is filled, CalcBikoRegionFromDigiRegion must be called to
// bring it in line with the new region.
void VxPhoto::SetDigiRegion(const VxRegion& r) { DigiRegion = r; }

void VxPhoto::SetBikoRegion(const VxRegion& r) { BikoRegion = r; }

// --- point lists

VxPoint* VxPhoto::FindSortedMeasure(unsigned int id) const {
  // Gives null until SetMeasureSorted has attached the list, even for a point that FindMeasure
  // would find.
  return SortHelperMeasure.GetList() ? SortHelperMeasure.Find(id) : nullptr;
}

VxPoint* VxPhoto::FindSortedImo(unsigned int id) const {
  return SortHelperImo.GetList() ? SortHelperImo.Find(id) : nullptr;
}

// AddMeasure and SubtractMeasure do not rebuild the index, so call this again after changing the
// list and before the next sorted search.
void VxPhoto::SetMeasureSorted() {
  SortHelperMeasure.SetList(&MeasureList);
  SortHelperMeasure.Build();
}

void VxPhoto::SetImoSorted() {
  SortHelperImo.SetList(&ImoList);
  SortHelperImo.Build();
}

VxPoint* VxPhoto::SubtractMeasure(unsigned int id) { return SubtractMeasure(FindMeasure(id)); }

VxPoint* VxPhoto::SubtractMeasure(VxPoint* p) {
  // The Exist test keeps a point of some other list from being unlinked through this one.
  if (!p || !MeasureList.Exist(p)) return nullptr;
  return MeasureList.Subtract(p);
}

VxPoint* VxPhoto::SubtractImo(unsigned int id) {
  VxPoint* p = FindImo(id);
  return p ? ImoList.Subtract(p) : nullptr;
}

// Converts the passed object itself, which then goes to the list; the caller should go on with the
// returned pointer.
VxPoint* VxPhoto::AddMeasure(VxPoint* p, eConvertBikoMode mode) {
  if (!p) return nullptr;
  ConvertBiko(p, mode);
  p->SetPhotoId(GetId());
  return MeasureList.Replace(p);
}

VxPoint* VxPhoto::AddImo(VxPoint* p, eConvertBikoMode mode) {
  if (!p) return nullptr;
  ConvertBiko(p, mode);
  p->SetPhotoId(GetId());
  return ImoList.Replace(p);
}

// Same steps as AddImo, but through Add instead of Replace.
VxPoint* VxPhoto::AddImoFast(VxPoint* p, eConvertBikoMode mode) {
  if (!p) return nullptr;
  ConvertBiko(p, mode);
  p->SetPhotoId(GetId());
  return ImoList.Add(p);
}

// Works on a heap copy, so the conversion leaves the caller's point unchanged.
VxPoint* VxPhoto::AddMeasure(const VxPoint& p, eConvertBikoMode mode) { return AddMeasure(new VxPoint(p), mode); }

VxPoint* VxPhoto::AddImo(const VxPoint& p, eConvertBikoMode mode) { return AddImo(new VxPoint(p), mode); }

VxPoint* VxPhoto::AddImoFast(const VxPoint& p, eConvertBikoMode mode) { return AddImoFast(new VxPoint(p), mode); }

void VxPhoto::MoveImoToMeasure(unsigned int id, eConvertBikoMode mode) {
  // The same object changes lists, so it is unlinked before it is added; an unknown id does
  // nothing.
  if (VxPoint* p = SubtractImo(id)) AddMeasure(p, mode);
}

void VxPhoto::MoveMeasureToImo(unsigned int id, eConvertBikoMode mode) {
  if (VxPoint* p = SubtractMeasure(id)) AddImo(p, mode);
}

void VxPhoto::CopyImoToMeasure(unsigned int id, eConvertBikoMode mode) {
  // Passing *p picks the copying overload, so the original keeps its coordinates and its place.
  if (const VxPoint* p = FindImo(id)) AddMeasure(*p, mode);
}

void VxPhoto::CopyMeasureToImo(unsigned int id, eConvertBikoMode mode) {
  if (const VxPoint* p = FindMeasure(id)) AddImo(*p, mode);
}

// The whole-list moves and copies do not stamp the points themselves; this sets both the id and
// the back pointer, which is valid no longer than this photo lives.
void VxPhoto::SetPhotoIdToMeasureList() {
  for (VxPoint* p = MeasureList.First(); p; p = p->Next()) {
    p->SetPhotoId(GetId());
    p->OwnerPhoto = this;
  }
}

void VxPhoto::SetPhotoIdToImoList() {
  for (VxPoint* p = ImoList.First(); p; p = p->Next()) {
    p->SetPhotoId(GetId());
    p->OwnerPhoto = this;
  }
}

// --- attributes

VxAttribute* VxPhoto::AddAttribute(VxAttribute* a) { return AttributeList.Add(a, this); }

VxAttribute* VxPhoto::SubtractAttribute(const String& name) {
  VxAttribute* a = FindAttribute(name);
  return a ? AttributeList.Subtract(a) : nullptr;
}

void VxPhoto::DelAttribute(VxAttribute* a) {
  // An attribute that is not in this photo's list is left undeleted.
  if (!a || !AttributeList.Exist(a)) return;
  delete AttributeList.Subtract(a);
}

// An unknown name yields null, which delete ignores.
void VxPhoto::DelAttribute(const String& name) { delete SubtractAttribute(name); }

// --- companions

void VxPhotoDesc::Set(const VxPhoto* photo) {
  if (!photo) {
    IsOrtho = false;
    IsZoriPano = false;
    PhotoId = 0;
    return;
  }
  PhotoId = photo->GetId();
  IsOrtho = photo->IsOrthoPhoto();
  IsZoriPano = photo->IsZoriPanorama();
}

VxPhotoList::VxPhotoList(const VxPhotoList& other) : TVxListHeader<VxPhoto>(), LinkHdl() { other.CopyTo(this); }

VxPhotoList::~VxPhotoList() = default;

VxPhotoRegionTiles::VxPhotoRegionTiles(VxPhoto* photo, int nx, int ny) {
  if (!photo) return;
  const VxRegion& r = photo->GetBikoRegion();
  const double w = r.Right() - r.Left();
  const double h = r.Top() - r.Bottom();
  // Returning here leaves all six values at 0, which GetFieldIndex relies on to avoid dividing by
  // zero.
  if (w == 0.0 || h == 0.0 || !std::isfinite(w) || !std::isfinite(h)) return;
  Width = w;
  Height = h;
  HalfWidth = w * 0.5;
  HalfHeight = h * 0.5;
  TilesX = nx;
  TilesY = ny;
}

void VxPhotoRegionTiles::GetFieldIndex(int& ix, int& iy, const VxPoint* p) const {
  ix = 0;
  iy = 0;
  if (!p || Width == 0.0 || Height == 0.0) return;
  auto index = [](double v, double n) {
    const double f = std::floor(v);
    if (!(f >= 0.0))  // negative or NaN
      return 0;
    // The limit is applied while still in double, since converting an out-of-range value to int is
    // undefined. A tile count below 1 gives index 0.
    if (f > n - 1.0) return n >= 1.0 ? static_cast<int>(n - 1.0) : 0;
    return static_cast<int>(f);
  };
  // Shifts the origin to the region's left edge and scales to tiles. With Width 20 and 4 tiles, X
  // = 3 gives 13 * 4 / 20 = 2.6, tile 2; X = 10 gives 4, clamped to 3; X = -12 gives -0.4, tile 0.
  ix = index((p->X + HalfWidth) * TilesX / Width, TilesX);
  iy = index((p->Y + HalfHeight) * TilesY / Height, TilesY);
}

String VxPhotoGuiString(const VxPhoto* photo, bool markOriented) {
  if (!photo) return String("??");
  const bool byName = photo->IsDigital() || photo->IsOrthoPhoto() || photo->IsZoriPanorama();
  const String& text = byName ? photo->GetName() : photo->GetComment();
  const char* s = text.chars();
  // This first call just measures the text, without the terminating null: id 7 and "a.tif" give 9,
  // so the buffer below needs 10.
  const int n = std::snprintf(nullptr, 0, "%u - %s", photo->GetId(), s);
  String out;
  if (n > 0) {
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(buf.data(), buf.size(), "%u - %s", photo->GetId(), s);
    // Goes through c_str so that the extra null at the end of buf does not become part of the
    // text.
    out = buf.c_str();
  }
  if (markOriented && photo->HasAOR()) out.prepend(":: ");
  return out;
}
