// The rectification transformations of a photo.

#include <memory>

#include "core/model/VxPhoto.h"

namespace {

bool Covers(const VxVxspTrafo* t, VxPoint* p, bool activeOnly) {
  if (activeOnly && !t->IsActive()) return false;
  // A transformation without region corners covers every point.
  return !t->HasRegion() || t->GetRegion().Overlap(p);
}

}  // namespace

// Passing the previous result as after resumes the search behind it, so a caller can walk through
// the covering transformations one by one; null starts at the head of the list.
VxVxspTrafo* VxPhoto::GetVxspTrafo(VxPoint* p, VxVxspTrafo* after, bool activeOnly) const {
  for (VxVxspTrafo* t = after ? after->Next() : VxspList.First(); t; t = t->Next())
    if (Covers(t, p, activeOnly)) return t;
  return nullptr;
}

int VxPhoto::CountVxspTrafo(VxPoint* p, bool activeOnly) const {
  int n = 0;
  for (const VxVxspTrafo* t = VxspList.First(); t; t = t->Next())
    if (Covers(t, p, activeOnly)) ++n;
  return n;
}

VxVxspTrafo* VxPhoto::AddVxspTrafo(VxVxspTrafo* t, bool newId) {
  if (!t) return nullptr;
  if (newId) {
    // The search starts one past the id given last, and the result is remembered for the next
    // call.
    LastVxspId = VxspList.GetFreeId(LastVxspId + 1);
    t->SetId(LastVxspId);
  }
  return VxspList.Add(t);
}

VxVxspTrafo* VxPhoto::AddVxspTrafo(const VxVxspTrafo& t, bool newId) {
  // The list receives the copy, so the caller keeps its own object.
  auto copy = std::make_unique<VxVxspTrafo>(t);
  return AddVxspTrafo(copy.release(), newId);
}
