#pragma once
// The point list of the GUI's dialogs, pages and views: the coordinate list
// with the German column headers of the module (sized by their width
// samples, with the display unit appended) and the texts of the forward
// intersection's status.

#include "mfcutil/coordlist/CCoordListCtrlBase.h"

#include <QString>

class CCoordListCtrl : public CCoordListCtrlBase {
  Q_OBJECT

 public:
  explicit CCoordListCtrl(VxPointList* list = nullptr, QWidget* parent = nullptr);
  ~CCoordListCtrl() override;

 protected:
  // False (alignment and width untouched) for a code without a header,
  // which ends the columns.
  int GetUserHeaderText(std::string& text, int& format, int& width, int column) override;
  std::string GetUserDataTextVwsStatus(int status) override;
};

// The header of a column code (eVxPointRWMask); "-" for code 0 and "" for a
// code without a header.
QString GetCoordListCtrlHeaderText(int code);
// The text of a forward-intersection status (1 … 5); "" for other values.
QString GetVwsStatusText(int status);
