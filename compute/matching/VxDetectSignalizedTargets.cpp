// Signalised and coded target detection.
#include "compute/matching/VxDetectSignalizedTargets.h"

#include "compute/matching/VxAnalyzeAutoTargetPhoto.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/matching/VxTargetRectifier.h"
#include "compute/project/VxPhotoPixelFrame.h"
#include "compute/rectify/VxCalcVxspTrafo.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/geometry/VxRegion.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <set>

namespace {

// The log level of the detection's reasons for dropping a candidate.
constexpr int kDebugLevel = 4;

}  // namespace

// Without detect only RestoreTargets runs; with it, Detect tries RestoreTargets first and computes
// only when that fails.
VxDetectSignalizedTargets::VxDetectSignalizedTargets(VxPhoto* photo, bool detect) : m_photo(photo) {
  if (!photo) return;
  if (detect)
    Detect();
  else
    RestoreTargets();
}

VxDetectSignalizedTargets::VxDetectSignalizedTargets(VxPhoto* photo, const Link& progress)
    : m_photo(photo), m_progressLink(progress) {
  // The link is set in the initialiser list, so the progress calls of Detect already reach it;
  // Detect itself checks for a null photo.
  Detect();
}

VxDetectSignalizedTargets::~VxDetectSignalizedTargets() = default;

void VxDetectSignalizedTargets::Init() {
  m_photo = nullptr;
  m_idOffset = 0;
}

void VxDetectSignalizedTargets::NotifyProgress(int percent) {
  // The percentage travels as the pointer value itself: the receiver casts it back to an integer
  // and must not dereference it.
  m_progressLink.Call(reinterpret_cast<void*>(static_cast<std::intptr_t>(percent)));
}

String VxDetectSignalizedTargets::GetTargetFileName() const {
  if (!m_photo) return String();
  String path(m_photo->GetName());
  VxChangeFileExtension(path, GetVxExtensionA(VexaFileAtimo));
  return path;
}

void VxDetectSignalizedTargets::DeleteTargetFile() const {
  // The result of the removal is ignored, as a file that does not exist is no error here.
  if (m_photo) std::remove(GetTargetFileName().chars());
}

// Each step feeds the next: the ellipse boxes in m_ellipses get one plane each, the planes are
// rectified and analysed, and the targets found are saved. RestoreTargets succeeding ends the call
// before anything is computed.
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
  // The photo's own planes must be out of the list, not just preserved: RectifyAndAnalyseTargets
  // walks the list from its start in step with planeEllipses, and a plane in front would shift
  // every pair. The measures must go too, as DefineVxspPlanes destroys that list for each ellipse.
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
    // A region of interest stores two opposite corners in one point: (X, Y) and (Dx, Dy).
    VxPoint a(0, p->X, p->Y), b(0, p->Dx, p->Dy);
    m_photo->ConvertBiko(&a, BikoToPixel);
    m_photo->ConvertBiko(&b, BikoToPixel);
    // The row flip reverses the vertical order of the corners, so the minimum and maximum are
    // taken after it. With an image height of 1000, Y values 200 and 700 become rows 800 and 300,
    // and the box runs from 300 to 800.
    const VxBoundingBox2d box(std::min(a.X, b.X), std::min(imageHeight - a.Y, imageHeight - b.Y), std::max(a.X, b.X),
                              std::max(imageHeight - a.Y, imageHeight - b.Y));
    m_edgeRegions.push_back(box);
    VxBoundingBox2d grown(box);
    // The grey region is the edge region with a margin of 3 pixels; entry i of both vectors stems
    // from the same region of interest.
    grown.Adjust(-3, 3, -3, 3);
    m_greyRegions.push_back(grown);
  }
}

// The result is still in pixels; callers have it converted with PixelToBiko before it is used as a
// photo coordinate.
VxPoint VxDetectSignalizedTargets::Digitizer(unsigned int id, double x, double y, int imageHeight) {
  VxPoint p(id, 0.0, 0.0, 0.0);
  VxPixelAreaToDigitizer(x, y, imageHeight, p.X, p.Y);
  return p;
}

void VxDetectSignalizedTargets::MakeCirclePoints(VxPointList& points, double radius, int count) {
  for (int i = 0; i < count; ++i) {
    // With count 8 the step is 45 degrees: point 1 lies at (radius, 0), point 3 at (0, radius),
    // counter-clockwise with ids from 1.
    const double a = 2.0 * std::numbers::pi * i / count;
    points.Add(new VxPoint(static_cast<unsigned int>(i + 1), radius * std::cos(a), radius * std::sin(a), 0.0));
  }
}

