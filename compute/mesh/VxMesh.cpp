// The mesh model: PLYMESH block, list walking, triangle access, box and
// centre, value range and volumes against a plane.

#include "compute/mesh/VxMesh.h"

#include <cmath>
#include <memory>
#include <ostream>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxPlane.h"
#include "core/geometry/VxTrinagle3d.h"

// Derives boxes, centres, value range and plane volumes from the vertex and triangle arrays, and
// carries a mesh's id, name and flags to and from its project block. Positions stay small floats,
// and m_coordOffset is added in double, either per point or once to a finished box. Boxes, centres
// and value range are stored results, so they match the arrays only after SetCenterAndBoundingBox
// and UpdateMinMaxValue have run again. Selection results and volumes read m_selection through one
// helper that skips indices naming no triangle.
VxMesh::VxMesh(VxReaderObject* reader) { Read(reader); }

VxMesh::~VxMesh() = default;

VxMesh* VxMesh::cast(const VxObject* object) {
  // The cast is not checked at run time: the caller must know that the object is a VxMesh.
  return object ? static_cast<VxMesh*>(const_cast<VxObject*>(object)) : nullptr;
}

VxMesh* VxMesh::First(int mask) const { return IsFlagSet(mask) ? const_cast<VxMesh*>(this) : Next(mask); }

VxMesh* VxMesh::Next(int mask) const {
  // Steps off this mesh before testing, so a loop of First(mask) and Next(mask) moves on instead
  // of finding the same mesh again.
  VxMesh* mesh = Next();
  while (mesh && !mesh->IsFlagSet(mask)) mesh = mesh->Next();
  return mesh;
}

VxMesh* VxMesh::Previous(int mask) const {
  VxMesh* mesh = Previous();
  while (mesh && !mesh->IsFlagSet(mask)) mesh = mesh->Previous();
  return mesh;
}

namespace {

VxPoint3d WorldPoint(const VxMeshVertex& v, const VxMeshOffset& offset) {
  // Widening comes before the addition: near 5400000 a float has steps of 0.5, so a sum of
  // 5400000.123 held in single precision would become 5400000.0.
  return VxPoint3d(static_cast<double>(v.x) + offset.x, static_cast<double>(v.y) + offset.y,
                   static_cast<double>(v.z) + offset.z);
}

// The selected indices that name a triangle; callers that edit the public
// arrays may leave others behind.
template <class F>
void ForEachSelected(const std::set<int>& selection, size_t triangleCount, F f) {
  // With 10 triangles, index 9 is passed on while -1 and 10 are skipped.
  for (int index : selection)
    if (index >= 0 && static_cast<size_t>(index) < triangleCount) f(index);
}

}  // namespace

void VxMesh::GetTriangle(VxTrinagle3d& triangle, int index) const {
  // Nothing is range checked here, so index and the triangle's vertex indices must already be
  // valid.
  const VxMeshTriangle& t = m_triangles[index];
  triangle.p0 = WorldPoint(m_vertices[t.vertexA], m_coordOffset);
  triangle.p1 = WorldPoint(m_vertices[t.vertexB], m_coordOffset);
  triangle.p2 = WorldPoint(m_vertices[t.vertexC], m_coordOffset);
}

int VxMesh::SetCenterAndBoundingBox() {
  VxProfiler profiler("VxMesh::SetCenterAndBoundingBox");
  m_boundingBox.Reset();
  m_selectionBox.Reset();
  m_centerPoint.Reset(0.0, 0.0, 0.0);
  m_selectionCenter.Reset(0.0, 0.0, 0.0);

  // Box and centre are gathered in local coordinates and moved by the offset once afterwards,
  // which saves an addition per vertex.
  for (const VxMeshVertex& v : m_vertices) {
    m_boundingBox.Update(v.x, v.y, v.z);
    m_centerPoint.Add(v.x, v.y, v.z);
  }
  m_boundingBox.Move(m_coordOffset.x, m_coordOffset.y, m_coordOffset.z);
  m_centerPoint.Move(m_coordOffset.x, m_coordOffset.y, m_coordOffset.z);
  if (VxIsDebugOutputActive()) {
    dbgprintf("VxMesh::Box %f %f %f - %f %f %f", m_boundingBox.Xmin(), m_boundingBox.Ymin(), m_boundingBox.Zmin(),
              m_boundingBox.Xmax(), m_boundingBox.Ymax(), m_boundingBox.Zmax());
    m_centerPoint.DbgPrintf("VxMesh::Center");
  }

  // Without a selection, the selection box and centre stay as reset above.
  if (!m_selection.empty()) {
    ForEachSelected(m_selection, m_triangles.size(), [this](int index) {
      const VxMeshTriangle& t = m_triangles[index];
      // A vertex shared by several selected triangles is added once for each: two triangles with a
      // common edge add six corners, not four.
      for (int32_t corner : {t.vertexA, t.vertexB, t.vertexC}) {
        const VxMeshVertex& v = m_vertices[corner];
        m_selectionBox.Update(v.x, v.y, v.z);
        m_selectionCenter.Add(v.x, v.y, v.z);
      }
    });
    m_selectionBox.Move(m_coordOffset.x, m_coordOffset.y, m_coordOffset.z);
    m_selectionCenter.Move(m_coordOffset.x, m_coordOffset.y, m_coordOffset.z);
  }
  return m_centerPoint.GetCount();
}

