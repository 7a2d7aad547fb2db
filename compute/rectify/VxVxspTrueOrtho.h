#pragma once
// VxVxspTrueOrtho: the rectification planes of a true orthophoto, built face
// by face from a surface model. For one planar face (a triangle, a
// quadrangle or a polygon of object points) it finds the oriented digital
// photos that see the whole face, ranks them (by the face's share of the
// image or by distance), computes the face's rectification trafo in the best
// photo by points (the face's corners and edge midpoints projected into the
// photo), cuts it to the face, optionally grown by a margin in photo pixels,
// and adds it to the photo as an active trafo named with "TrueOrtho". It also
// answers which photo and pixel colour a face, counts the faces by outcome,
// and selects, deselects and deletes the true-orthophoto planes of the
// project.
//
// Every face computation ends with all photos' measurement lists empty: a run
// must not be interleaved with measuring by hand. The pass points of a face
// take ids counting down from 4294967294, which no project point uses while
// they exist; none stays in the project.
//
// Used on the thread that owns the measuring context.

#include <numbers>
#include <vector>

#include "core/base/String.h"
#include "core/geometry/VxVector.h"

class VxMeasure;
class VxPhoto;
class VxPointList;
class VxProject;
class VxVxspTrafo;

// One candidate photo for a face.
class VxTrueOrthoCand {
 public:
  VxTrueOrthoCand() = default;
  VxTrueOrthoCand(const VxTrueOrthoCand&) = default;
  VxTrueOrthoCand& operator=(const VxTrueOrthoCand&) = default;
  virtual ~VxTrueOrthoCand() = default;

  double Value() const { return value; }

  VxPhoto* photo = nullptr;
  // Acute angle between the face normal and the photo's viewing axis.
  double angle = std::numbers::pi / 2.0;
  // From the face's centre of gravity to the projection centre.
  double distance = 1.7976931348623157e308;
  double value = 0.0;
  // Area of the face's image over the area of the photo's image region.
  double coverage = 0.0;
};

class VxVxspTrueOrtho {
 public:
  // What happened to the faces of one kind.
  enum eOutcome : int { PlaneMade = 0, TooSmall = 1, Invalid3dPlane = 2, InvalidVxspPlane = 3 };
  // Faces of 3 points, 4 points, more.
  enum eFaceKind : int { Triangle = 0, Quadrangle = 1, Polygon = 2 };
  static constexpr const char* Marker = "TrueOrtho";

  explicit VxVxspTrueOrtho(VxMeasure* measure);
  VxVxspTrueOrtho(const VxVxspTrueOrtho&) = default;
  VxVxspTrueOrtho& operator=(const VxVxspTrueOrtho&) = default;
  virtual ~VxVxspTrueOrtho();

  // Called after the candidates are ordered, before the first is used; the
  // GUI may drop candidates (GetCandidates).
  virtual void CreateVxspPlaneCallback() {}

  // The plane of one face in its best photo (nearest with byDistance, else
  // largest share of the image); grow in photo pixels, distortion
  // compensates the photo's lens distortion. True when a plane was added.
  bool CreateVxspPlane(const VxPointList& face, const VxVector& normal, const char* comment, double grow,
                       bool distortion, bool byDistance);
  // The photo with the face's largest image and the pixel position of the
  // face's centre of gravity in it; false when no photo sees the face.
  bool GetBestPhotoForColorize(const VxPointList& face, const VxVector& normal, unsigned int& photoId, double& x,
                               double& y);

  // "<text> TrueOrtho <planes made>", without text or count as asked.
  String GetVxspComment(const char* text, bool withCount) const;
  static bool IsTrueOrthoPlane(const VxVxspTrafo* trafo);

  // Every photo: exactly its true-orthophoto planes active, selected exactly
  // when it has one.
  void SelectPlanes();
  // Every true-orthophoto plane inactive; nothing else changes.
  void DeselectPlanes();
  // Deletes every true-orthophoto plane and every orthophoto whose comment
  // holds the marker (the orthophoto list notified once).
  void DeletePlanes();
  // Selects exactly the digital photos with an exterior orientation.
  void SetPhotoFlagGuiCheckAktive();
  void ClearAllPhotoMeasures();

  int GetTextureCount() const { return Sum(PlaneMade); }
  int GetToSmallTextureCount() const { return Sum(TooSmall); }
  int GetInvalid3dPlanes() const { return Sum(Invalid3dPlane); }
  int GetInvalidVxspPlanes() const { return Sum(InvalidVxspPlane); }
  int GetTextureNoPhotoFound() const { return m_nNoPhotoFound; }
  int GetCount(eFaceKind kind, eOutcome outcome) const { return m_Counters[kind][outcome]; }
  int GetMinSize() const { return m_nMinSize; }
  void SetMinSize(int pixels) { m_nMinSize = pixels; }
  std::vector<VxTrueOrthoCand>& GetCandidates() { return m_Candidates; }
  VxMeasure* GetMeasure() const { return m_pMeasure; }

 protected:
  // The photos that see the whole face, in project order; their count.
  unsigned long long CollectPhotos(const VxPointList& face, const VxVector& normal);
  // Largest coverage first / nearest first; equal keys keep project order.
  void SortPhotos();
  void SortPhotosByDistance();
  // The face's trafo in the first candidate; the number of pass points
  // used, 0 when no plane was added.
  int MakePlane(const VxPointList& face, const char* comment, double grow, bool distortion);

 private:
  VxProject* Project() const;
  int Sum(eOutcome outcome) const;
  void Count(int facePoints, eOutcome outcome);

  VxMeasure* m_pMeasure;
  std::vector<VxTrueOrthoCand> m_Candidates;
  int m_nNoPhotoFound = 0;
  int m_Counters[3][4] = {};
  int m_nMinSize = 5;
};
