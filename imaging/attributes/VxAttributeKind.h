#pragma once
// The static operations every attribute kind of a photo offers, over the
// kind's class T (with a default constructor that names it): the first
// attribute of the kind's name (ASCII case ignored) that is of class T.

#include "core/model/VxPhoto.h"

template <class T>
class VxAttributeKind {
 public:
  static T* Find(const VxPhoto* photo, const char* name) {
    return photo != nullptr ? dynamic_cast<T*>(photo->FindAttribute(name)) : nullptr;
  }
  // Find, else a new attribute added to the photo (its OnAdd runs).
  static T* FindOrAdd(VxPhoto* photo, const char* name) {
    if (photo == nullptr) return nullptr;
    if (T* found = Find(photo, name)) return found;
    T* added = new T();
    photo->AddAttribute(added);
    return added;
  }
  // Subtracts the attribute from the photo (its OnSubtract runs) and deletes it.
  static void Delete(VxPhoto* photo, const char* name) {
    if (T* found = Find(photo, name)) {
      photo->SubtractAttribute(found);
      delete found;
    }
  }
  static void Delete(VxPhotoList* photos, const char* name) {
    if (photos == nullptr) return;
    for (VxPhoto* p = photos->First(); p != nullptr; p = p->Next()) Delete(p, name);
  }
};
