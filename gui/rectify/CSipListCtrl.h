#pragma once
// The project's spatial planes as a report list (the spatial plane view of
// the project window): number, name (edited in place), the active check
// box (several planes may be active) and the plane parameters; every column
// sorts ("Ebenenparameter" by D) and deleting a row deletes the plane.

#include "core/geometry/VxPlane.h"
#include "core/model/TVxFormatTable.h"
#include "gui/rectify/TVxBoundListCtrl.h"

class CSipListCtrl : public TVxBoundListCtrl<VxPlane, VxPlaneList> {
  Q_OBJECT

 public:
  explicit CSipListCtrl(QWidget* parent = nullptr);
  ~CSipListCtrl() override;

  void SetSipList(VxPlaneList* list) { SetList(list); }
  VxPlaneList* GetSipList() const { return GetList(); }
  // The columns up to the terminating 0.
  void SetFormat(const eVxSipDispFormat* codes) { m_Format.SetTable(codes); }
  const TVxFormatTable<eVxSipDispFormat>& GetFormat() const { return m_Format; }
  VxPlane* GetItemPlane(int row) const { return GetElement(row); }
  void SelectSipTrafo(VxPlane* plane) { SelectElement(plane); }

 protected:
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  int DisplayChecked(int row, int column, const VxListDrawItem* item) override;
  int NotifyCheckboxClicked(int row, int column) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditEnd(int row, int column, const char* text) override;
  int SortCompare(int column, const void* a, const void* b) override;

 private:
  TVxFormatTable<eVxSipDispFormat> m_Format;
};
