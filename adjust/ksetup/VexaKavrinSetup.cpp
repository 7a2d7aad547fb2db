/*
 * Turns numeric ids into fixed-width names and passes each item to the base writer's by-name
 * methods; adding and looking up share KavrinNumberName, so equal numbers meet as equal names.
 */
#include "adjust/ksetup/VexaKavrinSetup.h"

#include <cstring>
#include <string>

#include "adjust/common/KavrinFormat.h"

void KavrinNumberName(int number, char name[13]) {
  std::string text;
  KavrinAppendInt(text, number, 12);  // an int has at most 11 characters
  // Zeroing all 13 bytes supplies the terminator, since the copy below moves at most 12 and leaves
  // name[12] alone.
  std::memset(name, 0, 13);
  std::memcpy(name, text.data(), text.size() < 12 ? text.size() : 12);
}

void VexaKavrinSetup::AddCamera(int id, double c, double xh, double yh, double a1, double a2, double r0) {
  // The base takes these by position, so the order must stay that of KavrinCamera.
  const double values[6] = {c, xh, yh, a1, a2, r0};
  AddCameraRecord(id, values);
}

void VexaKavrinSetup::AddPoint(int id, int code, double x, double y, double z) {
  char name[13];
  KavrinNumberName(id, name);
  AddPointRecord(name, code, x, y, z);
}

bool VexaKavrinSetup::AddPhoto(int id, int cameraId, double x, double y, double z, double a1, double a2, double a3) {
  char name[13];
  KavrinNumberName(id, name);
  const double xyz[3] = {x, y, z};
  const double gon[3] = {a1, a2, a3};
  return AddPhotoRecord(name, cameraId, xyz, gon);
}

bool VexaKavrinSetup::AddImo(int photoId, int pointId, double x, double y) {
  char photo[13], point[13];
  // Photo 101 and point 101 get identical names without clashing, because the base keeps separate
  // photo and point indexes.
  KavrinNumberName(photoId, photo);
  KavrinNumberName(pointId, point);
  return AddImoRecord(photo, point, x, y);
}

bool VexaKavrinSetup::AddAob(int type, int id1, int id2, double value, double sigma) {
  char name1[13], name2[13];
  KavrinNumberName(id1, name1);
  KavrinNumberName(id2, name2);
  return AddAobRecord(type, name1, name2, value, sigma);
}
