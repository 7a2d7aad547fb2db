#pragma once
// The sub-entities of an entity (vertices, face records): kept by the entity
// while it is non-resident, in its drawing (by id, owned by it) once it has
// joined one.

#include <cstdint>
#include <vector>

#include "cadhost/arx/dbpolyline.h"

namespace cadhost {

class SubentityList {
 public:
  SubentityList() = default;
  // Copies of the other list's live sub-entities, kept by the new owner.
  SubentityList(const SubentityList& other);
  SubentityList& operator=(const SubentityList&) = delete;
  ~SubentityList();

  // Hands the sub-entity to the owner: into the owner's drawing (left open
  // for write) or kept by the non-resident owner.
  Acad::ErrorStatus append(AcDbEntity& owner, AcDbEntity* sub, AcDbObjectId& id);
  // The owner has joined a drawing: the kept sub-entities follow, closed.
  void joined(AcDbEntity& owner);
  // The live sub-entities in order.
  std::vector<AcDbEntity*> live() const;
  std::vector<AcGePoint3d> positions() const;
  // Moves every vertex by the map.
  void transform(const AcGeMatrix3d& xform);
  // Opens a sub-entity of this list by id.
  Acad::ErrorStatus open(AcDbObject*& sub, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) const;
  AcDbObjectIterator* iterator() const;
  // Presets the handles of kept sub-entities (readers of stored drawings).
  std::vector<AcDbEntity*>& kept() noexcept { return mPending; }

 private:
  std::vector<AcDbEntity*> mPending;
  std::vector<std::uint64_t> mIds;
};

}  // namespace cadhost
