/*
 * Turns the selected entities, with an optional point file, into sample points and draws a
 * finished surface as 3D faces. Triangulate shows the dialog in rounds and then takes one of two
 * ways: the outside programs, which get vertex.txt in a run folder and leave final.off there, or
 * the 2.5D modeller, which samples straight into memory. Both ways walk the selection with a
 * visitor, once to measure its box and once to sample it. The order is fixed: the box gives the
 * spacing and the scale matrix, and the vertex file needs both.
 */
#include "cad/tools/VxToolSurface.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cad/common/AcEdPrompts.h"
#include "cad/common/AcGeSurfaceHost.h"
#include "cad/surface/VxPointFile.h"
#include "cad/surface/VxSampleSinks.h"
#include "cad/surface/VxSelectionBox.h"
#include "cad/surface/VxSurface.h"
#include "cad/surface/VxSurfaceMessages.h"
#include "cad/surface/VxSurfaceSampler.h"
#include "cad/surface/VxSurfaceScale.h"
#include "cad/surface/VxTriFile.h"
#include "cad/surface/VxTriangulate25D.h"
#include "cad/tools/CDlgMeshSimplify.h"
#include "cad/tools/CDlgPreviewMeshSimplify.h"
#include "cad/tools/CDlgTriangulation.h"
#include "cad/tools/VxToolUi.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/HostUi.h"
#include "core/base/String.h"
#include "core/base/VxDifftime.h"
#include "core/base/VxPathHelpers.h"

namespace vexatools {

namespace {

class CommandLineSink : public VxSurfaceMessageSink {
 public:
  // The text goes in as an argument and not as the format, so a percent sign inside it is printed
  // as it stands.
  void Message(int, const std::string& text) override { acutPrintf("%s", text.c_str()); }
};

// Keeps the last text.
class LastText : public VxSurfaceMessageSink {
 public:
  void Message(int, const std::string& text) override { m_Text = text; }
  std::string m_Text;
};

// A count text printed as a line of its own.
void PrintCountLine(int id, int count) {
  // The sink catches the finished text instead of printing it, which lets the line break be added
  // behind it.
  LastText text;
  VxSurfacePrint(&text, id, count);
  acutPrintf("%s\n", text.m_Text.c_str());
}

VxPoint3d Vx(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }
VxVector3d Vx(const AcGeVector3d& v) { return {v.x, v.y, v.z}; }
AcGePoint3d Ac(const VxPoint3d& p) { return {p.x, p.y, p.z}; }

std::vector<VxPoint3d> Vx(const AcGePoint3dArray& points) {
  std::vector<VxPoint3d> out;
  out.reserve(points.length());
  for (int i = 0; i < points.length(); ++i) out.push_back(Vx(points[i]));
  return out;
}

// What the two passes over the selection do with each kind of geometry.
struct GeometryVisitor {
  virtual ~GeometryVisitor() = default;
  virtual void Point(const AcGePoint3d& p) = 0;
  virtual void Line(const AcGePoint3d& start, const AcGePoint3d& end) = 0;
  virtual void Arc(const AcDbArc& arc) = 0;
  virtual void Circle(const AcDbCircle& circle) = 0;
  virtual void Polyline3d(const AcGePoint3dArray& vertices, bool closed) = 0;
  virtual void MeshVertices(const AcGePoint3dArray& vertices) = 0;
};

// The pieces of an exploded entity, deleted when done.
class ExplodedParts {
 public:
  explicit ExplodedParts(const AcDbEntity& entity) {
    // After a failed explode the count is 0, so callers loop over nothing and need no check of
    // their own.
    if (entity.explode(m_Parts) != Acad::eOk) m_Parts.setLogicalLength(0);
  }
  ~ExplodedParts() {
    // The pieces are new objects outside the database, so this class has to free them. Visitors
    // must take what they need during the visit and keep no pointer to a piece.
    for (int i = 0; i < m_Parts.length(); ++i) delete static_cast<AcRxObject*>(m_Parts[i]);
  }
  // A copy would hold the same pointers and delete the pieces a second time.
  ExplodedParts(const ExplodedParts&) = delete;
  ExplodedParts& operator=(const ExplodedParts&) = delete;
  int Count() const { return m_Parts.length(); }
  AcDbEntity* Part(int i) const { return static_cast<AcDbEntity*>(m_Parts[i]); }

