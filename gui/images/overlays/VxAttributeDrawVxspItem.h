#pragma once
// The photo attribute "VxspDrawItem": the outlines, pass points and
// definition lines of the photo's rectification planes (of an orthophoto:
// the outlines of its planes). It starts hidden and empty; ShowVxspPlanes
// fills and shows it, plane edits rebuild single items through its
// observers, HideVxspPlanes empties it.

#include "core/base/VxAttribute.h"
#include "core/base/VxStandardNotifier.h"
#include "gui/images/overlays/VxDrawItemVxsp.h"

class VxPhoto;
class VxProject;

class VxAttributeDrawVxspItem : public VxAttribute, public VxObserver {
 public:
  static constexpr const char* kName = "VxspDrawItem";

  VxAttributeDrawVxspItem();
  VxAttributeDrawVxspItem(const VxAttributeDrawVxspItem&) = delete;
  VxAttributeDrawVxspItem& operator=(const VxAttributeDrawVxspItem&) = delete;
  ~VxAttributeDrawVxspItem() override;

  static VxAttributeDrawVxspItem* Find(const VxPhoto* photo);
  static VxAttributeDrawVxspItem* FindOrCreate(VxPhoto* photo);

  // Orthophoto: one item per plane info, built anew. Other photos: an item
  // for each plane that has none yet. Returns the number built.
  int CreateItems(bool redraw);
  // Returns 1.
  int DeleteAll(bool redraw);
  void Delete(unsigned int planeId, bool redraw);
  // Shows the planes (active ones only) or hides them.
  void Show(bool redraw);
  void Hide(bool redraw);
  bool IsShown() const { return m_nShown != 0; }

  void Draw(VxOverlayPainter& painter, const VxMatrix& m);

  // Observes the photo's plane list; returns 1.
  int OnAdd() override;

  VxPhoto* GetPhoto() const;
  VxDrawItemVxspList& GetItems() { return m_Items; }

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  void RedrawIfShown(bool redraw);

  VxDrawItemVxspList m_Items;
  int m_nShown = 0;
};

// Every photo, then every orthophoto: builds and shows the plane items.
void ShowVxspPlanes(VxProject* project);
// Empties the plane items of every photo and orthophoto that has them.
void HideVxspPlanes(VxProject* project);
