#pragma once
// COpenGlViewingStack: the stack of views of a scene. The last view is the
// current one that every operation reads and changes; pushing saves a copy,
// popping returns to it. The stack is never empty.

#include "core/base/TVxListHeader.h"
#include "opengl/COpenGlViewing.h"

class COpenGlViewingStack : public TVxListHeader<COpenGlViewing> {
 public:
  // One default view.
  COpenGlViewingStack();
  COpenGlViewingStack(const COpenGlViewingStack& other) = default;
  COpenGlViewingStack& operator=(const COpenGlViewingStack& other) = default;
  ~COpenGlViewingStack() override;

  COpenGlViewing& AktView() { return *Last(); }
  const COpenGlViewing& AktView() const { return *Last(); }
  // Stacks a copy of the current view, which becomes current.
  void PushView();
  // Drops the current view; the last view is never dropped.
  void PopView();
};
