#pragma once
// Draw items: small figures in image pixel coordinates painted over a photo
// (measurements, suggestions, epipolar lines, axes, plane outlines). The id
// of an item is normally the id of the point or plane it shows. Drawing a
// symbol or a line vertex also offers its position to the snap
// (VxGetSnapSink).

#include "core/base/TVxListHeader.h"
#include "core/model/VxPointList.h"
#include "gui/common/VxDrawStyles.h"
#include "gui/images/overlays/VxOverlayPainter.h"

#include <optional>

class VxDrawItemList;
class VxMatrix;
class VxPhoto;

// A device rectangle (right and bottom inside).
struct VxDeviceRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  VxDeviceRect United(const VxDeviceRect& other) const;
  bool operator==(const VxDeviceRect&) const = default;
};

// The two id thresholds of the symbols (0 = off), set by the "drawitem"
// attribute before it draws. GUI thread only.
struct VxDrawItemThresholds {
  // From this id on symbols are drawn at half size in the small label font.
  static unsigned int smallFromId;
  // From this id on symbols are drawn at half size without label.
  static unsigned int noLabelFromId;
};

class VxDrawItem : public VxListnode {
 public:
  explicit VxDrawItem(unsigned int id = 0) : VxListnode(id) {}
  ~VxDrawItem() override;

  virtual void Draw(VxOverlayPainter& painter, const VxMatrix& m);
  // The device rectangle the item covers, when it reports one.
  virtual std::optional<VxDeviceRect> GetDrawRect(const VxOverlayPainter& painter, const VxMatrix& m) const;

  VxDrawItemList* GetOwner() const { return m_pOwner; }
  void SetOwner(VxDrawItemList* owner) { m_pOwner = owner; }

  VxDrawItem* Next() const { return static_cast<VxDrawItem*>(VxListnode::Next()); }

 private:
  VxDrawItemList* m_pOwner = nullptr;
};

class VxDrawItemSymbol : public VxDrawItem {
 public:
  VxDrawItemSymbol(unsigned int id, double x, double y, const VxDrawSymbolStyle* style);
  // With a vector line from (x, y) to (x2, y2) in the colour of vectorStyle;
  // (0, 0) means none.
  VxDrawItemSymbol(unsigned int id, double x, double y, double x2, double y2, const VxDrawSymbolStyle* style,
                   const VxDrawSymbolStyle* vectorStyle);

  void Draw(VxOverlayPainter& painter, const VxMatrix& m) override;

  double x, y;
  double x2 = 0.0, y2 = 0.0;
  const VxDrawSymbolStyle* style;
  const VxDrawSymbolStyle* vectorStyle;
};

class VxDrawItemLine : public VxDrawItem {
 public:
  VxDrawItemLine(unsigned int id, const VxPointList& points, const VxDrawLineStyle& style);
  VxDrawItemLine(unsigned int id, const VxPoint& a, const VxPoint& b, const VxDrawLineStyle& style);

  void Draw(VxOverlayPainter& painter, const VxMatrix& m) override;

  VxPointList points;
  VxDrawLineStyle style;
};

// An owning list of draw items, itself an item. It may observe a point list
// of its photo (ObservePointList): removed points lose their symbols.
class VxDrawItemList : public VxDrawItem, public VxObserver {
 public:
  VxDrawItemList();
  VxDrawItemList(const VxDrawItemList&) = delete;
  VxDrawItemList& operator=(const VxDrawItemList&) = delete;
  ~VxDrawItemList() override;

  // Appends the item, becomes its owner and sets the visible flag.
  void Add(VxDrawItem* item, int visible);
  // Unlinks the item and hands it to the caller.
  VxDrawItem* Remove(VxDrawItem* item);
  // Deletes the item with the same id, if any, then Add(item, 1).
  void Replace(VxDrawItem* item);
  // Id 0 deletes every item; otherwise the item with that id, if any.
  void Delete(unsigned int id);
  void Delete(VxDrawItem* item);
  // The symbol nearest to (x, y) with its distance in pixels; the first of
  // equally near ones; null (distance untouched) when there is none.
  VxDrawItemSymbol* FindNearest(double x, double y, double* distance) const;

  void Draw(VxOverlayPainter& painter, const VxMatrix& m) override;
  std::optional<VxDeviceRect> GetDrawRect(const VxOverlayPainter& painter, const VxMatrix& m) const override;

  TVxListHeader<VxDrawItem>& GetItems() { return m_Items; }
  const TVxListHeader<VxDrawItem>& GetItems() const { return m_Items; }
  int Count() const { return m_Items.Count(); }
  bool IsVisible() const { return m_Visible != 0; }
  void SetVisible(bool visible) { m_Visible = visible ? 1 : 0; }

  // Observes the photo's point list: a removed point (and, with
  // changedDeletes, a changed one) loses its symbol; when the point list is
  // empty afterwards, this list is emptied too. The photo's view is redrawn.
  void ObservePointList(VxPointList* points, VxPhoto* photo, bool changedDeletes);

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  TVxListHeader<VxDrawItem> m_Items;
  unsigned char m_Visible = 1;
  VxPhoto* m_pPhoto = nullptr;
  bool m_bChangedDeletes = false;
};

class VxDrawItemSymbolList : public VxDrawItemList {};
class VxDrawItemLineList : public VxDrawItemList {};