 private:
  AcDbVoidPtrArray m_Parts;
};

// Points, lines, arcs and circles by their own rule; the pieces of an
// exploded polyline.
void VisitSimple(const AcDbEntity* entity, GeometryVisitor& visitor) {
  // A cast to a class the entity does not belong to gives null. The four classes do not derive
  // from one another, so at most one of these calls is made.
  if (const AcDbPoint* point = AcDbPoint::cast(entity)) visitor.Point(point->position());
  if (const AcDbLine* line = AcDbLine::cast(entity)) visitor.Line(line->startPoint(), line->endPoint());
  if (const AcDbArc* arc = AcDbArc::cast(entity)) visitor.Arc(*arc);
  if (const AcDbCircle* circle = AcDbCircle::cast(entity)) visitor.Circle(*circle);
}

void VisitEntity(const AcDbEntity* entity, GeometryVisitor& visitor) {
  VisitSimple(entity, visitor);
  // Only the straight pieces of a multiline count; pieces of other kinds, such as arcs, are passed
  // over.
  if (entity->isKindOf(AcDbMline::desc())) {
    const ExplodedParts parts(*entity);
    for (int i = 0; i < parts.Count(); ++i)
      if (const AcDbLine* line = AcDbLine::cast(parts.Part(i))) visitor.Line(line->startPoint(), line->endPoint());
  }
  // Exploding turns bulged segments into arcs, which then follow the arc rule and keep their
  // curvature. The pieces go to VisitSimple and not back to this function, so nothing is exploded
  // twice.
  if (entity->isKindOf(AcDbPolyline::desc()) || entity->isKindOf(AcDb2dPolyline::desc())) {
    const ExplodedParts parts(*entity);
    for (int i = 0; i < parts.Count(); ++i) VisitSimple(parts.Part(i), visitor);
  }
  if (const AcDb3dPolyline* polyline = AcDb3dPolyline::cast(entity))
    visitor.Polyline3d(polyline->vertexPositions(), polyline->isClosed());
  if (const AcDbPolygonMesh* mesh = AcDbPolygonMesh::cast(entity)) visitor.MeshVertices(mesh->vertexPositions());
  // A block counts by its insertion point alone; the entities inside it are not visited.
  if (const AcDbBlockReference* block = AcDbBlockReference::cast(entity)) visitor.Point(block->position());
}

class SamplingVisitor : public GeometryVisitor {
 public:
  explicit SamplingVisitor(VxSurfaceSampler& sampler) : m_Sampler(sampler) {}
  void Point(const AcGePoint3d& p) override { m_Sampler.AddPoint(Vx(p)); }
  void Line(const AcGePoint3d& start, const AcGePoint3d& end) override { m_Sampler.AddLine(Vx(start), Vx(end)); }
  void Arc(const AcDbArc& arc) override {
    m_Sampler.AddArc(Vx(arc.center()), Vx(arc.normal()), arc.radius(), arc.startAngle(), arc.endAngle());
  }
  void Circle(const AcDbCircle& circle) override {
    m_Sampler.AddCircle(Vx(circle.center()), Vx(circle.normal()), circle.radius());
  }
  void Polyline3d(const AcGePoint3dArray& vertices, bool closed) override {
    const std::vector<VxPoint3d> points = Vx(vertices);
    m_Sampler.Add3dPolyline(points, closed);
  }
  void MeshVertices(const AcGePoint3dArray& vertices) override {
    const std::vector<VxPoint3d> points = Vx(vertices);
    m_Sampler.AddMeshVertices(points);
  }

