// The réseau transformations of a photo and their protocol.

#include "compute/rectify/VxCalcReseauTrafo.h"

#include <ostream>

#include "compute/orient/VxOrientLogfile.h"
#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "core/model/VxReseauTrafo.h"

// Fits a photo's measured points to the reference crosses of a réseau file and stores the
// resulting transformation in the photo. SetReseauData picks the file and makes its crosses the
// reference list, which the angle, the fit and the coordinate replacement all read. The object is
// itself the transformation, so each fit overwrites the last one and results are handed to the
// photo straight after it.
VxCalcReseauTrafo::VxCalcReseauTrafo(VxProject* project) : m_pProject(project) { m_nMaxError = 0; }

VxCalcReseauTrafo::~VxCalcReseauTrafo() = default;

// A file passed in wins over the project's lookup by description. When neither yields one, the
// file pointer is null and the fits return false.
void VxCalcReseauTrafo::SetReseauData(const VxReseauDataDesc& desc, VxReseauFile* file) {
  m_pReseauFile = file ? file : m_pProject ? m_pProject->FindOrReadReseauFile(desc) : nullptr;
  if (m_pReseauFile) SetPPList(&m_pReseauFile->GetCrossList());
}

// Numbers the quadrant of b as seen from a, in the order +X+Y, -X+Y, -X-Y, +X-Y. From (0, 0), the
// point (-3, 2) gives 1. Points that share an X or a Y fall through to 0.
int VxCalcReseauTrafo::CalcRelPos(const VxPoint& a, const VxPoint& b) {
  if (b.X > a.X && b.Y > a.Y) return 0;
  if (b.X < a.X && b.Y > a.Y) return 1;
  if (b.X < a.X && b.Y < a.Y) return 2;
  if (b.X > a.X && b.Y < a.Y) return 3;
  return 0;
}

// The result counts quarter turns, from the first two measured points and the crosses with the
// same ids. Measured quadrant 0 against reference quadrant 3 gives -3, wrapped to 1. A missing
// point or cross gives 0, the same as no rotation.
int VxCalcReseauTrafo::CalcPhotoAngle(VxPointList* measured) {
  const VxPoint* first = measured ? measured->First() : nullptr;
  const VxPoint* second = first ? first->Next() : nullptr;
  if (!second) return 0;
  const VxPoint* r1 = GetPPList()->Find(first->GetId(), 0);
  const VxPoint* r2 = GetPPList()->Find(second->GetId(), 0);
  if (!r1 || !r2) return 0;
  const int turns = CalcRelPos(*first, *second) - CalcRelPos(*r1, *r2);
  return turns < 0 ? turns + 4 : turns;
}

int VxCalcReseauTrafo::CalcPhotoAngle(VxPhoto* photo, VxReseauFile* file) {
  if (!photo) return 0;
  SetReseauData(photo->GetReseauData(), file);
  const int angle = m_pReseauFile ? CalcPhotoAngle(photo->GetMeasureList()) : 0;
  photo->SetRotation(angle);
  return angle;
}

void VxCalcReseauTrafo::ReplacePointCoords(VxPointList* list) {
  if (!list) return;
  for (VxPoint* p = list->First(); p; p = p->Next()) {
    if (const VxPoint* reference = GetPPList()->Find(p->GetId(), 0)) {
      p->X = reference->X;
      p->Y = reference->Y;
    }
  }
}

eVxTrafo2DType VxCalcReseauTrafo::SuggestReseautrafo(VxPhoto* photo) {
  if (!m_pReseauFile || !photo) return VxTrafo2DNone;
  VxRegion area = m_pReseauFile->GetPhotoRegion();
  area += 5.0;
  return SuggestTrafoByDistrib(area, photo->GetMeasureList());
}

// VxTrafo2DNone ends in the default branch, so a failed suggestion makes the fit fail.
bool VxCalcReseauTrafo::CalcReseautrafo(VxPointList* measured, eVxTrafo2DType type) {
  if (!m_pReseauFile) return false;
  bool ok = false;
  switch (type) {
    case VxTrafo2DHelmert: ok = CalcTrafoHelmert(measured); break;
    case VxTrafo2DAffin: ok = CalcTrafoAffin(measured); break;
    case VxTrafo2DProjektiv: ok = CalcTrafoProjectiv(measured); break;
    case VxTrafo2DPolynom: ok = CalcTrafoPolynom(measured); break;
    default: return false;
  }
  return ok && CalcResiduals(measured);
}

bool VxCalcReseauTrafo::CalcReseautrafo(VxPhoto* photo, bool pre, eVxTrafo2DType type) {
  if (!photo) return false;
  // A file chosen earlier, for instance by CalcPhotoAngle, stays in use.
  if (!m_pReseauFile) SetReseauData(photo->GetReseauData(), nullptr);
  if (type == VxTrafo2DNone) type = SuggestReseautrafo(photo);
  if (!CalcReseautrafo(photo->GetMeasureList(), type)) return false;
  const VxTrafo2d& result = *this;
  if (pre) {
    photo->SetReseauPreTrafo(result);
    photo->SetScale(GetScale());
  } else {
    photo->SetReseauMainTrafo(result);
    // The photo records the file that was really used for the main transformation.
    photo->SetReseauData(VxReseauDataDesc(m_pReseauFile));
  }
  return true;
}

void VxCalcReseauTrafo::TogglePointList() {
  VxPointList* reference = GetPPList();
  SetPPList(GetActList());
  SetActList(reference);
}

bool VxCalcReseauTrafo::CalcInvPolynomTrafo(VxPhoto* photo) {
  if (!photo || !m_pReseauFile) return false;
  // Swapping the roles of the lists makes the polynomial run the opposite way, with the measured
  // points as reference.
  SetPPList(photo->GetMeasureList());
  SetActList(&m_pReseauFile->GetCrossList());
  const bool ok = CalcTrafoPolynom(GetActList());
  if (ok) photo->SetPolyInvTrafo(*this);
  // Runs after a failed fit as well, so the crosses are the reference list again for later calls.
  TogglePointList();
  return ok;
}

// The photo must not be null. The residuals come from this object, so its last fit should be the
// one being logged.
void VxCalcReseauTrafo::WriteReseauProtocol(std::ostream& os, VxPhoto* photo) {
  os << "RÉSEAU MAINTRAFO\n";
  os << "Photo       : " << VxPhotoGuiString(photo, false).chars() << '\n';
  os << "Scale       : " << photo->GetScale() << '\n';
  os << "Trafo       : " << photo->GetReseauMainTrafo().GetTrafoName() << '\n';
  os << "Reseaufile  : " << photo->GetReseauData().GetName().chars() << '\n';
  os << "dX, dY      : " << GetResidualX() << ", " << GetResidualY() << '\n';
  os << '\n';
  static const eVxPointRWMask kColumns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWDs, VxRWEnd};
  const TVxFormatTable<eVxPointRWMask> format(kColumns);
  os << format << '\n';
  // Sorting is done on a local list because CalcPhotoAngle depends on which two points come first
  // in the photo's own.
  VxPointList crosses(*photo->GetMeasureList());
  crosses.Sort();
  for (const VxPoint* p = crosses.First(); p; p = p->Next()) {
    p->Write(os, format);
    os << '\n';
  }
  os << "\n\n";
}

void VxCalcReseauTrafo::WriteReseauLogFile(VxPhoto* photo) {
  if (!m_pProject || !photo) return;
  VxOrientLogfile log(m_pProject);
  WriteReseauProtocol(log, photo);
}
