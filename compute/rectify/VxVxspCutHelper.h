#pragma once
// VxVxspCutHelper: edits the valid region of a rectification trafo (the
// polygon, in image coordinates, that cuts the plane out of its photo) while
// the user measures in the photo through the bounds control (mode 8).
//
// The first measurement chooses the photo, the next one the plane it falls
// in (a plane that is not active is only activated and selected); every
// further measurement becomes a corner: inserted behind the corner of its
// id (the corners are renumbered 1, 2, 3 ...) or, with insert mode off,
// replacing the corner of its id. Corners can be selected and deleted, the region built from the
// plane's definition points or copied from another plane of the photo, and
// the plane duplicated or deleted.
//
// The cutting dialog overrides the three notifications. The measuring
// context must have a project. A corner is selected when its flag bit 2 is
// set.

#include "compute/rectify/VxMeasureControlOwner.h"
#include "core/base/Link.h"

class VxMeasure;
class VxMeasureControl;
class VxPhoto;
class VxPoint;
class VxVxspTrafo;

class VxVxspCutHelper : public LinkHdl {
 public:
  static constexpr int SelectedCorner = 2;

  // Insert mode on, then SetMeasure(measure).
  explicit VxVxspCutHelper(VxMeasure* measure);
  // Photo, trafo, context and insert mode; the copy has pushed no control.
  VxVxspCutHelper(const VxVxspCutHelper& other);
  VxVxspCutHelper& operator=(const VxVxspCutHelper& other);
  // Deselects all corners of the trafo and removes the own control from
  // the stack (popped when on top, taken out quietly when covered).
  virtual ~VxVxspCutHelper();

  // --- notifications of the cutting dialog (nothing here)
  // The first measurement chose the photo.
  virtual void NotifyPhotoSelected() {}
  // A measurement chose the plane.
  virtual void NotifyPlaneSelected() {}
  // A measurement (image coordinates) is about to become a corner.
  virtual void NotifyLastMeasurement(const VxPoint& /*point*/) {}

  // Pops the own control from the previous context; for a context with a
  // project pushes a bounds control whose measurements reach MeasureLink,
  // shows the planes and enables the digitizers.
  void SetMeasure(VxMeasure* measure);
  // photo = photo, no trafo; with fixPhoto and a photo the top control
  // accepts measurements of that photo only.
  void SetPhoto(VxPhoto* photo, bool fixPhoto);
  // Deselects all corners of the current trafo, then takes trafo.
  void SetTrafo(VxVxspTrafo* trafo);
  VxVxspTrafo* GetFirstActiveTrafo() const;
  VxVxspTrafo* GetFirstTrafo() const;
  VxPhoto* GetPhoto() const { return m_pPhoto; }
  VxVxspTrafo* GetTrafo() const { return m_pTrafo; }
  VxMeasure* GetMeasure() const { return m_pMeasure; }
  // The bounds control while it is on the stack; null otherwise.
  VxMeasureControl* GetOwnControl() const { return m_Control.GetControl(); }
  int IsInsertMode() const { return m_nInsertMode; }
  void SetInsertMode(int on) { m_nInsertMode = on; }

  // --- the plane (each needs photo and trafo)
  // A copy of the trafo joins the photo under a new id and becomes the
  // current trafo.
  void DuplicateTrafo();
  // Removes the trafo from the photo and deletes it; no trafo afterwards.
  void DelPlane();

  // --- the region (each needs a trafo)
  void RemoveBounds();
  // The region becomes a simple closed path through the trafo's measured
  // definition points, numbered 1, 2, 3 ...
  void MakeBoundsFromDef();
  // The region becomes a copy of the region of the photo's trafo trafoId;
  // false (nothing changed) when that plane is missing or has no region.
  bool CopyBoundsFromPlane(unsigned int trafoId);
  // Selects the corner with that id, deselects the others and announces
  // the region changed.
  void SelPoint(unsigned int id);
  // Deletes the corner with that id, numbers the others 1, 2, 3 ... and
  // selects the corner that now has the id.
  void DelPoint(unsigned int id);

  // Handler of the bounds control: one measured point.
  int MeasureLink(void* measure);

 private:
  // Steps of MeasureLink. ChoosePlane: false when the measurement only
  // chose (or found no) plane.
  bool ChoosePlane(VxPoint& point);
  void AddCorner(VxPoint& point);
  // Inserts a copy of point behind the corners whose ids are not above
  // the point's and renumbers; the new corner.
  VxPoint* InsertCorner(const VxPoint& point);
  void DeselectAll();
  // Removes the own control from its context's stack.
  void PopOwnControl();

  VxPhoto* m_pPhoto = nullptr;
  VxVxspTrafo* m_pTrafo = nullptr;
  VxMeasure* m_pMeasure = nullptr;
  int m_nInsertMode = 1;
  // The control pushed by SetMeasure; copies own none.
  VxMeasureControlOwner m_Control;
};
