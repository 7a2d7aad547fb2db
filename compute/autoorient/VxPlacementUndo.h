#pragma once
// What placing a model into the block changes: the object points, the local
// system (first model) and the two photos' orientations. A model refused by
// the checks after its photos were placed leaves the block as it was.
//
//   VxPlacementUndo undo(project, left, right);
//   if (!AddModelToBlock()) undo.Restore();

#include "compute/project/VxProject.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

class VxPlacementUndo {
 public:
  VxPlacementUndo(VxProject* project, VxPhoto* left, VxPhoto* right)
      : m_pProject(project), m_Points(*project->GetCooList()), m_System(project->GetLokalSystem()),
        m_Photos{Saved(left), Saved(right)} {}

  void Restore() {
    m_pProject->GetCooList()->Destroy();
    m_Points.MoveTo(m_pProject->GetCooList());
    m_pProject->GetLokalSystem() = m_System;
    for (const PhotoState& s : m_Photos) {
      s.photo->SetRotAOR(s.rotation);
      s.photo->SetPosAOR(s.position);
      s.photo->SetHasAOR(s.oriented);
    }
  }

 private:
  struct PhotoState {
    VxPhoto* photo;
    VxMatrix rotation;
    VxVector position;
    bool oriented;
  };
  static PhotoState Saved(VxPhoto* photo) {
    return {photo, photo->GetRotAOR(), photo->GetPosAOR(), photo->HasAOR()};
  }

  VxProject* m_pProject;
  VxPointList m_Points;
  VxLokalSystem m_System;
  PhotoState m_Photos[2];
};
