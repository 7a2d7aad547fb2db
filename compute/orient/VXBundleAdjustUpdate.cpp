// The bundle driver's accepted result: the protocol, the update of the
// project and the camera, and the small operations on working lists
// (VXBundleAdjust.h).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "compute/orient/VXBundleAdjust.h"
#include "compute/orient/VxOrientLogfile.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxSortHelper.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPointIdIndex.h"

namespace {

using std::endl;

// The columns of the protocol's points: number, code, X, Y, Z, dS, Sx, Sy,
// Sz and, for control points, the three deviations.
const eVxPointRWMask kControlColumns[] = {VxRWId,        VxRWControlText, VxRWX,  VxRWY,  VxRWZ,
                                          VxRWDs,        VxRWSx,          VxRWSy, VxRWSz, VxRWResidualX,
                                          VxRWResidualY, VxRWResidualZ,   VxRWEnd};
const eVxPointRWMask kNewColumns[] = {VxRWId, VxRWControlText, VxRWX,  VxRWY,  VxRWZ,
                                      VxRWDs, VxRWSx,          VxRWSy, VxRWSz, VxRWEnd};

const char* YesNo(int on) { return on ? "Yes" : "No"; }

using ImoKey = std::pair<unsigned int, unsigned int>;  // point, photo

}  // namespace

// Run this before UpdateProject, which moves the control points and new points out of m_Result;
// afterwards the point tables would be empty. Without a project the photo count is written as 0.
void VXBundleAdjust::WriteLogFile() {
  if (!m_bLog) return;
  const VxProject* project = GetProject();
  VxOrientLogfile log(project);
  log << "BUNDLE ADJUST" << endl << endl;
  log << "Photos in Project : " << (project ? project->GetPhotoList()->Count() : 0) << endl;
  log << "Photos adjusted   : " << GetOrientPhotos()->Count() << endl;
  log << "Sigma 0 total     : " << m_Result.m_dSigma0 << endl;
  log << "Sigma 0 Photos    : " << m_Result.m_dSigma0Photos << endl;
  log << "Iterations        : " << m_Result.m_nIterations << endl;
  log << "Nbr. of Unknowns  : " << m_Result.m_nUnknowns << endl << endl;
  if (GetCameraKalibId() != 0) {
    log << "Camera Adjust Results" << Vxendl << Vxendl;
    log << "             " << w4 << "ID";
    for (const char* column : {"C", "Xh", "Yh", "A1", "A2", "R0"}) log << w14 << column;
    log << Vxendl;
    // This row shows the switches set before the run, not what the engine estimated. Xh and Yh
    // share one switch, as do A1 and A2; R0 has no switch and gets a dash.
    log << "Was calibr.  " << w4 << "-" << w14 << YesNo(m_Kalib.m_nPrincipalDistance) << w14
        << YesNo(m_Kalib.m_nPrincipalPoint) << w14 << YesNo(m_Kalib.m_nPrincipalPoint) << w14
        << YesNo(m_Kalib.m_nRadial) << w14 << YesNo(m_Kalib.m_nRadial) << w14 << "-" << Vxendl;
    log << "Camera Result ";
    m_Kalib.GetAdjustedCamera().Write(log) << Vxendl;
    log << "Camera Adjust ";
    m_Kalib.GetCorrectionCamera().Write(log) << Vxendl;
    log << "Camera Error  ";
    m_Kalib.GetSigmaCamera().Write(log) << Vxendl << Vxendl;
    log << "Korrelation Matrix" << Vxendl << m_Kalib.GetCorrelationMatrix("\n").chars() << Vxendl;
  }
  log << "Adjusted Points" << endl;
  // newColumns is controlColumns without the three deviations at its end, so the one line written
  // from controlColumns fits both point tables.
  const VxPointList::Mask controlColumns(kControlColumns), newColumns(kNewColumns);
  log << controlColumns << endl;
  m_Result.m_ControlPoints.Write(log, controlColumns) << endl;
  m_Result.m_NewPoints.Write(log, newColumns) << endl;
  log.close();
}

