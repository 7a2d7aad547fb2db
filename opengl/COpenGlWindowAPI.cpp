/*
 * Passes context questions and cursor changes on to the linked surface, answering null or false
 * without one, and keeps the numbered callbacks that run when the context goes away.
 */
#include "opengl/COpenGlWindowAPI.h"

#include <vector>

#include "opengl/COpenGlSurface.h"

QOpenGLContext* COpenGlWindowAPI::GlGetHDC() const { return m_pDC ? m_pDC->SurfaceContext() : nullptr; }

bool COpenGlWindowAPI::GlWindowIsCurrent() const {
  return m_pDC && m_pDC->SurfaceHasContext() && m_pDC->SurfaceIsCurrent();
}

void COpenGlWindowAPI::GlSetCursor(int cursorId) {
  if (m_pDC) m_pDC->SurfaceSetCursor(cursorId);
}

int COpenGlWindowAPI::GlAddReleaseHook(GlReleaseHook hook) {
  // Ids count up and are not reused, so the map's key order is the order of adding.
  const int id = m_NextReleaseHook++;
  m_ReleaseHooks[id] = std::move(hook);
  return id;
}

void COpenGlWindowAPI::GlRemoveReleaseHook(int id) { m_ReleaseHooks.erase(id); }

void COpenGlWindowAPI::GlRunReleaseHooks(bool contextCurrent) {
  // A hook may remove hooks (its owner going away); walk a copy of the ids.
  std::vector<int> ids;
  ids.reserve(m_ReleaseHooks.size());
  for (const auto& entry : m_ReleaseHooks) ids.push_back(entry.first);
  for (int id : ids) {
    // Looked up again by id, because an earlier hook in this run may have removed it.
    const auto it = m_ReleaseHooks.find(id);
    if (it != m_ReleaseHooks.end()) it->second(contextCurrent);
  }
}
