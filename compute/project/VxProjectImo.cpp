// Image-measurement transfers between the project list and the photos, and
// the shift of selected photos with their object points.

#include <algorithm>
#include <map>
#include <set>

#include "compute/project/VxProject.h"
#include "core/geometry/VxVector.h"

namespace {

// The photos of a list by id, and the photo of the previous lookup, which
// consecutive points of one photo use again without a search.
class PhotoById {
 public:
  // The index is a snapshot of the list, so build it once the photo list is complete; photos added
  // afterwards are not found. emplace keeps the first entry, so when two photos share an id, the
  // earlier one in the list gets the points.
  explicit PhotoById(const VxPhotoList& photos) {
    for (VxPhoto* photo = photos.First(); photo; photo = photo->Next()) m_Photos.emplace(photo->GetId(), photo);
  }

  // Returns null for an id without a photo. Points with the photo ids 7, 7, 7, 9 cost two
  // searches: one for the first 7 and one for the 9.
  VxPhoto* Find(unsigned int photoId) {
    // The null test keeps the initial id 0 from counting as a hit. It also means a miss is not
    // remembered: the same unknown id is searched for again.
    if (m_pLast && m_nLastId == photoId) return m_pLast;
    const auto it = m_Photos.find(photoId);
    m_pLast = it == m_Photos.end() ? nullptr : it->second;
    m_nLastId = photoId;
    return m_pLast;
  }

 private:
  std::map<unsigned int, VxPhoto*> m_Photos;
  VxPhoto* m_pLast = nullptr;
  unsigned int m_nLastId = 0;
};

// Has to be paired with PhotoImoSortAndNotify, which switches notification back on; an early
// return between the two would leave the photo lists silent.
void PhotoImoNotifyOff(const VxPhotoList& photos) {
  for (VxPhoto* photo = photos.First(); photo; photo = photo->Next()) photo->GetImoList()->SetNotify(false);
}

// Sorts every photo's list by id, switches its notification back on and
// sends one change notification per list.
void PhotoImoSortAndNotify(const VxPhotoList& photos) {
  for (VxPhoto* photo = photos.First(); photo; photo = photo->Next()) {
    VxPointList* list = photo->GetImoList();
    // Sorting comes before notification is back on, so listeners first see the list in its final
    // order.
    list->SortById();
    list->SetNotify(true);
    list->NotifyChanged(nullptr, nullptr);
  }
}

}  // namespace

VxPhoto* VxProject::AddPhoto(const VxPhoto& photo) {
  VxPhoto* added = m_PhotoList.Add(photo);
  // Refills the lists of all photos, not just the new one: points already waiting in the project
  // list under the new photo's id reach it here.
  CopyImoToPhoto(true);
  SetDirty(true);
  return added;
}

// Returns the number of points copied. Points whose photo id has no photo are not counted and stay
// in the project list alone. Without destroyFirst the copies join what the photos already hold.
int VxProject::CopyImoToPhoto(bool destroyFirst) {
  PhotoImoNotifyOff(m_PhotoList);
  if (destroyFirst) DestroyPhotoImo();
  PhotoById photos(m_PhotoList);
  int count = 0;
  for (const VxPoint* p = m_ImoList.First(); p; p = p->Next()) {
    if (VxPhoto* photo = photos.Find(p->GetPhotoId())) {
      photo->GetImoList()->Add(*p);
      ++count;
    }
  }
  PhotoImoSortAndNotify(m_PhotoList);
  return count;
}

int VxProject::MoveImoToPhoto(bool destroyFirst) {
  PhotoImoNotifyOff(m_PhotoList);
  if (destroyFirst) DestroyPhotoImo();
  PhotoById photos(m_PhotoList);
  // Points without a photo are parked here. Put straight back into m_ImoList, they would be taken
  // out again by SubtractFirst and the loop would not end.
  VxPointList unassigned;
  int count = 0;
  // The project list sends one change notification at the end instead of
  // one per point taken out.
  m_ImoList.SetNotify(false);
  while (VxPoint* p = m_ImoList.SubtractFirst()) {
    if (VxPhoto* photo = photos.Find(p->GetPhotoId())) {
      photo->GetImoList()->Add(p);
      ++count;
    } else {
      unassigned.Add(p);
    }
  }
  PhotoImoSortAndNotify(m_PhotoList);
  // Goes back while the project list is still silent. Of 5 points with 2 unknown photo ids, 3 are
  // moved and counted, and 2 are in the project list again.
  unassigned.MoveTo(&m_ImoList);
  m_ImoList.SetNotify(true);
  m_ImoList.NotifyChanged(nullptr, nullptr);
  return count;
}

