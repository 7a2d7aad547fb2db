/*
 * Gives the two opaque kinds their run-time class descriptors and finds the kept groups behind a
 * plain object pointer by trying each kind in turn.
 */
#include "cadhost/db/KeptFileParts.h"

namespace cadhost {

AcRxClass* OpaqueObject::desc() noexcept {
  static const AcRxClass kClass{"OpaqueObject", "", AcDbObject::desc()};
  return const_cast<AcRxClass*>(&kClass);
}

AcRxClass* OpaqueEntity::desc() noexcept {
  static const AcRxClass kClass{"OpaqueEntity", "", AcDbEntity::desc()};
  return const_cast<AcRxClass*>(&kClass);
}

const KeptObject* keptOf(const AcDbObject* o) noexcept {
  if (const auto* object = OpaqueObject::cast(o)) return &object->kept();
  if (const auto* entity = OpaqueEntity::cast(o)) return &entity->kept();
  return nullptr;
}

KeptObject* keptOf(AcDbObject* o) noexcept {
  // The caller's object is not const, so the const added to share the lookup can come off again.
  return const_cast<KeptObject*>(keptOf(static_cast<const AcDbObject*>(o)));
}

}  // namespace cadhost
