// The runtime class records of every database class: constant data, made
// before any code runs and never registered.
#include "cadhost/arx/accmd.h"
#include "cadhost/arx/dbdatabase.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbmline.h"
#include "cadhost/arx/dbpl.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbspline.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbtext.h"
#include "cadhost/arx/dbxrecrd.h"
#include "cadhost/solid/dbsol3d.h"

namespace {
// The root of the parent chain: its null parent ends the walk in isDerivedFrom, so
// isKindOf(nullptr) is false. A record takes the address of its parent's record, so a parent has
// to be defined before its children. constinit makes the compiler reject a record that would need
// code at start-up, so desc() already works inside other files' static initialisers.
constinit const AcRxClass kRxObject{"AcRxObject", "", nullptr};
constinit const AcRxClass kDbObject{"AcDbObject", "", &kRxObject};
constinit const AcRxClass kDbDatabase{"AcDbDatabase", "", &kRxObject};
// AcDbEntity::cast accepts what reaches this record through its parents. Objects whose record
// hangs directly on kDbObject, such as dictionaries and Xrecords, give null.
constinit const AcRxClass kDbEntity{"AcDbEntity", "", &kDbObject};
// A parent named here must also be a base of the C++ class, because cast() checks this chain and
// then converts the pointer without a further check. For a line asked for AcDbCurve, the walk
// starts at kDbLine, takes one step up to kDbCurve and answers true.
constinit const AcRxClass kDbCurve{"AcDbCurve", "", &kDbEntity};
// A point hangs on the entity record and not on the curve record, so AcDbCurve::cast gives null
// for it.
constinit const AcRxClass kDbPoint{"AcDbPoint", "POINT", &kDbEntity};
constinit const AcRxClass kDbLine{"AcDbLine", "LINE", &kDbCurve};
constinit const AcRxClass kDbCircle{"AcDbCircle", "CIRCLE", &kDbCurve};
// A sibling of the circle, not its child: AcDbCircle::cast gives null for an arc.
constinit const AcRxClass kDbArc{"AcDbArc", "ARC", &kDbCurve};
constinit const AcRxClass kDbEllipse{"AcDbEllipse", "ELLIPSE", &kDbCurve};
constinit const AcRxClass kDbFace{"AcDbFace", "3DFACE", &kDbEntity};
// Six records share the format name VERTEX, so dxfName() can't tell them apart; isA() or cast()
// can. AcDbVertex::cast accepts all six.
constinit const AcRxClass kDbVertex{"AcDbVertex", "VERTEX", &kDbEntity};
constinit const AcRxClass kDb3dPolylineVertex{"AcDb3dPolylineVertex", "VERTEX", &kDbVertex};
constinit const AcRxClass kDbPolygonMeshVertex{"AcDbPolygonMeshVertex", "VERTEX", &kDbVertex};
constinit const AcRxClass kDbPolyFaceMeshVertex{"AcDbPolyFaceMeshVertex", "VERTEX", &kDbVertex};
constinit const AcRxClass kDbFaceRecord{"AcDbFaceRecord", "VERTEX", &kDbVertex};
constinit const AcRxClass kDb2dVertex{"AcDb2dVertex", "VERTEX", &kDbVertex};
constinit const AcRxClass kDb2dPolyline{"AcDb2dPolyline", "POLYLINE", &kDbCurve};
constinit const AcRxClass kDb3dPolyline{"AcDb3dPolyline", "POLYLINE", &kDbCurve};
// The two mesh classes share the name POLYLINE with the 2d and 3d polylines but sit beside the
// curves, so code that selects by AcDbCurve::cast leaves them out.
constinit const AcRxClass kDbPolygonMesh{"AcDbPolygonMesh", "POLYLINE", &kDbEntity};
constinit const AcRxClass kDbPolyFaceMesh{"AcDbPolyFaceMesh", "POLYLINE", &kDbEntity};
constinit const AcRxClass kDb3dSolid{"AcDb3dSolid", "3DSOLID", &kDbEntity};
// Has its own format name and no link to kDb2dPolyline, so neither class casts to the other.
constinit const AcRxClass kDbPolyline{"AcDbPolyline", "LWPOLYLINE", &kDbCurve};
constinit const AcRxClass kDbText{"AcDbText", "TEXT", &kDbEntity};
constinit const AcRxClass kDbMText{"AcDbMText", "MTEXT", &kDbEntity};
constinit const AcRxClass kDbBlockReference{"AcDbBlockReference", "INSERT", &kDbEntity};
// The definition is a plain object while the image is an entity, so AcDbEntity::cast tells the two
// apart; kDbMlineStyle and kDbMline are split the same way.
constinit const AcRxClass kDbRasterImageDef{"AcDbRasterImageDef", "IMAGEDEF", &kDbObject};
constinit const AcRxClass kDbRasterImage{"AcDbRasterImage", "IMAGE", &kDbEntity};
constinit const AcRxClass kDbSpline{"AcDbSpline", "SPLINE", &kDbCurve};
constinit const AcRxClass kDbMlineStyle{"AcDbMlineStyle", "MLINESTYLE", &kDbObject};
constinit const AcRxClass kDbMline{"AcDbMline", "MLINE", &kDbEntity};
// The base and its five tables all carry the name TABLE, so the kind of table shows in the class
// record and not in dxfName().
constinit const AcRxClass kDbSymbolTable{"AcDbSymbolTable", "TABLE", &kDbObject};
constinit const AcRxClass kDbBlockTable{"AcDbBlockTable", "TABLE", &kDbSymbolTable};
constinit const AcRxClass kDbLayerTable{"AcDbLayerTable", "TABLE", &kDbSymbolTable};
constinit const AcRxClass kDbLinetypeTable{"AcDbLinetypeTable", "TABLE", &kDbSymbolTable};
constinit const AcRxClass kDbRegAppTable{"AcDbRegAppTable", "TABLE", &kDbSymbolTable};
constinit const AcRxClass kDbTextStyleTable{"AcDbTextStyleTable", "TABLE", &kDbSymbolTable};
// The base has an empty format name and its children each give their own, so table records, unlike
// the tables, can be told apart by dxfName().
constinit const AcRxClass kDbSymbolTableRecord{"AcDbSymbolTableRecord", "", &kDbObject};
constinit const AcRxClass kDbBlockTableRecord{"AcDbBlockTableRecord", "BLOCK_RECORD", &kDbSymbolTableRecord};
constinit const AcRxClass kDbLayerTableRecord{"AcDbLayerTableRecord", "LAYER", &kDbSymbolTableRecord};
constinit const AcRxClass kDbLinetypeTableRecord{"AcDbLinetypeTableRecord", "LTYPE", &kDbSymbolTableRecord};
constinit const AcRxClass kDbRegAppTableRecord{"AcDbRegAppTableRecord", "APPID", &kDbSymbolTableRecord};
constinit const AcRxClass kDbTextStyleTableRecord{"AcDbTextStyleTableRecord", "STYLE", &kDbSymbolTableRecord};
constinit const AcRxClass kDbDictionary{"AcDbDictionary", "DICTIONARY", &kDbObject};
constinit const AcRxClass kDbXrecord{"AcDbXrecord", "XRECORD", &kDbObject};
// Sits directly under the root, as kDbDatabase does, so AcDbObject::cast gives null for both.
constinit const AcRxClass kEdCommandStack{"AcEdCommandStack", "", &kRxObject};

// desc() and isA() return a pointer to non-const although the records are const objects, so
// writing through it would be undefined. The accessors of AcRxClass are const, so ordinary use
// changes nothing.
AcRxClass* rx(const AcRxClass& c) noexcept { return const_cast<AcRxClass*>(&c); }
}  // namespace