// Takes the points out of the caller's list, which ends up empty. Unlike MoveImoToPhoto, it
// deletes points without a photo, so the caller must not keep pointers to them. What the photos
// already hold stays.
void VxProject::MoveToPhotoImo(VxPointList* list) {
  if (!list) return;
  PhotoImoNotifyOff(m_PhotoList);
  PhotoById photos(m_PhotoList);
  list->SetNotify(false);
  while (VxPoint* p = list->SubtractFirst()) {
    if (VxPhoto* photo = photos.Find(p->GetPhotoId()))
      photo->GetImoList()->Add(p);
    else
      delete p;
  }
  list->SetNotify(true);
  list->NotifyChanged(nullptr, nullptr);
  PhotoImoSortAndNotify(m_PhotoList);
}

// Returns the number of photos visited, not of points; a photo without measurements counts too.
// Without destroyFirst the project list keeps its points and the copies are added.
int VxProject::CopyPhotoImoToImo(bool destroyFirst) {
  m_ImoList.SetNotify(false);
  if (destroyFirst) m_ImoList.Destroy();
  int photos = 0;
  for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    photo->CopyImoTo(&m_ImoList);
    ++photos;
  }
  m_ImoList.SetNotify(true);
  m_ImoList.NotifyChanged(nullptr, nullptr);
  return photos;
}

// Counts photos like CopyPhotoImoToImo.
int VxProject::MovePhotoImoToImo(bool destroyFirst) {
  m_ImoList.SetNotify(false);
  if (destroyFirst) m_ImoList.Destroy();
  int photos = 0;
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    photo->MoveImoTo(&m_ImoList);
    ++photos;
  }
  m_ImoList.SetNotify(true);
  m_ImoList.NotifyChanged(nullptr, nullptr);
  return photos;
}

void VxProject::CopyPhotoImoToPhotoMeasure() {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->CopyImoToMeasure();
}

void VxProject::MovePhotoImoToPhotoMeasure() {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->MoveImoToMeasure();
}

void VxProject::CopyPhotoMeasureToPhotoImo() {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->CopyMeasureToImo();
}

void VxProject::MovePhotoMeasureToPhotoImo() {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->MoveMeasureToImo();
}

void VxProject::CopyPhotoImoToPhotoMeasure(unsigned int id, eConvertBikoMode mode) {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->CopyImoToMeasure(id, mode);
}

void VxProject::MovePhotoImoToPhotoMeasure(unsigned int id, eConvertBikoMode mode) {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->MoveImoToMeasure(id, mode);
}

void VxProject::CopyPhotoMeasureToPhotoImo(unsigned int id, eConvertBikoMode mode) {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->CopyMeasureToImo(id, mode);
}

void VxProject::MovePhotoMeasureToPhotoImo(unsigned int id, eConvertBikoMode mode) {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->MoveMeasureToImo(id, mode);
}

// CopyImoToPhoto and MoveImoToPhoto call this after PhotoImoNotifyOff; called alone, it mutes
// nothing.
void VxProject::DestroyPhotoImo() {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->DestroyImo();
}

void VxProject::DestroyPhotoMeasure() {
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) photo->DestroyMeasure();
}

// Works in two passes: the first moves the photos with flag 1 and collects the ids of their
// measured points, the second shifts the object points with those ids. Returns the number of
// photos moved.
uint64_t VxProject::MoveAORSelectedPhotos(const VxVector& shift) {
  std::set<unsigned int> pointIds;
  uint64_t moved = 0;
  for (VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next()) {
    if (!photo->IsFlagSet(1)) continue;
    // The set holds an id once, so a point measured in three selected photos is still shifted
    // once.
    for (const VxPoint* p = photo->FirstImo(); p; p = p->Next()) pointIds.insert(p->GetId());
    // Element by element over the centre's length; a shorter shift
    // leaves the remaining elements.
    VxVector position = photo->GetPosAOR();
    const int n = std::min(position.GetSize(), shift.GetSize());
    // VxVector elements are addressed from 1 up to and including GetSize().
    for (int i = 1; i <= n; ++i) position[i] += shift[i];
    photo->SetPosAOR(position);
    ++moved;
  }
  // Missing elements count as zero: a shift of (10, 5) moves the object points by 10 in X, 5 in Y
  // and 0 in Z.
  const double dx = shift.GetSize() >= 1 ? shift[1] : 0.0;
  const double dy = shift.GetSize() >= 2 ? shift[2] : 0.0;
  const double dz = shift.GetSize() >= 3 ? shift[3] : 0.0;
  for (VxPoint* p = m_CooList.First(); p; p = p->Next()) {
    // One selected photo is enough: the point moves by the full shift even if unselected photos
    // measure it too.
    if (pointIds.count(p->GetId()) == 0) continue;
    p->X += dx;
    p->Y += dy;
    p->Z += dz;
    p->SetFlag(1);
  }
  if (moved > 0) {
    m_PhotoList.NotifyChanged(nullptr, nullptr);
    m_CooList.NotifyChanged(nullptr, nullptr);
  }
  return moved;
}
