#pragma once
// "Punktnummer umnumerieren": gives one point a new number, or swaps the
// numbers of two points, in up to two point lists at once (for example the
// image measurements of a photo and the matching object points). It
// proposes a free number, refuses a number already in use and caps the
// number at a maximum when one is set. The lists belong to the caller.
//
// Other modules reach it through CDlgRenumberWrapper.

#include <QDialog>
#include <QSpinBox>
#include <QString>

#include <memory>

class CStaticEx;
class CWinPosSize;
class QLabel;
class QPushButton;
class VxPointList;

// The number field of the point dialogs: its arrows step by 1, never below
// 1 and, with a maximum, never above it.
class CPointNumberSpin : public QSpinBox {
  Q_OBJECT

 public:
  explicit CPointNumberSpin(QWidget* parent = nullptr);
  // 0: no maximum.
  void SetMaxId(unsigned maxId) { m_nMaxId = maxId; }
  void stepBy(int steps) override;
  QLineEdit* Edit() const { return lineEdit(); }

 private:
  unsigned m_nMaxId = 0;
};

class CDlgRenumber : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgRenumber(QWidget* parent = nullptr);
  ~CDlgRenumber() override;

  // Set before the dialog is shown.
  void SetOldId(unsigned id) { m_strOldId = QString::asprintf("%d", static_cast<int>(id)); }
  void SetMaxId(unsigned maxId) { m_nMaxId = maxId; }
  void SetList1(VxPointList* list) { m_pList1 = list; }
  void SetList2(VxPointList* list) { m_pList2 = list; }
  void DisableSwapButton() { m_bSwapDisabled = true; }

  // Proposes the number and shows the dialog (also called by exec).
  void Initialize();
  int exec() override;
  unsigned GetNewId() const { return m_nNewId; }

  CPointNumberSpin* NumberSpin() const { return m_pNumber; }
  QPushButton* OkButton() const { return m_pOk; }
  QPushButton* SwapButton() const { return m_pSwap; }
  QString StatusText() const;

  // Whether list 1 or list 2 holds a point with that number.
  bool IsTaken(unsigned id) const;

 protected:
  void done(int result) override;

 private:
  void OnNumberEdited(int value);
  void Validate();
  void OnOk();
  void OnSwap();

  QString m_strOldId;
  unsigned m_nNewId = 1;
  unsigned m_nMaxId = 0;
  VxPointList* m_pList1 = nullptr;
  VxPointList* m_pList2 = nullptr;
  bool m_bSwapDisabled = false;
  bool m_bInitialized = false;
  QLabel* m_pOldId = nullptr;
  CPointNumberSpin* m_pNumber = nullptr;
  CStaticEx* m_pStatus = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pSwap = nullptr;
  std::unique_ptr<CWinPosSize> m_pPlace;
};
