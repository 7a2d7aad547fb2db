#pragma once
// The page choice of a multi-page image file ("Seitenauswahl"): the photo's
// file name and one entry "page (width x height)" per page, numbered from 1,
// with the photo's chosen page (else the first) preselected. After OK,
// GetPage is the number at the start of the chosen entry. The dialog keeps
// its place under "CDlgSelectPage".

#include "imaging/VexaGmImageTypes.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QDialog>

#include <vector>

class QComboBox;
class VxPhoto;

class CDlgSelectPage : public QDialog {
  Q_OBJECT

 public:
  CDlgSelectPage(QWidget* parent, const VxPhoto& photo, const std::vector<VexaGmImageInfo>& pages);
  ~CDlgSelectPage() override;

  // The chosen page (from 1); 0 before OK.
  int GetPage() const { return m_Page; }
  QComboBox* PageList() const { return m_pPages; }

  void accept() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QComboBox* m_pPages;
  CWinPosSize m_Place;
  bool m_Placed = false;
  int m_Page = 0;
};