// Adds one plane to the photo for each ellipse that yields a valid one and returns the indices of
// those ellipses in the same order. If the second of three ellipses fails, the result is {0, 2},
// and the photo's second plane belongs to m_ellipses[2]. This holds only when the plane list is
// empty at the start.
std::vector<int> VxDetectSignalizedTargets::DefineVxspPlanes(int imageHeight) {
  constexpr double r = kCircleRadius;
  VxPointList circle;
  circle.Add(new VxPoint(1, r, 0, 0));
  circle.Add(new VxPoint(2, 0, r, 0));
  circle.Add(new VxPoint(3, -r, 0, 0));
  circle.Add(new VxPoint(4, 0, -r, 0));
  circle.Add(new VxPoint(5, 0, 0, 0));
  // The ellipse's axis ends run clockwise as the photo is seen (top, right,
  // bottom, left for an upright box) and the circle's points
  // counter-clockwise. The plane's system follows the turn of its first
  // three points, so the ends are taken counter-clockwise (0, 3, 2, 1):
  // paired in their own order the rectified image is the mirror image of
  // the target, and its code ring reads backwards.
  static constexpr int kAxisEndOfPoint[4] = {0, 3, 2, 1};
  std::vector<int> planeEllipses;
  for (std::size_t k = 0; k < m_ellipses.size(); ++k) {
    const VxBox2D& box = m_ellipses[k];
    VxCalcVxspTrafo calc;
    calc.SetFitReferencePoints(true);
    // A fresh copy for each ellipse, as the call takes a list that it may change.
    VxPointList planePoints(circle);
    calc.CalcPlaneFromFilteredPoints(&planePoints, true, false);

    // Axis ends 0, 3, 2, 1 pair with (r, 0), (0, r), (-r, 0), (0, -r), the
    // centre with the origin.
    m_photo->GetMeasureList()->Destroy();
    const VxEllipseBox ellipse(box, false);
    for (int i = 0; i < 4; ++i) {
      const VxPoint2d& end = ellipse.Vertex(kAxisEndOfPoint[i]);
      m_photo->AddMeasure(Digitizer(static_cast<unsigned int>(i + 1), end.x, end.y, imageHeight), PixelToBiko);
    }
    VxPoint centre = Digitizer(5, box.cx, box.cy, imageHeight);
    m_photo->AddMeasure(centre, PixelToBiko);
    // Converted only after AddMeasure, which was told to expect pixels. The converted centre is
    // needed below to place the outline.
    m_photo->ConvertBiko(&centre, PixelToBiko);

    calc.DoCalcTrafoByPoints(m_photo, false);
    // A skipped ellipse adds neither a plane nor an index, which keeps the two in step.
    if (!calc.IsVxspPlaneValid()) continue;

    VxPointList outline;
    MakeCirclePoints(outline, kOutlineRadius, 8);
    for (VxPoint* p = outline.First(); p; p = p->Next()) calc.InvTransform(p);
    VxPoint origin(0, 0, 0, 0);
    calc.InvTransform(&origin);
    // The outline is a circle in the plane carried back into the photo, then shifted so that the
    // image of the plane's origin falls on the ellipse's centre. With the centre at (10.0, 5.0)
    // and the origin at (9.8, 5.1), each point moves by (0.2, -0.1).
    const double dx = centre.X - origin.X, dy = centre.Y - origin.Y;
    if (dx != 0.0 || dy != 0.0)
      for (VxPoint* p = outline.First(); p; p = p->Next()) {
        p->X += dx;
        p->Y += dy;
      }
    VxPolygon& region = calc.GetRegion();
    // Emptied first, so that the region consists of the eight outline points alone.
    region.GetPointList().Destroy();
    for (VxPoint* p = outline.First(); p; p = p->Next()) region.AddPoint(VxPoint(p->GetId(), p->X, p->Y, 0.0));
    calc.SetActive(true);
    m_photo->AddVxspTrafo(static_cast<const VxVxspTrafo&>(calc), true);
    planeEllipses.push_back(static_cast<int>(k));
  }
  m_photo->GetMeasureList()->Destroy();
  return planeEllipses;
}

// One corner outside is enough to refuse the plane. An outline without points is refused as well,
// as the loop alone would accept it.
bool VxDetectSignalizedTargets::IsPolygonInsideRegion(const VxRegion& region, VxVxspTrafo& plane) {
  VxPointList& points = plane.GetRegion().GetPointList();
  if (!points.First()) return false;
  for (VxPoint* p = points.First(); p; p = p->Next())
    if (!region.Overlap(*p)) return false;
  return true;
}

