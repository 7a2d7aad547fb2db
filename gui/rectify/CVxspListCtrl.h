#pragma once
// The rectification planes of one photo as a report list. Each dialog
// chooses its columns (eVxVxspDispFormat) and may restrict the rows with a
// filter; the check boxes switch a plane's activity and its bounds, the
// comment is edited in place, every column sorts, and deleting a row
// deletes the plane.

#include "core/model/TVxFormatTable.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/rectify/TVxBoundListCtrl.h"

class CVxspListCtrl : public TVxBoundListCtrl<VxVxspTrafo, VxVxspTrafoList> {
  Q_OBJECT

 public:
  explicit CVxspListCtrl(QWidget* parent = nullptr);
  ~CVxspListCtrl() override;

  void SetVxspList(VxVxspTrafoList* list) { SetList(list); }
  // The columns up to the terminating 0 (none: no columns); shown with the
  // next rebuild of the header.
  void SetFormat(const eVxVxspDispFormat* codes) { m_Format.SetTable(codes); }
  const TVxFormatTable<eVxVxspDispFormat>& GetFormat() const { return m_Format; }

  VxVxspTrafo* GetItemVxspTrafo(int row) const { return GetElement(row); }
  VxVxspTrafo* GetSelVxspTrafo() const { return GetLastSelected(); }
  void SelectVxspTrafo(VxVxspTrafo* plane) { SelectElement(plane); }

 protected:
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  int DisplayChecked(int row, int column, const VxListDrawItem* item) override;
  int NotifyCheckboxClicked(int row, int column) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditFillComboBox(int, int, QComboBox*) override { return 1; }
  int InplaceEditEnd(int row, int column, const char* text) override;
  int SortCompare(int column, const void* a, const void* b) override;

 private:
  TVxFormatTable<eVxVxspDispFormat> m_Format;
};
