#pragma once
// The display-list cache of the shapes (AuxOpenGl): per kind of shape a list
// of compiled shapes, each a display-list name with the exact size values it
// was compiled for.
//
// A display list has exactly one owner: objects and caches cannot be copied.
// The cache deletes its lists only when asked, with the context that made
// them current (DeleteObjects, GlDeleteAll); destructors issue no OpenGL
// call.

#include <memory>
#include <vector>

#include "opengl/GlAuxParameter.h"

enum eGlAuxObject {
  eGlAuxWireSphere = 0,
  eGlAuxSolidSphere,
  eGlAuxWireCube,
  eGlAuxSolidCube,
  eGlAuxWireBox,
  eGlAuxSolidBox,
  eGlAuxWireCylinder,
  eGlAuxSolidCylinder,
  eGlAuxWireCone,
  eGlAuxSolidCone,
  eGlAuxWireTorus,
  eGlAuxSolidTorus,
  eGlAuxWirePartialDisk,
  eGlAuxSolidPartialDisk,
  eGlAuxCross2d,
  eGlAuxWireCross3d,
  eGlAuxSolidCross3d,
  eGlAuxKinds
};

class GlAuxObject {
 public:
  explicit GlAuxObject(const GlAuxParameter& parameter) : m_Parameter(parameter) {}
  GlAuxObject(const GlAuxObject&) = delete;
  GlAuxObject& operator=(const GlAuxObject&) = delete;
  virtual ~GlAuxObject();

  // 1 when the parameters are equal, else 0.
  int Compare(const GlAuxObject* other) const;
  unsigned int GetName() const { return m_Name; }
  void SetName(unsigned int name) { m_Name = name; }
  const GlAuxParameter& GetParameter() const { return m_Parameter; }

 private:
  unsigned int m_Name = 0;
  GlAuxParameter m_Parameter;
};

// The compiled shapes of one kind, in the order they were made.
using GlAuxObjectList = std::vector<std::unique_ptr<GlAuxObject>>;

class GlAuxObjectBuffer {
 public:
  GlAuxObjectBuffer() = default;
  GlAuxObjectBuffer(const GlAuxObjectBuffer&) = delete;
  GlAuxObjectBuffer& operator=(const GlAuxObjectBuffer&) = delete;

  // The list name of the first object of kind with parameters equal to p,
  // 0 when there is none (with a beep when the beep switch is on).
  unsigned int FindObject(eGlAuxObject kind, const GlAuxParameter& p) const;
  // Appends an object with p and a new list name (glGenLists; the context
  // must be current) and returns the name; 0, and nothing appended, when
  // OpenGL gives no name. Does not look for an equal object first.
  unsigned int NewObject(eGlAuxObject kind, const GlAuxParameter& p);
  // Deletes the lists of kind (context current) and the objects.
  void DeleteObjects(eGlAuxObject kind);
  // Deletes every list (context current) and every object.
  void GlDeleteAll();
  // Drops every object without OpenGL calls (the context is gone).
  void ForgetAll();
  int Count(eGlAuxObject kind) const;
  const GlAuxObjectList& Objects(eGlAuxObject kind) const;

  bool GetBeepNotFound() const { return m_BeepNotFound; }
  void SetBeepNotFound(bool beep) { m_BeepNotFound = beep; }

 private:
  static bool IsKind(eGlAuxObject kind) { return kind >= 0 && kind < eGlAuxKinds; }

  GlAuxObjectList m_Lists[eGlAuxKinds];
  bool m_BeepNotFound = false;
};
