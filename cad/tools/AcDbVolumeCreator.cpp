/*
 * Turns faces into vertical prisms cut at a plane and merges them into fewer solids. Process
 * drives the run: faces are copied into memory, the copies are turned so that the plane is
 * horizontal, each copy gives one record, the assembler merges the records, and the remaining
 * solids are turned back and appended. The assembler works in place on the creator's record
 * vector. Its pair list and the records' overlap sets hold indices into that vector, so they go
 * stale as soon as records are removed or reordered, and each pass starts with a new search. The
 * working matrix must stay the same between turning the copies forward and back.
 */
#include "cad/tools/AcDbVolumeCreator.h"

#include <algorithm>
#include <cmath>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbMeshReader.h"
#include "cad/common/AcadErrorStatus.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/arxHeaders.h"
#include "core/base/VxProfiler.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"
#include "mfcutil/resources/VxResourceModule.h"

namespace vexatools {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
// "\nDie Begrenzungsebene liegt nicht unter der Fläche."
constexpr unsigned kBoundaryAboveSurface = 7992;

// A copy of the face by its corners (the shared corner rule): a triangle
// has its third corner twice, a quadrilateral its four. A face with fewer
// than three corners keeps its stored corners, so that the extrusion
// refuses it.
std::unique_ptr<AcDbFace> CopyFace(const AcDbFace* face) {
  // The copy owns its corners, so the source entity can be closed, or the exploded pieces
  // destroyed, while the copy lives on and is turned.
  AcGePoint3dArray corners;
  const int n = face ? AcDbGetFaceCorners(face, corners) : 0;
  if (n == 3) return std::make_unique<AcDbFace>(corners[0], corners[1], corners[2]);
  if (n == 4) return std::make_unique<AcDbFace>(corners[0], corners[1], corners[2], corners[3]);
  AcGePoint3d p[4];
  if (face)
    for (Adesk::UInt16 i = 0; i < 4; ++i) face->getVertexAt(i, p[i]);
  return std::make_unique<AcDbFace>(p[0], p[1], p[2], p[3]);
}

// The corners of the face that count (visible edges) into the box.
void AddCorners(const AcDbFace* face, VxBoundingBox3d& box) {
  AcGePoint3dArray corners;
  AcDbGetFaceCorners(face, corners);
  for (int i = 0; i < corners.length(); ++i) box.Update(corners[i].x, corners[i].y, corners[i].z);
}

}  // namespace

// ---------------------------------------------------------------------------

AcDbVolumeCreatorSolid::AcDbVolumeCreatorSolid() = default;
AcDbVolumeCreatorSolid::~AcDbVolumeCreatorSolid() = default;
// The declared destructor suppresses the implicit moves, and the unique_ptr rules out copies, so
// growing the record vector and erasing from it depend on these two. A moved-from record has no
// solid.
AcDbVolumeCreatorSolid::AcDbVolumeCreatorSolid(AcDbVolumeCreatorSolid&&) noexcept = default;
AcDbVolumeCreatorSolid& AcDbVolumeCreatorSolid::operator=(AcDbVolumeCreatorSolid&&) noexcept = default;

// Extrudes the face straight down past the plane, then slices off what lies below. The solid is
// handed to the record only after both steps succeed, so an early return leaves m_pSolid null,
// although m_Box may already be filled.
void AcDbVolumeCreatorSolid::CreateSolid(const AcDbFace* face, const AcDbVolumeCreator& creator) {
  if (m_pSolid || !face) return;
  auto solid = std::make_unique<AcDb3dSolid>();
  const double distance = creator.m_Distance;
  AcGePoint3dArray corners;
  AcDbGetFaceCorners(face, corners);
  for (int i = 0; i < corners.length(); ++i) {
    m_Box.Update(corners[i].x, corners[i].y, corners[i].z);
    // The foot of each corner goes in too, so Zmax is never below the plane and the extrusion
    // height below cannot become zero or point upwards.
    m_Box.Update(corners[i].x, corners[i].y, distance);
  }
  // The prism reaches at least one unit below the plane and is cut there.
  const double top = m_Box.IsValid() ? m_Box.Zmax() : distance;
  AcDbSweepOptions options;
  // With the plane at 0 and corners at 2 and 5, top is 5 and the vector is 0 - 5 - 1 = -6: the
  // corners land at -4 and -1, both under the plane, so the slice gives a flat foot even for a
  // sloping face. The const_cast is there because the call takes a non-const entity.
  Acad::ErrorStatus es =
      solid->createExtrudedSolid(const_cast<AcDbFace*>(face), AcGeVector3d(0, 0, distance - top - 1), options);
  if (es != Acad::eOk) {
    AcadPrintErrorStatus(es, "AcDbVolumeCreatorSolid::CreateSolid");
    return;
  }
  AcDb3dSolid* below = nullptr;
  // The plane's normal is +Z, so the part kept in the solid is the one above the plane. The lower
  // half is not requested.
  es = solid->getSlice(creator.GetPlane(), false, below);
  delete below;
  if (es != Acad::eOk) {
    AcadPrintErrorStatus(es, "AcDbVolumeCreatorSolid::CreateSolid");
    return;
  }
  // Nothing of the face lies above the plane.
  if (solid->isNull()) return;
  m_pSolid = std::move(solid);
}

