#pragma once
// The additional bundle observations of a list (not owned, observed) in
// configurable columns (eVxAobDispFormat): the active check box, the code
// ("X", "Y", "Z", "XYZ") with a combo box to edit it, point numbers and
// values edited in place, values shown in each column's display unit.
// Every change is announced to the list's other observers; a deleted row
// deletes its observation.

#include "core/base/VxFilter.h"
#include "core/model/VxBundleAOB.h"
#include "gui/measure/camera/TVxObservedListCtrl.h"
#include "gui/measure/camera/VxAobTexts.h"

#include <memory>

class CAobListCtrl : public TVxObservedListCtrl<VxBundleAOB> {
  Q_OBJECT

 public:
  explicit CAobListCtrl(VxBundleAOBList* list = nullptr, QWidget* parent = nullptr);
  ~CAobListCtrl() override;

  void SetAobList(VxBundleAOBList* list) { BindList(list); }
  // The columns up to the terminating 0.
  void SetFormat(const eVxAobDispFormat* codes) { m_Format.SetTable(codes); }
  // The stored and the displayed unit of a column.
  void SetUnitFormat(eVxAobDispFormat code, eVxUnit stored, eVxUnit display) {
    m_Format.SetUnit(code, stored, display);
  }
  const TVxFormatTable<eVxAobDispFormat>& GetFormat() const { return m_Format; }
  // Takes ownership (null: every observation shows).
  void SetFilter(VxFilter* filter);

  VxBundleAOB* GetItemAob(int row) const { return GetElement(row); }
  static std::string GetAobCodeAsXYZ(int code) { return VxAobCodeText(code); }
  static int CalcAobCodeFromXYZ(const char* text) { return VxAobCodeFromText(text); }

  // As the user's click on the check box and the end of an in-place edit.
  int NotifyCheckboxClicked(int row, int column) override;
  int InplaceEditEnd(int row, int column, const char* text) override;

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  int DisplayChecked(int row, int column, const VxListDrawItem* item) override;
  int SortCompare(int column, const void* a, const void* b) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditFillComboBox(int row, int column, QComboBox* combo) override;
  void OnListDestroyed() override { m_Format.DelTable(); }

 private:
  VxBundleAOB* Passing(VxBundleAOB* aob) const;
  VxUnitPair Units(int column) const;

  TVxFormatTable<eVxAobDispFormat> m_Format;
  std::unique_ptr<VxFilter> m_pFilter;
};