VxPoint VxDetectSignalizedTargets::MakeTarget(const VxBox2D& box, int imageHeight, unsigned int code) const {
  // The id carries the code, 0 for an uncoded target. Size and angle are set after the conversion,
  // so they stay in the units of the box while the position is in photo coordinates.
  VxPoint target = Digitizer(code, box.cx, box.cy, imageHeight);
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
  // Keyed by the address of the point in the target lists. DropRepeatedCodes moves points between
  // lists without copying them, so a target that loses its code still finds its ellipse here.
  std::map<const VxPoint*, TargetEllipse> ellipses;
  // The index advances in the loop header, so that a plane skipped by continue still uses up its
  // entry in planeEllipses.
  for (VxVxspTrafo* plane = m_photo->GetVxspList()->First(); plane && index < planeEllipses.size();
       plane = plane->Next(), ++index) {
    const VxBox2D& box = m_ellipses[static_cast<std::size_t>(planeEllipses[index])];
    if (!IsPolygonInsideRegion(m_photo->GetBikoRegion(), *plane)) continue;
    std::unique_ptr<VxOrthoPhoto> rectified(rectifier.DoCalcSinglePlane(m_photo, plane->GetId(), 0.0));
    if (!rectified) continue;
    const VxAnalyzeAutoTargetPhoto analysis(rectified.get());
    const int code = analysis.GetCode();
    const VxPoint target = MakeTarget(box, image.GetHeight(), static_cast<unsigned int>(code));
    if (analysis.GetRejectedCode() != 0)
      VxApplicationLogger::Log(kDebugLevel, "targets %s: code %d at (%.1f, %.1f) px does not fit its ring design",
                               m_photo->GetName().chars(), analysis.GetRejectedCode(), box.cx, box.cy);
    if (analysis.GetIllegibleCode() != 0)
      VxApplicationLogger::Log(kDebugLevel, "targets %s: code %d at (%.1f, %.1f) px read out of step with its cells",
                               m_photo->GetName().chars(), analysis.GetIllegibleCode(), box.cx, box.cy);
    if (code != 0) {
      // The flags are coded (a code ring is there) and read (its code was accepted); both decide
      // later whether the target claims a surround.
      ellipses[m_codedTargets.Add(new VxPoint(target))] = {box, true, true};
    } else if (analysis.IsTarget()) {
      ellipses[m_uncodedTargets.Add(new VxPoint(target))] = {box, analysis.HasCodeRing(), false};
    } else {
      // An outline without a dark dot in a light ring: a part of a code
      // ring or of the background, no target.
      VxApplicationLogger::Log(kDebugLevel, "targets %s: no target in the ellipse at (%.1f, %.1f) px",
                               m_photo->GetName().chars(), box.cx, box.cy);
    }
  }
  // Repeated codes go first, because they become uncoded and must then pass the surround test like
  // the other uncoded targets. Their ellipses stay marked as read, so they still claim a surround
  // of their own.
  DropRepeatedCodes();
  DropTargetsInSurrounds(ellipses);
  m_codedTargets.Sort();
}

// Tells whether the centre of part lies in the target's ellipse enlarged four times. The
// comparison of the minor axes is strict, so a target never lies in its own surround and two equal
// dots cannot remove each other.
bool VxDetectSignalizedTargets::LiesInSurround(const VxBox2D& part, const VxBox2D& target) {
  constexpr double kSurround = 4.0;  // dot radii
  // The parts of a ring are narrower than its dot (runs of dark cells are
  // longer).
  if (!(std::min(part.width, part.height) < std::min(target.width, target.height))) return false;
  // A dot of 20 by 16 pixels gets a zone of 80 by 64, with foci 24 from its centre.
  VxBox2D zone = target;
  zone.width = static_cast<float>(kSurround * target.width);
  zone.height = static_cast<float>(kSurround * target.height);
  const VxEllipseBox e(zone, false);
  // A point is inside an ellipse when its distances to the foci add up to no more than the major
  // axis. In the zone of 80 by 64, a centre 30 out along the major axis gives 6 + 54 = 60 and is
  // inside; one 45 out gives 21 + 69 = 90 and is outside.
  const double x = part.cx, y = part.cy;
  return std::hypot(x - e.Focus(0).x, y - e.Focus(0).y) + std::hypot(x - e.Focus(1).x, y - e.Focus(1).y) <=
         e.MajorAxis();
}

