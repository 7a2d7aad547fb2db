#pragma once
// The réseau files of a list as a sortable report list with fixed columns
// (type, sub id, comment, pixels, sensor size and area, megapixels, pixel
// size). A deleted row deletes its file from the list.

#include "core/model/VxReseauFile.h"
#include "gui/measure/camera/TVxObservedListCtrl.h"

class CReseauListCtrl : public TVxObservedListCtrl<VxReseauFile> {
  Q_OBJECT

 public:
  explicit CReseauListCtrl(VxReseaufileList* list = nullptr, QWidget* parent = nullptr);
  ~CReseauListCtrl() override;

  void SetReseauList(VxReseaufileList* list) { BindList(list); }
  VxReseauFile* GetItemReseau(int row) const { return GetElement(row); }
  VxReseauFile* GetSelReseau() const { return GetLastSelected(); }

 protected:
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  int GetUserDataText(std::string& text, void* object, int row, int column) override;
  int SortCompare(int column, const void* a, const void* b) override;
  eInplaceEdit NotifyInplaceEditStart(int, int) override { return eEditField; }
  void NotifySelectInfo(const void*, eSelectInfo, eNotifySelectInfo) override {}
};
