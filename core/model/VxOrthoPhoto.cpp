// Orthophotos: pixel turns and mirroring, image to object, corners and the
// ORTHOPHOTO block.

#include "core/model/VxOrthoPhoto.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

namespace {

// Converts positions between the stored picture and its turned and mirrored display, carries them
// on to object coordinates, and reads and writes the photo as a keyword block. AdjustPixelRotation
// turns and then mirrors; InvAdjustPixelRotation undoes both in reverse order. Transform uses that
// inverse first and hands the result to the planes in planeList, so without a plane there is no
// direct route to the object. Points are changed in place throughout. Read and Write share one set
// of keywords, which have to stay in step.
void Mirror(VxPoint* p, int mirror, double w, double h) {
  if (mirror & VxOrthoPhoto::MirrorX) p->X = w - p->X;
  if (mirror & VxOrthoPhoto::MirrorY) p->Y = h - p->Y;
}

}  // namespace

VxOrthoPhoto::VxOrthoPhoto(unsigned int id) : VxPhoto(id) { SetPhototype(Digital); }

VxOrthoPhoto::VxOrthoPhoto(VxReaderObject* reader) : VxPhoto(0u) {
  Read(reader);
  SetPhototype(Digital);
}

VxOrthoPhoto::VxOrthoPhoto(const VxOrthoPhoto& other)
    : VxPhoto(other), maxAngle(other.maxAngle), mirrorInfo(other.mirrorInfo) {
  SetPhototype(Digital);
}

VxOrthoPhoto& VxOrthoPhoto::operator=(const VxOrthoPhoto& other) {
  if (this == &other) return *this;
  VxPhoto::operator=(other);
  planeList = other.planeList;
  statPixel = other.statPixel;
  statTime = other.statTime;
  objectRegion = other.objectRegion;
  maxAngle = other.maxAngle;
  mirrorInfo = other.mirrorInfo;
  return *this;
}

VxOrthoPhoto::~VxOrthoPhoto() = default;

// Object width divided by pixel width: 8 units over 4000 pixels give 0.002. Only the horizontal
// direction counts. An empty pixel region is taken as one pixel wide to avoid dividing by zero.
double VxOrthoPhoto::GetPixelSize() {
  const VxRegion& pixels = GetDigiRegion();
  double width = pixels.Right() - pixels.Left();
  if (width == 0.0) width = 1.0;
  return std::fabs((objectRegion.Right() - objectRegion.Left()) / width);
}

void VxOrthoPhoto::AdjustPixelRotation(VxPoint* p) const {
  if (!p) return;
  const VxRegion& d = GetDigiRegion();
  // Only width and height enter the formulas, not Left and Bottom, so coordinates are taken as
  // counted from 0.
  const double w = d.Right() - d.Left();
  const double h = d.Top() - d.Bottom();
  // Both values are saved because p->X is overwritten before p->Y is derived from the old x.
  const double x = p->X, y = p->Y;
  switch (GetDigPictRot()) {
    // With h = 300 the point (10, 20) becomes (280, 10); the inverse gives X = 10 and Y = 300 -
    // 280 = 20 again.
    case 1:
      p->X = h - y;
      p->Y = x;
      break;
    case 2:
      p->X = w - x;
      p->Y = h - y;
      break;
    case 3:
      p->X = y;
      p->Y = w - x;
      break;
    default: break;
  }
  Mirror(p, mirrorInfo, w, h);
}

void VxOrthoPhoto::AdjustPixelRotation(VxPointList* list) const {
  if (!list) return;
  for (VxPoint* p = list->First(); p; p = p->Next()) AdjustPixelRotation(p);
}

void VxOrthoPhoto::InvAdjustPixelRotation(VxPoint* p) const {
  if (!p) return;
  const VxRegion& d = GetDigiRegion();
  const double w = d.Right() - d.Left();
  const double h = d.Top() - d.Bottom();
  // Mirroring was the last step forward, so it is undone first. It is its own inverse, since w -
  // (w - x) = x, as long as both directions use the same w and h.
  Mirror(p, mirrorInfo, w, h);
  const double x = p->X, y = p->Y;
  switch (GetDigPictRot()) {
    case 1:
      p->X = y;
      p->Y = h - x;
      break;
    case 2:
      p->X = w - x;
      p->Y = h - y;
      break;
    case 3:
      p->X = w - y;
      p->Y = x;
      break;
    default: break;
  }
}

// The point is turned back before a plane is tried, so it is altered even when the result is
// false, and a second call on the same point would turn it again.
bool VxOrthoPhoto::Transform(VxPoint* p) const {
  if (!p) return false;
  InvAdjustPixelRotation(p);
  // A single plane is applied directly; with none or several the list's own Transform decides.
  if (planeList.Count() == 1) return planeList.First()->Transform(p);
  return planeList.Transform(p);
}

