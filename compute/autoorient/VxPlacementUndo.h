#pragma once
// What placing a model into the block changes: the object points, the local
// system (first model), the two photos' orientations and their image
// measurements (the pair's relative orientation takes its rejected ones
// out, the placement those of model points off the block). A model refused
// by the checks after its photos were placed leaves the block as it was,
// every measurement included: a refused pair must not weaken the block.
//
//   VxPlacementUndo undo(project, left, right, &removedImos);
//   ...take the pair's rejected measurements out...
//   if (!AddModelToBlock()) undo.Restore();

#include "compute/project/VxProject.h"
#include "core/geometry/VxLokalSystem.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

class VxPlacementUndo {
 public:
  // removedImos (may be null): the list the placement moves measurements of
  // model points off the block into; Restore deletes what it gained.
  VxPlacementUndo(VxProject* project, VxPhoto* left, VxPhoto* right, VxPointList* removedImos = nullptr)
      : m_pProject(project),
        m_Points(*project->GetCooList()),
        m_System(project->GetLokalSystem()),
        m_Photos{Saved(left), Saved(right)},
        m_pRemovedImos(removedImos),
        m_nRemovedImos(removedImos ? removedImos->Count() : 0) {}

  void Restore() {
    m_pProject->GetCooList()->Destroy();
    m_Points.MoveTo(m_pProject->GetCooList());
    m_pProject->GetLokalSystem() = m_System;
    for (PhotoState& s : m_Photos) {
      s.photo->SetRotAOR(s.rotation);
      s.photo->SetPosAOR(s.position);
      s.photo->SetHasAOR(s.oriented);
      s.photo->GetImoList()->Destroy();
      s.imos.MoveTo(s.photo->GetImoList());
    }
    if (m_pRemovedImos)
      while (m_pRemovedImos->Count() > m_nRemovedImos) delete m_pRemovedImos->SubtractLast();
  }

 private:
  struct PhotoState {
    VxPhoto* photo;
    VxMatrix rotation;
    VxVector position;
    bool oriented;
    VxPointList imos;
  };
  static PhotoState Saved(VxPhoto* photo) {
    return {photo, photo->GetRotAOR(), photo->GetPosAOR(), photo->HasAOR(), *photo->GetImoList()};
  }

  VxProject* m_pProject;
  VxPointList m_Points;
  VxLokalSystem m_System;
  PhotoState m_Photos[2];
  VxPointList* m_pRemovedImos;
  int m_nRemovedImos;
};
