#pragma once
// The list of the points of one point list: one row a point, one column a
// point attribute chosen by the column codes of point files. It follows the
// point list as an observer, writes edits, check-box clicks, deletions and
// selections back into the points and tells the list's other observers.
// Derived lists add their own status texts.

#include "core/base/VxStandardNotifier.h"
#include "core/model/TVxFormatTable.h"
#include "core/model/VxPoint.h"
#include "mfcutil/lists/CListCtrlEx.h"

#include <string>

class VxFilter;
class VxPointList;

class CCoordListCtrlBase : public CListCtrlEx, public VxObserver {
  Q_OBJECT

 public:
  // Unit commands of the context menu.
  enum {
    ID_UNIT_MICROMETER = 34100,
    ID_UNIT_MILLIMETER,
    ID_UNIT_CENTIMETER,
    ID_UNIT_METER,
    ID_UNIT_INCH,
    ID_UNIT_FOOT
  };

  explicit CCoordListCtrlBase(VxPointList* list = nullptr, QWidget* parent = nullptr);
  ~CCoordListCtrlBase() override;

  // Binds the list (null: none); takeFormat: the columns become the list's
  // own column mask.
  void SetCoordList(VxPointList* list, bool takeFormat);
  VxPointList* GetCoordList() const { return m_pList; }
  // The columns up to the terminating 0; null: the list's own mask.
  void SetFormat(const eVxPointRWMask* codes);
  const TVxFormatTable<eVxPointRWMask>& GetFormat() const { return m_Format; }
  void SetUnitFormat(eVxPointRWMask code, eVxUnit stored, eVxUnit display);
  // Takes ownership (null: every point); rebuilds once the list is shown.
  void SetFilter(VxFilter* filter);

  VxPoint* GetItemCoord(int row) const;
  VxPoint* GetSelCoord() const;
  void SelectCoord(VxPoint* point);

  // The character unit of column widths: the list font's average character
  // width, or its digit width when that is larger.
  int GetCharUnit() const;
  // The project's accuracy unit: numeric columns with a shown unit then
  // take their decimals from it (VxCoordDecimalsForAccuracy) instead of
  // from their width, so that neither the width nor the unit in the title
  // adds digits. VxUnitNone (the default) keeps the width rule.
  void SetAccuracyUnit(eVxUnit unit) { m_AccuracyUnit = unit; }
  // Decimals of a numeric column: by the accuracy unit (above), else by its
  // current width: its width in character units (6 … 19) minus 3.
  int GetColumnDecimals(int column) const;
  // Runs a unit command for the current column.
  void OnUnitCommand(unsigned command);

 protected:
  virtual std::string GetUserDataTextVwsStatus(int status);

  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  void NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) override;
  void ModifyPopupMenu(QMenu* menu) override;
  int DisplayChecked(int row, int column, const VxListDrawItem* item) override;
  int NotifyCheckboxClicked(int row, int column) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditFillComboBox(int row, int column, QComboBox* combo) override;
  int InplaceEditEnd(int row, int column, const char* text) override;
  int NotifyRowDeleted(int row) override;
  int SupportSortAtColumn(int column) override;
  int SortCompare(int column, const void* a, const void* b) override;
  void NotifyDestroy() override;
  int HasDeselectAll() override;
  int DeselectAll() override;

  void Notify(VxNotifyEvent* event) override;

 private:
  void* Passing(VxPoint* point) const;
  void TellChanged(VxPoint* point);

  VxPointList* m_pList = nullptr;
  TVxFormatTable<eVxPointRWMask> m_Format;
  eVxUnit m_AccuracyUnit = VxUnitNone;
  VxFilter* m_pFilter = nullptr;
};