 private:
  VxSurfaceSampler& m_Sampler;
};

class BoxVisitor : public GeometryVisitor {
 public:
  explicit BoxVisitor(VxSelectionBox& box) : m_Box(box) {}
  void Point(const AcGePoint3d& p) override { m_Box.AddPoint(Vx(p)); }
  void Line(const AcGePoint3d& start, const AcGePoint3d& end) override { m_Box.AddLine(Vx(start), Vx(end)); }
  // Only centre and radius are handed on, so a quarter arc of radius 10 widens the box exactly as
  // the full circle would. The box can therefore be larger than the drawn arc.
  void Arc(const AcDbArc& arc) override { m_Box.AddArc(Vx(arc.center()), arc.radius()); }
  void Circle(const AcDbCircle& circle) override { m_Box.AddArc(Vx(circle.center()), circle.radius()); }
  // The closed flag does not matter here: the closing segment joins two vertices that are already
  // in the box.
  void Polyline3d(const AcGePoint3dArray& vertices, bool) override { MeshVertices(vertices); }
  void MeshVertices(const AcGePoint3dArray& vertices) override {
    const std::vector<VxPoint3d> points = Vx(vertices);
    m_Box.AddVertices(points);
  }

 private:
  VxSelectionBox& m_Box;
};

// Each selected entity that can be opened and lies on a visible, unlocked
// layer, in the selection's order.
void WalkSelection(const ads_name set, int count, GeometryVisitor& visitor) {
  for (int i = 0; i < count; ++i) {
    ads_name name;
    // An entry that gives no name, no id or no open entity is skipped, and the walk goes on with
    // the next one.
    if (acedSSName(set, i, name) != RTNORM) continue;
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk) continue;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk || !entity) continue;
    if (!AcDbIsFrozenOrInInvisibleLayer(entity)) VisitEntity(entity, visitor);
    // Reached for entities on skipped layers too, because each successful open needs its close.
    // The visitor may use the entity only until here.
    entity->close();
  }
}

AcDbFace* NewTriangle(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
  // The last flag hides the fourth edge, which has no length in a triangle.
  return new AcDbFace(a, b, c, true, true, true, false);
}

void AppendFace(AcDbConnector& connector, AcDbFace* face) {
  face->setColorIndex(3, true);
  connector.AppendToModelSpace(face, true);
}

}  // namespace

VxSurfaceMessageSink& CommandLineMessages() {
  static CommandLineSink sink;
  return sink;
}

VxToolSurface::VxToolSurface() = default;

VxToolSurface::~VxToolSurface() {
  // The host has a limited number of selection sets, so an owned one must be given back. Without
  // the flag the name is still the zero pair and must not be freed.
  if (m_OwnsSelectionSet) acedSSFree(m_SelectionSet);
  RemoveRunFolder();
}

void VxToolSurface::RemoveRunFolder() {
  if (m_RunFolder.empty()) return;
  std::error_code ignored;
  // The error code overload reports a failed removal instead of throwing, which matters because
  // the destructor calls this method.
  std::filesystem::remove_all(m_RunFolder, ignored);
  m_RunFolder.clear();
}

bool VxToolSurface::PrepareOutsidePipeline() {
  // Removing the old folder first also clears its name, so after a failed start no method can take
  // the previous result for the new one.
  RemoveRunFolder();
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "vexa-triangulation-XXXXXX").string();
  // mkdtemp creates the folder and replaces the six X characters in the string itself, so from
  // here on pattern is the real path.
  if (!::mkdtemp(pattern.data())) {
    acutPrintf("\nKann Datei %s nicht schreiben\n", (pattern + "/vertex.txt").c_str());
    return false;
  }
  m_RunFolder = pattern;
  ComputeSelectionBox();
  ComputeScaleMatrix();
  // A closed surface gets no base rectangle. Only -1 stops the run; a count of 0 does not.
  if (WriteVertexFile(!m_ClosedSurface) < 0) return false;
  m_HasPipelineResult = true;
  return true;
}

