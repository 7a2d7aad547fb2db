#pragma once
// Signalised and coded targets of one photo. Each ellipse the detector finds
// becomes a small rectification plane that maps it back onto a circle; the
// plane is rectified into an image of its own and the coded-target analysis
// reads the ring code around the circle. A target whose code was read is a
// coded target with the code as its id; the others are uncoded (id 0).
//
// The result is kept next to the photo's image file in the target file
// (".atimo"), so a later request restores it instead of detecting again, and
// can be handed to the photo as image measurements or as measures.
//
// A target is a point with X, Y the ellipse centre in image coordinates
// (pixel centre (cx, H - cy) converted pixel to image), dx, dy, dz the
// box's width, height (pixels, width <= height) and angle (degrees, the
// detector's convention) and the photo's id.
//
// Detections of different photos may run on several threads at once, each
// with its own object and photo; the caller guards RestoreTargets and the
// loading of images with one lock.

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/model/VxPointList.h"
#include "match/targets/ellipse/VxHoughEllipseDetector.h"

#include <map>
#include <vector>

class VxCalcVxspTrafo;
class VxMatrix;
class VxPhoto;
class VxRegion;
class VxVxspTrafo;

class VxDetectSignalizedTargets : public VxHoughEllipseDetector {
 public:
  // The circle radius of a rectified target and the outline radius of its
  // plane, in plane units (3.75 x 100 + 80).
  static constexpr double kCircleRadius = 100.0;
  static constexpr double kOutlineRadius = 3.75 * 100.0 + 80.0;
  // The version written and the oldest one restored.
  static constexpr double kFileVersion = 2.01;

  VxDetectSignalizedTargets() = default;
  // With a photo: Detect when detect is set, else RestoreTargets.
  VxDetectSignalizedTargets(VxPhoto* photo, bool detect);
  // Stores the progress link and detects.
  VxDetectSignalizedTargets(VxPhoto* photo, const Link& progress);
  VxDetectSignalizedTargets(const VxDetectSignalizedTargets&) = default;
  VxDetectSignalizedTargets& operator=(const VxDetectSignalizedTargets&) = default;
  ~VxDetectSignalizedTargets() override;

  // Restores the targets, or detects and saves them. Without a photo
  // nothing; without an image the old target file is deleted and nothing
  // else happens.
  void Detect();
  // Reads the target file; true when it holds version 2.01 or later. A file
  // of an older version gives empty lists.
  bool RestoreTargets();
  // Writes the target file atomically; false when it cannot be written (the
  // old file then stays).
  bool SaveTargets() const;
  void DeleteTargetFile() const;
  // The target file: the photo's image file with the extension "atimo".
  String GetTargetFileName() const;

  // Hand the coded targets (ids plus the offset) to the photo as image
  // measurements or as measures; they replace points of equal id and leave
  // all others. Uncoded targets are never assigned.
  void AssignTargetsAsImo(unsigned int idOffset);
  void AssingTargetsAsMeasure(unsigned int idOffset);

  // Calls the progress link with the percentage as the pointer's integer
  // value (20, 30, 40 from the ellipse detection, then 60, 80, 99).
  void NotifyProgress(int percent) override;

  // The areas of interest: the photo's "REGOI" rectangles in pixels (rows
  // from the top of an image of that height).
  void BuildAreasOfInterest(int imageHeight);
  // One active plane per ellipse whose five-point rectification succeeds,
  // appended to the photo's planes; returns the ellipse of each plane.
  std::vector<int> DefineVxspPlanes(int imageHeight);
  // Rectifies and analyses the planes of the photo (with their ellipses).
  void RectifyAndAnalyseTargets(const ImageMap<VxBgra>& image, const std::vector<int>& planeEllipses);

  // Whether every point of the plane's outline lies in the region.
  static bool IsPolygonInsideRegion(const VxRegion& region, VxVxspTrafo& plane);
  // count points with ids 1 ... count on the circle of the radius, z = 0,
  // at angles 0, 360 / count, ... degrees.
  static void MakeCirclePoints(VxPointList& points, double radius, int count);
  // The digitizer point (y up) of a position of the ellipse boxes (pixel c
  // covers c ... c + 1, rows from the top of an image of that height).
  static VxPoint Digitizer(unsigned int id, double x, double y, int imageHeight);
  // A code read more than once in the photo is a misreading of one of them:
  // all of them are moved to the uncoded targets.
  void DropRepeatedCodes();
  // Whether an ellipse is a part of another target's surroundings: its
  // centre lies within the designs' light surround of the other (4 dot
  // radii, the other's ellipse scaled by 4) and it is narrower than the
  // other's dot. Runs of dark cells of a code ring pass for dots in light
  // rings of their own, and no printed target lies in another's surround.
  static bool LiesInSurround(const VxBox2D& part, const VxBox2D& target);
  // The ellipse of a target in the lists, whether it is a coded target
  // (its ring of dark cells seen) and whether its code was read.
  struct TargetEllipse {
    VxBox2D box;
    bool coded = false;
    bool read = false;
  };
  // Drops the uncoded targets that lie in the surround of a coded target:
  // one whose code was read, or one with a ring of dark cells and a dot
  // whose minor axis is at least 0.6 of its major axis. Plain targets and
  // elongated outlines are no surrounds: an outline that passes for a
  // target would take real dots.
  void DropTargetsInSurrounds(const std::map<const VxPoint*, TargetEllipse>& ellipses);
  // The target point of an ellipse box with the code as id.
  VxPoint MakeTarget(const VxBox2D& box, int imageHeight, unsigned int code) const;

  unsigned int m_idOffset = 0;
  VxPhoto* m_photo = nullptr;
  VxPointList m_codedTargets;
  VxPointList m_uncodedTargets;
  Link m_progressLink;

 protected:
  void Init();

 private:
  void Assign(VxPointList* list, unsigned int idOffset);
};