bool AcDbVolumeCreatorSolid::SolidBooleanOperator(AcDbVolumeCreatorSolid& other, AcDb::BoolOperType operation) {
  if (!m_pSolid || !other.m_pSolid) return false;
  VxProfiler timer;
  timer.SetProfilerEntry("volume booleans");
  const Acad::ErrorStatus es = m_pSolid->booleanOper(operation, other.m_pSolid.get());
  AcadPrintErrorStatus(es, "SolidBooleanOperator");
  if (es != Acad::eOk) return false;
  // A subtraction leaves box and overlap set as they were: cutting cannot enlarge the solid, so
  // the old box still encloses it, though perhaps loosely.
  if (operation == AcDb::kBoolUnite) {
    m_Overlap.insert(other.m_Overlap.begin(), other.m_Overlap.end());
    m_Box.Union(other.m_Box);
  }
  // The other solid was emptied by the operation.
  other.m_pSolid.reset();
  // A subtraction can use up the whole solid. That still counts as success, and then both records
  // are without a solid, so callers must check HasSolid again before using either.
  if (m_pSolid->isNull()) {
    m_pSolid.reset();
    return true;
  }
  AcadPrintErrorStatus(m_pSolid->cleanBody(), "AcDbVolumeCreatorSolid::SolidBooleanOperator: CleanSolid");
  return true;
}

// ---------------------------------------------------------------------------

AcDbVolumeCreatorSolidAssembler::AcDbVolumeCreatorSolidAssembler(std::vector<AcDbVolumeCreatorSolid>* records,
                                                                 ProgressFn progress)
    : m_pRecords(records), m_Progress(std::move(progress)) {}

void AcDbVolumeCreatorSolidAssembler::Advance(int eliminated, int total) const {
  if (m_Progress) m_Progress(eliminated, total);
}

// Compares each record with those after it, so a pair (b, i) has b < i and occurs once; 1000
// records mean 499500 box tests. Height plays no part in the box test, because the prisms all
// stand on the same plane.
int AcDbVolumeCreatorSolidAssembler::FindNeighbourAndOverlappingSolids_Fast(bool testInterference) {
  VxProfiler profiler("  AcDbVolumeCreator::FindNeighbourAndOverlappingSolids_Fast");
  profiler.SetProfilerEntry("volume pair search");
  std::vector<AcDbVolumeCreatorSolid>& records = *m_pRecords;
  m_Pairs.clear();
  m_InterferenceCount = 0;
  // The sets hold indices from an earlier search, which may now point to other records.
  for (AcDbVolumeCreatorSolid& record : records) record.m_Overlap.clear();
  const int count = static_cast<int>(records.size());
  for (int b = 0; b < count; ++b) {
    for (int i = b + 1; i < count; ++i) {
      AcDbVolumeCreatorSolid& rb = records[b];
      AcDbVolumeCreatorSolid& ri = records[i];
      if (!rb.m_Box.OverlapXY(ri.m_Box, true)) continue;
      m_Pairs.emplace_back(b, i);
      // Boxes that merely touch remain in the pair list, since neighbours can be united, but they
      // skip the costly solid test.
      if (!testInterference || !rb.HasSolid() || !ri.HasSolid() || !rb.m_Box.OverlapXY(ri.m_Box, false)) continue;
      Adesk::Boolean interfere = false;
      AcDb3dSolid* common = nullptr;
      AcadPrintErrorStatus(rb.m_pSolid->checkInterference(ri.m_pSolid.get(), false, interfere, common),
                           "AcDbVolumeCreatorSolid::Overlap");
      delete common;
      if (!interfere) continue;
      // The lower record notes the higher one: with tops 8 for b and 5 for i, i's set receives b.
      // On equal tops b receives i, so two records never name each other and at least one record
      // has an empty set after a search.
      if (rb.Top() > ri.Top())
        ri.m_Overlap.insert(b);
      else
        rb.m_Overlap.insert(i);
      ++m_InterferenceCount;
    }
  }
  return static_cast<int>(m_Pairs.size());
}

