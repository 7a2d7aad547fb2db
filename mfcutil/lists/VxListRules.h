#pragma once
// The rules of the extended list control that need no widget: selection
// changes and their notifications, which rows a check-box click reaches,
// column fitting, the key table, the texts of marker cells, the placement
// of in-place editors and the nested drawing lock.

#include <QRect>
#include <Qt>

#include <string>
#include <vector>

// Notifications about the selection: what happened to an object, and
// whether it is a single change, one of a batch of more than two, or the
// end of such a batch (object null).
enum eSelectInfo { eSelected = 0, eDeselected = 1 };
enum eNotifySelectInfo { eSingle = 0, eBatch = 1, eBatchEnd = 2 };

struct VxSelectNotification {
  const void* object;
  eSelectInfo info;
  eNotifySelectInfo kind;
  bool operator==(const VxSelectNotification&) const = default;
};

// The notifications that turn the stored selection into the current one:
// every deselection first (in stored order), then every selection (in
// current order); batches of more than two end with a closing call.
std::vector<VxSelectNotification> VxSelectionChanges(const std::vector<const void*>& stored,
                                                     const std::vector<const void*>& current);

// The rows offered a check-box click: the clicked row alone while fewer
// than two objects are selected, else the clicked row and the rows of the
// selected objects (each once, ascending; −1 rows left out).
std::vector<int> VxCheckboxClickRows(int clickedRow, const std::vector<int>& selectedRows);

// Column widths fitted to the client width (column −1: all columns).
std::vector<int> VxOptimizeColumns(const std::vector<int>& widths, int clientWidth, int column);

// What a key does in the list.
enum class VxListKey {
  None,
  FocusNext,
  FocusPrevious,
  NavigateUp,
  NavigateDown,
  Delete,
  Copy,
  OptimizeAll,
  Print,
  OptimizeCurrent,
  Edit,
};
VxListKey VxListKeyOf(int key, Qt::KeyboardModifiers modifiers, bool embedded);

// The text a cell shows in print and in GetItemTextEx: "@C" becomes "1"
// or "0", any other text beginning with "@" becomes empty.
std::string VxPrintableCellText(const std::string& text, bool checked);

// Where an in-place editor goes. cellLeft is the cell's left edge in the
// viewport (negative when scrolled out at the left).
struct VxEditorPlace {
  bool open = false;  // false: the column is missing or too narrow
  int scroll = 0;     // scroll the list right by this many pixels first
  QRect rect;         // the editor (viewport coordinates, after scrolling)
};
VxEditorPlace VxInplaceEditorPlace(int cellLeft, int columnWidth, int rowTop, int rowHeight, int viewportWidth,
                                   int minimumWidth);
// The width an edit field takes for its text: the text width + 5 when that
// is wider, but never beyond the viewport's right edge.
int VxInplaceEditWidth(int left, int currentWidth, int textWidth, int viewportWidth);

// Nested drawing switch: off counts up, on counts down; drawing runs at 0.
class VxRedrawLock {
 public:
  // Returns whether drawing must be suspended (first off) or resumed (last on).
  bool Off();
  bool On();
  bool Drawing() const { return m_nLock <= 0; }

 private:
  int m_nLock = 0;
};
