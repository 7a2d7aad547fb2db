/*
 * Resolves the photo, then the point in its index, and removes a hit from index and list alike.
 */
#include "compute/orient/VxPhotoImoLookup.h"

VxPhotoImoLookup::VxPhotoImoLookup(const VxPhotoList& photos) {
  // The first photo of a number, as the list's own search finds it.
  for (VxPhoto* photo = photos.First(); photo; photo = photo->Next()) m_Photos.try_emplace(photo->GetId(), photo);
}

VxPoint* VxPhotoImoLookup::Subtract(unsigned int photoId, unsigned int id) {
  const auto it = m_Photos.find(photoId);
  if (it == m_Photos.end()) return nullptr;
  // By reference, so the built index stays in the map.
  Entry& entry = it->second;
  VxPointList* imos = entry.photo->GetImoList();
  if (!entry.indexed) {
    entry.index.Build(*imos);
    entry.indexed = true;
  }
  VxPoint* own = entry.index.Find(id);
  if (own) {
    // Left in the index, the point could be found again after its new owner deleted it.
    entry.index.Erase(own);
    imos->Subtract(own);
  }
  return own;
}