void AcDbVolumeCreatorSolidAssembler::RemoveEmptySolids() {
  std::vector<AcDbVolumeCreatorSolid>& records = *m_pRecords;
  // Erasing shifts the indices, so the sets are emptied here; m_Pairs also stays stale until the
  // next search.
  for (AcDbVolumeCreatorSolid& record : records) record.m_Overlap.clear();
  records.erase(std::remove_if(records.begin(), records.end(), [](const auto& r) { return !r.HasSolid(); }),
                records.end());
}

// Splits the records by their overlap sets, which must come from a search on the current
// numbering. Records without a solid are dropped, and the remaining ones are renumbered, so pairs
// and sets are unusable afterwards.
void AcDbVolumeCreatorSolidAssembler::ConsolidateTopMostSolids() {
  std::vector<AcDbVolumeCreatorSolid>& records = *m_pRecords;
  std::vector<AcDbVolumeCreatorSolid> kept;
  for (AcDbVolumeCreatorSolid& record : records) {
    if (!record.HasSolid()) continue;
    if (!record.m_Overlap.empty())
      m_SideList.push_back(std::move(record));
    else
      kept.push_back(std::move(record));
  }
  records = std::move(kept);
}

void AcDbVolumeCreatorSolidAssembler::SimpleUniteSingleSolids() {
  int eliminated = 0;
  SimpleUnitePasses(eliminated, static_cast<int>(m_pRecords->size() + m_SideList.size()));
}

// Repeats search and union until a pass removes no record or one is left. With pairs (0,1) and
// (1,2), record 0 takes 1 and the second pair is skipped because 1 is empty; the next pass finds 0
// and the former 2 through the enlarged box of 0. Each repeat needs a smaller vector, so the loop
// ends.
void AcDbVolumeCreatorSolidAssembler::SimpleUnitePasses(int& eliminated, int total) {
  const VxProfiler profiler("AcDbVolumeCreator::SimpleUniteSingleSolids");
  std::vector<AcDbVolumeCreatorSolid>& records = *m_pRecords;
  std::size_t count = records.size();
  do {
    count = records.size();
    FindNeighbourAndOverlappingSolids_Fast(false);
    for (const auto& [b, i] : m_Pairs) {
      if (!records[b].HasSolid() || !records[i].HasSolid()) continue;
      if (records[b].SolidBooleanOperator(records[i], AcDb::kBoolUnite)) Advance(++eliminated, total);
    }
    RemoveEmptySolids();
  } while (records.size() < count && records.size() != 1);
}

// Each pass unites what does not lie under something higher, then cuts lower prisms out of higher
// ones, and repeats while the number of records falls. Unions come first so that a lower prism
// under several neighbouring faces meets one merged solid instead of many.
void AcDbVolumeCreatorSolidAssembler::UniteSingleSolids() {
  const VxProfiler profiler("AcDbVolumeCreator::UniteSingleSolids");
  std::vector<AcDbVolumeCreatorSolid>& records = *m_pRecords;
  const int total = static_cast<int>(records.size());
  int eliminated = 0;
  const auto unite = [&](int b, int i) {
    if (records[b].SolidBooleanOperator(records[i], AcDb::kBoolUnite)) Advance(++eliminated, total);
  };
  std::size_t count = records.size();
  do {
    count = records.size();
    FindNeighbourAndOverlappingSolids_Fast(true);
    if (m_InterferenceCount == 0) {
      // Pairs whose records were used up earlier in this loop need no check here, because the
      // Boolean operation refuses a record without a solid.
      for (const auto& [b, i] : m_Pairs) unite(b, i);
    } else {
      for (const auto& [b, i] : m_Pairs)
        if (records[b].m_Overlap.empty() && records[i].m_Overlap.empty()) unite(b, i);
      // The records under no higher interfering one are united first; the
      // others wait in the side list.
      ConsolidateTopMostSolids();
      // Works only on the records kept, as the side list is outside the vector; eliminated is
      // passed on so that the progress does not jump back.
      SimpleUnitePasses(eliminated, total);
      for (AcDbVolumeCreatorSolid& record : m_SideList) records.push_back(std::move(record));
      m_SideList.clear();
      // The side list was appended at the end, so the indices are new and the old sets no longer
      // fit.
      FindNeighbourAndOverlappingSolids_Fast(true);
      for (const auto& [b, i] : m_Pairs) {
        AcDbVolumeCreatorSolid& rb = records[b];
        AcDbVolumeCreatorSolid& ri = records[i];
        if (!rb.HasSolid() || !ri.HasSolid()) continue;
        // A subtraction consumes the lower solid, so it waits until exactly one higher record
        // interferes with it; otherwise the other higher ones would miss their cut. With tops 10,
        // 8 and 5 all interfering, 8 is cut from 10 in this pass, while 5, with two entries, is
        // left for the next pass and tested anew.
        if (rb.m_Overlap.empty() && ri.m_Overlap.size() == 1 && *ri.m_Overlap.begin() == b &&
            rb.SolidBooleanOperator(ri, AcDb::kBoolSubtract))
          Advance(++eliminated, total);
        // The mirrored case, where b is the lower record or the tops are equal. It cannot follow a
        // successful cut above, since ri's set then has one entry and is not empty.
        if (ri.m_Overlap.empty() && rb.m_Overlap.size() == 1 && *rb.m_Overlap.begin() == i &&
            ri.SolidBooleanOperator(rb, AcDb::kBoolSubtract))
          Advance(++eliminated, total);
      }
    }
    // Dropping records is what the loop condition measures: a pass that consumes nothing and finds
    // no empty record ends the loop.
    RemoveEmptySolids();
  } while (records.size() < count && records.size() != 1);
}

