#pragma once
// A grid of small square cells, one per item, in rows from left to right.
// Each item has a state byte that picks the cell's fill colour from a
// colour table (a state at or above the colour count wraps) and a user
// value wide enough for a pointer. The cell size follows the window between
// two limits, a vertical scroll bar appears when the cells do not fit, each
// cell has its own tooltip, and clicks go first to the virtual handlers and
// otherwise to the owner as the NM_ signals.

#include "mfcutil/checkers/VxCheckersLayout.h"
#include "mfcutil/gdi/VxColorRef.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What a click notification carries.
struct NMCHECKERS {
  QWidget* hwndFrom = nullptr;
  int idFrom = 0;
  int item = -1;        // −1 when the click hit no cell
  intptr_t value = -1;  // −1 when no cell
  QPoint point;         // screen coordinates
  unsigned flags = 0;   // MK_ flags of the buttons and keys held
};

class CCheckersCtrl : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kMaxItems = 16384;
  // The default colours by state.
  static const std::array<COLORREF, 16> m_crDefArray;

  explicit CCheckersCtrl(QWidget* parent = nullptr);
  ~CCheckersCtrl() override;

  int GetDlgCtrlID() const { return m_nID; }
  void SetDlgCtrlID(int id) { m_nID = id; }

  // A tooltip text of nullopt asks OnGetToolTipText.
  bool SetItemCount(int count, uint8_t state = 0, intptr_t value = 0, std::optional<QString> toolTip = std::nullopt,
                    bool redraw = true);
  bool InsertItems(int index, int count, uint8_t state = 0, intptr_t value = 0,
                   std::optional<QString> toolTip = std::nullopt, bool redraw = true);
  bool InsertItem(int index, uint8_t state = 0, intptr_t value = 0, std::optional<QString> toolTip = std::nullopt,
                  bool redraw = true);
  bool DeleteItems(int index, int count, bool redraw = true);
  bool DeleteItem(int index, bool redraw = true) { return DeleteItems(index, 1, redraw); }
  bool DeleteAllItems(bool redraw = true) { return SetItemCount(0, 0, 0, std::nullopt, redraw); }

  bool SetItemState(int item, uint8_t state, bool redraw = true);
  uint8_t GetItemState(int item) const;
  bool SetItemStateArray(const uint8_t* states, int count, bool redraw = true);
  int GetItemStateArray(uint8_t* buffer, int count) const;
  bool ResetState(uint8_t state, bool redraw = true);

  bool SetItemData(int item, intptr_t value);
  intptr_t GetItemData(int item) const;
  bool SetItemDataPtr(int item, void* pointer) { return SetItemData(item, reinterpret_cast<intptr_t>(pointer)); }
  void* GetItemDataPtr(int item) const { return reinterpret_cast<void*>(GetItemData(item)); }
  int FindItem(intptr_t value) const;

  bool SetItemToolTip(int item, const QString& text);
  bool GetItemToolTip(int item, QString& text) const;
  // 1 when the state already matched; otherwise switches and returns 0.
  int EnableToolTips(bool enable);

  bool SetColorsArray(const COLORREF* colours, int count, bool redraw = true);
  bool SetDefaultColors(bool redraw = true);
  int GetColorCount() const { return m_nColors; }
  COLORREF GetColor(int index) const { return m_pColors[index]; }
  bool UsesOwnedColorTable() const { return m_pColors == m_OwnedColors.data() && !m_OwnedColors.empty(); }
  // The colour a state paints.
  COLORREF StateColor(uint8_t state) const;

  // A negative limit keeps the current one; min ≥ 6 and max ≤ 1024.
  bool SetSizeLimits(int minimum, int maximum, bool redraw = true);
  int GetMinSize() const { return m_Layout.minSize; }
  int GetMaxSize() const { return m_Layout.maxSize; }
  int GetCellSize() const { return m_Layout.cellSize; }
  int GetItemCount() const { return m_Layout.itemCount; }
  int GetCapacity() const { return m_nCapacity; }
  bool IsAutoResize() const { return m_Layout.minSize != m_Layout.maxSize; }
  bool IsInitialized() const { return m_bInitialized; }
  const VxCheckersLayout& Layout() const { return m_Layout; }

  int HitTest(const QPoint& point) const { return m_Layout.HitTest(point); }
  void EnsureVisible(int item, bool partialOK);
  void Redraw();

  // The text of an item's tooltip (explicit or from OnGetToolTipText).
  QString ToolTipText(int item) const;

 signals:
  void NM_CLICK(const NMCHECKERS& info);
  void NM_DBLCLK(const NMCHECKERS& info);
  void NM_RCLICK(const NMCHECKERS& info);

 protected:
  // Base: "Item %i: dwData=(%d,0x%08x)".
  virtual bool OnGetToolTipText(int item, uint8_t state, intptr_t value, QString& text) const;
  // Nonzero: handled, no notification.
  virtual bool OnLeftClick(bool doubleClick, unsigned flags, QPoint point, int item, uint8_t state, intptr_t value);
  virtual bool OnMiddleClick(bool doubleClick, unsigned flags, QPoint point, int item, uint8_t state, intptr_t value);
  virtual bool OnRightClick(bool doubleClick, unsigned flags, QPoint point, int item, uint8_t state, intptr_t value);
  virtual void OnInitCtrl() {}
  virtual void OnUninitCtrl() {}

  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Realloc(int count);
  void Relayout(bool redraw);
  void ApplyScrollBar();
  void RegenerateImageList();
  void Click(Qt::MouseButton button, bool doubleClick, QMouseEvent* event);
  void UninitializeControl();
  void Changed(bool redraw);

  bool m_bInitialized = true;
  bool m_bOnInitDone = false;
  bool m_bToolTips = true;
  bool m_bApplying = false;
  int m_nID = 0;
  VxCheckersLayout m_Layout;
  int m_nCapacity = 0;
  std::vector<uint8_t> m_States;
  std::vector<intptr_t> m_Values;
  std::vector<std::optional<QString>> m_ToolTips;
  int m_nColors = 16;
  const COLORREF* m_pColors;
  std::array<COLORREF, 16> m_InlineColors{};
  std::vector<COLORREF> m_OwnedColors;
  std::vector<QPixmap> m_Images;
};
