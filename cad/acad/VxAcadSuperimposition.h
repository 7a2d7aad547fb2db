#pragma once
// Drawing entities superimposed on the oriented photos, and the tracking
// that keeps them current while the drawing changes.
//
// Each entity becomes one or more items of the process-wide list of
// superimposed elements (VxCadSuperimpDrawItemListSingleton): 3D points in
// world coordinates with w = 1, the entity's DXF name, its colour resolved
// to red + 256 * green + 65536 * blue, and its key, the low 32 bits of its
// object id. Every item of an entity carries that entity's key (the faces
// of an exploded mesh too), so that the entity's items can be replaced or
// removed together. The list owns the items from the moment they are added.
//
// The object points the framework superimposes carry their point numbers
// in the same field and show them as labels; items of drawing entities
// never show labels, and only those are matched by key.
//
// Samples: a point its position; a line its two end points; an arc 31
// points, a circle 51 points (closed); a lightweight polyline its vertices
// with every bulged segment (but the closing one) replaced by 26 points
// along its arc, never closed; a 3D polyline its vertices (closed as the
// polyline is); a 3D face its corners by the shared face-corner reader,
// filled; polyface and polygon meshes one filled face item per face of
// their explosion; a spline its start point, the points at every 1/45 of
// its length, and its end point (closed as the spline is).
//
// Tracking (VxSuperImposeInstance): a database reactor on the working
// drawing adds appended and re-appended entities, replaces modified ones and
// removes erased ones; an editor reactor suspends all of that between the
// begin and the end (or the abort) of a save. While one of the plug-in's own
// commands runs (VxSuperimpositionCommandScope) the changes are made without
// announcing each one, and the list announces one change at its end.
// Everything runs on the host's thread.

#include <cstdint>

#include "cadhost/arx/aced.h"
#include "cadhost/arx/adsdef.h"
#include "cadhost/arx/dbdatabase.h"
#include "cadhost/arx/dbmain.h"

class AcDb3dPolyline;
class AcDbArc;
class AcDbCircle;
class AcDbFace;
class AcDbLine;
class AcDbPoint;
class AcDbPolyFaceMesh;
class AcDbPolygonMesh;
class AcDbPolyline;
class AcDbSpline;
class VxCadSuperimpDrawItem;

namespace vexaacad {

// The key of an entity's items: the low 32 bits of its object id.
std::uint32_t SuperimpositionKey(AcDbObjectId id);

// A new item of the entity (not in the list): its DXF name, visible, its
// colour (a true colour; by layer the layer's true colour or the RGB of its
// index; otherwise the RGB of the entity's index; the default colour 0 when
// the layer is not found in the working drawing) and its key; no points.
VxCadSuperimpDrawItem* CreateDrawItem(const AcDbEntity* entity);

// The samplers: each creates the entity's item(s), fills the points and
// adds them to the list.
void AddPointItem(const AcDbPoint* point);
void AddLineItem(const AcDbLine* line);
void AddArcItem(const AcDbArc* arc);
void AddCircleItem(const AcDbCircle* circle);
void AddPolylineItem(const AcDbPolyline* polyline);
void Add3dPolylineItem(const AcDb3dPolyline* polyline);
void AddFaceItem(const AcDbFace* face);
void AddPolyFaceMeshItems(const AcDbPolyFaceMesh* mesh);
void AddPolygonMeshItems(const AcDbPolygonMesh* mesh);
void AddSplineItem(const AcDbSpline* spline);

// The items of one entity (open for reading), by its class; an entity of
// another class adds nothing. Layer states are not looked at.
void AddEntityToSuperimposition(const AcDbEntity* entity);
// Every entity of the selection set: entities already superimposed have
// their items replaced, the others are added; entities that cannot be
// opened are skipped. The list announces one change at the end.
void AddSelectionToSuperimposition(const ads_name selection);
// Removes every item of the object (by key); nothing without an object.
void RemoveEntityFromSuperimposition(const AcDbObject* object);

// While set, the database reactor ignores every event (set from the begin
// to the end of a save).
bool& SuperimpositionSuspended();

// Watches one drawing for the superimposition.
class VxSuperImposeAcDbDataBaseReactor : public AcDbDatabaseReactor {
 public:
  void objectAppended(const AcDbDatabase* dwg, const AcDbObject* dbObj) override;
  void objectUnAppended(const AcDbDatabase* dwg, const AcDbObject* dbObj) override;
  void objectReAppended(const AcDbDatabase* dwg, const AcDbObject* dbObj) override;
  void objectOpenedForModify(const AcDbDatabase* dwg, const AcDbObject* dbObj) override;
  void objectModified(const AcDbDatabase* dwg, const AcDbObject* dbObj) override;
  void objectErased(const AcDbDatabase* dwg, const AcDbObject* dbObj, bool erased = true) override;
  // The drawing is gone: the tracking instance forgets it.
  void goodbye(const AcDbDatabase* dwg) override;
};

// Suspends the tracking during saves: beginSave sets the suspension,
// saveComplete and abortSave clear it.
class VxSuperImposeEditorReactor : public AcEditorReactor {
 public:
  void beginSave(AcDbDatabase* dwg, const ACHAR* pIntendedName) override;
  void saveComplete(AcDbDatabase* dwg, const ACHAR* pActualName) override;
  void abortSave(AcDbDatabase* dwg) override;
};

// The tracking of one load of the module: never started (switch and
// attached false), tracking (both true), stopped (switch false, attached
// true). Destroying it (the module's unload) removes both reactors,
// whatever the state.
class VxSuperImposeInstance {
 public:
  VxSuperImposeInstance() = default;
  virtual ~VxSuperImposeInstance();
  VxSuperImposeInstance(const VxSuperImposeInstance&) = delete;
  VxSuperImposeInstance& operator=(const VxSuperImposeInstance&) = delete;

  // The database reactor joins the working drawing (reached through a
  // connected connector; nothing happens when it cannot be reached), the
  // switch and the attached flag are set, and the editor reactor is made
  // (once) and added to the host's editor.
  void StartTracking();
  // The database reactor leaves the drawing it watches; the switch is
  // cleared, the attached flag stays.
  void StopTracking();

  // The drawing the database reactor watches, or null.
  const AcDbDatabase* WatchedDrawing() const noexcept { return m_pDatabase; }
  void ForgetDrawing(const AcDbDatabase* drawing) noexcept;
  static VxSuperImposeEditorReactor* EditorReactor();

  // The switch of the superimposition dialog.
  bool m_bTracking = false;
  bool m_bAttached = false;
  VxSuperImposeAcDbDataBaseReactor m_DatabaseReactor;

 private:
  const AcDbDatabase* m_pDatabase = nullptr;
};

// For the length of one of the plug-in's commands: tracked changes do not
// announce themselves one by one; at the end the list announces one change
// when any was made. Scopes nest.
class VxSuperimpositionCommandScope {
 public:
  VxSuperimpositionCommandScope();
  ~VxSuperimpositionCommandScope();
  VxSuperimpositionCommandScope(const VxSuperimpositionCommandScope&) = delete;
  VxSuperimpositionCommandScope& operator=(const VxSuperimpositionCommandScope&) = delete;
};

}  // namespace vexaacad