// ---------------------------------------------------------------------------

AcDbVolumeCreator::AcDbVolumeCreator() : m_Plane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1)) {}

AcDbVolumeCreator::~AcDbVolumeCreator() = default;

// With a callback set, the shared dialog is not updated here. Otherwise messages are pumped after
// each step so that the dialog can repaint during a long run.
void AcDbVolumeCreator::SetProgress(int percent) const {
  if (m_Progress) {
    m_Progress(percent);
    return;
  }
  CDlgTextProgressSingleton::SetProgressBar(percent);
  CDlgTextProgressSingleton::PeekAndPumpMessages();
}

// Only ids are collected here; ReadFaces opens the entities a second time for the corners. All
// state is reset before the selection is checked, so an empty or invalid selection returns 0 and
// leaves no faces of an earlier one. The copies start in the world frame.
unsigned AcDbVolumeCreator::ReadSelectionSet(const ads_name selection) {
  m_FaceCount = 0;
  m_EntityIds.clear();
  m_Faces.clear();
  m_FacesInWorkingFrame = false;
  m_Box.Reset();
  Adesk::Int32 length = 0;
  if (acedSSLength(selection, &length) != RTNORM || length <= 0) return 0;
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name name = {0, 0};
    AcDbObjectId id;
    if (acedSSName(selection, i, name) != RTNORM || acdbGetObjectId(id, name) != Acad::eOk) continue;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    if (AcDbFace::cast(entity) || AcDbPolygonMesh::cast(entity)) m_EntityIds.push_back(id);
    entity->close();
  }
  ReadFaces();
  return m_FaceCount;
}

void AcDbVolumeCreator::ReadFaces() {
  m_Faces.clear();
  m_FaceCount = 0;
  for (const AcDbObjectId& id : m_EntityIds) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    if (const AcDbFace* face = AcDbFace::cast(entity)) {
      m_Faces.push_back(CopyFace(face));
      ++m_FaceCount;
    } else if (AcDbPolygonMesh::cast(entity)) {
      const AcDbExplodedFaces pieces(entity);
      for (int k = 0; k < pieces.Count(); ++k)
        if (const AcDbFace* piece = pieces.Face(k)) m_Faces.push_back(CopyFace(piece));
      // Counts the pieces, including one that yields no face, so the face count can exceed the
      // number of copies but is never below it.
      m_FaceCount += static_cast<unsigned>(pieces.Count());
    }
    entity->close();
  }
  UpdateBox();
}

void AcDbVolumeCreator::UpdateBox() {
  m_Box.Reset();
  for (const auto& face : m_Faces) AddCorners(face.get(), m_Box);
}

// Reads the world axis that belongs to the plane kind, so call it while the copies are in the
// world frame, after ReadSelectionSet and before TransformSelection(true). A lowest y of 12.5 with
// kind 1 gives 11.5.
void AcDbVolumeCreator::SetDefaultDistance() {
  if (!m_Box.IsValid()) {
    m_Distance = 0.0;
    return;
  }
  VxPoint3d low, high;
  m_Box.GetMinMaxPoints(low, high);
  switch (m_PlaneKind) {
    case 1: m_Distance = low.y - 1.0; break;
    case 2: m_Distance = low.x - 1.0; break;
    default: m_Distance = low.z - 1.0; break;
  }
}

