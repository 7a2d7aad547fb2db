// Cutting rectification planes: the valid region of a trafo edited by
// measurements.

#include "compute/rectify/VxVxspCutHelper.h"

#include "compute/rectify/VxMeasure.h"
#include "core/geometry/VxTriangulatePolygon.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"

// Turns measured points into corners of a trafo's region polygon. SetMeasure pushes a control
// whose link calls MeasureLink; that settles the photo and the plane if none is set yet, then
// hands the point to AddCorner. SetPhoto drops the current trafo, so it has to come before
// SetTrafo. Edits that add, delete or rebuild corners switch the list's notices off, renumber or
// replace corners, refresh the extent and then send one change notice, so observers do not see a
// half-edited region.
VxVxspCutHelper::VxVxspCutHelper(VxMeasure* measure) { SetMeasure(measure); }

// The control is not copied: the copy shares photo, trafo and context but has nothing on the
// control stack until SetMeasure is called on it.
VxVxspCutHelper::VxVxspCutHelper(const VxVxspCutHelper& other)
    : LinkHdl(),
      m_pPhoto(other.m_pPhoto),
      m_pTrafo(other.m_pTrafo),
      m_pMeasure(other.m_pMeasure),
      m_nInsertMode(other.m_nInsertMode) {}

VxVxspCutHelper& VxVxspCutHelper::operator=(const VxVxspCutHelper& other) {
  m_pPhoto = other.m_pPhoto;
  m_pTrafo = other.m_pTrafo;
  m_pMeasure = other.m_pMeasure;
  m_nInsertMode = other.m_nInsertMode;
  return *this;
}

VxVxspCutHelper::~VxVxspCutHelper() {
  // Walks the corners of the current trafo, which therefore must still exist when the helper dies.
  DeselectAll();
  PopOwnControl();
}

void VxVxspCutHelper::PopOwnControl() { m_Control.Remove(false); }

void VxVxspCutHelper::SetMeasure(VxMeasure* measure) {
  // The old control goes first, while the helper is still bound to the context it was pushed on. A
  // context without a project is remembered but gets no control.
  PopOwnControl();
  m_pMeasure = measure;
  if (!measure || !measure->IsProjectValid()) return;
  VxMeasureControl control;
  control.SetModeDefVxspBounds(Link(this, &VxVxspCutHelper::MeasureLink));
  m_Control.Push(measure, control);
  measure->ShowVxspPlanes(0);
  measure->EnableDigitizer();
}

void VxVxspCutHelper::SetPhoto(VxPhoto* photo, bool fixPhoto) {
  m_pPhoto = photo;
  m_pTrafo = nullptr;
  if (fixPhoto && photo && m_pMeasure) m_pMeasure->GetControl().SetFixedPhotoId(photo->GetId());
}

void VxVxspCutHelper::SetTrafo(VxVxspTrafo* trafo) {
  // Must run before the switch, since it works on m_pTrafo: afterwards it would clear the new
  // plane's marks and leave the old ones standing.
  DeselectAll();
  m_pTrafo = trafo;
}

VxVxspTrafo* VxVxspCutHelper::GetFirstActiveTrafo() const {
  if (!m_pPhoto) return nullptr;
  VxVxspTrafo* t = m_pPhoto->FirstVxspTrafo();
  while (t && !t->IsActive()) t = t->Next();
  return t;
}

VxVxspTrafo* VxVxspCutHelper::GetFirstTrafo() const { return m_pPhoto ? m_pPhoto->FirstVxspTrafo() : nullptr; }

// --- the plane

void VxVxspCutHelper::DuplicateTrafo() {
  if (!m_pPhoto || !m_pTrafo) return;
  if (VxVxspTrafo* copy = m_pPhoto->AddVxspTrafo(*m_pTrafo, true)) SetTrafo(copy);
}

void VxVxspCutHelper::DelPlane() {
  if (!m_pPhoto || !m_pTrafo) return;
  VxVxspTrafoList* planes = m_pPhoto->GetVxspList();
  if (planes->Exist(m_pTrafo)) delete planes->Subtract(m_pTrafo);
  // Cleared even when the plane was not in the list, so that later calls, the destructor's
  // DeselectAll among them, do not reach a deleted trafo.
  m_pTrafo = nullptr;
}

// --- the region

void VxVxspCutHelper::RemoveBounds() {
  if (!m_pTrafo) return;
  VxPolygon& region = m_pTrafo->GetRegion();
  // Only the corners go; the region's mode is carried over into the empty polygon.
  region = VxPolygon(region.GetMode());
}

void VxVxspCutHelper::MakeBoundsFromDef() {
  if (!m_pTrafo) return;
  VxPolygon& region = m_pTrafo->GetRegion();
  VxPointList& corners = region.GetPointList();
  corners.SetNotify(false);
  VxSimpleClosedPath(m_pTrafo->GetBikoList().GetPointList(), &corners);
  // InsertCorner relies on ids that rise in list order, so the corners are numbered from 1 along
  // the new path.
  corners.Renumber(1, nullptr, 1);
  region.UpdateMinMax();
  corners.SetNotify(true);
  corners.NotifyChanged(nullptr, nullptr);
}

