#pragma once
// Runtime classes: every database class has one AcRxClass with its C++ name
// ("AcDbLine"), its drawing-format class name ("LINE") and its parent, so
// code can ask isKindOf and cast without C++ RTTI. The class records are
// constant data; nothing is registered at start-up.

#include "cadhost/arx/adesk.h"

class AcRxClass {
 public:
  constexpr AcRxClass(const char* name, const char* dxfName, const AcRxClass* parent) noexcept
      : mName(name), mDxfName(dxfName), mParent(parent) {}
  AcRxClass(const AcRxClass&) = delete;
  AcRxClass& operator=(const AcRxClass&) = delete;

  const ACHAR* name() const noexcept { return mName; }
  const ACHAR* dxfName() const noexcept { return mDxfName; }
  AcRxClass* myParent() const noexcept { return const_cast<AcRxClass*>(mParent); }
  bool isDerivedFrom(const AcRxClass* other) const noexcept {
    for (const AcRxClass* c = this; c; c = c->mParent)
      if (c == other) return true;
    return false;
  }

 private:
  const char* mName;
  const char* mDxfName;
  const AcRxClass* mParent;
};

// In a class body: desc(), cast() and isA() of the class.
#define ACRX_DECLARE_MEMBERS(CLASS)                                         \
  static AcRxClass* desc() noexcept;                                        \
  static CLASS* cast(const AcRxObject* object) noexcept {                   \
    return object && object->isKindOf(desc()) ? (CLASS*)(object) : nullptr; \
  }                                                                         \
  AcRxClass* isA() const noexcept override { return desc(); }

class AcRxObject {
 public:
  virtual ~AcRxObject() = default;
  static AcRxClass* desc() noexcept;
  static AcRxObject* cast(const AcRxObject* object) noexcept { return const_cast<AcRxObject*>(object); }
  virtual AcRxClass* isA() const noexcept { return desc(); }
  bool isKindOf(const AcRxClass* cls) const noexcept { return isA()->isDerivedFrom(cls); }
  // A new copy of the object, owned by the caller; null for classes that
  // cannot be copied.
  virtual AcRxObject* clone() const { return nullptr; }

 protected:
  AcRxObject() = default;
  AcRxObject(const AcRxObject&) = default;
  AcRxObject& operator=(const AcRxObject&) = default;
};