int VxToolSurface::WriteVertexFile(bool base) {
  const std::string path = m_RunFolder + "/vertex.txt";
  m_PointBox.Reset();
  m_PointCenter = VxCenterPoint3d();
  if (GetSelectionCount() > 0 || IsPointFileUsable()) {
    std::ofstream file(path, std::ios::trunc);
    if (file) {
      VxVertexFileSink sink(file, m_ScaleMatrix, m_PointBox, m_PointCenter);
      VxSurfaceSampler sampler(sink, m_PointSpacing);
      SampleSelection(sampler);
      if (IsPointFileUsable()) sampler.AddPointFile(m_PointFileName, &CommandLineMessages());
      // The base is placed from the box of the points sampled so far, so it has to come after them
      // and needs at least one.
      if (base && m_PointCenter.GetCount() > 0) {
        VxPoint3d lo, hi;
        m_PointBox.GetMinMaxPoints(lo, hi);
        const double ex = m_PointBox.GetXSize(), ey = m_PointBox.GetYSize(), ez = m_PointBox.GetZSize();
        const double g = m_PointBox.GetMin(), big = m_PointBox.GetMax();
        std::vector<VxPoint3d> c;
        // The base lies parallel to the two longer sides, half the longest side below the lower
        // bound of the shortest. Sides of 100, 80 and 10 give g = 10 and big = 100, so the z
        // branch puts it at lo.z - 50. With equal shortest sides x wins over y, and y over z.
        if (ex == g) {
          const double x = lo.x - big / 2;
          c = {{x, lo.y, lo.z}, {x, lo.y, hi.z}, {x, hi.y, hi.z}, {x, hi.y, lo.z}};
        } else if (ey == g) {
          const double y = lo.y - big / 2;
          c = {{lo.x, y, lo.z}, {hi.x, y, lo.z}, {hi.x, y, hi.z}, {lo.x, y, hi.z}};
        } else if (ez == g) {
          const double z = lo.z - big / 2;
          c = {{lo.x, lo.y, z}, {hi.x, lo.y, z}, {hi.x, hi.y, z}, {lo.x, hi.y, z}};
        }
        // The modulo closes the ring: edges run 0-1, 1-2, 2-3 and 3-0. They are sampled five times
        // as coarsely as the rest, so a spacing of 0.1 becomes 0.5.
        for (std::size_t i = 0; i < c.size(); ++i)
          sampler.AddLine(c[i], c[(i + 1) % c.size()], 5 * m_PointSpacing, false);
      }
    }
    // Closing flushes the buffer, so the test below catches a late write error as well as a failed
    // open.
    file.close();
    if (!file) {
      acutPrintf("\nKann Datei %s nicht schreiben\n", path.c_str());
      return -1;
    }
  }
  const int count = static_cast<int>(m_PointCenter.GetCount());
  VxSurfacePrint(&CommandLineMessages(), VxStrTriangulatePoints, count);
  WriteTriFile(path);
  return count;
}

bool VxToolSurface::SaveTriangulation(const std::string& path) const {
  WriteTriFile(path);
  // Without a run folder there is no final.off to copy. The side file has been handled by then, so
  // the result speaks only for the copy.
  if (m_RunFolder.empty()) return false;
  std::error_code error;
  std::filesystem::copy_file(m_RunFolder + "/final.off", VxWithExtension(path, "off"),
                             std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

void VxToolSurface::ReadPipelineResult() {
  if (m_RunFolder.empty()) return;
  ReadOffSurface(m_RunFolder + "/final.off", !m_ClosedSurface);
}

bool VxToolSurface::SelectObjects() {
  VxSurfacePrint(&CommandLineMessages(), VxStrSelectBoundary);
  // The old set is released before the prompt. If the user then cancels, the tool has no selection
  // and the count is 0.
  if (m_OwnsSelectionSet) {
    acedSSFree(m_SelectionSet);
    m_OwnsSelectionSet = false;
  }
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, m_SelectionSet) != RTNORM) return false;
  m_OwnsSelectionSet = true;
  return GetSelectionCount() > 0;
}

int VxToolSurface::GetSelectionCount() const {
  if (!m_OwnsSelectionSet) return 0;
  Adesk::Int32 length = 0;
  if (acedSSLength(m_SelectionSet, &length) != RTNORM) return 0;
  return static_cast<int>(length);
}

bool VxToolSurface::IsPointFileUsable() const {
  return m_UsePointFile && !m_PointFileName.empty() && VxExistFile(String(m_PointFileName.c_str()));
}

void VxToolSurface::ComputeSelectionBox() {
  VxSelectionBox box(m_SelectionBox);
  // Without the reset the box would still cover the selection of an earlier round.
  box.Reset();
  BoxVisitor visitor(box);
  WalkSelection(m_SelectionSet, GetSelectionCount(), visitor);
  if (IsPointFileUsable()) box.AddPointFile(m_PointFileName, &CommandLineMessages());
}