void VxMesh::UpdateMinMaxValue() {
  if (m_vertices.empty()) {
    m_minValue = m_maxValue = 0.0f;
    return;
  }
  // Starting from a real value rather than 0 matters: values 3 and 5 must give the range 3 to 5.
  m_minValue = m_maxValue = m_vertices.front().value;
  for (const VxMeshVertex& v : m_vertices) {
    if (v.value < m_minValue) m_minValue = v.value;
    if (v.value > m_maxValue) m_maxValue = v.value;
  }
}

bool VxMesh::CalcConvexVolume(const VxPlane* plane, double& above, double& below, double& area) const {
  above = below = area = 0.0;
  if (!plane || !plane->IsValid()) return false;
  auto add = [&](int index) {
    double volume = 0.0;
    double triangleArea = 0.0;
    CalcConvexVolume(plane, index, volume, triangleArea);
    // Each triangle goes wholly to one side by the sign of its volume: -4 raises below by 4, and 0
    // changes neither sum.
    if (volume > 0.0)
      above += volume;
    else
      below -= volume;
    area += triangleArea;
  };
  // A selection holding only indices out of range leaves the sums at 0; it does not fall back to
  // all triangles.
  if (!m_selection.empty()) {
    ForEachSelected(m_selection, m_triangles.size(), add);
  } else {
    for (size_t i = 0; i < m_triangles.size(); ++i) add(static_cast<int>(i));
  }
  return true;
}

bool VxMesh::CalcConvexVolume(const VxPlane* plane, int index, double& volume, double& area) const {
  const VxMeshTriangle& t = m_triangles[index];
  const VxMeshVertex* corner[3] = {&m_vertices[t.vertexA], &m_vertices[t.vertexB], &m_vertices[t.vertexC]};

  // The area in single precision from the local coordinates.
  const float ux = corner[1]->x - corner[0]->x, uy = corner[1]->y - corner[0]->y, uz = corner[1]->z - corner[0]->z;
  const float vx = corner[2]->x - corner[0]->x, vy = corner[2]->y - corner[0]->y, vz = corner[2]->z - corner[0]->z;
  const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  // This is the area of the triangle itself, not of its projection. The offset cancels in the edge
  // differences, so local coordinates suffice.
  area = 0.5f * std::sqrt(cx * cx + cy * cy + cz * cz);

  // Heights above the plane and the corners projected onto it, in world
  // coordinates (VxPlane::ProjectPoint's rule).
  VxPoint3d projected[3];
  double heightSum = 0.0;
  for (int k = 0; k < 3; ++k) {
    const VxPoint3d p = WorldPoint(*corner[k], m_coordOffset);
    const double d = plane->Dist(p.x, p.y, p.z);
    heightSum += d;
    // Moving back by d along (A, B, C) lands on the plane only if that normal has unit length.
    projected[k] = VxPoint3d(p.x - plane->A() * d, p.y - plane->B() * d, p.z - plane->C() * d);
  }
  const VxVector3d a = projected[1] - projected[0];
  const VxVector3d b = projected[2] - projected[0];
  // Projected area times mean signed height: a projected area of 2 under heights 1, 2 and 3 gives
  // 2 * 6 / 3 = 4. For a triangle crossing the plane the heights offset each other, so only the
  // net volume remains.
  volume = 0.5 * (a % b).Norm() * heightSum / 3.0;
  return true;
}

// The qualified call is needed, since plain Read would mean VxMesh::Read.
int VxMesh::LnkHdlReadId(void* reader) { return VxObject::Read(static_cast<VxReaderObject*>(reader)); }

int VxMesh::Read(VxReaderObject* reader) {
  // Preset with the present flags, so a block without a FLAGS line keeps them.
  int flags = GetFlag();
  VxReaderObject keywords[] = {
      VxReaderObject("ID", Link(this, &VxMesh::LnkHdlReadId)),
      VxReaderObject("FLAGS", &flags),
  };
  // The keywords point at the local flags and at this mesh, so they must be registered before
  // DoProcess and outlive it.
  for (VxReaderObject& k : keywords) reader->RegisterObject(k);
  reader->DoProcess();
  // Clearing first makes the flag word equal to the value read, rather than a mix with older bits.
  ClearFlag(~0);
  SetFlag(flags);
  return 1;
}

std::ostream& VxMesh::Write(std::ostream& os) const {
  os << s12 << "ID" << w4 << VxBeginBlock;
  // The base part goes inside the braces, where LnkHdlReadId picks it up again.
  VxObject::Write(os);
  os << VxEndBlock << Vxendl;
  os << s12 << "FLAGS" << w4 << GetFlag() << Vxendl;
  return os;
}

VxMeshList::~VxMeshList() = default;

VxMesh* VxMeshList::AddMesh(VxReaderObject* reader) {
  // The block is read completely before the list gets the mesh, so observers never see it half
  // read.
  auto mesh = std::make_unique<VxMesh>(reader);
  return Add(mesh.release());
}

int VxMeshList::LnkHdlAddMesh(void* reader) {
  AddMesh(static_cast<VxReaderObject*>(reader));
  return 1;
}