bool VxVxspCutHelper::CopyBoundsFromPlane(unsigned int trafoId) {
  if (!m_pPhoto || !m_pTrafo) return false;
  const VxVxspTrafo* other = m_pPhoto->FindVxspTrafo(trafoId);
  if (!other || !other->HasRegion()) return false;
  // Copying a plane's region onto itself is skipped but still counts as success.
  if (other != m_pTrafo) m_pTrafo->GetRegion() = other->GetRegion();
  return true;
}

void VxVxspCutHelper::SelPoint(unsigned int id) {
  if (!m_pTrafo) return;
  VxPointList& corners = m_pTrafo->GetRegion().GetPointList();
  for (VxPoint* c = corners.First(); c; c = c->Next()) {
    if (c->GetId() == id)
      c->SetFlag(SelectedCorner);
    else
      c->ClearFlag(SelectedCorner);
  }
  corners.NotifyChanged(nullptr, nullptr);
}

void VxVxspCutHelper::DelPoint(unsigned int id) {
  if (!m_pTrafo) return;
  VxPolygon& region = m_pTrafo->GetRegion();
  VxPointList& corners = region.GetPointList();
  corners.SetNotify(false);
  if (VxPoint* corner = corners.Find(id)) delete corners.Subtract(corner);
  corners.Renumber(1, nullptr, 1);
  region.UpdateMinMax();
  corners.SetNotify(true);
  // After renumbering, the follower of the deleted corner carries its id and becomes the selected
  // one: deleting 3 of 5 selects the former 4, deleting 5 selects none. SelPoint also sends the
  // change notice held back above.
  SelPoint(id);
}

void VxVxspCutHelper::DeselectAll() {
  if (!m_pTrafo) return;
  VxPointList& corners = m_pTrafo->GetRegion().GetPointList();
  for (VxPoint* c = corners.First(); c; c = c->Next()) c->ClearFlag(SelectedCorner);
  corners.NotifyChanged(nullptr, nullptr);
}

// --- measuring

int VxVxspCutHelper::MeasureLink(void* argument) {
  VxMeasure* measure = argument ? static_cast<VxMeasure*>(argument) : m_pMeasure;
  if (!measure) return 0;
  VxMeasureControl& control = measure->GetControl();
  VxPhoto* photo = control.GetPhoto();
  if (!photo) return 0;
  if (!m_pPhoto) {
    m_pPhoto = photo;
    control.SetFixedPhotoId(photo->GetId());
    NotifyPhotoSelected();
  } else if (photo != m_pPhoto) {
    // A point of another photo: no corner of this one.
    return 0;
  }
  VxPoint point(control.GetEvent().GetPoint());
  m_pPhoto->ConvertBiko(&point, PixelToBiko);
  // A point that hits no plane, or that just activated one, is used up here without becoming a
  // corner.
  if (!m_pTrafo && !ChoosePlane(point)) return 1;
  AddCorner(point);
  return 1;
}

bool VxVxspCutHelper::ChoosePlane(VxPoint& point) {
  VxVxspTrafo* trafo = m_pPhoto->GetVxspTrafo(&point, nullptr, true);
  bool onlySelected = false;
  if (!trafo) {
    // A plane that is not active: this measurement activates it.
    trafo = m_pPhoto->GetVxspTrafo(&point, nullptr, false);
    if (!trafo) return false;
    trafo->SetActive(true);
    m_pPhoto->GetVxspList()->NotifyChanged(trafo, nullptr);
    onlySelected = true;
  }
  // Set in both cases, so after an activating measurement the next point already adds a corner to
  // this plane.
  m_pTrafo = trafo;
  NotifyPlaneSelected();
  return !onlySelected;
}

void VxVxspCutHelper::AddCorner(VxPoint& point) {
  NotifyLastMeasurement(point);
  VxPolygon& region = m_pTrafo->GetRegion();
  VxPointList& corners = region.GetPointList();
  const unsigned int photoId = m_pPhoto->GetId();
  for (VxPoint* c = corners.First(); c; c = c->Next()) c->SetPhotoId(photoId);
  point.SetPhotoId(photoId);
  corners.SetNotify(false);
  VxPoint* corner = m_nInsertMode ? InsertCorner(point) : corners.Replace(point);
  // Recomputed rather than widened: a first corner must not keep the
  // empty region's zero extent.
  region.UpdateMinMax();
  corners.SetNotify(true);
  // The id is read from the stored corner because renumbering in insert mode may have changed it
  // from that of the measured point.
  SelPoint(corner->GetId());
}

// Expects rising ids. With corners 1 to 4 and a point of id 2, the search stops at corner 3, the
// new corner goes in front of it and becomes 3, and the old 3 and 4 become 4 and 5. The caller
// handles notices and the extent.
VxPoint* VxVxspCutHelper::InsertCorner(const VxPoint& point) {
  VxPointList& corners = m_pTrafo->GetRegion().GetPointList();
  // Behind the corner of the same id: measuring on from corner n puts the
  // new corner between n and n + 1.
  VxPoint* before = corners.First();
  while (before && before->GetId() <= point.GetId()) before = before->Next();
  VxPoint* corner = corners.Insert(before, new VxPoint(point));
  corners.Renumber(1, nullptr, 1);
  return corner;
}