void VXBundleAdjust::BuildResultResiduals() {
  // A sorted array instead of a tree: a block's millions of observations
  // would cost a tree node each. The first of equal keys counts.
  m_ResultResiduals.clear();
  m_ResultResiduals.reserve(static_cast<std::size_t>(m_Result.m_ImageObservations.Count()));
  for (const VxPoint* r = m_Result.m_ImageObservations.First(); r; r = r->Next())
    m_ResultResiduals.push_back({r->GetId(), r->GetPhotoId(), r->Dx, r->Dy});
  // Ordered by point, then photo: (7, 2) comes before (7, 5), and that before (8, 1). The stable
  // sort keeps entries with equal keys in list order, so the binary search in UpdateProject lands
  // on the first of them.
  std::stable_sort(m_ResultResiduals.begin(), m_ResultResiduals.end(), [](const ImoResidual& a, const ImoResidual& b) {
    return ImoKey(a.point, a.photo) < ImoKey(b.point, b.photo);
  });
}

// Keeps only the point, photo and residuals of each observation and gives up the full list, so the
// array must be built first. Afterwards m_Result.IsValid() is false, because it asks for image
// observations; UpdateProject finds the array filled and works from it.
void VXBundleAdjust::CompactResultResiduals() {
  BuildResultResiduals();
  m_Result.m_ImageObservations.Destroy();
}

// Takes the accepted result over into the project. It uses up what it transfers: the result's
// point lists, the residual array and the driver's distance list are empty afterwards. Without a
// project it changes nothing and still returns true.
bool VXBundleAdjust::UpdateProject() {
  WaitCursor(true);
  VxProject* project = GetProject();
  if (!project) {
    WaitCursor(false);
    return true;
  }

  // Three independent parts, each on its own list of the project.
  auto images = [&] {
    std::set<ImoKey> deleted;
    for (const VxPoint* d = m_DeletedImos.First(); d; d = d->Next()) deleted.emplace(d->GetId(), d->GetPhotoId());
    // The array is already there if CompactResultResiduals ran; otherwise it is built here from
    // the observations still in the result.
    if (m_ResultResiduals.empty()) BuildResultResiduals();
    const auto byKey = [](const ImoResidual& r, const ImoKey& key) { return ImoKey(r.point, r.photo) < key; };
    VxPointList* imos = project->GetImoList();
    // Notification is off for the whole loop, which may run on a worker thread. Observers hear of
    // the change once, from the NotifyChanged calls after the parallel parts, and only if
    // m_bNotify is set.
    imos->SetNotify(false);
    for (VxPoint* m = imos->First(); m;) {
      // The successor is read first, because m may be deleted below.
      VxPoint* next = m->Next();
      const ImoKey key(m->GetId(), m->GetPhotoId());
      if (deleted.count(key)) {
        delete imos->Subtract(m);
      } else if (const auto r = std::lower_bound(m_ResultResiduals.begin(), m_ResultResiduals.end(), key, byKey);
                 r != m_ResultResiduals.end() && ImoKey(r->point, r->photo) == key) {
        // A measurement without an entry in the result keeps the residuals it had.
        m->Dx = r->dx;
        m->Dy = r->dy;
      }
      m = next;
    }
    imos->SetNotify(true);
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<ImoResidual>().swap(m_ResultResiduals);
  };
  auto points = [&] {
    // The flags are cleared in the result before the merge, so the flag copy below carries the 0
    // into the project for these points too.
    if (!TestPInfos()) RemoveLokalPPoints(&m_Result.m_ControlPoints);
    VxPointList moved;
    m_Result.m_ControlPoints.MoveTo(&moved);
    m_Result.m_NewPoints.MoveTo(&moved);
    VxPointList* coo = project->GetCooList();
    coo->SetNotify(false);
    const VxPointIdIndex index(*coo);
    while (VxPoint* p = moved.SubtractFirst()) {
      VxPoint* target = index.Find(p->GetId());
      if (!target) {
        // A point new to the project is handed over to the list, so it must not be deleted here;
        // the others are deleted once their values are copied.
        coo->Add(p);
        continue;
      }
      // A coordinate held as control keeps its given value: a point with control in X and Y only
      // takes just the adjusted Z. These tests must come before SetControlFlags below, since they
      // have to see the project's flags and not those of the result.
      if (!target->IsXControlPoint()) target->X = p->X;
      if (!target->IsYControlPoint()) target->Y = p->Y;
      if (!target->IsZControlPoint()) target->Z = p->Z;
      target->Dx = p->Dx;
      target->Dy = p->Dy;
      target->Dz = p->Dz;
      // Only control points carry deviations in Redu1 to Redu3; for other points the project's
      // values stay.
      if (p->GetControlFlags() != 0) {
        target->Redu1 = p->Redu1;
        target->Redu2 = p->Redu2;
        target->Redu3 = p->Redu3;
      }
      target->SetControlFlags(static_cast<short>(p->GetControlFlags()));
      target->NImo = p->NImo;
      delete p;
    }
    coo->SetNotify(true);
  };
  auto photos = [&] {
    VxSortHelper<VxPoint> entries(&m_Result.m_Photos);
    entries.Build();
    for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next()) {
      const VxPoint* e = entries.Find(photo->GetId());
      // A photo that did not take part in the adjustment keeps its orientation.
      if (!e) continue;
      photo->SetPosAOR(e->X, e->Y, e->Z);
      // The result angles give the engine's matrix, the transpose of
      // the project's.
      photo->SetRotAOR(e->Dx, e->Dy, e->Dz);
      photo->SetRotAOR(photo->GetRotAOR().Transpose());
    }
  };
  // One call may get several parts, hence the inner loop; with a single worker all three run in
  // turn. A step added to one part must not touch a list that another part reads or writes.
  VxParallelFor(std::min(3, VxGetParallelCount()), 3, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t part = begin; part < end; ++part) {
      if (part == 0)
        images();
      else if (part == 1)
        points();
      else
        photos();
    }
  });

  // The adjusted distances replace those of the project, so the old ones are dropped before the
  // move.
  project->GetAobList()->Destroy();
  GetAobList()->MoveTo(project->GetAobList());
  project->GetProjectSettings() = m_OrientProject.GetProjectSettings();
  project->GetLokalSystem() = m_OrientProject.GetLokalSystem();
  project->GetBundleIdTable() = m_OrientProject.GetBundleIdTable();
  if (m_Kalib.IsValid()) UpdateCamera();
  if (m_bNotify) {
    project->GetCooList()->NotifyChanged(nullptr, nullptr);
    project->GetImoList()->NotifyChanged(nullptr, nullptr);
  }
  // The photos get the measurements with their residuals (after the
  // parallel parts: the photo part writes the same photos).
  project->CopyImoToPhoto(true);
  project->SetDirty(true);
  WaitCursor(false);
  return true;
}