// isDerivedFrom compares the addresses handed out here, not names: a second record with the same
// name would count as a different class.
AcRxClass* AcRxObject::desc() noexcept { return rx(kRxObject); }
AcRxClass* AcEdCommandStack::desc() noexcept { return rx(kEdCommandStack); }
// A new class needs a record above and its desc() here. A desc() paired with the wrong record
// still compiles, and isA(), isKindOf() and cast() would then answer for the other class.
AcRxClass* AcDbObject::desc() noexcept { return rx(kDbObject); }
AcRxClass* AcDbDatabase::desc() noexcept { return rx(kDbDatabase); }
AcRxClass* AcDbEntity::desc() noexcept { return rx(kDbEntity); }
AcRxClass* AcDbCurve::desc() noexcept { return rx(kDbCurve); }
AcRxClass* AcDbPoint::desc() noexcept { return rx(kDbPoint); }
AcRxClass* AcDbLine::desc() noexcept { return rx(kDbLine); }
AcRxClass* AcDbCircle::desc() noexcept { return rx(kDbCircle); }
AcRxClass* AcDbArc::desc() noexcept { return rx(kDbArc); }
AcRxClass* AcDbEllipse::desc() noexcept { return rx(kDbEllipse); }
AcRxClass* AcDbFace::desc() noexcept { return rx(kDbFace); }
AcRxClass* AcDbVertex::desc() noexcept { return rx(kDbVertex); }
AcRxClass* AcDb3dPolylineVertex::desc() noexcept { return rx(kDb3dPolylineVertex); }
AcRxClass* AcDbPolygonMeshVertex::desc() noexcept { return rx(kDbPolygonMeshVertex); }
AcRxClass* AcDbPolyFaceMeshVertex::desc() noexcept { return rx(kDbPolyFaceMeshVertex); }
AcRxClass* AcDbFaceRecord::desc() noexcept { return rx(kDbFaceRecord); }
AcRxClass* AcDb2dVertex::desc() noexcept { return rx(kDb2dVertex); }
AcRxClass* AcDb2dPolyline::desc() noexcept { return rx(kDb2dPolyline); }
AcRxClass* AcDb3dPolyline::desc() noexcept { return rx(kDb3dPolyline); }
AcRxClass* AcDbPolygonMesh::desc() noexcept { return rx(kDbPolygonMesh); }
AcRxClass* AcDbPolyFaceMesh::desc() noexcept { return rx(kDbPolyFaceMesh); }
AcRxClass* AcDb3dSolid::desc() noexcept { return rx(kDb3dSolid); }
AcRxClass* AcDbPolyline::desc() noexcept { return rx(kDbPolyline); }
AcRxClass* AcDbText::desc() noexcept { return rx(kDbText); }
AcRxClass* AcDbMText::desc() noexcept { return rx(kDbMText); }
AcRxClass* AcDbBlockReference::desc() noexcept { return rx(kDbBlockReference); }
AcRxClass* AcDbRasterImageDef::desc() noexcept { return rx(kDbRasterImageDef); }
AcRxClass* AcDbRasterImage::desc() noexcept { return rx(kDbRasterImage); }
AcRxClass* AcDbSpline::desc() noexcept { return rx(kDbSpline); }
AcRxClass* AcDbMlineStyle::desc() noexcept { return rx(kDbMlineStyle); }
AcRxClass* AcDbMline::desc() noexcept { return rx(kDbMline); }
AcRxClass* AcDbSymbolTable::desc() noexcept { return rx(kDbSymbolTable); }
AcRxClass* AcDbBlockTable::desc() noexcept { return rx(kDbBlockTable); }
AcRxClass* AcDbLayerTable::desc() noexcept { return rx(kDbLayerTable); }
AcRxClass* AcDbLinetypeTable::desc() noexcept { return rx(kDbLinetypeTable); }
AcRxClass* AcDbRegAppTable::desc() noexcept { return rx(kDbRegAppTable); }
AcRxClass* AcDbTextStyleTable::desc() noexcept { return rx(kDbTextStyleTable); }
AcRxClass* AcDbSymbolTableRecord::desc() noexcept { return rx(kDbSymbolTableRecord); }
AcRxClass* AcDbBlockTableRecord::desc() noexcept { return rx(kDbBlockTableRecord); }
AcRxClass* AcDbLayerTableRecord::desc() noexcept { return rx(kDbLayerTableRecord); }
AcRxClass* AcDbLinetypeTableRecord::desc() noexcept { return rx(kDbLinetypeTableRecord); }
AcRxClass* AcDbRegAppTableRecord::desc() noexcept { return rx(kDbRegAppTableRecord); }
AcRxClass* AcDbTextStyleTableRecord::desc() noexcept { return rx(kDbTextStyleTableRecord); }
AcRxClass* AcDbDictionary::desc() noexcept { return rx(kDbDictionary); }
AcRxClass* AcDbXrecord::desc() noexcept { return rx(kDbXrecord); }
