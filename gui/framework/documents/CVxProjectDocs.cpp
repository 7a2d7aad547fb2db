/*
 * Holds a project in two ways: the base handle owns and deletes it, while the reference forwards
 * to a foreign handle that must outlive it or be reset.
 */
#include "gui/framework/documents/CVxProjectDocs.h"

CVxProjectBaseDoc::CVxProjectBaseDoc() : VxVirtualProject(new VxProject()) {}

CVxProjectBaseDoc::CVxProjectBaseDoc(VxProject* project) : VxVirtualProject(project) {}

CVxProjectBaseDoc::~CVxProjectBaseDoc() {
  if (IsProjectValid()) DeleteProject();
}

// The same project is left alone, as it would otherwise be deleted while still in use.
void CVxProjectBaseDoc::ReplaceProject(VxProject* project) {
  VxProject* previous = GetProject();
  if (previous == project) return;
  SetProject(project);
  delete previous;
}

CVxProjectRefDoc::~CVxProjectRefDoc() = default;

bool CVxProjectRefDoc::SetVxProjectRef(VxVirtualProject* handle) {
  m_pHandle = handle;
  return handle != nullptr;
}

int CVxProjectRefDoc::SetVxProject(VxProject* project) {
  if (!m_pHandle) return 0;
  m_pHandle->SetProject(project);
  return 1;
}

VxProject* CVxProjectRefDoc::GetVxProject() const { return m_pHandle ? m_pHandle->GetProject() : nullptr; }
