#pragma once
// The renumber dialog ("Punktnummer umnumerieren") for other modules: it
// owns its dialog, made on first use and deleted with the wrapper, and
// cannot be copied.

#include <memory>

class CDlgRenumber;
class VxPointList;

class CDlgRenumberWrapper {
 public:
  CDlgRenumberWrapper();
  ~CDlgRenumberWrapper();
  CDlgRenumberWrapper(const CDlgRenumberWrapper&) = delete;
  CDlgRenumberWrapper& operator=(const CDlgRenumberWrapper&) = delete;

  void SetOldId(unsigned id);
  // 0: no maximum.
  void SetMaxId(unsigned maxId);
  void SetList1(VxPointList* list);
  void SetList2(VxPointList* list);
  void DisableSwapButton();
  // Shows the dialog modally: QDialog::Accepted or QDialog::Rejected.
  int DoModal();
  unsigned GetNewId();

  // The dialog, made when there is none yet.
  CDlgRenumber* Instance();

 private:
  std::unique_ptr<CDlgRenumber> m_pDialog;
};
