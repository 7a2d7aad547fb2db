#pragma once
// 3D faces, polygon meshes and polyface meshes the user selects in the
// drawing become one triangle mesh of the project's mesh container.

class VxProject;

namespace vexaacad {

// Prints "VxAcdFaceMeshToVxMesh"; with a project, asks for the faces and
// adds their mesh to it. Every face contributes its own corners (nothing
// is merged), read as the shared face-corner reader reads them (a corner
// counts when its edge is visible, repeated corners once): three corners
// give one triangle, four give two with the same normal. Meshes are
// exploded into faces; entities on frozen, off or locked layers are left
// out. The mesh's offset is the smallest corner, its comment and the
// message count the selected entities.
void VxAcdFaceMeshToVxMesh(VxProject* project);

}  // namespace vexaacad