// False means only that the camera update is switched off. A camera file that cannot be written is
// logged and the update goes on, still returning true. Without a project just the driver's own
// camera list is changed.
bool VXBundleAdjust::UpdateCamera() {
  if (!m_bUpdateCamera) return false;
  const VxCamera& adjusted = m_Kalib.GetAdjustedCamera();
  VxCameraList* working = m_OrientProject.GetCameraList();
  working->Replace(adjusted);
  VxProject* project = GetProject();
  if (!project) return true;
  String cameraFile = project->GetProjectFilename();
  VxChangeFileExtension(cameraFile, "CAM");
  if (!working->WriteFile(cameraFile, false))
    VxApplicationLogger::Log(1, "Camera file %s could not be written", cameraFile.chars());
  project->GetCameraList()->Replace(adjusted);
  // Photos are matched by camera id; those taken with another camera are left alone.
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    if (photo->GetCamera().GetId() == adjusted.GetId()) photo->SetCamera(adjusted);
  return true;
}

int VXBundleAdjust::MoveAllImos(VxPointList* from, VxPointList* to, unsigned int id) {
  if (!from || !to) return 0;
  int moved = 0;
  for (VxPoint* p = from->First(); p;) {
    if (p->GetId() == id) {
      // Move returns the element to go on with, so p must not be advanced again in this branch.
      p = from->Move(p, *to);
      ++moved;
    } else {
      p = p->Next();
    }
  }
  return moved;
}

void VXBundleAdjust::RemovePassInfos(VxPointList* list) {
  if (list)
    for (VxPoint* p = list->First(); p; p = p->Next()) p->SetControlFlags(0);
}

void VXBundleAdjust::RemoveLokalPPoints(VxPointList* list) {
  if (!list) return;
  unsigned int ids[3];
  LokalSystemPoints(ids);
  // Points of the local system that are not in the list are skipped.
  for (unsigned int id : ids)
    if (VxPoint* p = list->Find(id)) p->SetControlFlags(0);
}

// Brings the flags of one point into both the given control points and the working coordinates. A
// point missing from either list is passed over, and the project is not touched.
bool VXBundleAdjust::AdjustPPInfo(VxPoint& point) {
  const short flags = static_cast<short>(point.GetControlFlags());
  if (VxPoint* control = m_ControlPoints.Find(point.GetId())) control->SetControlFlags(flags);
  if (VxPoint* working = GetCooList()->Find(point.GetId())) working->SetControlFlags(flags);
  return true;
}

