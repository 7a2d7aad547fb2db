// Signalised and coded target detection.
#include "compute/matching/VxDetectSignalizedTargets.h"

#include "compute/matching/VxAnalyzeAutoTargetPhoto.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/matching/VxTargetRectifier.h"
#include "compute/rectify/VxCalcVxspTrafo.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxPathHelpers.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <set>

VxDetectSignalizedTargets::VxDetectSignalizedTargets(VxPhoto* photo, bool detect) : m_photo(photo) {
  if (!photo) return;
  if (detect)
    Detect();
  else
    RestoreTargets();
}

VxDetectSignalizedTargets::VxDetectSignalizedTargets(VxPhoto* photo, const Link& progress)
    : m_photo(photo), m_progressLink(progress) {
  Detect();
}

VxDetectSignalizedTargets::~VxDetectSignalizedTargets() = default;

void VxDetectSignalizedTargets::Init() {
  m_photo = nullptr;
  m_idOffset = 0;
}

void VxDetectSignalizedTargets::NotifyProgress(int percent) {
  m_progressLink.Call(reinterpret_cast<void*>(static_cast<std::intptr_t>(percent)));
}

String VxDetectSignalizedTargets::GetTargetFileName() const {
  if (!m_photo) return String();
  String path(m_photo->GetName());
  VxChangeFileExtension(path, GetVxExtensionA(VexaFileAtimo));
  return path;
}

void VxDetectSignalizedTargets::DeleteTargetFile() const {
  if (m_photo) std::remove(GetTargetFileName().chars());
}

void VxDetectSignalizedTargets::Detect() {
  if (!m_photo) return;
  if (RestoreTargets()) return;
  // A file without a version may have left targets in the lists: the new
  // file and the assignment hold only what this detection finds.
  m_codedTargets.Destroy();
  m_uncodedTargets.Destroy();
  DeleteTargetFile();
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  bool loaded = false;
  ImageMap<VxBgra>* image = services.FindOrLoadImage(m_photo, loaded);
  if (!image || image->IsEmpty()) return;
  const int height = image->GetHeight();
  m_edgeRegions.clear();
  m_greyRegions.clear();
  BuildAreasOfInterest(height);
  DetectEllipses(image);

  // The planes and measures of the detection are temporary: the photo's own
  // wait aside.
  VxVxspTrafoList savedPlanes;
  VxPointList savedMeasures;
  m_photo->GetVxspList()->MoveTo(&savedPlanes);
  m_photo->GetMeasureList()->MoveTo(&savedMeasures);
  const std::vector<int> planeEllipses = DefineVxspPlanes(height);
  NotifyProgress(60);
  RectifyAndAnalyseTargets(*image, planeEllipses);
  NotifyProgress(80);
  m_photo->GetVxspList()->Destroy();
  m_photo->GetMeasureList()->Destroy();
  savedPlanes.MoveTo(m_photo->GetVxspList());
  savedMeasures.MoveTo(m_photo->GetMeasureList());

  NotifyProgress(99);
  SaveTargets();
  if (!services.IsShownInView(m_photo)) services.ReleaseImage(m_photo);
}

void VxDetectSignalizedTargets::BuildAreasOfInterest(int imageHeight) {
  for (VxPoint* p = m_photo->GetRegionsOfInterest()->First(); p; p = p->Next()) {
    VxPoint a(0, p->X, p->Y), b(0, p->Dx, p->Dy);
    m_photo->ConvertBiko(&a, BikoToPixel);
    m_photo->ConvertBiko(&b, BikoToPixel);
    const VxBoundingBox2d box(std::min(a.X, b.X), std::min(imageHeight - a.Y, imageHeight - b.Y),
                              std::max(a.X, b.X), std::max(imageHeight - a.Y, imageHeight - b.Y));
    m_edgeRegions.push_back(box);
    VxBoundingBox2d grown(box);
    grown.Adjust(-3, 3, -3, 3);
    m_greyRegions.push_back(grown);
  }
}

void VxDetectSignalizedTargets::MakeCirclePoints(VxPointList& points, double radius, int count) {
  for (int i = 0; i < count; ++i) {
    const double a = 2.0 * std::numbers::pi * i / count;
    points.Add(new VxPoint(static_cast<unsigned int>(i + 1), radius * std::cos(a), radius * std::sin(a), 0.0));
  }
}

