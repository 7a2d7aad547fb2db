#pragma once
// Drawing elements superimposed on the oriented photos: 3D points and
// polylines in object coordinates that every photo view draws where the
// photo sees them, straight lines bent by the lens distortion.
//
// The elements live in one process-wide list (VxCadSuperimpDrawItemList-
// Singleton::Instance()), which owns them from Add on and deletes them in
// Destroy or when a row of the list dialog is deleted. Producers (the CAD
// plug-in, the object point command) add elements with announcements off,
// announce one change and call VxAttributeCADSuperimposition::Show, so
// that every oriented photo carries the attribute that draws the list and
// repaints its view on every change. Nobody keeps element pointers past a
// change announcement. GUI thread only.

#include "core/base/TVxListHeader.h"
#include "core/base/VxAttribute.h"
#include "core/base/VxStandardNotifier.h"
#include "core/geometry/VxPoint3d.h"
#include "mfcutil/gdi/VxColorRef.h"

#include <vector>

class VxMatrix;
class VxOverlayPainter;
class VxPhoto;
class VxProject;
struct VxCadSuperimposedItem;

class VxCadSuperimpDrawItem : public VxListnode, public VxFlag {
 public:
  // Flag bits: selected in the list dialog, shown in the photos.
  static constexpr int kSelected = 1;
  static constexpr int kVisible = 2;

  VxCadSuperimpDrawItem() = default;
  // Copies every field; the vertices deeply, the colour sources as pointers.
  VxCadSuperimpDrawItem(const VxCadSuperimpDrawItem& other);
  VxCadSuperimpDrawItem& operator=(const VxCadSuperimpDrawItem& other);
  ~VxCadSuperimpDrawItem() override;

  bool IsVisible() const { return IsFlagSet(kVisible) != 0; }
  void SetVisible(bool visible) { visible ? SetFlag(kVisible) : ClearFlag(kVisible); }

  // The colour of the lines and circles: the source's when one is set (a
  // shared setting), else the element's own.
  COLORREF& GetColor() { return m_pColorSource ? *m_pColorSource : m_Color; }
  const COLORREF& GetColor() const { return m_pColorSource ? *m_pColorSource : m_Color; }
  // The same for the label text.
  COLORREF& GetColorObjectId() { return m_pColorObjectIdSource ? *m_pColorObjectIdSource : m_ColorObjectId; }
  const COLORREF& GetColorObjectId() const {
    return m_pColorObjectIdSource ? *m_pColorObjectIdSource : m_ColorObjectId;
  }

  VxCadSuperimpDrawItem* Next() const { return static_cast<VxCadSuperimpDrawItem*>(VxListnode::Next()); }
  VxCadSuperimpDrawItem* Previous() const { return static_cast<VxCadSuperimpDrawItem*>(VxListnode::Previous()); }

  // Object coordinates; the producers store w = 1.
  std::vector<VxPoint3d> m_Vertices;
  bool m_bClosed = false;
  bool m_bFilled = false;
  // Shared colours the element follows (valid for the life of the
  // process), or null.
  COLORREF* m_pColorSource = nullptr;
  COLORREF* m_pColorObjectIdSource = nullptr;
  COLORREF m_Color = 0;
  COLORREF m_ColorObjectId = 0;
  // The number in the label and the id offered to the magnifier's snap.
  int m_nObjectId = 0;
  bool m_bShowLabel = false;
};

// Owns its elements and announces additions, removals and changes.
class VxCadSuperimpDrawItemList : public TVxListHeader<VxCadSuperimpDrawItem> {};

class VxCadSuperimpDrawItemListSingleton {
 public:
  // The list, created empty on first use; it stays until the process ends.
  static VxCadSuperimpDrawItemList* Instance();
  // Deletes every element of the list (when it exists) and announces one
  // change.
  static void Destroy();
};

// The photo attribute "CADSuperimp": draws the list into the photo's views
// and repaints them whenever the list changes.
class VxAttributeCADSuperimposition : public VxAttribute, public VxObserver {
 public:
  static constexpr const char* kName = "CADSuperimp";

  VxAttributeCADSuperimposition();
  VxAttributeCADSuperimposition(const VxAttributeCADSuperimposition&) = delete;
  VxAttributeCADSuperimposition& operator=(const VxAttributeCADSuperimposition&) = delete;
  ~VxAttributeCADSuperimposition() override;

  // The photo's attribute; with create, a new one is attached when it has
  // none. Null without photo.
  static VxAttributeCADSuperimposition* Find(VxPhoto* photo, bool create);
  // Every oriented photo of the project gets the attribute.
  static void Show(VxProject* project);

  // Observes the list; 1.
  int OnAdd() override;

  // Draws the visible elements with the overlay matrix m (image pixels,
  // y upwards, to device pixels; m[0][0] the zoom factor). Nothing on a
  // photo that is not oriented.
  void Draw(VxOverlayPainter& painter, const VxMatrix& m);

  VxPhoto* GetPhoto() const;

 protected:
  // Repaints the photo's views, whatever the event.
  void Notify(VxNotifyEvent* event) override;
};

// The elements of the list as the 3D project view draws them: the visible
// ones with their vertices and resolved colour; null while none is visible.
const std::vector<VxCadSuperimposedItem>* VxCadSuperimposedItemsForView();