void VxToolSurface::ComputeScaleMatrix() {
  // The leading colons pick the free function; the member of the same name takes no argument and
  // would hide it.
  const VxSurfaceScale scale = ::ComputeScaleMatrix(m_SelectionBox);
  m_PointSpacing = scale.m_PointSpacing;
  m_ScaleMatrix = scale.m_ScaleMatrix;
}

// Uses the box and the count collected by WriteVertexFile, so it describes the points of that run
// and not the current selection.
double VxToolSurface::GetPointDensity() const { return ::GetPointDensity(m_PointBox, m_PointCenter.GetCount()); }

void VxToolSurface::SampleSelection(VxSurfaceSampler& sampler) {
  SamplingVisitor visitor(sampler);
  WalkSelection(m_SelectionSet, GetSelectionCount(), visitor);
}

void VxToolSurface::CollectPoints() {
  // m_PointTransform has to be set before this call, because the sink is built with it.
  VxDelaunayVertexSink sink(m_DelaunayVertices, m_PointTransform);
  VxSurfaceSampler sampler(sink, m_PointSpacing);
  SampleSelection(sampler);
  if (IsPointFileUsable()) sampler.AddPointFile(m_PointFileName, &CommandLineMessages());
}

bool VxToolSurface::DrawSurface(VxSurface& surface) {
  VxSurfaceMessageSink* messages = &CommandLineMessages();
  cadhost::HostUi* ui = CurrentUi();
  if (!ui) return false;
  {
    CDlgMeshSimplify dialog(surface.GetVertexCount(), surface.GetFaceCount(), this);
    const int result = ui->RunModal(dialog);
    if (result == cadhost::HostUi::kOk) {
      surface.SimplifyToVertexCount(dialog.TargetVertexCount(), messages);
    } else if (result == cadhost::HostUi::kCancel) {
      return false;
    } else {
      // Any answer other than OK and cancel leads to the preview. The progressive mesh is prepared
      // before that dialog opens, and its percentage replaces the target count of the first
      // dialog.
      surface.PrepareProgressiveMesh(messages);
      CDlgPreviewMeshSimplify preview(surface.GetFaceCount());
      if (ui->RunModal(preview) != cadhost::HostUi::kOk) return false;
      surface.SimplifyByPercent(preview.ReductionPercent(), messages);
    }
  }

  const OptionalWaitCursor wait;
  VxDifftime clock;
  acutPrintf("\n");
  // Counted after the simplification, so the numbers match what is drawn.
  PrintCountLine(VxStrVertexCount, surface.GetVertexCount());
  PrintCountLine(VxStrFaceCount, surface.GetFaceCount());

  AcDbConnector connector(true);
  std::vector<VxPoint3d> points;
  for (int face = 0; face < surface.GetFaceCount(); ++face) {
    points.clear();
    if (!surface.GetFacePoints(points, face)) {
      VxSurfacePrint(messages, VxStrGetFaceError, face);
      // A face that cannot be read is reported and left out; the others are still drawn.
      continue;
    }
    const int n = static_cast<int>(points.size());
    if (n < 3) {
      VxSurfacePrint(messages, VxStrFaceTooFewPoints, face, n);
    } else if (n == 3) {
      AppendFace(connector, NewTriangle(Ac(points[0]), Ac(points[1]), Ac(points[2])));
    } else if (n == 4) {
      AppendFace(connector, new AcDbFace(Ac(points[0]), Ac(points[1]), Ac(points[2]), Ac(points[3])));
    } else {
      // A 3D face holds at most four corners, so larger polygons are split into triangles first.
      AcGePoint3dArray polygon;
      for (const VxPoint3d& p : points) polygon.append(Ac(p));
      const AcGePoly2Triangle triangles = AcGeMakePoly2Triangle(polygon);
      for (int t = 0; t < triangles.GetTriangleCount(); ++t) {
        AcGePoint3dArray corners;
        if (!AcGeGetTrianglePoints(triangles, corners, t) || corners.length() < 3) continue;
        AppendFace(connector, NewTriangle(corners[0], corners[1], corners[2]));
      }
    }
  }
  acutPrintf("... %.3fs\n", clock.CurrentValue());
  return true;
}

}  // namespace vexatools

