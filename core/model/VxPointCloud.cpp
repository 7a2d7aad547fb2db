// Scan points, clouds and the cloud container: editing, normals, the cloud
// made from object points.

#include "core/model/VxPointCloud.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "core/base/VxClock.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxProfiler.h"
#include "core/geometry/Vx3dSelectVolume.h"
#include "core/geometry/VxAffinMap3d.h"
#include "core/geometry/VxCalcPlane.h"
#include "core/model/VxPointList.h"

// ---------------------------------------------------------------- points

int VxScanPoint3d::GetIntensity() const {
  // The top byte of the colour carries an intensity, and 0 there means none was stored. In that
  // case a grey value is worked out from the colour parts: red 100, green 200 and blue 50 give 21
  // + 144 + 3.5 = 168.5, cut to 168.
  const unsigned int i = color >> 24;
  if (i != 0) return static_cast<int>(i);
  const double grey = (0.21 * GetRed() + 0.72 * GetGreen()) + 0.07 * GetBlue();
  return static_cast<int>(grey);
}

void VxScanDescriptor::SetText(char (&field)[kTextSize], const char* text) {
  // Zeroing the whole field first pads a short text and removes what is left of a longer old one.
  // A text of kTextSize characters or more fills the field without an ending zero, so readers must
  // stop at kTextSize.
  std::memset(field, 0, kTextSize);
  if (!text) return;
  const size_t n = std::min(std::strlen(text), kTextSize);
  std::memcpy(field, text, n);
}

// ---------------------------------------------------------------- cloud

const char* const VxPointCloud::gpDesc = "VxPointCloud";

VxPointCloud::VxPointCloud() { SetFlag(2); }

// The notifier part starts fresh, so observers of the source do not become observers of the copy.
// The undo history is copied with the points.
VxPointCloud::VxPointCloud(const VxPointCloud& other)
    : VxListnode(other),
      VxFlag(other),
      VxStandardNotifier(),
      m_Points(other.m_Points),
      m_Undo(other.m_Undo),
      m_Box(other.m_Box),
      m_SelBox(other.m_SelBox),
      m_Center(other.m_Center),
      m_PhotoIds(other.m_PhotoIds),
      m_Viewpoint(other.m_Viewpoint),
      m_Desc(other.m_Desc),
      m_ColorMode(other.m_ColorMode) {}

// The notifier part is not assigned: observers registered on this cloud stay registered, and no
// event is sent from here.
VxPointCloud& VxPointCloud::operator=(const VxPointCloud& other) {
  if (this == &other) return *this;
  VxListnode::operator=(other);
  VxFlag::operator=(other);
  m_Points = other.m_Points;
  m_Undo = other.m_Undo;
  m_Box = other.m_Box;
  m_SelBox = other.m_SelBox;
  m_Center = other.m_Center;
  m_PhotoIds = other.m_PhotoIds;
  m_Viewpoint = other.m_Viewpoint;
  m_Desc = other.m_Desc;
  m_ColorMode = other.m_ColorMode;
  return *this;
}

VxPointCloud::~VxPointCloud() = default;

// Centre and boxes are kept up point by point, so a selection flag must be set before the point is
// added if it is to count in the selection box.
void VxPointCloud::AddPoint(const VxScanPoint3d& p) {
  m_Points.push_back(p);
  m_Center.Add(p.x, p.y, p.z);
  m_Box.Update(p.x, p.y, p.z);
  if (p.IsSelected()) m_SelBox.Update(p.x, p.y, p.z);
}

void VxPointCloud::Reserve(unsigned long long n) {
  const unsigned long long want = m_Points.size() + n;
  // The first test catches a sum that wrapped around, the second one a size the vector cannot
  // hold. Both raise the same exception as a failed allocation, so callers need only one handler.
  if (want < n || want > m_Points.max_size()) throw std::bad_alloc();
  m_Points.reserve(static_cast<size_t>(want));
}

void VxPointCloud::Insert(const VxPointCloud* other) {
  if (!other || other == this) {
    if (other == this) {
      // A vector must not insert a range of itself, since growing would invalidate the source
      // iterators. The centre and the boxes are copied for the same reason: they would change
      // while being read.
      const std::vector<VxScanPoint3d> copy(m_Points);
      m_Points.insert(m_Points.end(), copy.begin(), copy.end());
      const VxCenterPoint3d c = m_Center;
      m_Center.Add(c);
      const VxBoundingBox3d b = m_Box, s = m_SelBox;
      m_Box.Union(b);
      m_SelBox.Union(s);
    }
    return;
  }
  // Only the current points are taken over; the undo history of the other cloud stays with it.
  m_Points.insert(m_Points.end(), other->m_Points.begin(), other->m_Points.end());
  m_Center.Add(other->m_Center);
  m_Box.Union(other->m_Box);
  m_SelBox.Union(other->m_SelBox);
}

