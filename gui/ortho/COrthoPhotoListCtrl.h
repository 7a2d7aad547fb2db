#pragma once
// The orthophotos of a project as a report list: columns chosen by the
// owner (eVxOrthoPhotoDispFormat), an optional row filter, every column
// sorts, the comment is edited in place. The list follows the orthophoto
// list as its observer.

#include "core/base/VxStandardNotifier.h"
#include "core/model/TVxFormatTable.h"
#include "gui/ortho/VxOrthoListColumns.h"
#include "mfcutil/lists/CListCtrlEx.h"

class VxFilter;
class VxOrthoPhoto;
class VxOrthoPhotoList;

class COrthoPhotoListCtrl : public CListCtrlEx, public VxObserver {
  Q_OBJECT

 public:
  explicit COrthoPhotoListCtrl(QWidget* parent = nullptr);
  ~COrthoPhotoListCtrl() override;

  // Shows the list (null: none) and follows it.
  void SetPhotoList(VxOrthoPhotoList* list);
  VxOrthoPhotoList* GetPhotoList() const { return m_pList; }
  void SetFormat(const eVxOrthoPhotoDispFormat* codes) { m_Format.SetTable(codes); }
  const TVxFormatTable<eVxOrthoPhotoDispFormat>& GetFormat() const { return m_Format; }
  // Takes ownership (null: every orthophoto) and rebuilds the rows.
  void SetFilter(VxFilter* filter);
  unsigned TestFilter(const VxOrthoPhoto* photo) const;

  VxOrthoPhoto* GetItemPhoto(int row) const;
  void SelectPhoto(VxOrthoPhoto* photo, bool select) { SelectItem(photo, select); }

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  eInplaceEdit NotifyInplaceEditStart(int row, int column) override;
  int InplaceEditEnd(int row, int column, const char* text) override;
  int SupportSortAtColumn(int) override { return 1; }
  int SortCompare(int column, const void* a, const void* b) override;

  void Notify(VxNotifyEvent* event) override;

 private:
  void* Passing(VxOrthoPhoto* photo) const;

  VxOrthoPhotoList* m_pList = nullptr;
  VxFilter* m_pFilter = nullptr;
  TVxFormatTable<eVxOrthoPhotoDispFormat> m_Format;
};
