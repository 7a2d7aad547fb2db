#pragma once
// VxPhotoImoLookup: the photos of a list by number and each photo's
// measurement list by point number, for taking single measurements out of
// the photos without walking the photo list and the photo's whole list for
// each. A photo's index is built at its first lookup.
//
//   VxPhotoImoLookup lookup(photos);
//   VxPoint* p = lookup.Subtract(photoId, pointId);   // as photo->SubtractImo
//
// While the lookup lives, the photos' measurement lists must lose points
// only through it and gain none; the photo list must not change.

#include <unordered_map>

#include "core/model/VxImoIndex.h"
#include "core/model/VxPhoto.h"

class VxPhotoImoLookup {
 public:
  explicit VxPhotoImoLookup(const VxPhotoList& photos);

  // What photos.Find(photoId)->SubtractImo(id) gives (null without such a
  // photo or measurement); the caller owns the point.
  VxPoint* Subtract(unsigned int photoId, unsigned int id);

 private:
  struct Entry {
    explicit Entry(VxPhoto* p) : photo(p) {}
    VxPhoto* photo;
    VxImoIndex index;
    bool indexed = false;
  };
  std::unordered_map<unsigned int, Entry> m_Photos;
};
