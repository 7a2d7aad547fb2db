/*
 * Works out list behaviour from plain values and leaves it to the caller to apply the results,
 * such as sending the notifications or scrolling. The functions share no state; VxRedrawLock alone
 * keeps something between calls, its nesting count.
 */
#include "mfcutil/lists/VxListRules.h"

#include <algorithm>
#include <numeric>

std::vector<VxSelectNotification> VxSelectionChanges(const std::vector<const void*>& stored,
                                                     const std::vector<const void*>& current) {
  // Each current object strikes out one stored entry, and what remains was deselected. Stored A,
  // B, C and current B, D give A and C deselected, D selected.
  std::vector<const void*> deselected = stored;
  std::vector<const void*> selected;
  for (const void* object : current) {
    auto it = std::find(deselected.begin(), deselected.end(), object);
    if (it == deselected.end())
      selected.push_back(object);
    else
      deselected.erase(it);
  }
  std::vector<VxSelectNotification> calls;
  auto report = [&calls](const std::vector<const void*>& objects, eSelectInfo info) {
    // Three objects make four calls, the last with a null object; two objects make two eSingle
    // calls.
    const bool batch = objects.size() > 2;
    for (const void* object : objects) calls.push_back({object, info, batch ? eBatch : eSingle});
    if (batch) calls.push_back({nullptr, info, eBatchEnd});
  };
  report(deselected, eDeselected);
  report(selected, eSelected);
  return calls;
}

std::vector<int> VxCheckboxClickRows(int clickedRow, const std::vector<int>& selectedRows) {
  if (selectedRows.size() < 2) return {clickedRow};
  std::vector<int> rows = selectedRows;
  rows.push_back(clickedRow);
  rows.erase(std::remove(rows.begin(), rows.end(), -1), rows.end());
  // std::unique drops only equal neighbours, so sorting has to come first. Clicked row 5 with
  // selected rows 7, -1 and 5 gives 5, 7.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::vector<int> VxOptimizeColumns(const std::vector<int>& widths, int clientWidth, int column) {
  std::vector<int> result = widths;
  const int count = static_cast<int>(widths.size());
  if (count == 0) return result;
  const int sum = std::accumulate(widths.begin(), widths.end(), 0);
  if (sum == clientWidth) return result;
  if (column >= count) return result;
  if (sum < clientWidth) {
    const int spare = clientWidth - sum;
    if (column == -1) {
      // The last column also takes the remainder: 50, 60, 70 in 200 pixels become 56, 66, 78.
      for (int& w : result) w += spare / count;
      result.back() += spare % count;
    } else if (column >= 0) {
      result[column] += spare;
    }
    return result;
  }
  const int excess = sum - clientWidth;
  if (column == -1) {
    // A column that would end up at 10 or less keeps its width, so the sum can stay above the
    // client width: 50, 60, 12 in 100 pixels become 43, 53, 11.
    for (int& w : result)
      if (w - excess / count > 10) w -= excess / count;
    if (result.back() - excess % count > 10) result.back() -= excess % count;
  } else if (column >= 0 && result[column] - excess > 0) {
    // Reached only if the column keeps a positive width; otherwise nothing changes.
    result[column] -= excess;
  }
  return result;
}

VxListKey VxListKeyOf(int key, Qt::KeyboardModifiers modifiers, bool embedded) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Tab:
      return embedded ? VxListKey::None
                      : (modifiers & Qt::ShiftModifier ? VxListKey::FocusPrevious : VxListKey::FocusNext);
    // Qt usually reports Shift+Tab as this key, so both forms move the focus back.
    case Qt::Key_Backtab: return embedded ? VxListKey::None : VxListKey::FocusPrevious;
    case Qt::Key_PageUp:
    case Qt::Key_Up:
    case Qt::Key_Home: return VxListKey::NavigateUp;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
    case Qt::Key_End: return VxListKey::NavigateDown;
    case Qt::Key_Delete: return VxListKey::Delete;
    case Qt::Key_C: return ctrl ? VxListKey::Copy : VxListKey::None;
    case Qt::Key_O: return VxListKey::OptimizeAll;
    case Qt::Key_P: return ctrl ? VxListKey::Print : VxListKey::OptimizeCurrent;
    case Qt::Key_F2: return VxListKey::Edit;
    default: return VxListKey::None;
  }
}

std::string VxPrintableCellText(const std::string& text, bool checked) {
  // Has to be tested before the general "@" rule, which would empty it.
  if (text == "@C") return checked ? "1" : "0";
  if (!text.empty() && text[0] == '@') return std::string();
  return text;
}

VxEditorPlace VxInplaceEditorPlace(int cellLeft, int columnWidth, int rowTop, int rowHeight, int viewportWidth,
                                   int minimumWidth) {
  VxEditorPlace place;
  if (columnWidth < minimumWidth) return place;
  place.open = true;
  if (cellLeft < 0 || cellLeft > viewportWidth) {
    // Scrolling by cellLeft, negative or positive, brings the cell to the left edge, so placement
    // goes on from 0.
    place.scroll = cellLeft;
    cellLeft = 0;
  }
  const int left = cellLeft + 4;
  const int right = std::min(cellLeft + columnWidth - 3, viewportWidth);
  // QRect takes inclusive corners, hence the -1. A cell at 100, 80 wide, in a viewport of 400
  // gives 104 to 176; the max turns a negative width into 0.
  place.rect = QRect(QPoint(left, rowTop), QPoint(std::max(left, right) - 1, rowTop + rowHeight - 1));
  return place;
}

int VxInplaceEditWidth(int left, int currentWidth, int textWidth, int viewportWidth) {
  const int wanted = textWidth + 5;
  if (wanted <= currentWidth) return currentWidth;
  // The field never shrinks: at left 300 in a viewport of 400, a wanted 155 is cut to 100, but a
  // current 120 stays.
  return std::max(currentWidth, std::min(wanted, viewportWidth - left));
}

bool VxRedrawLock::Off() { return m_nLock++ <= 0; }

bool VxRedrawLock::On() {
  if (--m_nLock > 0) return false;
  // A surplus On is set back to 0, so the next Off counts as the first again.
  m_nLock = 0;
  return true;
}