unsigned long long VxPointCloud::Select(const Vx3dSelectVolume& volume) {
  // The selection is extended, not replaced: points selected earlier stay selected even outside
  // the volume. The box is rebuilt from nothing with one update for each selected point, so its
  // count covers old and new ones together.
  m_SelBox.Reset();
  for (VxScanPoint3d& p : m_Points) {
    if (volume.IsInSelectRange(p.x, p.y, p.z)) {
      p.SetSelected(true);
      m_SelBox.Update(p.x, p.y, p.z);
    } else if (p.IsSelected()) {
      m_SelBox.Update(p.x, p.y, p.z);
    }
  }
  return m_SelBox.GetCount();
}

void VxPointCloud::Deselect() {
  // Clears the whole flag byte, not just the selection bit.
  for (VxScanPoint3d& p : m_Points) p.flags = 0;
  m_SelBox.Reset();
}

unsigned long long VxPointCloud::DeleteSelected() {
  if (m_Points.empty()) return 0;
  const size_t before = m_Points.size();
  std::vector<VxScanPoint3d> entry;
  for (const VxScanPoint3d& p : m_Points) {
    if (p.IsSelected()) entry.push_back(p);
  }
  // Without a selection no undo entry is made, so each undo step brings back at least one point.
  // The points are saved beforehand because remove_if leaves unspecified values behind the kept
  // ones.
  if (!entry.empty()) {
    m_Undo.push_back(std::move(entry));
    m_Points.erase(
        std::remove_if(m_Points.begin(), m_Points.end(), [](const VxScanPoint3d& p) { return p.IsSelected(); }),
        m_Points.end());
  }
  m_SelBox.Reset();
  return before - m_Points.size();
}

bool VxPointCloud::UndoDelete() {
  if (m_Undo.empty()) return false;
  std::vector<VxScanPoint3d>& entry = m_Undo.back();
  // Reserving first means that a failed allocation happens before any point is put back, with the
  // entry still complete. The points return unselected at the end of the cloud, not at their old
  // positions.
  m_Points.reserve(m_Points.size() + entry.size());
  for (VxScanPoint3d& p : entry) {
    p.flags = 0;
    m_Points.push_back(p);
  }
  m_Undo.pop_back();
  return true;
}

// The boxes are only extended, never reset, so a caller can gather several clouds in the same
// pair. The map is applied to copies, and the cloud keeps its coordinates.
bool VxPointCloud::UpdateBoundingBoxes(VxBoundingBox3d& all, VxBoundingBox3d& selected, const VxAffinMap3d& m) const {
  if (m_Points.empty()) return false;
  for (const VxScanPoint3d& p : m_Points) {
    const VxPoint3d q = m.Transform(static_cast<const VxPoint3d&>(p));
    all.Update(q.x, q.y, q.z);
    if (p.IsSelected()) selected.Update(q.x, q.y, q.z);
  }
  return true;
}

bool VxPointCloud::UpdateBoundingBox(VxBoundingBox3d& box, const VxAffinMap3d& m, bool selectedOnly) const {
  if (m_Points.empty()) return false;
  for (const VxScanPoint3d& p : m_Points) {
    // A cloud with points but no selected ones leaves the box as it was and still returns true.
    if (selectedOnly && !p.IsSelected()) continue;
    const VxPoint3d q = m.Transform(static_cast<const VxPoint3d&>(p));
    box.Update(q.x, q.y, q.z);
  }
  return true;
}

bool VxPointCloud::Transform(const VxAffinMap3d& m) {
  VxProfiler profiler("VxPointCloud::Transform");
  m_Box.Reset();
  m_Center.Reset(0, 0, 0);
  for (VxScanPoint3d& p : m_Points) {
    p.VxPoint3d::Transform(m);
    m_Center.Add(p.x, p.y, p.z);
    m_Box.Update(p.x, p.y, p.z);
  }
  // Deleted points move along, so that a later undo puts them back in the same coordinate system
  // as the rest.
  for (std::vector<VxScanPoint3d>& entry : m_Undo) {
    for (VxScanPoint3d& p : entry) p.VxPoint3d::Transform(m);
  }
  return true;
}