void VxDetectSignalizedTargets::DropTargetsInSurrounds(const std::map<const VxPoint*, TargetEllipse>& ellipses) {
  // The surrounds in the order of the lists: targets whose code was read,
  // and those with a ring of dark cells whose dot is not elongated (an
  // outline around a target and a neighbour, or around a dot and its
  // ring, passes for a target too, and it would take real dots).
  constexpr float kRoundDot = 0.6f;  // minor by major axis
  // Boxes are copied before anything is dropped, so a target that is itself removed below still
  // counts as an owner, and the outcome does not depend on the order of the list.
  std::vector<VxBox2D> targets;
  for (const VxPointList* list : {&m_codedTargets, &m_uncodedTargets})
    for (const VxPoint* p = list->First(); p; p = p->Next()) {
      const auto it = ellipses.find(p);
      if (it == ellipses.end() || !it->second.coded) continue;
      const VxBox2D& b = it->second.box;
      // An unread dot of 20 by 13 passes, as 13 is at least 12; one of 20 by 11 claims no
      // surround. A read code passes whatever its shape.
      if (it->second.read || std::min(b.width, b.height) >= kRoundDot * std::max(b.width, b.height))
        targets.push_back(b);
    }
  VxPointList kept;
  // Only uncoded targets can be dropped. SubtractFirst hands over the point, so each one must end
  // either in kept or in the delete.
  while (VxPoint* p = m_uncodedTargets.SubtractFirst()) {
    const auto it = ellipses.find(p);
    const auto owner =
        it == ellipses.end() ? targets.end() : std::find_if(targets.begin(), targets.end(), [&](const VxBox2D& target) {
          return LiesInSurround(it->second.box, target);
        });
    if (owner == targets.end()) {
      kept.Add(p);
      continue;
    }
    VxApplicationLogger::Log(kDebugLevel,
                             "targets %s: ellipse at (%.1f, %.1f) px lies in the surround of the target at (%.1f, "
                             "%.1f) px, dropped",
                             m_photo->GetName().chars(), it->second.box.cx, it->second.box.cy, owner->cx, owner->cy);
    delete p;
  }
  kept.MoveTo(&m_uncodedTargets);
}

void VxDetectSignalizedTargets::DropRepeatedCodes() {
  // Counted in full before any point moves: if code 17 was read twice, the first one must already
  // be seen as a repeat.
  std::map<unsigned int, int> count;
  for (const VxPoint* p = m_codedTargets.First(); p; p = p->Next()) ++count[p->GetId()];
  VxPointList kept;
  while (VxPoint* p = m_codedTargets.SubtractFirst()) {
    if (count[p->GetId()] == 1) {
      kept.Add(p);
      continue;
    }
    // One of them is misread and nothing tells which: all become uncoded.
    VxApplicationLogger::Log(kDebugLevel, "targets %s: code %u read %d times, taken as uncoded",
                             m_photo->GetName().chars(), p->GetId(), count[p->GetId()]);
    // Cleared only after the log call, which needs the code that was read.
    p->SetId(0);
    m_uncodedTargets.Add(p);
  }
  kept.MoveTo(&m_codedTargets);
}

// Puts copies of the coded targets first in the list, followed by the old points whose ids they do
// not take. With offset 1000, code 17 becomes 1017: an old point 1017 is deleted, an old point 17
// stays. Uncoded targets are not assigned.
void VxDetectSignalizedTargets::Assign(VxPointList* list, unsigned int idOffset) {
  VxPointList old;
  list->MoveTo(&old);
  std::set<unsigned int> ids;
  for (VxPoint* p = m_codedTargets.First(); p; p = p->Next()) {
    // A copy, so that m_codedTargets keeps its points and unshifted codes and can be assigned
    // again with another offset.
    VxPoint* copy = list->Add(new VxPoint(*p));
    if (idOffset != 0) copy->SetId(copy->GetId() + idOffset);
    // Taken after the offset is applied, as the old points are compared with the final ids.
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
  // Stored before the photo is checked, so the offset is kept even without a photo.
  m_idOffset = idOffset;
  if (!m_photo) return;
  Assign(m_photo->GetImoList(), idOffset);
  m_photo->SetImoSorted();
}

void VxDetectSignalizedTargets::AssingTargetsAsMeasure(unsigned int idOffset) {
  m_idOffset = idOffset;
  if (!m_photo) return;
  // Existing measures with the id of an assigned target are replaced; the others stay, behind the
  // targets.
  Assign(m_photo->GetMeasureList(), idOffset);
}
