// Plane rectification transformation: geometry, keyword block and list.

#include "core/model/VxVxspTrafo.h"

#include <memory>
#include <ostream>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

namespace {

// Carries points from photo to object and back, and reads and writes the data this needs. Forward,
// a point passes the optional distortion correction, the projective vxspMat and then transMat;
// backward, it takes the inverse steps in reverse order, with cached inverse matrices. The keyword
// block and the older positional form fill the same fields, but the older form has its definition
// points computed from the measured ones. The definition by lines works on the point list inside
// bikoList, so copying and assigning must bind it to the object's own list.
VxMatrix Identity(int n) {
  VxMatrix m(n, n);
  m.SetIdent();
  return m;
}

// Compares exactly, without a tolerance, so the smallest edit counts as a change. The sizes are
// checked first, which keeps the element access within both matrices.
bool SameMatrix(const VxMatrix& a, const VxMatrix& b) {
  if (a.GetZeilen() != b.GetZeilen() || a.GetSpalten() != b.GetSpalten()) return false;
  for (int r = 0; r < a.GetZeilen(); ++r)
    for (int c = 0; c < a.GetSpalten(); ++c)
      if (a.GetElemZeroIndex(r, c) != b.GetElemZeroIndex(r, c)) return false;
  return true;
}

}  // namespace

// parallelDef receives the address of a list inside bikoList, so bikoList must stay declared
// before parallelDef in the class.
VxVxspTrafo::VxVxspTrafo()
    : vxspMat(Identity(3)),
      transMat(Identity(4)),
      ppList(VXPolygonMode3dNumbered),
      bikoList(VXPolygonMode2dNumbered),
      parallelDef(&bikoList.GetPointList()),
      region(VXPolygonMode2d) {}

VxVxspTrafo::VxVxspTrafo(const VxVxspTrafo& other)
    : VxListnode(other),
      VxFlag(other),
      vxspMat(other.vxspMat),
      transMat(other.transMat),
      ppList(other.ppList),
      bikoList(other.bikoList),
      parallelDef(other.parallelDef),
      region(other.region),
      invVxspMat(other.invVxspMat),
      invTransMat(other.invTransMat),
      invValid(other.invValid),
      invFromVxspMat(other.invFromVxspMat),
      invFromTransMat(other.invFromTransMat),
      distortCamera(other.distortCamera),
      autoConnect(other.autoConnect) {
  // Binds the copied definition to this object's measured points, so that it does not depend on
  // the lifetime of the other's list.
  parallelDef.SetPointList(&bikoList.GetPointList());
}

VxVxspTrafo::VxVxspTrafo(VxReaderObject* reader, bool oldLayout) : VxVxspTrafo() {
  // Replaces the identities of the default constructor. A matrix that the input does not supply
  // stays zero instead of looking like a valid identity.
  vxspMat = VxMatrix(3, 3);
  transMat = VxMatrix(4, 4);
  if (oldLayout) {
    ReadV50(reader);
    // The positional form has no entries for these two flags, so they are fixed here after
    // reading.
    SetRegionActive(true);
    SetDistortCameraFlag(false);
  } else {
    Read(reader);
  }
}

VxVxspTrafo& VxVxspTrafo::operator=(const VxVxspTrafo& other) {
  if (this == &other) return *this;
  vxspMat = other.vxspMat;
  transMat = other.transMat;
  // The inverses travel together with the matrices they were made from, so the check in
  // InvTransform stays valid for the copy.
  invVxspMat = other.invVxspMat;
  invTransMat = other.invTransMat;
  invFromVxspMat = other.invFromVxspMat;
  invFromTransMat = other.invFromTransMat;
  invValid = other.invValid;
  autoConnect = other.autoConnect;
  ppList = other.ppList;
  bikoList = other.bikoList;
  region = other.region;
  VxFlag::operator=(other);
  distortCamera = other.distortCamera;
  parallelDef = other.parallelDef;
  parallelDef.SetPointList(&bikoList.GetPointList());
  // Whatever mode the assigned polygons had, measured points are 2D and definition points 3D, both
  // numbered.
  bikoList.SetMode(VXPolygonMode2dNumbered);
  ppList.SetMode(VXPolygonMode3dNumbered);
  return *this;
}

VxVxspTrafo::~VxVxspTrafo() = default;