// Points of equal height may change their relative order, because std::sort is not stable. The
// heights must not be NaN, which would break the ordering that the sort relies on.
void VxPointCloud::ZSort(bool ascending) {
  if (ascending) {
    std::sort(m_Points.begin(), m_Points.end(),
              [](const VxScanPoint3d& a, const VxScanPoint3d& b) { return a.z < b.z; });
  } else {
    std::sort(m_Points.begin(), m_Points.end(),
              [](const VxScanPoint3d& a, const VxScanPoint3d& b) { return a.z > b.z; });
  }
}

void VxPointCloud::CountNormals(unsigned long long& withNormal, unsigned long long& total) const {
  total = m_Points.size();
  withNormal = static_cast<unsigned long long>(
      std::count_if(m_Points.begin(), m_Points.end(), [](const VxScanPoint3d& p) { return p.HasNormVector(); }));
}

void VxPointCloud::EstimateNormals(const VxPoint3d& viewpoint) {
  VxProfiler profiler("EstimateNormals");
  m_Viewpoint = viewpoint;
  for (VxScanPoint3d& p : m_Points) {
    const double dx = viewpoint.x - p.x, dy = viewpoint.y - p.y, dz = viewpoint.z - p.z;
    // The normal is the unit vector from the point to the viewpoint, whatever the surface around
    // it: a point at the origin seen from (3, 0, 4) has length 5 and gets (0.6, 0, 0.8).
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (l == 0.0) {
      // No direction at the viewpoint itself: no normal.
      p.nx = p.ny = p.nz = 0.0f;
      continue;
    }
    p.nx = static_cast<float>(dx / l);
    p.ny = static_cast<float>(dy / l);
    p.nz = static_cast<float>(dz / l);
  }
}

bool VxPointCloud::CalcEstimatedNormals() {
  VxProfiler profiler("VxPointCloud::CalcEstimatedNormals");
  if (m_Points.size() <= 35) return false;
  // Takes every k-th point, which leaves 35 to 69 samples however large the cloud is: 1000 points
  // give k = 28 and 35 samples, while 69 points give k = 1 and all are used.
  const size_t k = std::max<size_t>(1, m_Points.size() / 35);
  VxPointList samples;
  samples.SetNotify(false);
  size_t counter = 0;
  for (const VxScanPoint3d& p : m_Points) {
    if (++counter != k) continue;
    counter = 0;
    auto point = std::make_unique<VxPoint>();
    point->X = p.x;
    point->Y = p.y;
    point->Z = p.z;
    samples.Add(point.release());
  }
  // The samples were created with id 0 and get their numbers here, before the fit.
  samples.Renumber(1, nullptr, 1);
  VxCalcPlane fit;
  if (!fit.CalcPlaneFromFilteredPoints(&samples, false, true)) return false;
  const VxPlane& plane = fit.GetPlane();
  // One plane is fitted for the whole cloud, so all points receive the same normal. If the fit
  // fails, the method has already returned and the old normals stay.
  const float a = static_cast<float>(plane.A()), b = static_cast<float>(plane.B()), c = static_cast<float>(plane.C());
  for (VxScanPoint3d& p : m_Points) {
    p.nx = a;
    p.ny = b;
    p.nz = c;
  }
  return true;
}

void VxPointCloud::NotifyChanged(void* data, VxObserver* skip) {
  // The event lives on the stack and ends with this call, so observers must not keep its address.
  VxNotifyEvent event(eVxNotifyChanged, this, data);
  NotifyObservers(&event, skip);
}

// ---------------------------------------------------------------- container

VxPointCloudContainer::VxPointCloudContainer() = default;

VxPointCloudContainer::VxPointCloudContainer(const VxPointCloudContainer& other)
    : VxObserver(other),
      m_List(other.m_List),
      m_Box(other.m_Box),
      m_Center(other.m_Center),
      m_nDirty(other.m_nDirty),
      m_nIdHint(other.m_nIdHint) {}

VxPointCloudContainer& VxPointCloudContainer::operator=(const VxPointCloudContainer& other) {
  if (this == &other) return *this;
  VxObserver::operator=(other);
  // The clouds observed so far go away with the old list.
  ChangeNotifyParent(nullptr);
  m_List = other.m_List;
  m_Box = other.m_Box;
  m_Center = other.m_Center;
  m_nDirty = other.m_nDirty;
  m_nIdHint = other.m_nIdHint;
  return *this;
}

VxPointCloudContainer::~VxPointCloudContainer() {
  // Observation ends and the list is silenced before the clouds are destroyed, so their removal
  // sends nothing to a container that is itself going away.
  ChangeNotifyParent(nullptr);
  m_List.SetNotify(false);
  m_List.Destroy();
}

