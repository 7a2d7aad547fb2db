#pragma once
// VxChangeCoordSystem: moves a whole oriented photo block into another
// coordinate system by a 3D similarity transformation: from control points
// given in the new system (a point file or a list), or from new positions of
// the photos' projection centres (GPS positions). Object points and photo
// orientations are transformed, image-measurement ids can be renumbered,
// and the bundle observations are switched off.
//
// Use: SetProject, then the control points (ReadControlPoints or
// SetAsControlPoints), CalcNewCoordSystem (repeatable, for example after the
// control points were edited), and TransformToNewCoordSystem once the user
// accepts; or CalcAndTransformToAorPos in one step.
//
// The VxTrafo3d base holds the transformation, the VxAORData base is the
// working record of a photo's orientation (VxModelOrientation.h).

#include <utility>
#include <vector>

#include "compute/orient/VxModelOrientation.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

class VxChangeCoordSystem : public VxModelOrientation {
 public:
  explicit VxChangeCoordSystem(VxProject* project = nullptr);
  VxChangeCoordSystem(const VxChangeCoordSystem& other);
  VxChangeCoordSystem& operator=(const VxChangeCoordSystem& other);
  ~VxChangeCoordSystem() override;

  // Sets the project handle; with a project the old points become a copy
  // of its object points (and a computed, not yet applied result is
  // dropped: it belongs to the points before).
  VxProject* SetProject(VxProject* project);
  // The project's object points hold control points; false without one.
  bool HasProjectControlPoints();
  // Reads a coordinate file (columns "#", code, X, Y, Z) into the control
  // points, which it empties first; the number read, 0 for a file that is
  // not a coordinate file (the control points then stay).
  int ReadControlPoints(const char* path);
  // The control points become a copy of the list.
  void SetAsControlPoints(const VxPointList& points);

  // The transformation of the old points onto the control points (at
  // least minPoints common ids), the transformed points with their
  // residuals (transformed minus control) and the control coordinates
  // taken over, control points without an old partner appended, the RMS
  // residuals in the residual point's dx, dy, dz. 1 on success; 0 when the
  // transformation cannot be computed, and then nothing changes but the
  // transformed points, which are empty.
  int CalcNewCoordSystem(int minPoints);
  // Applies the result of the last successful CalcNewCoordSystem once:
  // the transformed points replace the project's object points (keeping
  // the flags and colour of an old point of the same id), every photo's
  // orientation is transformed, the renumbering table is applied and every
  // bundle observation is switched off. 1; 0 (nothing changed) without
  // such a result or when it was applied already.
  int TransformToNewCoordSystem();
  // Moves the block onto new positions of its photos' projection centres
  // (points whose ids are photo ids): with more than 5 photos that have a
  // position, the robust transformation of the old centres onto the
  // positions (all equal heights get a random 0 ... 0.05 added first, from
  // VxRand of the calling thread) moves every object point and photo.
  // False, the project unchanged, otherwise.
  bool CalcAndTransformToAorPos(const VxPointList& positions);

  // Appends (old id, new id) to the renumbering table.
  void RenumberImo(unsigned int oldId, unsigned int newId);
  // Each pair in turn gives the first image measurement of the old id of
  // every photo the new id; then the project's image-measurement list is
  // rebuilt from the photos.
  void RenumberProjectImos();

  const VxPointList& GetOldPoints() const { return m_OldPoints; }
  VxPointList& GetControlPoints() { return m_ControlPoints; }
  const VxPointList& GetTransformedPoints() const { return m_TransformedPoints; }
  bool IsValid() const { return m_bValid; }
  // dx, dy, dz: the RMS residuals of the last successful computation.
  const VxPoint& GetResidualPoint() const { return m_Residual; }

 protected:
  // Every photo's orientation through the transformation (ModelCalcAor
  // from the same record for each photo).
  void TransformPhotos();

  VxPointList m_OldPoints;
  VxPointList m_ControlPoints;
  VxPointList m_TransformedPoints;
  bool m_bValid = false;
  bool m_bPending = false;  // a valid result not yet applied
  VxPoint m_Residual;
  std::vector<std::pair<unsigned int, unsigned int>> m_Renumbering;
};
