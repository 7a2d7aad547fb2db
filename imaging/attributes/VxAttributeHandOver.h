#pragma once
// Attributes built on worker threads (thumbnails, EXIF records) reach their
// photos on the GUI thread: a worker posts the finished attribute with the
// photo's id; the GUI thread, woken by the message "VxAttributeHandOver" at
// the target it names, delivers the queue. There the photo is found again by
// id: a photo deleted meanwhile, a project closed meanwhile, or a photo that
// has an attribute of that name already drops the attribute.

#include "core/base/VxAttribute.h"

#include <memory>

class VxMsgTarget;
class VxProject;

class VxAttributeHandOver {
 public:
  // GUI thread: the project takes hand-overs while it is open; closing it
  // drops what is queued for it.
  static void OpenProject(VxProject* project);
  static void CloseProject(VxProject* project);

  // Any thread. An attribute for a project that is not open is dropped.
  static void Post(VxProject* project, unsigned photoId, std::unique_ptr<VxAttribute> attribute);
  // GUI thread: attaches the queued attributes (without running their
  // OnAdd: they are finished); returns how many were attached.
  static int Deliver();
  // How many wait.
  static int Pending();

  // The target told of each hand-over (not owned; null: nobody).
  static void SetTarget(VxMsgTarget* target);
  static unsigned GetMessage();
};