void VXBundleAdjust::SaveLokalProjectSettingsToProject() {
  if (VxProject* project = GetProject()) project->GetProjectSettings() = m_OrientProject.GetProjectSettings();
}

// Computes a distance from the working coordinates. For points (0, 0, 0) and (3, 4, 12), types 1,
// 2 and 3 give 3, 4 and 12, and type 123 gives 13. An unknown type yields 0 and true; a missing
// point yields 0 and false.
bool VXBundleAdjust::CalcAobValue(double* out, int type, unsigned int id1, unsigned int id2, int decimals) {
  const VxPoint* a = GetCooList()->Find(id1);
  const VxPoint* b = GetCooList()->Find(id2);
  if (!a || !b) {
    if (out) *out = 0;
    return false;
  }
  const double dx = b->X - a->X, dy = b->Y - a->Y, dz = b->Z - a->Z;
  double value = 0;
  switch (type) {
    case 1: value = std::fabs(dx); break;
    case 2: value = std::fabs(dy); break;
    case 3: value = std::fabs(dz); break;
    case 123: value = std::sqrt(dx * dx + dy * dy + dz * dz); break;
    default: value = 0; break;
  }
  // Rounded as its text with that many decimals reads back.
  char text[400];
  // With 4 decimals, 1.23456 becomes 1.2346. The buffer holds the 309 digits of the largest
  // double, the point and 90 decimals; if the text did not fit, the value would stay unrounded.
  const auto printed = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (printed.ec == std::errc()) std::from_chars(text, printed.ptr, value);
  if (out) *out = value;
  return true;
}

// Returns the first active distance that cannot be computed or is off by more than a tenth of its
// given value, or null if there is none. For a given 2.0 the limit is 0.2, so 2.25 is reported and
// 2.15 is not. The test includes start itself; a null start means the head of the list.
VxBundleAOB* VXBundleAdjust::TestAobValues(VxBundleAOB* start) {
  for (VxBundleAOB* d = start ? start : GetAobList()->First(); d; d = d->Next()) {
    if (!d->IsActive()) continue;
    double present = 0;
    if (!CalcAobValue(&present, d->Kind, d->Point1, d->Point2, 4) ||
        std::fabs(present - d->Value) > 0.1 * std::fabs(d->Value))
      return d;
  }
  return nullptr;
}

bool VXBundleAdjust::RescaleProjectToAob() {
  double sum = 0;
  int ratios = 0;
  for (const VxBundleAOB* d = GetAobList()->First(); d; d = d->Next()) {
    double present = 0;
    // The present value is rounded to 4 decimals, so a distance that rounds to 0 is left out and
    // cannot cause a division by zero.
    if (d->IsActive() && CalcAobValue(&present, d->Kind, d->Point1, d->Point2, 4) && present != 0) {
      sum += d->Value / present;
      ++ratios;
    }
  }
  // A plain mean, in which long and short distances count alike: 10 given for 5 and 6 given for 4
  // yield ratios 2 and 1.5, hence 1.75. Without a usable distance the scale is 1 and the positions
  // stay.
  const double scale = ratios > 0 ? sum / ratios : 1.0;
  VxMatrix m(4, 4);
  m[1][1] = m[2][2] = m[3][3] = scale;
  m[4][4] = 1.0;
  unsigned int ids[3];
  LokalSystemPoints(ids);
  for (VxPoint* p = GetCooList()->First(); p; p = p->Next()) {
    // Control points keep their coordinates, except the three of the local system, which are
    // scaled along with the new points.
    const bool datum = p->GetId() == ids[0] || p->GetId() == ids[1] || p->GetId() == ids[2];
    if (p->GetControlFlags() == 0 || datum) m.PTrans3D(p);
  }
  // The projection centres get the same scaling about the origin as the points. A uniform scale
  // leaves directions unchanged, so the rotations need no update.
  for (VxPhoto* photo = GetOrientPhotos()->First(); photo; photo = photo->Next()) {
    double x, y, z;
    photo->GetPosAOR(&x, &y, &z);
    m.PTrans3D(&x, &y, &z);
    photo->SetPosAOR(x, y, z);
  }
  return true;
}
