#pragma once
// VxCooListUpdateHelper: merges imported coordinates into a point list (the
// project's object points) in two steps around the user's decision.
//
//   VxCooListUpdateHelper helper(&objectPoints);
//   helper.GetUpdateList()->...fill with the imported points...
//   if (helper.UpdateCooStep1(0, 0) > 0) {
//       ...move every point of GetUpdateFailedList() into the old-value,
//       new-value or medium list, as the user decides...
//   }
//   helper.UpdateCooStep2();
//
// Points are matched by Id alone, through an index of the list to update
// built at the start of each step: of several points with one id the first
// in list order is the one matched, and points appended during a step are
// not matched in it.

#include "core/model/VxPointList.h"

class VxCooListUpdateHelper {
 public:
  // Five empty lists; no list to update, or the given one (not owned).
  VxCooListUpdateHelper() = default;
  explicit VxCooListUpdateHelper(VxPointList* toUpdate) : m_pListToUpdate(toUpdate) {}
  // Copy the pointer and the five lists.
  VxCooListUpdateHelper(const VxCooListUpdateHelper& other);
  VxCooListUpdateHelper& operator=(const VxCooListUpdateHelper& other);
  // Deletes the points of the five lists; the list to update stays.
  ~VxCooListUpdateHelper() = default;

  void SetListToUpdate(VxPointList* list) { m_pListToUpdate = list; }
  VxPointList* GetListToUpdate() const { return m_pListToUpdate; }
  // The incoming points.
  VxPointList* GetUpdateList() { return &m_UpdateList; }
  // Incoming points farther than the allowed distance from the existing
  // point of their id; each carries existing - incoming in Dx, Dy, Dz.
  VxPointList* GetUpdateFailedList() { return &m_UpdateFailedList; }
  // Points whose existing point becomes the mean of both.
  VxPointList* GetMediumList() { return &m_MediumList; }
  // Points for which the existing point stays unchanged.
  VxPointList* GetOldValueList() { return &m_OldValueList; }
  // Points that replace the existing point.
  VxPointList* GetNewValueList() { return &m_NewValueList; }

  // Empties the update list: a point of a new id is appended to the list
  // to update; a point within maxDistance of the existing point of its id
  // updates it (average 0: a copy of the incoming point; otherwise the
  // means of X, Y, Z, Dx, Dy, Dz) and is discarded; any other point (also
  // at a NaN distance) is set aside in the update-failed list. Both lists
  // send one changed notification at the end. Returns the number set
  // aside; -1 when no list to update is set, or when it is one of this
  // helper's own lists.
  int UpdateCooStep1(double maxDistance, int average);
  // Applies the decisions: every point of the medium list makes its
  // existing point the mean of both, every point of the new-value list
  // replaces its existing point; both get accuracies 0. Points without an
  // existing point are dropped; both lists end empty. Then sorts the list
  // to update by id, keeping the first point of each id. Returns 1; -1 as
  // in step 1.
  int UpdateCooStep2();

 private:
  bool IsOwnList(const VxPointList* list) const;

  VxPointList* m_pListToUpdate = nullptr;
  VxPointList m_UpdateList;
  VxPointList m_UpdateFailedList;
  VxPointList m_MediumList;
  VxPointList m_OldValueList;
  VxPointList m_NewValueList;
};
