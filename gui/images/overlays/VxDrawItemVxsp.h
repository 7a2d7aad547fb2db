#pragma once
// The draw items of one rectification plane of a photo (pass points,
// outline with its start point, definition and constraint lines), or of one
// plane of an orthophoto (its outline). The items follow the plane: a change
// of its definition lines, constraints or boundary rebuilds them.

#include "core/base/TVxListHeader.h"
#include "gui/images/overlays/VxDrawItem.h"

#include <functional>

class VxPhoto;
class VxVxspTrafo;
class VxVxspPlaneInfo;

class VxDrawItemVxsp : public VxListnode {
 public:
  // The item of a plane of a photo (id = the plane's id).
  VxDrawItemVxsp(VxPhoto* photo, VxVxspTrafo* plane);
  // The item of a plane of an orthophoto (id = the photo's id).
  VxDrawItemVxsp(VxPhoto* photo, VxVxspPlaneInfo* planeInfo);
  // A copy is a new item of the same plane.
  VxDrawItemVxsp(const VxDrawItemVxsp& other);
  VxDrawItemVxsp& operator=(const VxDrawItemVxsp&) = delete;
  ~VxDrawItemVxsp() override;

  void CreatePointSymbols();
  void CreateDefinitionLines();
  void CreateOutline();
  // Empties the lines and the outline, builds everything again and
  // repaints the photo's windows.
  void Rebuild();

  // Pass points, outline, start point, definition lines, constraint lines.
  void Draw(VxOverlayPainter& painter, const VxMatrix& m);

  VxVxspTrafo* GetPlane() const { return m_pPlane; }
  VxVxspPlaneInfo* GetPlaneInfo() const { return m_pPlaneInfo; }
  VxDrawItemSymbolList& PassPoints() { return m_PassPoints; }
  VxDrawItemLineList& Outline() { return m_Outline; }
  VxDrawItemSymbolList& OutlineStart() { return m_OutlineStart; }
  VxDrawItemLineList& DefinitionLines() { return m_DefinitionLines; }
  VxDrawItemLineList& ConstraintLines() { return m_ConstraintLines; }

  VxDrawItemVxsp* Next() const { return static_cast<VxDrawItemVxsp*>(VxListnode::Next()); }

 private:
  class PlaneObserver : public VxObserver {
   public:
    explicit PlaneObserver(VxDrawItemVxsp* owner) : m_pOwner(owner) {}

   protected:
    void Notify(VxNotifyEvent* event) override;

   private:
    VxDrawItemVxsp* m_pOwner;
  };

  void Attach();
  void Build();
  void ClearBuiltLists();
  void ForgetPlane();

  VxPhoto* m_pPhoto;
  VxVxspTrafo* m_pPlane = nullptr;
  VxVxspPlaneInfo* m_pPlaneInfo = nullptr;
  VxDrawItemSymbolList m_PassPoints;
  VxDrawItemLineList m_Outline;
  VxDrawItemSymbolList m_OutlineStart;
  VxDrawItemLineList m_DefinitionLines;
  VxDrawItemLineList m_ConstraintLines;
  PlaneObserver m_DefLineObserver{this};
  PlaneObserver m_ConstraintObserver{this};
  PlaneObserver m_BoundaryObserver{this};
};

class VxDrawItemVxspList : public TVxListHeader<VxDrawItemVxsp> {
 public:
  // Each item in order; with the active-only flag only the items of active
  // planes and the orthophoto items that have their plane.
  void Draw(VxOverlayPainter& painter, const VxMatrix& m);
  bool IsActiveOnly() const { return m_ActiveOnly != 0; }
  void SetActiveOnly(bool on) { m_ActiveOnly = on ? 1 : 0; }

 private:
  unsigned char m_ActiveOnly = 1;
};