// Returns the new state of the bit, not success: switching a flag off returns false.
bool VxVxspTrafo::SetBit(int bit, bool on) {
  if (on)
    SetFlag(bit);
  else
    ClearFlag(bit);
  return on;
}

bool VxVxspTrafo::SetDistortCameraParam(const VxCamera& camera) {
  distortCamera = camera;
  return true;
}

bool VxVxspTrafo::CompensateDistortion() const { return GetDistortCameraFlag() && distortCamera.GetId() != 0; }

// The region is held in uncorrected image coordinates, as PlaneRegion corrects it first, so p must
// be uncorrected too.
int VxVxspTrafo::Overlap(VxPoint* p) const { return p && region.Overlap(*p) ? 1 : 0; }

void VxVxspTrafo::ImageToObject(VxPoint* p) const {
  // vxspMat expects corrected coordinates, so the correction has to come first. Z is not touched
  // until transMat, where it counts as the plane coordinate z: a point with Z = 0 lands on the
  // plane itself.
  if (CompensateDistortion()) distortCamera.Adjust(&p->X, &p->Y);
  vxspMat.PTrans2D(&p->X, &p->Y);
  transMat.PTrans3D(&p->X, &p->Y, &p->Z);
}

bool VxVxspTrafo::Transform(const VxPoint* src, VxPoint* dst) const {
  if (!src || !dst) return true;
  *dst = *src;
  ImageToObject(dst);
  return true;
}

int VxVxspTrafo::Transform(VxPointList* list) const {
  if (!list) return 0;
  int n = 0;
  // The points are overwritten in place; a second call would take object coordinates for image
  // coordinates.
  for (VxPoint* p = list->First(); p; p = p->Next(), ++n) ImageToObject(p);
  return n;
}

bool VxVxspTrafo::InvTransform(VxPoint* p) {
  if (!p) return true;
  // The cache follows the matrices: any change since it was built (setter,
  // edit through the reference, assignment, reading) rebuilds it.
  if (!invValid || !SameMatrix(invFromVxspMat, vxspMat) || !SameMatrix(invFromTransMat, transMat)) {
    invVxspMat = vxspMat;
    invTransMat = transMat;
    invVxspMat.Invert();
    invTransMat.Invert();
    // The matrices are kept uninverted as well, because the next call compares them by value with
    // the current ones.
    invFromVxspMat = vxspMat;
    invFromTransMat = transMat;
    invValid = true;
  }
  // Exact reverse of ImageToObject. Afterwards Z holds the plane coordinate z, which PTrans2D does
  // not use: points that differ only in that z get the same image position.
  invTransMat.PTrans3D(&p->X, &p->Y, &p->Z);
  invVxspMat.PTrans2D(&p->X, &p->Y);
  if (CompensateDistortion()) distortCamera.InvAdjust(&p->X, &p->Y);
  return true;
}

bool VxVxspTrafo::InvTransform(const VxPoint* src, VxPoint* dst) {
  if (!src || !dst) return true;
  *dst = *src;
  return InvTransform(dst);
}

VxPolygon VxVxspTrafo::PlaneRegion() const {
  // Works on a copy, since the region itself must stay in image coordinates. transMat is left out,
  // which gives Area and Length in plane units.
  VxPolygon copy(region);
  if (CompensateDistortion()) distortCamera.Adjust(&copy.GetPointList());
  Transform2D(&copy.GetPointList(), vxspMat);
  return copy;
}

double VxVxspTrafo::Area() const { return PlaneRegion().Area(true); }

double VxVxspTrafo::Length() const { return PlaneRegion().Length(true); }

namespace {

// Handlers of the nested blocks.
struct TrafoBlock : LinkHdl {
  // Pointers into the transformation being read, not owned; the handlers write straight into its
  // fields.
  VxObject* object;
  VxCamera* camera;
  VxMatrix* vxsp;
  VxMatrix* trans;
  VxPolygon* pp;
  VxPolygon* biko;
  VxPolygon* region;
  VxVxspParallelDef* parallel;
  int OnId(void* r) { return object->Read(static_cast<VxReaderObject*>(r)); }
  int OnCamera(void* r) { return camera->Read(static_cast<VxReaderObject*>(r)); }
  int OnVxsp(void* r) { return vxsp->Read(static_cast<VxReaderObject*>(r)); }
  int OnTrans(void* r) { return trans->Read(static_cast<VxReaderObject*>(r)); }
  int OnPP(void* r) { return pp->Read(static_cast<VxReaderObject*>(r)); }
  int OnBiko(void* r) { return biko->Read(static_cast<VxReaderObject*>(r)); }
  int OnRegion(void* r) { return region->Read(static_cast<VxReaderObject*>(r)); }
  int OnParallel(void* r) { return parallel->Read(static_cast<VxReaderObject*>(r)); }
};

}  // namespace

