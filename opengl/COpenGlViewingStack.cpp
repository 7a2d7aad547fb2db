/*
 * Keeps at least one view in the list, from the constructor on, so that AktView can dereference
 * the last.
 */
#include "opengl/COpenGlViewingStack.h"

COpenGlViewingStack::COpenGlViewingStack() { Add(new COpenGlViewing()); }

COpenGlViewingStack::~COpenGlViewingStack() = default;

void COpenGlViewingStack::PushView() { Add(new COpenGlViewing(AktView())); }

void COpenGlViewingStack::PopView() {
  if (Count() < 2) return;
  delete SubtractLast();
}
