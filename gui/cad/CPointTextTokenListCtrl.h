#pragma once
// The list of all CAD label tokens of a mode with their descriptions (mode 0 point number, 1 stamp, 2 architecture
// stamp; another mode shows nothing). Set the mode before the list is first filled.

#include "gui/common/CVxTokenListCtrl.h"

class VxCadTokenListItem;

class CPointTextTokenListCtrl : public CVxTokenListCtrl {
  Q_OBJECT

 public:
  explicit CPointTextTokenListCtrl(QWidget* parent = nullptr);
  ~CPointTextTokenListCtrl() override;

  const VxCadTokenListItem* GetStringItem(int row) const;
  const VxCadTokenListItem* GetSelStringItem() const;
  void SetMode(int mode) { m_nMode = mode; }
  int GetMode() const { return m_nMode; }

 protected:
  void* FirstUserData() override;
  void* GetNextUserData(void* object) override;
  int ItemKind(const void* item) const override;
  std::string ItemText(const void* item) const override;
  std::string ItemDescription(const void* item) const override;

 private:
  int m_nMode = 0;
};