int VxVxspTrafo::Read(VxReaderObject* reader) {
  bikoList.SetMode(VXPolygonMode2dNumbered);
  ppList.SetMode(VXPolygonMode3dNumbered);
  // The flags are bits of VxFlag and have no address to register, so they are read into locals and
  // applied afterwards. A missing keyword counts as false: a block without ACTIV makes the
  // transformation inactive.
  bool kamera = false, activ = false, regionActiv = false;
  // The order must match the members of TrafoBlock. The two matrices share a type, as do the three
  // polygons, so a mix-up would compile.
  TrafoBlock b{{}, this, &distortCamera, &vxspMat, &transMat, &ppList, &bikoList, &region, &parallelDef};
  VxReaderObject keys[] = {
      VxReaderObject("VXSPID", Link(&b, &TrafoBlock::OnId)),
      VxReaderObject("KAMERA", &kamera),
      VxReaderObject("ACTIV", &activ),
      VxReaderObject("DISTORTION", Link(&b, &TrafoBlock::OnCamera)),
      VxReaderObject("REGIONACTIV", &regionActiv),
      VxReaderObject("VXSPTRAFO", Link(&b, &TrafoBlock::OnVxsp)),
      VxReaderObject("TRAFO3D", Link(&b, &TrafoBlock::OnTrans)),
      VxReaderObject("DEFPOINTS", Link(&b, &TrafoBlock::OnPP)),
      VxReaderObject("MEASPOINTS", Link(&b, &TrafoBlock::OnBiko)),
      VxReaderObject("VALIDREGION", Link(&b, &TrafoBlock::OnRegion)),
      VxReaderObject("PARALLELDEF", Link(&b, &TrafoBlock::OnParallel)),
  };
  for (VxReaderObject& k : keys) reader->RegisterObject(k);
  // Errors inside the block are collected by the reader; the fields keep
  // what was read, and the flags are applied in any case.
  try {
    reader->DoProcess();
  } catch (...) {
    // The same steps as after a normal end, so that a partly read transformation also gets its
    // numbering and flags before the error goes on. Both places must be changed together.
    region.GetPointList().Renumber(1, nullptr, 1);
    SetDistortCameraFlag(kamera);
    SetActive(activ);
    SetRegionActive(regionActiv);
    throw;
  }
  region.GetPointList().Renumber(1, nullptr, 1);
  SetDistortCameraFlag(kamera);
  SetActive(activ);
  SetRegionActive(regionActiv);
  return 1;
}

int VxVxspTrafo::ReadV50(VxReaderObject* reader) {
  if (!reader || !reader->GetReader()) return 0;
  const bool braced = reader->GetReader()->IsBlockValue();
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  std::istream& is = *sp.GetStream();

  VxObject::Read(reader);  // id and name, advancing after each
  SetActive(parser.GetTokenInt() != 0);
  sp.Advance();
  // m02 m12 m01 m11 m21 m00 m10 m20 (row, column); m22 is 1.
  static constexpr int kCells[8][2] = {{0, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}};
  VxMatrix m(3, 3);
  for (const auto& cell : kCells) {
    // The table counts from 0 and SetElem from 1: the first number, cell {0, 2}, goes to row 1,
    // column 3.
    m.SetElem(cell[0] + 1, cell[1] + 1, parser.GetTokenNumber());
    sp.Advance();
  }
  m.SetElem(3, 3, 1.0);
  // Assigned only after all eight numbers are read; a wrong token before that leaves vxspMat as it
  // was.
  vxspMat = m;

  parser.GetToken(VxTokenBlockBegin);
  sp.Advance();
  transMat.Read(parser, is);  // leaves the "}" current
  parser.GetToken(VxTokenBlockEnd);
  sp.Advance();

  parser.GetToken(VxTokenBlockBegin);
  sp.Advance();
  region.Read(reader);  // up to the "}"
  parser.GetToken(VxTokenBlockEnd);
  sp.Advance();

  bikoList.GetPointList().Destroy();
  for (int i = 0; i < 4; ++i) {
    VxPoint p;
    p.X = parser.GetTokenNumber();
    sp.Advance();
    p.Y = parser.GetTokenNumber();
    // The eight coordinates need seven advances when bare, which leaves the last number current,
    // and eight in a block, which leads to its closing brace.
    if (i < 3 || braced) sp.Advance();
    bikoList.AddPoint(p);
  }
  if (braced) parser.GetToken(VxTokenBlockEnd);

  // Both lists are renumbered with the same arguments, so a measured point and its definition
  // point agree in number.
  bikoList.GetPointList().Renumber(1, nullptr, 1);
  ppList = bikoList;
  ppList.SetMode(VXPolygonMode3d);
  // This form carries no definition points; they are the measured points mapped into the object.
  // Both matrices must therefore have been read by now.
  for (VxPoint* p = ppList.GetPointList().First(); p; p = p->Next()) ImageToObject(p);
  ppList.GetPointList().Renumber(1, nullptr, 1);
  ppList.UpdateMinMax();  // the extent follows the transformed points
  bikoList.SetMode(VXPolygonMode2dNumbered);
  ppList.SetMode(VXPolygonMode3dNumbered);
  return 1;
}