VxPointCloud* VxPointCloudContainer::AddCloud() {
  auto cloud = std::make_unique<VxPointCloud>();
  cloud->SetId(m_List.GetFreeId(m_nIdHint));
  VxPointCloud* c = m_List.Add(cloud.release());
  ++m_nDirty;
  // The container watches one cloud at a time through this call, and that is now the newest one.
  ChangeNotifyParent(c);
  return c;
}

VxPointCloud* VxPointCloudContainer::AddCloud(unsigned long long n, const char* name) {
  VxPointCloud* cloud = nullptr;
  try {
    cloud = AddCloud();
    if (name) cloud->SetName(name);
    cloud->Reserve(n);
  } catch (const std::bad_alloc&) {
    dbgprintf("Error Create Pointcloud: %llu", n);
    return nullptr;
  }
  return cloud;
}

VxPointCloud* VxPointCloudContainer::AddCloud(VxPointList* list) {
  if (!list) return nullptr;
  const unsigned int n = static_cast<unsigned int>(list->Count());
  try {
    VxPointCloud* cloud = AddCloud();
    cloud->Reserve(n);
    auto now = [] {
      return static_cast<int64_t>(
          std::chrono::duration_cast<std::chrono::seconds>(VxGetClock().WallNow().time_since_epoch()).count());
    };
    VxScanDescriptor& desc = cloud->GetDescriptor();
    desc.TimeCreated = desc.TimeStarted = now();
    cloud->SetName("Coo Cloud");
    for (const VxPoint* p = list->First(); p; p = p->Next()) {
      VxScanPoint3d s(p->X, p->Y, p->Z, static_cast<uint32_t>(p->Color));
      s.dx = static_cast<float>(p->Dx);
      s.dy = static_cast<float>(p->Dy);
      s.dz = static_cast<float>(p->Dz);
      s.nx = p->DirX;
      s.ny = p->DirY;
      s.nz = p->DirZ;
      // NImo carries two bytes: the low one becomes aux and the high one the flags, so 258 gives
      // aux 2 and flags 1. Going through an unsigned type avoids sign extension in the shift. The
      // flags must be in place before AddPoint, which tests the selection.
      const uint16_t word = static_cast<uint16_t>(p->NImo);
      s.aux = static_cast<unsigned char>(word & 0xFF);
      s.flags = static_cast<unsigned char>(word >> 8);
      cloud->AddPoint(s);
    }
    desc.TimeModified = desc.TimeEnded = now();
    // Comes after the loop because it merges the finished box and centre of the cloud.
    UpdateCenterAndBox(cloud);
    return cloud;
  } catch (const std::bad_alloc&) {
    dbgprintf("Error Create Pointcloud COO: %u", n);
    return nullptr;
  }
}

bool VxPointCloudContainer::Delete(VxPointCloud* cloud) {
  if (!cloud) return false;
  // A cloud is unlinked and freed only when this list holds it; a pointer to any other cloud is
  // left alone.
  if (m_List.Exist(cloud)) {
    m_List.Subtract(cloud);
    delete cloud;
  }
  ++m_nDirty;
  return true;
}

int VxPointCloudContainer::TakeClouds(VxPointCloudContainer& other) {
  if (&other == this) return 0;
  int moved = 0;
  while (VxPointCloud* cloud = other.m_List.First()) {
    // The other container must stop observing the cloud before it changes hands; the new id comes
    // from this list, where the old one might already be in use.
    if (other.GetNotifyParent() == cloud) other.ChangeNotifyParent(nullptr);
    other.m_List.Subtract(cloud);
    cloud->SetId(m_List.GetFreeId(m_nIdHint));
    m_List.Add(cloud);
    ChangeNotifyParent(cloud);
    UpdateCenterAndBox(cloud);
    ++moved;
  }
  // Each container is marked dirty once, however many clouds moved, and not at all when there were
  // none.
  if (moved) {
    ++other.m_nDirty;
    ++m_nDirty;
  }
  return moved;
}

unsigned long long VxPointCloudContainer::Size() const {
  unsigned long long n = 0;
  for (const VxPointCloud* c = m_List.First(); c; c = static_cast<const VxPointCloud*>(c->Next())) n += c->Count();
  return n;
}

// Box and centre only grow here, so calling this twice for one cloud adds its centre twice.
void VxPointCloudContainer::UpdateCenterAndBox(const VxPointCloud* cloud) {
  if (!cloud) return;
  m_Box.Union(cloud->GetBoundingBox());
  m_Center.Add(cloud->GetCenter());
}

// Any event from the observed cloud is passed on as a plain change of the list, without its
// details.
void VxPointCloudContainer::Notify(VxNotifyEvent* /*event*/) { m_List.NotifyChanged(nullptr, nullptr); }
