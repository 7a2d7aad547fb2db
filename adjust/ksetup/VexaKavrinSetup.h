#pragma once
// The entry of the engine input writer that the bundle driver uses: the job
// as plain numbers. Point and photo numbers become 12-character names, the
// number right-aligned and padded with blanks ("%12d": 101 is nine blanks
// and "101").
//
// The driver's calling order: set the calibration and job control values;
// AddCamera for every camera; AddPhoto for every photo (sorted by number);
// AddPoint for every point; AddAob for every active distance; AddImo for
// every image observation (reduced to the principal point, distortion
// removed); WriteKavrinFiles. Other orders give the same files, except that
// an observation or distance can only name photos and points added before.

#include <cstddef>

#include "adjust/ksetup/KavrinSetup.h"

class VexaKavrinSetup : public KavrinSetup {
 public:
  // Finds the camera of that number or appends it, and sets its values.
  void AddCamera(int id, double c, double xh, double yh, double a1, double a2, double r0);
  // Appends a point; the control code keeps its low 8 bits.
  void AddPoint(int id, int code, double x, double y, double z);
  // False when no camera of that number was added. A photo added again gets
  // the new values and loses the observations it had.
  bool AddPhoto(int id, int cameraId, double x, double y, double z, double a1, double a2, double a3);
  // False with status 1 or 2 when the photo or the point was not added.
  bool AddImo(int photoId, int pointId, double x, double y);
  // A distance observation of the given type between two points. False
  // with status 4 when an end point was not added; a sigma that is not
  // above 0 adds nothing and gives true. The same type and ends again
  // replace the value and sigma.
  bool AddAob(int type, int id1, int id2, double value, double sigma);

  // Capacity hints.
  void ReserveCoo(std::size_t n) { ReservePointTable(n); }
  void ReserveImo(std::size_t n) { ReserveImoTable(n); }
};

// The 12-character name of a number, with its terminating zero.
void KavrinNumberName(int number, char name[13]);
