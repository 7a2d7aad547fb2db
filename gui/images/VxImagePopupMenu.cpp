/*
 * Keeps one process-wide menu pointer, null until registered and not owned here; the setter
 * returns the previous one.
 */
#include "gui/images/VxImagePopupMenu.h"

VxImagePopupMenu::~VxImagePopupMenu() = default;

namespace {
VxImagePopupMenu* g_pMenu = nullptr;
}  // namespace

VxImagePopupMenu* VxGetImagePopupMenu() { return g_pMenu; }

VxImagePopupMenu* VxSetImagePopupMenu(VxImagePopupMenu* menu) {
  VxImagePopupMenu* previous = g_pMenu;
  g_pMenu = menu;
  return previous;
}