// Corners run lower left, lower right, upper right, upper left. A region from (0, 0) to (400, 300)
// gives (0, 0), (400, 0), (400, 300), (0, 300) before the first plane maps them. The turn and
// mirroring are not involved.
bool VxOrthoPhoto::GetImageCorners(VxPoint* c1, VxPoint* c2, VxPoint* c3, VxPoint* c4) const {
  const VxVxspPlaneInfo* plane = planeList.First();
  if (!plane || !c1 || !c2 || !c3 || !c4) return false;
  const VxRegion& d = GetDigiRegion();
  *c1 = d.GetLL();
  *c3 = d.GetUR();
  *c2 = d.GetLL();
  c2->X = d.GetUR().X;
  *c4 = d.GetLL();
  c4->Y = d.GetUR().Y;
  for (VxPoint* c : {c1, c2, c3, c4}) plane->Transform(c);
  return true;
}

namespace {

// Adapts values that are read by their own Read method to the int(void*) form a Link calls. It
// only points into the photo, and lives on the stack of VxOrthoPhoto::Read while the block is
// processed.
struct OrthoBlock : LinkHdl {
  VxObject* id;
  VxRegion* pixels;
  VxRegion* object;
  int OnId(void* r) { return id->Read(static_cast<VxReaderObject*>(r)); }
  int OnPixels(void* r) { return pixels->Read(static_cast<VxReaderObject*>(r)); }
  int OnObject(void* r) { return object->Read(static_cast<VxReaderObject*>(r)); }
};

std::ostream& WriteRegion(std::ostream& os, const VxRegion& r) {
  return os << VxBeginBlock << ' ' << VxShortest{r.Left()} << ' ' << VxShortest{r.Bottom()} << ' '
            << VxShortest{r.Right()} << ' ' << VxShortest{r.Top()} << ' ' << VxEndBlock;
}

}  // namespace

int VxOrthoPhoto::Read(VxReaderObject* reader) {
  if (!reader) return 0;
  // The empty braces initialise the LinkHdl base; the pointers follow in field order, so swapping
  // pixels and object in the struct would compile and exchange the two regions.
  OrthoBlock b{{}, this, &DigiRegion, &objectRegion};
  VxReaderObject keys[] = {
      VxReaderObject("ID", Link(&b, &OrthoBlock::OnId)),
      VxReaderObject("COMMENT", &Comment),
      VxReaderObject("RECTPIXEL", &statPixel),
      VxReaderObject("TIME", &statTime),
      VxReaderObject("SCALE", &Scale),
      VxReaderObject("PLANEANGLE", &maxAngle),
      VxReaderObject("DIGITALROT", &DigPictRot),
      VxReaderObject("MIRROR", &mirrorInfo),
      VxReaderObject("PIXELSIZE", Link(&b, &OrthoBlock::OnPixels)),
      VxReaderObject("OBJECTSIZE", Link(&b, &OrthoBlock::OnObject)),
      VxReaderObject("PLANEINFO", Link(&planeList, &VxVxspPlaneInfoList::LnkAddPlane)),
  };
  // Every keyword has to be registered before DoProcess runs, since that call does the reading and
  // fills the members through these entries.
  for (VxReaderObject& k : keys) reader->RegisterObject(k);
  reader->DoProcess();
  return 1;
}

// Writes only the contents of the block, not its own keyword or outer braces.
std::ostream& VxOrthoPhoto::Write(std::ostream& os) const {
  os << s12 << "ID" << w4 << VxBeginBlock;
  // The qualified name matters: a plain Write(os) would call this method again without end.
  VxObject::Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "COMMENT" << w4 << VxQuoted(Comment.chars()) << Vxendl;
  os << s12 << "RECTPIXEL" << w4 << statPixel << Vxendl;
  os << s12 << "TIME" << w4 << VxShortest{statTime} << Vxendl;
  os << s12 << "SCALE" << w4 << VxShortest{Scale} << Vxendl;
  os << s12 << "PLANEANGLE" << w4 << VxShortest{maxAngle} << Vxendl;
  os << s12 << "DIGITALROT" << w4 << DigPictRot << Vxendl;
  os << s12 << "MIRROR" << w4 << mirrorInfo << Vxendl;
  os << s12 << "PIXELSIZE" << w4;
  WriteRegion(os, GetDigiRegion()) << Vxendl;
  os << s12 << "OBJECTSIZE" << w4;
  WriteRegion(os, objectRegion) << Vxendl;
  // The keyword is repeated for each plane, and reading calls LnkAddPlane once per occurrence.
  for (const VxVxspPlaneInfo* plane = planeList.First(); plane; plane = plane->Next()) {
    os << s12 << "PLANEINFO" << w4 << VxBeginBlock << Vxendl;
    plane->Write(os);
    os << VxEndBlock << Vxendl;
  }
  return os;
}

VxOrthoPhoto* VxOrthoPhotoList::AddPhoto(VxReaderObject* reader) {
  // The photo is read completely before it joins the list, so an exception during reading frees it
  // and leaves the list unchanged. Afterwards ownership passes to the list.
  auto photo = std::make_unique<VxOrthoPhoto>(reader);
  return Add(photo.release());
}

int VxOrthoPhotoList::LnkAddPhoto(void* reader) {
  AddPhoto(static_cast<VxReaderObject*>(reader));
  return 1;
}