std::vector<int> VxDetectSignalizedTargets::DefineVxspPlanes(int imageHeight) {
  constexpr double r = kCircleRadius;
  VxPointList circle;
  circle.Add(new VxPoint(1, r, 0, 0));
  circle.Add(new VxPoint(2, 0, r, 0));
  circle.Add(new VxPoint(3, -r, 0, 0));
  circle.Add(new VxPoint(4, 0, -r, 0));
  circle.Add(new VxPoint(5, 0, 0, 0));
  std::vector<int> planeEllipses;
  for (std::size_t k = 0; k < m_ellipses.size(); ++k) {
    const VxBox2D& box = m_ellipses[k];
    VxCalcVxspTrafo calc;
    calc.SetFitReferencePoints(true);
    VxPointList planePoints(circle);
    calc.CalcPlaneFromFilteredPoints(&planePoints, true, false);

    // Axis ends 0 ... 3 pair with (r, 0), (0, r), (-r, 0), (0, -r), the
    // centre with the origin.
    m_photo->GetMeasureList()->Destroy();
    const VxEllipseBox ellipse(box, false);
    for (int i = 0; i < 4; ++i)
      m_photo->AddMeasure(VxPoint(static_cast<unsigned int>(i + 1), ellipse.Vertex(i).x, imageHeight - ellipse.Vertex(i).y),
                          PixelToBiko);
    VxPoint centre(5, box.cx, imageHeight - box.cy);
    m_photo->AddMeasure(centre, PixelToBiko);
    m_photo->ConvertBiko(&centre, PixelToBiko);

    calc.DoCalcTrafoByPoints(m_photo, false);
    if (!calc.IsVxspPlaneValid()) continue;

    VxPointList outline;
    MakeCirclePoints(outline, kOutlineRadius, 8);
    for (VxPoint* p = outline.First(); p; p = p->Next()) calc.InvTransform(p);
    VxPoint origin(0, 0, 0, 0);
    calc.InvTransform(&origin);
    const double dx = centre.X - origin.X, dy = centre.Y - origin.Y;
    if (dx != 0.0 || dy != 0.0)
      for (VxPoint* p = outline.First(); p; p = p->Next()) {
        p->X += dx;
        p->Y += dy;
      }
    VxPolygon& region = calc.GetRegion();
    region.GetPointList().Destroy();
    for (VxPoint* p = outline.First(); p; p = p->Next()) region.AddPoint(VxPoint(p->GetId(), p->X, p->Y, 0.0));
    calc.SetActive(true);
    m_photo->AddVxspTrafo(static_cast<const VxVxspTrafo&>(calc), true);
    planeEllipses.push_back(static_cast<int>(k));
  }
  m_photo->GetMeasureList()->Destroy();
  return planeEllipses;
}

bool VxDetectSignalizedTargets::IsPolygonInsideRegion(const VxRegion& region, VxVxspTrafo& plane) {
  VxPointList& points = plane.GetRegion().GetPointList();
  if (!points.First()) return false;
  for (VxPoint* p = points.First(); p; p = p->Next())
    if (!region.Overlap(*p)) return false;
  return true;
}

VxPoint VxDetectSignalizedTargets::MakeTarget(const VxBox2D& box, int imageHeight, unsigned int code) const {
  VxPoint target(code, box.cx, imageHeight - box.cy, 0.0);
  m_photo->ConvertBiko(&target, PixelToBiko);
  target.Dx = box.width;
  target.Dy = box.height;
  target.Dz = box.angle;
  target.SetPhotoId(m_photo->GetId());
  return target;
}

void VxDetectSignalizedTargets::RectifyAndAnalyseTargets(const ImageMap<VxBgra>& image,
                                                         const std::vector<int>& planeEllipses) {
  VxTargetRectifier rectifier(&image);
  rectifier.Antialaising() = 1;
  rectifier.SetVxspClippingModeNormal(true);
  std::size_t index = 0;
  for (VxVxspTrafo* plane = m_photo->GetVxspList()->First(); plane && index < planeEllipses.size();
       plane = plane->Next(), ++index) {
    const VxBox2D& box = m_ellipses[static_cast<std::size_t>(planeEllipses[index])];
    if (!IsPolygonInsideRegion(m_photo->GetBikoRegion(), *plane)) continue;
    std::unique_ptr<VxOrthoPhoto> rectified(rectifier.DoCalcSinglePlane(m_photo, plane->GetId(), 0.0));
    if (!rectified) continue;
    const VxAnalyzeAutoTargetPhoto analysis(rectified.get());
    const int code = analysis.GetCode();
    const VxPoint target = MakeTarget(box, image.GetHeight(), static_cast<unsigned int>(code));
    if (code != 0) {
      m_codedTargets.Add(new VxPoint(target));
      m_codedTargets.Sort();
    } else {
      m_uncodedTargets.Add(new VxPoint(target));
    }
  }
}

void VxDetectSignalizedTargets::Assign(VxPointList* list, unsigned int idOffset) {
  VxPointList old;
  list->MoveTo(&old);
  std::set<unsigned int> ids;
  for (VxPoint* p = m_codedTargets.First(); p; p = p->Next()) {
    VxPoint* copy = list->Add(new VxPoint(*p));
    if (idOffset != 0) copy->SetId(copy->GetId() + idOffset);
    ids.insert(copy->GetId());
  }
  while (VxPoint* p = old.SubtractFirst()) {
    if (ids.count(p->GetId()))
      delete p;
    else
      list->Add(p);
  }
}

void VxDetectSignalizedTargets::AssignTargetsAsImo(unsigned int idOffset) {
  m_idOffset = idOffset;
  if (!m_photo) return;
  Assign(m_photo->GetImoList(), idOffset);
  m_photo->SetImoSorted();
}

void VxDetectSignalizedTargets::AssingTargetsAsMeasure(unsigned int idOffset) {
  m_idOffset = idOffset;
  if (!m_photo) return;
  Assign(m_photo->GetMeasureList(), idOffset);
}
