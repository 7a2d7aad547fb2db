/*
 * Looks up, makes and drops cached display lists, held in one vector per kind of shape. FindObject
 * and NewObject are separate steps, and NewObject only reserves a list name; compiling the shape
 * into it is left to the caller. A kind out of range is treated as an empty list throughout.
 */
#include "opengl/GlAuxObject.h"

#include <GL/gl.h>

#include "core/base/VxSystemChecks.h"

GlAuxObject::~GlAuxObject() = default;

int GlAuxObject::Compare(const GlAuxObject* other) const {
  return other && (m_Parameter == other->m_Parameter) ? 1 : 0;
}

unsigned int GlAuxObjectBuffer::FindObject(eGlAuxObject kind, const GlAuxParameter& p) const {
  if (IsKind(kind))
    for (const auto& object : m_Lists[kind])
      if (object->GetParameter() == p) return object->GetName();
  // A kind out of range also ends here, so it beeps like any other miss.
  if (m_BeepNotFound) VexaBeep(1000, 10);
  return 0;
}

unsigned int GlAuxObjectBuffer::NewObject(eGlAuxObject kind, const GlAuxParameter& p) {
  if (!IsKind(kind)) return 0;
  const unsigned int name = glGenLists(1);
  if (name == 0) return 0;
  auto object = std::make_unique<GlAuxObject>(p);
  object->SetName(name);
  m_Lists[kind].push_back(std::move(object));
  return name;
}

void GlAuxObjectBuffer::DeleteObjects(eGlAuxObject kind) {
  if (!IsKind(kind)) return;
  for (const auto& object : m_Lists[kind])
    if (object->GetName()) glDeleteLists(object->GetName(), 1);
  // Cleared only after the deletion, since the list names are read from these objects.
  m_Lists[kind].clear();
}

void GlAuxObjectBuffer::GlDeleteAll() {
  for (int kind = 0; kind < eGlAuxKinds; ++kind) DeleteObjects(static_cast<eGlAuxObject>(kind));
}

void GlAuxObjectBuffer::ForgetAll() {
  for (auto& list : m_Lists) list.clear();
}

int GlAuxObjectBuffer::Count(eGlAuxObject kind) const {
  return IsKind(kind) ? static_cast<int>(m_Lists[kind].size()) : 0;
}

const GlAuxObjectList& GlAuxObjectBuffer::Objects(eGlAuxObject kind) const {
  static const GlAuxObjectList empty;
  return IsKind(kind) ? m_Lists[kind] : empty;
}
