#pragma once
// Clicks on thumbnail buttons, told to everyone in the process who listens:
// the orientation and measurement GUIs connect to the hub's signals. A click
// carries the photo, whether the mouse was on the button's marker, and the
// marked point (an image measurement or a projected object point, in the
// photo's coordinates, with the photo's id). The names
// "WM_VEXA_PHOTO_TNB_LCLICKED" and "WM_VEXA_PHOTO_TNB_RCLICKED" are
// registered as named messages for receivers that work with message ids.

#include "core/model/VxPoint.h"

#include <QObject>

struct VxThumbnailClick {
  unsigned int photoId = 0;
  bool onMarker = false;
  VxPoint markedPoint;
};

class VxThumbnailClickHub : public QObject {
  Q_OBJECT
 public:
  static VxThumbnailClickHub& Instance();
  static unsigned int LeftClickMessage();
  static unsigned int RightClickMessage();

  // Tells the listeners at once (on the calling thread, the GUI thread).
  void Click(bool left, const VxThumbnailClick& click);

 signals:
  void leftClicked(const VxThumbnailClick& click);
  void rightClicked(const VxThumbnailClick& click);

 private:
  VxThumbnailClickHub() = default;
};
