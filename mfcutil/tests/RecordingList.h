/*
 * Feeds a CListCtrlEx from a fixed set of in-memory points and records what the list asks of it.
 * The iteration hands out TestPoint addresses as row data, and the text, checkbox and sort
 * overrides cast them back. Checkbox, edit, delete, deselect and destroy calls append a line to
 * m_Log, selection notices go to m_Selects, so a test can compare order and arguments. Public
 * fields steer the answers the list gets. A deleted point stays allocated and only drops out of
 * the iteration.
 */
#pragma once
// A list over a few named points that logs every call of the list's
// protocol, for the list tests.

#include "mfcutil/lists/CListCtrlEx.h"

#include <QComboBox>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

struct TestPoint {
  std::string name;
  int value = 0;
  bool checked = false;
  bool deleted = false;
  int index = -1;  // in the recording list
};

class RecordingList : public CListCtrlEx {
 public:
  explicit RecordingList(int count) {
    // For i = 0 to 4 the values run 0, 2, 4, 1, 3 and then repeat, so order by value differs from
    // order by name. Points with an even index start checked.
    for (int i = 0; i < count; ++i)
      m_Points.push_back(
          std::make_unique<TestPoint>(TestPoint{"P" + std::to_string(i), (i * 7) % 5, i % 2 == 0, false, i}));
    resize(400, 300);
  }

  // No range check: i must be below the constructor's count. The list owns the point, and the
  // pointer stays good after its row is deleted.
  TestPoint* Point(int i) { return m_Points[i].get(); }
  using CListCtrlEx::DoDelete;
  using CListCtrlEx::m_bEmbedded;
  using CListCtrlEx::m_DrawTextLink;
  using CListCtrlEx::m_nHighlightMode;
  using CListCtrlEx::m_SelChangedLink;

  std::vector<std::string> m_Log;
  std::vector<VxSelectNotification> m_Selects;
  int m_nHasDeselectAll = 0;
  eInplaceEdit m_eEditKind = eEditField;
  bool m_bHandleCheckbox = true;
  int m_nUserDrawn = 0;
  int m_nFirstFormat = 0;  // the format column 0 reports

 protected:
  void* FirstUserData() override { return Next(-1); }
  void* GetNextUserData(void* object) override { return Next(static_cast<TestPoint*>(object)->index); }
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override {
    static const char* const names[] = {"Name", "Wert", "Aktiv", "Bild"};
    // Columns from 4 up leave the outputs untouched.
    if (column > 3) return 0;
    text = names[column];
    format = column == 1 ? 1 : column == 0 ? m_nFirstFormat : 0;
    width = column == 0 ? 100 : 70;
    return 1;
  }
  int GetUserDataText(std::string& text, void* object, int, int column) override {
    auto* point = static_cast<TestPoint*>(object);
    switch (column) {
      case 0: text = point->name; return 1;
      case 1: text = std::to_string(point->value); return 1;
      case 2: text = CHECKBOX; return 1;
      case 3: text = USERDRAWNITEM; return 1;
      default: return 0;
    }
  }
  void DrawUserItem(QPainter* dc, const QRect& cell, int, int, const VxListDrawItem*) override {
    ++m_nUserDrawn;
    dc->fillRect(cell.adjusted(2, 2, -2, -2), QColor(255, 0, 255));
  }
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override {
    m_Selects.push_back({object, info, kind});
  }
  int DisplayChecked(int row, int, const VxListDrawItem*) override {
    auto* point = static_cast<const TestPoint*>(GetItemData(row));
    return point != nullptr && point->checked ? 1 : 0;
  }
  int NotifyCheckboxClicked(int row, int column) override {
    m_Log.push_back("check " + std::to_string(row) + " " + std::to_string(column));
    auto* point = static_cast<TestPoint*>(GetUserDataPtr(row));
    // The point flips even when m_bHandleCheckbox makes the return value 0.
    point->checked = !point->checked;
    return m_bHandleCheckbox ? 1 : 0;
  }
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override {
    m_Log.push_back("start " + std::to_string(row) + " " + std::to_string(column));
    return m_eEditKind;
  }
  int InplaceEditFillComboBox(int, int, QComboBox* combo) override {
    combo->addItems({"eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben"});
    return 1;
  }
  int InplaceEditEnd(int row, int column, const char* text) override {
    // A null text is logged as a bare null and an empty one as a pair of quotes, so a test can
    // tell them apart.
    m_Log.push_back("end " + std::to_string(row) + " " + std::to_string(column) + " " +
                    (text != nullptr ? "\"" + std::string(text) + "\"" : std::string("null")));
    return 1;
  }
  int NotifyRowDeleted(int row) override {
    m_Log.push_back("delete " + std::to_string(row));
    // Only marks the point; erasing it would shift m_Points against the stored indices that
    // GetNextUserData relies on.
    static_cast<TestPoint*>(GetUserDataPtr(row))->deleted = true;
    return 1;
  }
  int SupportSortAtColumn(int column) override { return column < 2 ? 1 : 0; }
  int SortCompare(int column, const void* a, const void* b) override {
    auto* p = static_cast<const TestPoint*>(a);
    auto* q = static_cast<const TestPoint*>(b);
    if (column == 1) return p->value - q->value;
    // Compares character by character, so "P10" sorts before "P2".
    return p->name.compare(q->name);
  }
  int HasDeselectAll() override { return m_nHasDeselectAll; }
  int DeselectAll() override {
    m_Log.push_back("deselect all");
    return 1;
  }
  void NotifyDestroy() override { m_Log.push_back("destroy"); }

 private:
  void* Next(int after) {
    // -1 starts at 0, the first point.
    for (std::size_t i = after + 1; i < m_Points.size(); ++i)
      if (!m_Points[i]->deleted) return m_Points[i].get();
    return nullptr;
  }

  std::vector<std::unique_ptr<TestPoint>> m_Points;
};