// Kind 1 carries +Y and kind 2 carries +X onto +Z without changing sign, so m_Distance on the
// world axis is also the height z in the working frame. Other kinds keep the identity.
void AcDbVolumeCreator::SetWorkingMatrix() {
  m_WorkingMatrix = AcGeMatrix3d::kIdentity;
  // Quarter turns that carry the plane's normal onto +Z.
  if (m_PlaneKind == 1)
    m_WorkingMatrix.setToRotation(kHalfPi, AcGeVector3d(1, 0, 0));
  else if (m_PlaneKind == 2)
    m_WorkingMatrix.setToRotation(-kHalfPi, AcGeVector3d(0, 1, 0));
}

void AcDbVolumeCreator::TransformSelection(bool forward) {
  // The flag makes a repeated call in the same direction do nothing; without it the copies would
  // be turned twice.
  if (forward == m_FacesInWorkingFrame) return;
  const AcGeMatrix3d matrix = forward ? m_WorkingMatrix : m_WorkingMatrix.inverse();
  for (const auto& face : m_Faces) face->transformBy(matrix);
  m_FacesInWorkingFrame = forward;
  UpdateBox();
}

// Needs the copies in the working frame. The plane is set before the loop because each record
// extrudes by m_Distance but slices at m_Plane, and the two must agree.
void AcDbVolumeCreator::CreateSolids() {
  const VxProfiler profiler("AcDbVolumeCreator::CreateSolids");
  m_Records.clear();
  m_Plane = AcGePlane(AcGePoint3d(0, 0, m_Distance), AcGeVector3d(0, 0, 1));
  const unsigned total = std::max(1u, m_FaceCount);
  for (const auto& face : m_Faces) {
    AcDbVolumeCreatorSolid record;
    record.CreateSolid(face.get(), *this);
    m_Records.push_back(std::move(record));
    // Building the prisms fills the first 60 per cent: 5 of 20 faces give 5 * 60 / 20 = 15.
    SetProgress(static_cast<int>(m_Records.size() * 60 / total));
  }
}

int AcDbVolumeCreator::AddSolidsToAcadDatabase() {
  const VxProfiler profiler("AcDbVolumeCreator::AddSolidsToAcadDatabase");
  AcDbConnector connector(true);
  const AcGeMatrix3d back = m_WorkingMatrix.inverse();
  int added = 0;
  for (AcDbVolumeCreatorSolid& record : m_Records) {
    // Records can lack a solid when this is called straight after CreateSolids, without the
    // assembler having removed them.
    if (!record.m_pSolid) continue;
    record.m_pSolid->transformBy(back);
    // The connector owns the solid from here on, appended or not.
    if (connector.AppendToModelSpace(record.m_pSolid.release(), true)) ++added;
  }
  m_Records.clear();
  return added;
}

int AcDbVolumeCreator::Process(const ads_name selection) {
  const VxProfiler profiler("AcDbVolumeCreator::Process");
  CDlgTextProgressSingleton::Show();
  CDlgTextProgressSingleton::SetTextInfo("VEXAMETRIC 10 Volume Creator");
  SetProgress(0);
  // The matrix must be known before the copies are turned, and reading the selection resets the
  // frame flag, so this order also works after an earlier run with another plane kind.
  SetWorkingMatrix();
  ReadSelectionSet(selection);
  TransformSelection(true);
  int added = 0;
  // Both values are heights in the working frame, which is why the test comes after the turn.
  // Without a valid box the other branch runs.
  if (m_Box.IsValid() && m_Box.Zmax() <= m_Distance) {
    // Every prism would come out empty.
    acutPrintf("%s", VexaToolResources().String(kBoundaryAboveSurface).toStdString().c_str());
  } else {
    CreateSolids();
    TransformSelection(false);
    if (!m_Records.empty()) {
      // The merging fills the last 40 per cent: 8 records eliminated of 20 give 60 + 320 / 20 =
      // 76.
      AcDbVolumeCreatorSolidAssembler assembler(
          &m_Records, [this](int eliminated, int total) { SetProgress(60 + 40 * eliminated / std::max(1, total)); });
      if (m_Concave)
        assembler.UniteSingleSolids();
      else
        assembler.SimpleUniteSingleSolids();
      added = AddSolidsToAcadDatabase();
    }
  }
  // Needed when the plane was not below the surface; after the other branch the copies are already
  // back and the call does nothing.
  TransformSelection(false);
  SetProgress(100);
  CDlgTextProgressSingleton::DestroyWindow();
  return added;
}

}  // namespace vexatools
