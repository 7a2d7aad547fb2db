/*
 * Passes thumbnail clicks on as Qt signals of a single hub, which is created on first use. The
 * message ids are registered once and then kept in static variables.
 */
#include "gui/images/VxThumbnailClickHub.h"

#include "core/base/VxMsgTarget.h"

VxThumbnailClickHub& VxThumbnailClickHub::Instance() {
  static VxThumbnailClickHub hub;
  return hub;
}

unsigned int VxThumbnailClickHub::LeftClickMessage() {
  static const unsigned int id = VxRegisterMessage("WM_VEXA_PHOTO_TNB_LCLICKED");
  return id;
}

unsigned int VxThumbnailClickHub::RightClickMessage() {
  static const unsigned int id = VxRegisterMessage("WM_VEXA_PHOTO_TNB_RCLICKED");
  return id;
}

void VxThumbnailClickHub::Click(bool left, const VxThumbnailClick& click) {
  if (left)
    emit leftClicked(click);
  else
    emit rightClicked(click);
}
