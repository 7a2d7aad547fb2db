#pragma once
// The list of all point line tokens with their descriptions: the separator
// "##", then the tokens in code order.

#include "gui/common/CVxTokenListCtrl.h"

class VxPointExportTokenListItem;

class CPointExportTokenListCtrl : public CVxTokenListCtrl {
  Q_OBJECT

 public:
  explicit CPointExportTokenListCtrl(QWidget* parent = nullptr);
  ~CPointExportTokenListCtrl() override;

  const VxPointExportTokenListItem* GetStringItem(int row) const;
  const VxPointExportTokenListItem* GetSelStringItem() const;

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int ItemKind(const void* item) const override;
  std::string ItemText(const void* item) const override;
  std::string ItemDescription(const void* item) const override;
};