namespace vexatools {

void VxToolSurface::Triangulate() {
  cadhost::HostUi* ui = CurrentUi();
  if (!ui) return;
  for (;;) {
    int result = 0;
    {
      CDlgTriangulation dialog(this);
      result = ui->RunModal(dialog);
      // A run that ended the dialog decides; OK before the programs'
      // end computes first.
      if (dialog.EndResult()) {
        // An end result set by the dialog's run takes precedence over the button that closed the
        // dialog.
        result = *dialog.EndResult();
      } else if (result == cadhost::HostUi::kOk && m_Modeller == 0 && !dialog.Finished()) {
        dialog.Compute();
        dialog.RunToEnd();
        // Without an end result the round counts as cancelled, so ReadPipelineResult is not called
        // for a run that never finished.
        result = dialog.EndResult().value_or(cadhost::HostUi::kCancel);
      }
    }
    if (result == cadhost::HostUi::kOk) {
      if (m_Modeller == 1) {
        Triangulate25D();
      } else {
        ReadPipelineResult();
      }
      return;
    }
    if (result == cadhost::HostUi::kCancel) return;
    // The inner block has already destroyed the dialog, so the user can pick in the drawing. The
    // next round opens a new dialog on the same tool, which keeps its settings. An empty selection
    // also just leads back to it.
    SelectObjects();
  }
}

void VxToolSurface::Triangulate25D() {
  const OptionalWaitCursor wait;
  ComputeSelectionBox();
  m_PointTransform = VxAffinMap3d();

  int plane = 0;
  // The index follows the order of the keywords: 0 is "Bks", 1 is "Ansicht".
  if (!AcEdGetKeywordIndex(plane, "Bei Triangulierung XY verwenden von:", "Bks Ansicht")) return;
  AcGeMatrix3d frame;
  if (plane == 1) {
    AcGeMatrix3d ucs;
    AcDbGetCurrentUcs(ucs);
    AcGePoint3d origin;
    AcGeVector3d ux, uy, uz;
    ucs.getCoordSystem(origin, ux, uy, uz);
    AcGeVector3d z;
    double twist = 0;
    // If the view cannot be read, the z axis of the UCS takes its place. The origin comes from the
    // UCS in both cases.
    if (!AcGsGetViewDirectionAndTwist(&z, &twist)) AcDbGetUcsZAxis(z);
    AcGeVector3d x, y;
    // The arbitrary axis rule derives x and y from z alone, so equal view directions give equal
    // frames: z (0,0,1) gives x (1,0,0) and y (0,1,0).
    AcGeArbitraryAxis(z, x, y);
    frame.setCoordSystem(origin, x, y, z);
  } else if (!ReadUcs(frame)) {
    acutPrintf("UCS Error!\n");
    return;
  }
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  frame.getCoordSystem(origin, x, y, z);
  const VxAffinMap3d frameToWorld(VxFrame3d(Vx(origin), Vx(x), Vx(y), Vx(z)));
  // The inverse leads from world to frame coordinates. With the origin at (10,0,0) and world axes,
  // the world point (12,3,1) becomes (2,3,1).
  m_PointTransform = VxAffinMap3d::Inv(frameToWorld);

  VxSurface surface = ::Triangulate25D(
      m_SelectionBox,
      [this](VxSurfaceSampler& sampler) {
        SampleSelection(sampler);
        if (IsPointFileUsable()) sampler.AddPointFile(m_PointFileName, &CommandLineMessages());
      },
      frameToWorld, &CommandLineMessages());
  DrawSurface(surface);
}

bool VxToolSurface::ReadUcs(AcGeMatrix3d& ucs) { return acdbUcsMatrix(ucs); }

void VxTriangulate() {
  // The tool lives on the stack, so its selection set and run folder are released on every way
  // out, a cancelled dialog included.
  VxToolSurface tool;
  tool.Triangulate();
}

}  // namespace vexatools
