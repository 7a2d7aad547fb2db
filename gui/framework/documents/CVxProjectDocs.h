#pragma once
// Access to a project for documents and helpers:
//   - CVxProjectBaseDoc: a project handle that owns its project (a new
//     empty one unless it is given one) and deletes it at its end;
//   - CVxProjectRefDoc: a reference to somebody else's handle; helpers
//     built on it insert files into that handle's project.

#include "compute/project/VxVirtualProject.h"

class CVxProjectBaseDoc : public VxVirtualProject {
 public:
  // A new empty project.
  CVxProjectBaseDoc();
  // Takes the project (null: none).
  explicit CVxProjectBaseDoc(VxProject* project);
  ~CVxProjectBaseDoc() override;
  CVxProjectBaseDoc(const CVxProjectBaseDoc&) = delete;
  CVxProjectBaseDoc& operator=(const CVxProjectBaseDoc&) = delete;

  bool IsVxProjectValid() const { return IsProjectValid(); }
  // Puts a new project in place of the current one, which is deleted.
  void ReplaceProject(VxProject* project);
};

class CVxProjectRefDoc {
 public:
  CVxProjectRefDoc() = default;
  explicit CVxProjectRefDoc(VxVirtualProject* handle) : m_pHandle(handle) {}
  virtual ~CVxProjectRefDoc();

  // Whether the handle is not null.
  bool SetVxProjectRef(VxVirtualProject* handle);
  void ResetVxProjectRef() { m_pHandle = nullptr; }
  VxVirtualProject* GetVxProjectRef() const { return m_pHandle; }
  // Sets the project into the referenced handle; 0 without a handle.
  int SetVxProject(VxProject* project);
  // The referenced handle's project; null without one.
  VxProject* GetVxProject() const;
  bool IsVxProjectValid() const { return GetVxProject() != nullptr; }

 private:
  VxVirtualProject* m_pHandle = nullptr;
};
