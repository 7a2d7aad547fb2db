// 3D solids over the boundary-representation kernel (Open CASCADE). The
// kernel's headers are included here and in no header of the host.
#include "cadhost/solid/dbsol3d.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "cadhost/arx/dbpolyline.h"
#include "cadhost/solid/SolidForms.h"

namespace cadhost {

namespace {

// Triangles and normals are left out and the format version is fixed, so the texts of two bodies
// can be compared byte for byte, as settle() does.
std::string textOf(const TopoDS_Shape& shape) {
  std::ostringstream out;
  BRepTools::Write(shape, out, false, false, TopTools_FormatVersion_VERSION_1);
  return out.str();
}

TopoDS_Shape shapeOf(const std::string& text) {
  std::istringstream in(text);
  TopoDS_Shape shape;
  BRep_Builder builder;
  BRepTools::Read(shape, in, builder);
  return shape;
}

}  // namespace

// The body and what is derived from it.
struct SolidBody {
  TopoDS_Shape shape;  // null: empty
  std::string text;    // its text form, once settled
  // Also true for an empty body, which has nothing to write or read back.
  bool settled = true;
  // Filled by the first solidMesh() call and dropped by set(); a copied solid starts without one.
  std::optional<SolidMesh> mesh;

  // For callers about to replace the body: it does not settle. Overload resolution picks between
  // the two by the constness of the solid alone, so passing a const reference is what triggers
  // settling.
  static SolidBody& of(AcDb3dSolid& s) { return *s.mBody; }
  // Settled: the forms the host shows or saves are those of the body as
  // it reads back.
  static const SolidBody& of(const AcDb3dSolid& s) {
    // The body hangs on a pointer, so a const solid can still be settled. A const look may
    // therefore change shape and text, and two threads must not take the first look at one solid
    // together.
    s.mBody->settle();
    return *s.mBody;
  }
  // Operations replace a body through here, so that mesh and text never outlive the shape they
  // came from. References handed out by solidMesh() end here too.
  void set(const TopoDS_Shape& s) {
    mesh.reset();
    text.clear();
    shape = s;
    settled = s.IsNull();
  }
  // The modeller normalises directions and derives axes as it reads a
  // body, so before a body is shown, measured or saved it is written and
  // read again until its text stays the same: only such a body reads back
  // from a drawing file as itself, with the same volume to the last bit.
  // Operations work on unsettled bodies; the first look settles them.
  void settle() {
    if (settled) return;
    // Set before the work, so settling is tried once per body even when the kernel fails.
    settled = true;
    const TopoDS_Shape original = shape;
    try {
      text = textOf(shape);
      // Each pass reads the last text and writes the result again; equal texts mean the body reads
      // back as itself. If eight passes bring no agreement, the last body read and its own text
      // are kept, so shape and text still belong together.
      for (int pass = 0; pass < 8; ++pass) {
        TopoDS_Shape read = shapeOf(text);
        std::string again = textOf(read);
        shape = read;
        if (again == text) return;
        text = std::move(again);
      }
    } catch (const Standard_Failure&) {
      // A failure part way drops the bodies read so far and returns to the one the operation
      // produced.
      shape = original;
      text = textOf(shape);
    }
  }
};

namespace {

// Fuzzy value of the Booleans relative to the solids' size.
constexpr double kRelativeFuzzy = 1e-7;
// A common volume counts above this share of the smaller solid's volume.
constexpr double kRelativeVolume = 1e-9;
// Facets of a curved face meeting at more than about 0.8 degrees show
// their common edge.
constexpr double kCreaseCosine = 0.9999;
// A face is planar within this share of its size.
constexpr double kRelativePlanarity = 1e-9;

gp_Pnt toGp(const AcGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
gp_Vec toGp(const AcGeVector3d& v) { return gp_Vec(v.x, v.y, v.z); }

// Taken from the exact geometry, neither from a triangulation nor widened by the shape's
// tolerances. A null shape gives a void box, which sizeOf() and shiftFor() accept.
Bnd_Box boxOf(const TopoDS_Shape& shape) {
  Bnd_Box box;
  if (!shape.IsNull()) BRepBndLib::AddOptimal(shape, box, false, false);
  return box;
}

// The diagonal: a box of 3 by 4 by 12 has size 13. Tolerances in this code are shares of it.
double sizeOf(const Bnd_Box& box) { return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent()); }

// The solids of a result, without stray faces or edges: null for none,
// the solid itself for one, a compound for several.
TopoDS_Shape solidsOf(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return {};
  std::vector<TopoDS_Shape> solids;
  // The explorer descends through compounds, so solids nested in a Boolean's result are found as
  // well.
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next()) solids.push_back(ex.Current());
  if (solids.empty()) return {};
  if (solids.size() == 1) return solids.front();
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& s : solids) builder.Add(compound, s);
  return compound;
}

