// Plane information of an orthophoto: construction from a mosaic plane, the
// PLANEINFO block and the list's look-ups.

#include "core/model/VxVxspPlaneInfo.h"

#include <memory>
#include <ostream>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPoint.h"
#include "core/model/VxRectPlane.h"

namespace {

// Keeps, for one plane of an orthophoto, the map from orthophoto to object coordinates together
// with the range where it holds. A record is filled either from a mosaic plane, by chaining three
// matrices, or from a keyword block through reader handlers. The list picks the first record whose
// range holds a point and lets that record transform the point in place. Photo and rectification
// are kept as VxObject copies, so a record does not point back to its sources.
VxMatrix Identity4() {
  VxMatrix m(4, 4);
  m.SetIdent();
  return m;
}

// The upper two rows of a 3 x 3 matrix as a 2D affine map in 4 x 4; Z passes.
VxMatrix Embed2D(const VxMatrix& c) {
  // The shift moves from column 3 to column 4, because column 3 of the 4 x 4 belongs to Z. Rows (1
  // 0 5) and (0 1 7) take (2, 3, 9) to (7, 10, 9). The third row of c is dropped, so a projective
  // part has no effect.
  VxMatrix a = Identity4();
  a.SetElem(1, 1, c.GetElem(1, 1));
  a.SetElem(1, 2, c.GetElem(1, 2));
  a.SetElem(1, 4, c.GetElem(1, 3));
  a.SetElem(2, 1, c.GetElem(2, 1));
  a.SetElem(2, 2, c.GetElem(2, 2));
  a.SetElem(2, 4, c.GetElem(2, 3));
  return a;
}

}  // namespace

VxVxspPlaneInfo::VxVxspPlaneInfo() : transformation(Identity4()), range(VXPolygonMode2d) {}

VxVxspPlaneInfo::VxVxspPlaneInfo(const VxVxspPlaneInfo& other)
    : VxListnode(other),
      photo(other.photo),
      vxspTrafo(other.vxspTrafo),
      transformation(other.transformation),
      range(other.range) {}

VxVxspPlaneInfo::VxVxspPlaneInfo(VxMatrix& m, VxRectPlane* plane) : VxVxspPlaneInfo() {
  // Without a plane the record keeps the identity and the empty range of the default constructor.
  if (!plane) return;
  if (VxPhoto* p = plane->GetPhoto()) photo = static_cast<const VxObject&>(*p);
  VxVxspTrafo* t = plane->GetVxspTrafo();
  if (t) vxspTrafo = static_cast<const VxObject&>(*t);
  range = static_cast<const VxPolygon&>(*plane);
  range.UpdateMinMax();
  VxMatrix a = Embed2D(plane->GetConnectMat());
  const VxMatrix b = Embed2D(m);
  a.Invert();
  // The product acts from right to left: first m, then back through the connect matrix, then into
  // the object. With m shifting X by 4 and the connect matrix by 10, X = 1 becomes 5, then -5.
  // Without a rectification the last step is left out.
  transformation = t ? t->GetTransMat() * a * b : a * b;
}

VxVxspPlaneInfo::VxVxspPlaneInfo(VxReaderObject* reader) : transformation(4, 4), range(VXPolygonMode2d) {
  Read(reader);
}

VxVxspPlaneInfo& VxVxspPlaneInfo::operator=(const VxVxspPlaneInfo& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);
  photo = other.photo;
  vxspTrafo = other.vxspTrafo;
  transformation = other.transformation;
  range = other.range;
  return *this;
}

VxVxspPlaneInfo::~VxVxspPlaneInfo() = default;

bool VxVxspPlaneInfo::Overlap(const VxPoint& p) const { return range.Overlap(p); }

bool VxVxspPlaneInfo::Transform(VxPoint* p) const {
  if (!p) return false;
  transformation.PTrans3D(&p->X, &p->Y, &p->Z);
  return true;
}

namespace {

struct PlaneInfoBlock : LinkHdl {
  VxObject* photo;
  VxObject* vxsp;
  VxMatrix* transformation;
  VxPolygon* range;
  int OnPhoto(void* r) { return photo->Read(static_cast<VxReaderObject*>(r)); }
  int OnVxsp(void* r) { return vxsp->Read(static_cast<VxReaderObject*>(r)); }
  int OnTransformation(void* r) { return transformation->Read(static_cast<VxReaderObject*>(r)); }
  int OnRange(void* r) { return range->Read(static_cast<VxReaderObject*>(r)); }
};

}  // namespace

int VxVxspPlaneInfo::Read(VxReaderObject* reader) {
  if (!reader) return 0;
  // The initialisers follow the member order, after {} for the base. photo and vxspTrafo have the
  // same type, so swapping them would still compile.
  PlaneInfoBlock b{{}, &photo, &vxspTrafo, &transformation, &range};
  VxReaderObject keys[] = {
      VxReaderObject("PHOTOID", Link(&b, &PlaneInfoBlock::OnPhoto)),
      VxReaderObject("VXSPID", Link(&b, &PlaneInfoBlock::OnVxsp)),
      VxReaderObject("TRANSFORMATION", Link(&b, &PlaneInfoBlock::OnTransformation)),
      VxReaderObject("VXSPRANGE", Link(&b, &PlaneInfoBlock::OnRange)),
  };
  for (VxReaderObject& k : keys) reader->RegisterObject(k);
  reader->DoProcess();
  return 1;
}

std::ostream& VxVxspPlaneInfo::Write(std::ostream& os) const {
  os << s12 << "PHOTOID" << w4 << VxBeginBlock;
  photo.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "VXSPID" << w4 << VxBeginBlock;
  vxspTrafo.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "TRANSFORMATION" << w4 << VxBeginBlock;
  transformation.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "VXSPRANGE" << w4 << VxBeginBlock;
  range.Write(os);
  os << VxEndBlock << Vxendl;
  return os;
}

VxVxspPlaneInfo* VxVxspPlaneInfoList::AddPlane(VxReaderObject* reader) {
  // Reading takes place in the constructor, so an exception leaves before Add and the list stays
  // as it was.
  auto plane = std::make_unique<VxVxspPlaneInfo>(reader);
  return Add(plane.release());
}

int VxVxspPlaneInfoList::LnkAddPlane(void* reader) {
  AddPlane(static_cast<VxReaderObject*>(reader));
  return 1;
}

VxVxspPlaneInfo* VxVxspPlaneInfoList::FindPlane(const VxPoint& p) const {
  // A range without points covers everything, so such an entry hides all entries behind it.
  for (VxVxspPlaneInfo* i = First(); i; i = i->Next())
    if (i->Overlap(p)) return i;
  return nullptr;
}

VxVxspPlaneInfo* VxVxspPlaneInfoList::FindPlane(unsigned int photoId, unsigned int vxspId) const {
  // Only vxspId has a wildcard: (7, 0) takes the first entry of photo 7, while photoId 0 matches
  // only entries whose photo id is 0.
  for (VxVxspPlaneInfo* i = First(); i; i = i->Next())
    if (i->GetPhotoId() == photoId && (vxspId == 0 || i->GetVxspId() == vxspId)) return i;
  return nullptr;
}

bool VxVxspPlaneInfoList::Transform(VxPoint* p) const {
  if (!p) return false;
  // The plane is chosen by the orthophoto coordinates, before Transform overwrites them with
  // object coordinates.
  VxVxspPlaneInfo* plane = FindPlane(*p);
  return plane && plane->Transform(p);
}