// The keywords must match those registered in Read. The cached inverses and autoConnect are not
// written, so a transformation read back starts without them.
std::ostream& VxVxspTrafo::Write(std::ostream& os) const {
  os << s12 << "VXSPID" << w4 << VxBeginBlock;
  VxObject::Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "KAMERA" << w4 << (GetDistortCameraFlag() ? 1 : 0) << Vxendl;
  os << s12 << "ACTIV" << w4 << (IsActive() ? 1 : 0) << Vxendl;
  os << s12 << "DISTORTION" << w4 << VxBeginBlock;
  distortCamera.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "REGIONACTIV" << w4 << (IsRegionActive() ? 1 : 0) << Vxendl;
  os << s12 << "VXSPTRAFO" << w4 << VxBeginBlock;
  vxspMat.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "TRAFO3D" << w4 << VxBeginBlock;
  transMat.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "DEFPOINTS" << w4 << VxBeginBlock;
  ppList.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "MEASPOINTS" << w4 << VxBeginBlock;
  bikoList.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "VALIDREGION" << w4 << VxBeginBlock;
  region.Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "PARALLELDEF" << w4 << VxBeginBlock;
  parallelDef.Write(os);
  os << VxEndBlock << Vxendl;
  return os;
}

VxVxspTrafo* VxVxspTrafoList::AddTrafo(VxReaderObject* reader) {
  // The pointer is released to the list only once the constructor has finished reading.
  auto t = std::make_unique<VxVxspTrafo>(reader, false);
  return Add(t.release());
}

VxVxspTrafo* VxVxspTrafoList::AddTrafoV50(VxReaderObject* reader) {
  auto t = std::make_unique<VxVxspTrafo>(reader, true);
  return Add(t.release());
}

int VxVxspTrafoList::LnkAddTrafo(void* reader) {
  AddTrafo(static_cast<VxReaderObject*>(reader));
  return 1;
}

int VxVxspTrafoList::LnkAddTrafoV50(void* reader) {
  AddTrafoV50(static_cast<VxReaderObject*>(reader));
  return 1;
}

std::ostream& VxVxspTrafoList::Write(std::ostream& os) const {
  for (const VxVxspTrafo* t = First(); t; t = t->Next()) {
    // Elements that came from the positional form are also written as keyword blocks, which
    // LnkAddTrafo reads.
    os << s12 << "VXSPPLANE" << w4 << VxBeginBlock << Vxendl;
    t->Write(os);
    os << VxEndBlock << Vxendl;
  }
  return os;
}

unsigned int IsVxspActive(const VxObject* object) {
  if (!object) return 0;
  // The static casts check nothing at run time: the object must really be a VxVxspTrafo, otherwise
  // the behaviour is undefined.
  return static_cast<const VxVxspTrafo*>(static_cast<const VxListnode*>(object))->IsActive() ? 1 : 0;
}

unsigned int HasVxspRegion(const VxObject* object) {
  if (!object) return 0;
  // Asks only whether the region has points, regardless of the region-active flag.
  return static_cast<const VxVxspTrafo*>(static_cast<const VxListnode*>(object))->HasRegion() ? 1 : 0;
}