// The copy flag writes the transformation into the geometry itself instead of attaching a location
// to the shape, so the kernel then computes with the small coordinates. A null shape comes back
// for a failure as well as for a null input.
TopoDS_Shape transformed(const TopoDS_Shape& shape, const gp_Trsf& trsf) {
  if (shape.IsNull()) return shape;
  BRepBuilderAPI_Transform t(shape, trsf, true);
  return t.IsDone() ? t.Shape() : TopoDS_Shape();
}

gp_Trsf translation(const gp_Vec& v) {
  gp_Trsf t;
  t.SetTranslation(v);
  return t;
}

// Shapes far from the origin are worked on near it: the shift that moves
// the box's centre there (none for shapes that already lie about the
// origin).
gp_Vec shiftFor(const Bnd_Box& box) {
  if (box.IsVoid()) return gp_Vec(0, 0, 0);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const gp_Vec centre((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
  // A cube of side 10 (size 17.3) centred at (5, 5, 5) stays, its centre being only 8.7 away.
  // Centred at (500000.4, 0, 0) it gets the shift (-500000, 0, 0).
  if (centre.Magnitude() <= sizeOf(box)) return gp_Vec(0, 0, 0);
  // Rounded so that the shift itself moves the coordinates exactly.
  return gp_Vec(-std::round(centre.X()), -std::round(centre.Y()), -std::round(centre.Z()));
}

// The volume does not depend on the shift, but the centre of mass in props does: it belongs to the
// moved shape. The shift is handed out so that getMassProp() can take it off again.
double volumeNearOrigin(const TopoDS_Shape& shape, GProp_GProps& props, gp_Vec& shift) {
  shift = shiftFor(boxOf(shape));
  const TopoDS_Shape near = shift.Magnitude() > 0 ? transformed(shape, translation(shift)) : shape;
  props = GProp_GProps();
  // The tolerance selects the adaptive integration with that relative error, and the last flag
  // counts closed shells only. Density is 1, so the mass is the volume, negative when the faces
  // point inwards.
  BRepGProp::VolumeProperties(near, props, 1e-12, true);
  return props.Mass();
}

// The sign is kept: outward() decides by it, and checkInterference() takes absolute values of its
// operands.
double volumeOf(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return 0.0;
  GProp_GProps props;
  gp_Vec shift;
  return volumeNearOrigin(shape, props, shift);
}

// Solids whose faces point inwards are turned round.
TopoDS_Shape outward(const TopoDS_Shape& shape) {
  if (shape.IsNull() || volumeOf(shape) >= 0) return shape;
  return shape.Reversed();
}

enum class Op { Fuse, Common, Cut };

// One Boolean of a and b near the origin with the fuzzy value of their
// size, on one thread; false on the kernel's failure. An unbounded b (a
// half space) takes its place and size from a alone.
bool boolean(Op op, const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result, bool unify,
             bool unboundedB = false) {
  try {
    // One box around both shapes gives one common shift. Separate shifts would move the shapes
    // against each other.
    Bnd_Box box = boxOf(a);
    if (!unboundedB) box.Add(boxOf(b));
    const gp_Vec shift = shiftFor(box);
    const bool moved = shift.Magnitude() > 0;
    const TopoDS_Shape na = moved ? transformed(a, translation(shift)) : a;
    const TopoDS_Shape nb = moved ? transformed(b, translation(shift)) : b;
    if (na.IsNull() || nb.IsNull()) return false;
    // Solids of size 1000 and 10 are joined with a fuzzy value of 1e-4, taken from the larger one.
    const double fuzzy = kRelativeFuzzy * std::max(sizeOf(boxOf(a)), unboundedB ? 0.0 : sizeOf(boxOf(b)));
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> algo;
    switch (op) {
      case Op::Fuse: algo = std::make_unique<BRepAlgoAPI_Fuse>(); break;
      case Op::Common: algo = std::make_unique<BRepAlgoAPI_Common>(); break;
      case Op::Cut: algo = std::make_unique<BRepAlgoAPI_Cut>(); break;
    }
    TopTools_ListOfShape arguments, tools;
    arguments.Append(na);
    tools.Append(nb);
    algo->SetArguments(arguments);
    algo->SetTools(tools);
    algo->SetRunParallel(false);
    algo->SetFuzzyValue(fuzzy);
    // The arguments still belong to solids, and copies of a solid share the kernel's data with
    // them, so the algorithm must not alter them.
    algo->SetNonDestructive(true);
    algo->Build();
    if (!algo->IsDone() || algo->HasErrors()) return false;
    TopoDS_Shape shape = algo->Shape();
    // Merges neighbouring faces and edges that lie on the same surface or curve: two equal boxes
    // united side by side get one top face instead of two.
    if (unify && !shape.IsNull()) {
      ShapeUpgrade_UnifySameDomain unifier(shape, true, true, false);
      unifier.SetLinearTolerance(fuzzy);
      unifier.Build();
      shape = unifier.Shape();
    }
    // No common matter, or nothing left after a cut, gives a null shape here. That is a success
    // with an empty result, not a failure.
    shape = solidsOf(shape);
    if (moved && !shape.IsNull()) {
      shape = transformed(shape, translation(-shift));
      if (shape.IsNull()) return false;
    }
    // Assigned only once nothing can fail any more, so a false return leaves the caller's result
    // as it was.
    result = shape;
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

// The distinct corners of a face in order (repeated neighbours, as in the
// triangle form, count once).
std::vector<AcGePoint3d> distinctCorners(const AcDbFace& face) {
  std::vector<AcGePoint3d> corners;
  for (Adesk::UInt16 i = 0; i < 4; ++i) {
    AcGePoint3d p;
    face.getVertexAt(i, p);
    // Corners A, B, C, C give A, B, C. The loop below handles the closing side: A, B, C, A also
    // gives A, B, C. Fewer than three corners may remain, which the caller must check.
    if (corners.empty() || !(corners.back() == p)) corners.push_back(p);
  }
  while (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
  return corners;
}

}  // namespace

// ---- the forms the host uses ----

const SolidMesh& solidMesh(const AcDb3dSolid& solid) {
  // The const overload settles the body first, so the mesh belongs to the form that is saved.
  // Constness is cast away to store the mesh in the body; the returned reference holds until the
  // body is replaced or the solid deleted.
  SolidBody& body = const_cast<SolidBody&>(SolidBody::of(solid));  // settled
  if (body.mesh) return *body.mesh;
  // Stored before meshing, so an empty body or a failed meshing is remembered as an empty mesh and
  // not tried again on every call.
  body.mesh.emplace();
  SolidMesh& mesh = *body.mesh;
  if (body.shape.IsNull()) return mesh;
  try {
    const double size = sizeOf(boxOf(body.shape));
    // Meshed on a copy: the body itself keeps no triangulation.
    const TopoDS_Shape shape = BRepBuilderAPI_Copy(body.shape, true, false).Shape();
    // The chord tolerance is passed as an absolute length: a solid of size 200 is meshed to within
    // 1 unit.
    BRepMesh_IncrementalMesh mesher(shape, kSolidChordTolerance * size, false, kSolidAngleTolerance, false);
    // Shared by the faces of the body, so nodes on a common edge become one vertex. Only equal
    // coordinates are merged; there is no tolerance.
    std::map<std::tuple<double, double, double>, int> index;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
      const TopoDS_Face& face = TopoDS::Face(ex.Current());
      TopLoc_Location location;
      const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
      if (triangulation.IsNull()) continue;
      const gp_Trsf trsf = location.Transformation();
      // The kernel numbers nodes from 1, so slot 0 stays unused.
      std::vector<int> nodes(static_cast<std::size_t>(triangulation->NbNodes()) + 1);
      for (int i = 1; i <= triangulation->NbNodes(); ++i) {
        // Nodes are stored in the face's local placement; its location brings them to where the
        // body lies.
        const gp_Pnt p = triangulation->Node(i).Transformed(trsf);
        const auto [it, added] =
            index.emplace(std::make_tuple(p.X(), p.Y(), p.Z()), static_cast<int>(mesh.vertices.size()));
        if (added) mesh.vertices.emplace_back(p.X(), p.Y(), p.Z());
        nodes[static_cast<std::size_t>(i)] = it->second;
      }
      const bool reversed = face.Orientation() == TopAbs_REVERSED;
      // A planar face shows its outline; a curved one also the creases
      // between its facets (not the diagonals of facets that lie flat).
      const bool curved = BRepAdaptor_Surface(face, false).GetType() != GeomAbs_Plane;
      const std::size_t first = mesh.triangles.size();
      // Kept per face on purpose: an edge between two faces is used once in each of them and so
      // counts as an outline in both.
      std::map<std::pair<int, int>, std::vector<std::size_t>> edgeUses;  // undirected edges of this face
      for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
        int n1, n2, n3;
        triangulation->Triangle(t).Get(n1, n2, n3);
        // The kernel orders corners by the surface, not by the face. Swapping two of them on a
        // reversed face keeps the order counter-clockwise from outside.
        if (reversed) std::swap(n2, n3);
        const std::array<int, 3> tri{nodes[static_cast<std::size_t>(n1)], nodes[static_cast<std::size_t>(n2)],
                                     nodes[static_cast<std::size_t>(n3)]};
        // The smaller index goes first in the key, so 3-7 and 7-3 are the same edge. The size
        // recorded is the index that the triangle gets on the next line, so the two must stay in
        // this order.
        for (int k = 0; k < 3; ++k) edgeUses[std::minmax(tri[k], tri[(k + 1) % 3])].push_back(mesh.triangles.size());
        mesh.triangles.push_back(tri);
      }
      auto normal = [&](std::size_t t) {
        const std::array<int, 3>& tri = mesh.triangles[t];
        const AcGePoint3d& a = mesh.vertices[static_cast<std::size_t>(tri[0])];
        return (mesh.vertices[static_cast<std::size_t>(tri[1])] - a)
            .crossProduct(mesh.vertices[static_cast<std::size_t>(tri[2])] - a)
            .normal();
      };
      // A second pass, because the uses of an edge are complete only when the whole face has been
      // entered. It adds one entry per triangle, which keeps edgeVisible parallel to triangles.
      for (std::size_t t = first; t < mesh.triangles.size(); ++t) {
        const std::array<int, 3>& tri = mesh.triangles[t];
        std::array<bool, 3> visible{};
        for (int k = 0; k < 3; ++k) {
          const std::vector<std::size_t>& uses = edgeUses[std::minmax(tri[k], tri[(k + 1) % 3])];
          // A flat rectangle of two triangles shows its four sides, each used once, and hides the
          // diagonal, used twice. On a cylinder, facets turned by 0.35 radians have a cosine of
          // about 0.94, below the limit, so their common edge shows.
          visible[static_cast<std::size_t>(k)] =
              uses.size() != 2 || (curved && normal(uses[0]).dotProduct(normal(uses[1])) < kCreaseCosine);
        }
        mesh.edgeVisible.push_back(visible);
      }
    }
  } catch (const Standard_Failure&) {
    // Faces meshed before the failure are dropped: callers get a whole mesh or an empty one.
    mesh = SolidMesh();
  }
  return mesh;
}

// The const lookup settles first, so this is the text that reads back as itself, not that of the
// raw result of an operation.
std::string solidBodyText(const AcDb3dSolid& solid) {
  const SolidBody& body = SolidBody::of(solid);
  return body.text;
}

bool setSolidBodyText(AcDb3dSolid& solid, std::string_view text) {
  // The kernel's reader reports texts without its heading on the console.
  if (text.substr(0, 64).find("CASCADE Topology V") == std::string_view::npos) return false;
  try {
    std::istringstream in{std::string(text)};
    TopoDS_Shape shape;
    BRep_Builder builder;
    BRepTools::Read(shape, in, builder);
    // Loose faces and edges in the text are dropped; a text without any solid is refused before
    // the old body is touched.
    shape = solidsOf(shape);
    if (shape.IsNull()) return false;
    // The new body counts as unsettled and is written and read again at the first look. No write
    // check is made here, so that is up to the caller.
    SolidBody::of(solid).set(shape);
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

bool solidVolume(const AcDb3dSolid& solid, double& volume, AcDbExtents& extents) {
  // Settled first, so the volume is the same one a saved and reloaded solid gives.
  const SolidBody& body = SolidBody::of(solid);
  if (body.shape.IsNull()) return false;
  try {
    volume = volumeOf(body.shape);
    const Bnd_Box box = boxOf(body.shape);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    extents = AcDbExtents(AcGePoint3d(x0, y0, z0), AcGePoint3d(x1, y1, z1));
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

std::uint64_t solidMeshChecksum(const std::vector<AcGePoint3d>& vertices) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  auto add = [&](double v) {
    if (v == 0) v = 0;  // -0 and 0 are one coordinate
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Bytes are taken by shifting, lowest first, so the result does not depend on the machine's
    // byte order.
    for (int i = 0; i < 8; ++i) {
      hash ^= (bits >> (8 * i)) & 0xff;
      hash *= 0x100000001b3ULL;
    }
  };
  for (const AcGePoint3d& p : vertices) {
    add(p.x);
    add(p.y);
    add(p.z);
  }
  return hash;
}

}  // namespace cadhost

using cadhost::SolidBody;

// ---- AcDbExtents ----

void AcDbExtents::addPoint(const AcGePoint3d& p) noexcept {
  // The first point becomes both corners; otherwise the initial corner values would count as part
  // of the box.
  if (mEmpty) {
    mMin = mMax = p;
    mEmpty = false;
    return;
  }
  mMin.set(std::min(mMin.x, p.x), std::min(mMin.y, p.y), std::min(mMin.z, p.z));
  mMax.set(std::max(mMax.x, p.x), std::max(mMax.y, p.y), std::max(mMax.z, p.z));
}

void AcDbExtents::addExt(const AcDbExtents& other) noexcept {
  if (other.mEmpty) return;
  // Two opposite corners are enough for an axis-parallel box. An empty one is skipped above, since
  // its corners mean nothing.
  addPoint(other.mMin);
  addPoint(other.mMax);
}

// ---- AcDb3dSolid ----

AcDb3dSolid::AcDb3dSolid() : mBody(new SolidBody()) {}

// Copying the shape only shares the kernel's data. Text and settled go together, so a settled
// solid's copy is not settled again; the mesh is left out and made anew on request.
AcDb3dSolid::AcDb3dSolid(const AcDb3dSolid& other) : AcDbEntity(other), mBody(new SolidBody()) {
  mBody->shape = other.mBody->shape;
  mBody->text = other.mBody->text;
  mBody->settled = other.mBody->settled;
}

AcDb3dSolid::~AcDb3dSolid() { delete mBody; }

AcRxObject* AcDb3dSolid::clone() const { return new AcDb3dSolid(*this); }

bool AcDb3dSolid::isNull() const noexcept { return mBody->shape.IsNull(); }

Acad::ErrorStatus AcDb3dSolid::createBox(double xLen, double yLen, double zLen) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // Written as !(x > 0) so that NaN is refused along with zero and negative lengths. The sum
  // catches an infinite length in one test.
  if (!(xLen > 0) || !(yLen > 0) || !(zLen > 0) || !std::isfinite(xLen + yLen + zLen)) return Acad::eInvalidInput;
  try {
    // The box is centred on the origin: 10 by 4 by 2 spans -5 to 5, -2 to 2 and -1 to 1.
    BRepPrimAPI_MakeBox box(gp_Pnt(-xLen / 2, -yLen / 2, -zLen / 2), xLen, yLen, zLen);
    mBody->set(box.Solid());
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}

Acad::ErrorStatus AcDb3dSolid::createFrustum(double height, double xRadius, double yRadius, double topXRadius) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // A top radius of 0 is allowed and gives a pointed cone; the base radii must be positive, as one
  // divides the other below.
  if (!(height > 0) || !(xRadius > 0) || !(yRadius > 0) || !(topXRadius >= 0) ||
      !std::isfinite(height + xRadius + yRadius + topXRadius))
    return Acad::eInvalidInput;
  try {
    const gp_Ax2 axis(gp_Pnt(0, 0, -height / 2), gp_Dir(0, 0, 1));
    TopoDS_Shape shape;
    // The kernel's cone needs two different radii, so equal ones take the cylinder.
    if (topXRadius == xRadius)
      shape = BRepPrimAPI_MakeCylinder(axis, xRadius, height).Solid();
    else
      shape = BRepPrimAPI_MakeCone(axis, xRadius, topXRadius, height).Solid();
    if (yRadius != xRadius) {
      // The circular body stretched along Y to the elliptical base.
      gp_GTrsf stretch;
      // With xRadius 4 and yRadius 2 the factor is 0.5. It applies to the top as well, so a
      // topXRadius of 2 becomes 1 along Y. A gp_Trsf cannot scale one axis alone, hence the
      // general transformation.
      stretch.SetValue(2, 2, yRadius / xRadius);
      BRepBuilderAPI_GTransform t(shape, stretch, true);
      if (!t.IsDone()) return Acad::eGeneralModelingFailure;
      shape = t.Shape();
    }
    mBody->set(shape);
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}

Acad::ErrorStatus AcDb3dSolid::createSphere(double radius) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  if (!(radius > 0) || !std::isfinite(radius)) return Acad::eInvalidInput;
  try {
    mBody->set(BRepPrimAPI_MakeSphere(radius).Solid());
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}

Acad::ErrorStatus AcDb3dSolid::createExtrudedSolid(AcDbEntity* sweepEntity, const AcGeVector3d& direction,
                                                   AcDbSweepOptions&) {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  const auto* face = AcDbFace::cast(sweepEntity);
  if (!face) return Acad::eInvalidInput;
  const std::vector<AcGePoint3d> corners = cadhost::distinctCorners(*face);
  if (corners.size() < 3) return Acad::eInvalidInput;
  // The plane by Newell's method, relative to the first corner so that
  // survey coordinates lose nothing.
  AcGeVector3d normal(0, 0, 0);
  double size = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const AcGeVector3d a = corners[i] - corners[0];
    const AcGeVector3d b = corners[(i + 1) % corners.size()] - corners[0];
    // The sum's length is twice the polygon's area: a square of side 2 gives 8. Its direction
    // follows the order of the corners.
    normal += a.crossProduct(b);
    for (const AcGePoint3d& q : corners) size = std::max(size, (q - corners[i]).length());
  }
  const double area2 = normal.length();
  // Refuses corners on one line, which span no area. The limit scales with the square of the size,
  // so small faces are not refused for being small.
  if (!(size > 0) || !(area2 > 1e-18 * size * size)) return Acad::eInvalidInput;
  normal /= area2;
  // A fourth corner may leave the plane of the others; at size 1000 a deviation above 1e-6 is
  // refused.
  for (const AcGePoint3d& q : corners)
    if (std::fabs((q - corners[0]).dotProduct(normal)) > cadhost::kRelativePlanarity * size) return Acad::eInvalidInput;
  const double length = direction.length();
  // The direction must leave the plane, or the prism would have no volume. Dividing by its length,
  // the test compares the sine of the angle to the plane with 1e-9.
  if (!(length > 0) || !std::isfinite(length) ||
      std::fabs(direction.dotProduct(normal)) <= cadhost::kRelativePlanarity * length)
    return Acad::eInvalidInput;
  try {
    BRepBuilderAPI_MakePolygon polygon;
    for (const AcGePoint3d& q : corners) polygon.Add(cadhost::toGp(q));
    polygon.Close();
    if (!polygon.IsDone()) return Acad::eInvalidInput;
    BRepBuilderAPI_MakeFace planar(polygon.Wire(), true);
    if (!planar.IsDone()) return Acad::eInvalidInput;
    BRepPrimAPI_MakePrism prism(planar.Face(), cadhost::toGp(direction));
    if (!prism.IsDone()) return Acad::eGeneralModelingFailure;
    // The corner order and the direction are chosen independently by the caller, so the sense of
    // the faces is checked by the volume's sign.
    mBody->set(cadhost::outward(prism.Shape()));
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}

Acad::ErrorStatus AcDb3dSolid::getSlice(const AcGePlane& plane, Adesk::Boolean negHalfToo, AcDb3dSolid*& negHalfSolid) {
  negHalfSolid = nullptr;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  if (isNull()) return Acad::eInvalidInput;
  try {
    const AcGePoint3d origin = plane.pointOnPlane();
    const AcGeVector3d normal = plane.normal();
    // The half space below the plane, and the one above it.
    auto halfSpace = [&](double side) {
      const gp_Pln pln(cadhost::toGp(origin), gp_Dir(normal.x, normal.y, normal.z));
      const TopoDS_Face face = BRepBuilderAPI_MakeFace(pln).Face();
      // The reference point, one normal length off the plane, picks the side that is filled: -1.0
      // the half below, 1.0 the half above.
      return BRepPrimAPI_MakeHalfSpace(face, cadhost::toGp(origin + normal * side)).Solid();
    };
    TopoDS_Shape positive, negative;
    // Cutting away the lower half leaves the part on the normal's side. For a box from z = -5 to 5
    // and the plane z = 2 facing up, this solid keeps 2 to 5 and the other part is -5 to 2.
    if (!cadhost::boolean(cadhost::Op::Cut, mBody->shape, halfSpace(-1.0), positive, false, true))
      return Acad::eGeneralModelingFailure;
    if (negHalfToo && !cadhost::boolean(cadhost::Op::Cut, mBody->shape, halfSpace(1.0), negative, false, true))
      return Acad::eGeneralModelingFailure;
    // Done after both cuts: the second one needs the whole body, and a failure in either leaves
    // the solid unchanged. A body wholly below the plane leaves this solid empty.
    mBody->set(positive);
    // Without matter below the plane, or when it was not asked for, the output stays null.
    // Otherwise the caller receives a newly allocated solid.
    if (!negative.IsNull()) {
      negHalfSolid = new AcDb3dSolid();
      negHalfSolid->setPropertiesFrom(this);
      negHalfSolid->mBody->set(negative);
    }
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}

Acad::ErrorStatus AcDb3dSolid::booleanOper(AcDb::BoolOperType operation, AcDb3dSolid* otherSolid) {
  // The other solid is emptied at the end, so uniting a solid with itself would lose the result.
  if (!otherSolid || otherSolid == this) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  // The other solid is changed too, so it must be writable before any work starts.
  if (const Acad::ErrorStatus es = otherSolid->checkWriteEnabled(); es != Acad::eOk) return es;
  const TopoDS_Shape& a = mBody->shape;
  const TopoDS_Shape& b = otherSolid->mBody->shape;
  TopoDS_Shape result;
  if (a.IsNull() || b.IsNull()) {
    // With an empty solid the result is known without the kernel.
    switch (operation) {
      // The result holds its own handle on the shape, so emptying the other solid below does not
      // take it away.
      case AcDb::kBoolUnite: result = a.IsNull() ? b : a; break;
      case AcDb::kBoolIntersect: break;
      case AcDb::kBoolSubtract: result = a; break;
      default: return Acad::eInvalidInput;
    }
  } else {
    cadhost::Op op;
    switch (operation) {
      case AcDb::kBoolUnite: op = cadhost::Op::Fuse; break;
      case AcDb::kBoolIntersect: op = cadhost::Op::Common; break;
      case AcDb::kBoolSubtract: op = cadhost::Op::Cut; break;
      default: return Acad::eInvalidInput;
    }
    if (!cadhost::boolean(op, a, b, result, operation == AcDb::kBoolUnite)) return Acad::eGeneralModelingFailure;
  }
  mBody->set(result);
  // The other solid is used up: the object stays but is empty. On the failure returns above, both
  // solids keep their bodies.
  otherSolid->mBody->set(TopoDS_Shape());
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::checkInterference(const AcDb3dSolid* otherSolid, Adesk::Boolean createNewSolid,
                                                 Adesk::Boolean& solidsInterfere,
                                                 AcDb3dSolid*& commonVolumeSolid) const {
  solidsInterfere = false;
  commonVolumeSolid = nullptr;
  if (!otherSolid) return Acad::eInvalidInput;
  const TopoDS_Shape& a = mBody->shape;
  const TopoDS_Shape& b = otherSolid->mBody->shape;
  if (a.IsNull() || b.IsNull()) return Acad::eOk;
  try {
    // Boxes apart by more than the fuzzy value: no common volume.
    Bnd_Box boxA = cadhost::boxOf(a), boxB = cadhost::boxOf(b);
    const double fuzzy = cadhost::kRelativeFuzzy * std::max(cadhost::sizeOf(boxA), cadhost::sizeOf(boxB));
    // Enlarging one box is enough to allow for the gap between the two.
    boxA.Enlarge(fuzzy);
    if (boxA.IsOut(boxB)) return Acad::eOk;
    TopoDS_Shape common;
    if (!cadhost::boolean(cadhost::Op::Common, a, b, common, false)) return Acad::eGeneralModelingFailure;
    if (common.IsNull()) return Acad::eOk;
    const double smaller = std::min(std::fabs(cadhost::volumeOf(a)), std::fabs(cadhost::volumeOf(b)));
    // Solids that merely touch may leave a sliver: with a smaller volume of 1000 the common part
    // must exceed 1e-6. The negated test also treats NaN as no interference.
    if (!(cadhost::volumeOf(common) > cadhost::kRelativeVolume * smaller)) return Acad::eOk;
    solidsInterfere = true;
    if (createNewSolid) {
      commonVolumeSolid = new AcDb3dSolid();
      commonVolumeSolid->setPropertiesFrom(this);
      commonVolumeSolid->mBody->set(common);
    }
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}

Acad::ErrorStatus AcDb3dSolid::cleanBody() {
  if (const Acad::ErrorStatus es = checkWriteEnabled(); es != Acad::eOk) return es;
  if (isNull()) return Acad::eOk;
  try {
    // The same relative tolerance as in the Booleans, here also the upper limit for the tolerances
    // the repair may set.
    const double fuzzy = cadhost::kRelativeFuzzy * cadhost::sizeOf(cadhost::boxOf(mBody->shape));
    ShapeUpgrade_UnifySameDomain unifier(mBody->shape, true, true, true);
    unifier.SetLinearTolerance(fuzzy);
    unifier.Build();
    ShapeFix_Shape fix(unifier.Shape());
    fix.SetPrecision(fuzzy);
    fix.SetMaxTolerance(fuzzy);
    fix.Perform();
    const TopoDS_Shape cleaned = cadhost::solidsOf(fix.Shape());
    // A repair that leaves no solid counts as a failure, and the body stays as it was.
    if (cleaned.IsNull()) return Acad::eGeneralModelingFailure;
    mBody->set(cleaned);
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}

Acad::ErrorStatus AcDb3dSolid::getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3],
                                           double prodInertia[3], double prinMoments[3], AcGeVector3d prinAxes[3],
                                           double radiiGyration[3], AcDbExtents& extents) const {
  if (isNull()) return Acad::eInvalidInput;
  try {
    GProp_GProps props;
    gp_Vec shift;
    volume = cadhost::volumeNearOrigin(SolidBody::of(*this).shape, props, shift);
    const gp_Pnt c = props.CentreOfMass();
    // Moments about the world axes from those about the centroid.
    const gp_Mat m = props.MatrixOfInertia();
    // Takes the shift back: a shift of -500000 and a centre at 0.4 near the origin give 500000.4.
    const double cx = c.X() - shift.X(), cy = c.Y() - shift.Y(), cz = c.Z() - shift.Z();
    centroid.set(cx, cy, cz);
    // The parallel axis theorem. A cube of side 2 centred at x = 3 has volume 8 and 5.33 about its
    // own centre; about the world Y axis that becomes 5.33 + 8 * 9 = 77.33.
    momInertia[0] = m(1, 1) + volume * (cy * cy + cz * cz);
    momInertia[1] = m(2, 2) + volume * (cx * cx + cz * cz);
    momInertia[2] = m(3, 3) + volume * (cx * cx + cy * cy);
    // Products as the host reports them: the integrals of xy, yz, zx.
    prodInertia[0] = -m(1, 2) + volume * cx * cy;
    prodInertia[1] = -m(2, 3) + volume * cy * cz;
    prodInertia[2] = -m(3, 1) + volume * cz * cx;
    const GProp_PrincipalProps principal = props.PrincipalProperties();
    // These moments and axes refer to the centroid, unlike momInertia, so the shift does not
    // affect them.
    principal.Moments(prinMoments[0], prinMoments[1], prinMoments[2]);
    const gp_Vec axes[3] = {principal.FirstAxisOfInertia(), principal.SecondAxisOfInertia(),
                            principal.ThirdAxisOfInertia()};
    for (int i = 0; i < 3; ++i) {
      prinAxes[i].set(axes[i].X(), axes[i].Y(), axes[i].Z());
      // Taken from the moments about the world axes, not from the principal ones.
      radiiGyration[i] = volume > 0 ? std::sqrt(momInertia[i] / volume) : 0.0;
    }
    // Only the extents are wanted from this call; the volume it computes again is dropped.
    double v = 0;
    return cadhost::solidVolume(*this, v, extents) ? Acad::eOk : Acad::eGeneralModelingFailure;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}

Acad::ErrorStatus AcDb3dSolid::transformBy(const AcGeMatrix3d& xform) {
  if (const Acad::ErrorStatus es = checkUniformTransform(xform); es != Acad::eOk) return es;
  if (isNull()) return Acad::eOk;
  try {
    gp_Trsf trsf;
    // The upper three rows only, rotation and scale with the translation last. gp_Trsf holds a
    // uniform scale, so the check above must come first.
    trsf.SetValues(xform(0, 0), xform(0, 1), xform(0, 2), xform(0, 3), xform(1, 0), xform(1, 1), xform(1, 2),
                   xform(1, 3), xform(2, 0), xform(2, 1), xform(2, 2), xform(2, 3));
    TopoDS_Shape moved = cadhost::transformed(mBody->shape, trsf);
    if (moved.IsNull()) return Acad::eGeneralModelingFailure;
    // A mirroring matrix can turn a body inside out, so the sense of the faces is checked again
    // before the body is replaced.
    mBody->set(cadhost::outward(moved));
    return Acad::eOk;
  } catch (const Standard_Failure&) {
    return Acad::eGeneralModelingFailure;
  }
}
