/*
 * Supplies the point list's column titles, widths and status texts by looking up a text id for a
 * code and loading that string from the GUI module.
 */
#include "gui/measure/CCoordListCtrl.h"

#include "gui/common/VxGUIModule.h"
#include "gui/images/VxPhotoListColumns.h"
#include "gui/measure/VxCoordListStrings.h"

#include <QFontMetrics>

CCoordListCtrl::CCoordListCtrl(VxPointList* list, QWidget* parent) : CCoordListCtrlBase(list, parent) {}

CCoordListCtrl::~CCoordListCtrl() = default;

int CCoordListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  const VxCoordListHeader header = VxCoordListHeaderOf(GetFormat()[column]);
  // Leaves before the outputs are written, so the caller's text, format and width keep their
  // values.
  if (header.text == 0) return 0;
  const QString title = VxGUIModule().String(header.text);
  const QFontMetrics metrics = fontMetrics();
  text = title.toStdString();
  format = header.align;
  // The column is as wide as its sample, or its title when there is no sample, plus three X as
  // margin. A unit widens it further by the width of its suffix.
  width = metrics.horizontalAdvance(header.sample != nullptr ? QString::fromUtf8(header.sample) : title) +
          metrics.horizontalAdvance(QStringLiteral("XXX"));
  const eVxUnit unit = GetFormat().GetUnit(column);
  if (unit != VxUnitNone) {
    const std::string suffix = " " + VxUnitHeaderSuffix(unit);
    text += suffix;
    width += metrics.horizontalAdvance(QString::fromStdString(suffix));
  }
  return 1;
}

std::string CCoordListCtrl::GetUserDataTextVwsStatus(int status) { return GetVwsStatusText(status).toStdString(); }

QString GetCoordListCtrlHeaderText(int code) {
  if (code == 0) return QStringLiteral("-");
  const VxCoordListHeader header = VxCoordListHeaderOf(code);
  return header.text != 0 ? VxGUIModule().String(header.text) : QString();
}

// An id of 0 means that the status has no text.
QString GetVwsStatusText(int status) {
  const unsigned id = VxVwsStatusTextId(status);
  return id != 0 ? VxGUIModule().String(id) : QString();
}
