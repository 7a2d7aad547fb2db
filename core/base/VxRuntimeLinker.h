#pragma once
// Process-wide registry of named callbacks: a module offers a service under a
// name, another calls it by name without linking against it. The argument
// and the result travel in a VxRuntimeParameter; what they point to is agreed
// per service name.

#include "core/base/Link.h"

#include <map>
#include <mutex>
#include <string>

// One argument pointer and one result pointer, neither owned. Derived
// parameter classes free what they carry in the two Destroy hooks; the
// destructor does not call them.
class VxRuntimeParameter {
 public:
  VxRuntimeParameter() = default;
  VxRuntimeParameter(const VxRuntimeParameter&) = default;
  VxRuntimeParameter& operator=(const VxRuntimeParameter&) = default;
  virtual ~VxRuntimeParameter();

  virtual void SetParameter(void* parameter) { m_pParameter = parameter; }
  virtual void SetReturnvalue(void* value) { m_pReturnvalue = value; }
  virtual void DestroyParameter();
  virtual void DestroyReturnvalue();

  void* GetParameter() const { return m_pParameter; }
  void* GetReturnvalue() const { return m_pReturnvalue; }

 private:
  void* m_pParameter = nullptr;
  void* m_pReturnvalue = nullptr;
};

// Thread-safe: the registry is guarded by a mutex, and a service runs outside
// the lock, so it may register or remove names itself.
class VxRuntimeLinker {
 public:
  VxRuntimeLinker() = default;
  VxRuntimeLinker(const VxRuntimeLinker& other);
  VxRuntimeLinker& operator=(const VxRuntimeLinker& other);
  virtual ~VxRuntimeLinker();

  // The process-wide instance, created on first use; lives until the end.
  static VxRuntimeLinker* Instance();

  // False when the name is registered already (the old link stays).
  bool Register(const std::string& name, const Link& link);
  // False when the name is not registered.
  bool Remove(const std::string& name);
  // False when the name is not registered. Otherwise calls the link with
  // &parameter when it is set (its result is ignored) and returns true, also
  // for a registered link that is not set.
  bool Call(const std::string& name, VxRuntimeParameter& parameter);

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, Link> m_registry;
};
