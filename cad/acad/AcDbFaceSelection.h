#pragma once
// The faces of what the user selected: every entity of a selection set
// opened for read in the set's order (entities that cannot be resolved or
// opened, and those on frozen, switched-off or locked layers, are left
// out), and the 3D faces of an entity (a face itself, polygon and polyface
// meshes exploded into faces).

#include <functional>

#include "cadhost/arx/acedads.h"

class AcDbEntity;
class AcDbFace;

namespace vexaacad {

// Hands every usable entity of the set to fn while it is open; returns how
// many were handed.
int AcDbForEachSelectedEntity(const ads_name set, const std::function<void(const AcDbEntity&)>& fn);

// Hands the entity to fn when it is a 3D face, each face of its explosion
// when it is a polygon or polyface mesh (the pieces are deleted
// afterwards); false for other entities.
bool AcDbForEachFace(const AcDbEntity& entity, const std::function<void(const AcDbFace&)>& fn);
// The faces of a polygon or polyface mesh only.
bool AcDbForEachFaceOfMesh(const AcDbEntity& mesh, const std::function<void(const AcDbFace&)>& fn);

}  // namespace vexaacad
