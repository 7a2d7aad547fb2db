/*
 * Shows the points of a VxPointList as rows and carries changes both ways. Rows come from walking
 * the list through the optional filter, and titles, cell texts, sorting and edits go by the column
 * code in m_Format to the functions of VxCoordListColumns. A user's change is written into the
 * point first, then announced through the point list, then the row is refreshed. Notify handles
 * the other direction and turns events of the point list into row updates. The filter belongs to
 * this control; the point list does not and may be destroyed first.
 */
#include "mfcutil/coordlist/CCoordListCtrlBase.h"

#include "core/base/VxFilter.h"
#include "core/model/VxPointList.h"
#include "mfcutil/coordlist/VxCoordListColumns.h"
#include "mfcutil/helpers/VxBeep.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

#include <algorithm>

namespace {

struct UnitCommand {
  unsigned command;
  eVxUnit unit;
  const char* text;
};

// One table serves both the context menu and OnUnitCommand, so a unit added here appears in the
// menu and is also carried out.
constexpr UnitCommand kUnitCommands[] = {
    {CCoordListCtrlBase::ID_UNIT_MICROMETER, VxUnitMicrometer, "µm"},
    {CCoordListCtrlBase::ID_UNIT_MILLIMETER, VxUnitMillimeter, "mm"},
    {CCoordListCtrlBase::ID_UNIT_CENTIMETER, VxUnitCentimeter, "cm"},
    {CCoordListCtrlBase::ID_UNIT_METER, VxUnitMeter, "m"},
    {CCoordListCtrlBase::ID_UNIT_INCH, VxUnitInch, "in"},
    {CCoordListCtrlBase::ID_UNIT_FOOT, VxUnitFoot, "ft"},
};

// Carries the format table and column through the untyped context pointer of the cell text
// function, whose callback takes no more than that pointer and a value.
struct DisplayContext {
  const TVxFormatTable<eVxPointRWMask>* format;
  int column;
};

double DisplayValue(const void* context, double value) {
  const auto* c = static_cast<const DisplayContext*>(context);
  return c->format->GetDisplayValue(c->column, value);
}

}  // namespace

CCoordListCtrlBase::CCoordListCtrlBase(VxPointList* list, QWidget* parent) : CListCtrlEx(parent) {
  SetCoordList(list, true);
}

CCoordListCtrlBase::~CCoordListCtrlBase() {
  RemoveFromNotifyParent();
  delete m_pFilter;
}

void CCoordListCtrlBase::SetCoordList(VxPointList* list, bool takeFormat) {
  // The list has to be stored before SetFormat(nullptr), which reads the column mask from m_pList.
  // With a null list that call leaves the columns as they were.
  m_pList = list;
  ChangeNotifyParent(list);
  if (takeFormat) SetFormat(nullptr);
}

void CCoordListCtrlBase::SetFormat(const eVxPointRWMask* codes) {
  if (codes != nullptr)
    m_Format.SetTable(codes);
  else if (m_pList != nullptr)
    m_Format.SetTable(m_pList->GetMask());
}

void CCoordListCtrlBase::SetUnitFormat(eVxPointRWMask code, eVxUnit stored, eVxUnit display) {
  m_Format.SetUnit(code, stored, display);
}

void CCoordListCtrlBase::SetFilter(VxFilter* filter) {
  // Passing the current filter again must stop here, or the next line would delete the object that
  // is about to be kept.
  if (filter == m_pFilter) return;
  delete m_pFilter;
  m_pFilter = filter;
  if (IsInitialUpdateDone()) RebuildList(0);
}

VxPoint* CCoordListCtrlBase::GetItemCoord(int row) const { return static_cast<VxPoint*>(GetUserDataPtr(row)); }

VxPoint* CCoordListCtrlBase::GetSelCoord() const {
  return static_cast<VxPoint*>(const_cast<void*>(GetLastSelectedElement()));
}

void CCoordListCtrlBase::SelectCoord(VxPoint* point) {
  // A null point or one without a row gives -1, and the selection then stays as it is.
  const int row = point != nullptr ? FindItem(point) : -1;
  if (row >= 0) SelectLine(row, true);
}

int CCoordListCtrlBase::GetCharUnit() const {
  // Numbers are digits: where a digit is wider than the font's average
  // character, the digit is the unit, so that the decimals fit the column.
  const QFontMetrics metrics = fontMetrics();
  return std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
}

int CCoordListCtrlBase::GetColumnDecimals(int column) const {
  // A negative result means that the column or the project has no unit to go by, and the column's
  // width decides instead.
  if (const int byAccuracy = VxCoordDecimalsForAccuracy(m_Format.GetUnit(column), m_AccuracyUnit); byAccuracy >= 0)
    return byAccuracy;
  return VxCoordDecimals(header()->sectionSize(column), GetCharUnit());
}

std::string CCoordListCtrlBase::GetUserDataTextVwsStatus(int status) { return GetVwsStatusTextBase(status); }

// ---------------------------------------------------------------- rows

void* CCoordListCtrlBase::Passing(VxPoint* point) const {
  while (point != nullptr && m_pFilter != nullptr && !m_pFilter->Test(point)) point = point->Next();
  // Returns the given point or the nearest later one that the filter accepts, and null at the end
  // of the list. FirstUserData and GetNextUserData both go through here, so the walk over the rows
  // skips rejected points.
  return point;
}

void* CCoordListCtrlBase::FirstUserData() { return m_pList != nullptr ? Passing(m_pList->First()) : nullptr; }

void* CCoordListCtrlBase::GetNextUserData(void* object) {
  return object != nullptr ? Passing(static_cast<VxPoint*>(object)->Next()) : nullptr;
}

int CCoordListCtrlBase::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  const VxCoordColumn info = VxCoordColumnOf(m_Format[column]);
  if (info.header == nullptr) return 0;
  const QFontMetrics metrics = fontMetrics();
  text = info.header;
  format = info.align;
  // Room for the sample text, or for the title where there is no sample, plus three X as padding.
  // A shown unit adds its suffix to both title and width, so a title X in millimetres becomes \"X
  // [mm]\".
  width = metrics.horizontalAdvance(QString::fromUtf8(info.sample != nullptr ? info.sample : info.header)) +
          metrics.horizontalAdvance(QStringLiteral("XXX"));
  const eVxUnit unit = m_Format.GetUnit(column);
  if (unit != VxUnitNone) {
    const std::string suffix = std::string(" ") + VxCoordUnitSuffix(unit);
    text += suffix;
    width += metrics.horizontalAdvance(QString::fromStdString(suffix));
  }
  return 1;
}

int CCoordListCtrlBase::GetUserDataText(std::string& text, void* object, int, int column) {
  if (object == nullptr) return 0;
  const int code = m_Format[column];
  // Status texts take the virtual function, so that a derived list can supply its own wording; the
  // general cell function knows only the base texts.
  if (code == VxCoordColStatusText) {
    text = GetUserDataTextVwsStatus(static_cast<VxPoint*>(object)->Mark);
    return 1;
  }
  // Lives on the stack and is only borrowed by the context, so it must outlast the call to
  // VxCoordCellText below.
  const DisplayContext display{&m_Format, column};
  VxCoordCellContext context;
  context.decimals = GetColumnDecimals(column);
  context.display = &DisplayValue;
  context.displayContext = &display;
  return VxCoordCellText(*static_cast<VxPoint*>(object), code, context, text) ? 1 : 0;
}

// ---------------------------------------------------------------- changes

void CCoordListCtrlBase::TellChanged(VxPoint* point) {
  // A null point stands for a change to the list as a whole. The edit and check-box handlers
  // refresh their own row with ChangeUserData after calling this.
  if (m_pList != nullptr) m_pList->NotifyChanged(point, this);
}

void CCoordListCtrlBase::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) {
  auto* point = static_cast<VxPoint*>(const_cast<void*>(object));
  if (point != nullptr) {
    if (info == eSelected)
      point->SetFlag(VxCoordFlagSelected);
    else
      point->ClearFlag(VxCoordFlagSelected);
    // Only a single selection is announced at once. In a batch each point just gets its flag, and
    // the closing call with a null object sends one notice for the whole list: 200 rows selected
    // together cause one notice, not 200.
    if (kind == eSingle) TellChanged(point);
  } else if (kind == eBatchEnd) {
    TellChanged(nullptr);
  }
}

int CCoordListCtrlBase::DisplayChecked(int row, int column, const VxListDrawItem*) {
  const VxPoint* point = GetItemCoord(row);
  const int flag = VxCoordCheckFlag(m_Format[column]);
  return point != nullptr && flag != 0 && point->IsFlagSet(flag) ? 1 : 0;
}

int CCoordListCtrlBase::NotifyCheckboxClicked(int row, int column) {
  VxPoint* point = GetItemCoord(row);
  // Columns without a check flag are turned away before the point is touched, so a click there
  // sends no notice.
  if (point == nullptr || !VxCoordToggleCheck(*point, m_Format[column])) return 0;
  TellChanged(point);
  ChangeUserData(point);
  return 1;
}

CListCtrlEx::eInplaceEdit CCoordListCtrlBase::NotifyInplaceEditStart(int row, int column) {
  if (GetItemCoord(row) == nullptr) return eNoEdit;
  // The cast needs the numbers returned by VxCoordEditKind to match the values of eInplaceEdit;
  // change them together.
  return static_cast<eInplaceEdit>(VxCoordEditKind(m_Format[column]));
}

int CCoordListCtrlBase::InplaceEditFillComboBox(int row, int column, QComboBox* combo) {
  const VxPoint* point = GetItemCoord(row);
  if (combo == nullptr || point == nullptr || m_Format[column] != VxRWControlText) return 0;
  // Entries are added in code order, so an entry's position equals its control code and the result
  // of VxCoordControlEntryFor can serve directly as the combo box index.
  for (int code = 0; code < 8; ++code) combo->addItem(QString::fromLatin1(VxCoordControlEntry(code)));
  const int selected = VxCoordControlEntryFor(*point);
  if (selected >= 0) combo->setCurrentIndex(selected);
  return 1;
}

int CCoordListCtrlBase::InplaceEditEnd(int row, int column, const char* text) {
  VxPoint* point = GetItemCoord(row);
  if (text == nullptr || point == nullptr) return 0;
  const int code = m_Format[column];
  // Only Refused ends the edit without a notice; an Unchanged result still runs through the notice
  // and the row refresh. The beep is kept for the two number columns, where an id can be invalid
  // or already taken.
  if (VxCoordApplyEdit(*point, code, text, m_pList) == VxCoordEditResult::Refused) {
    if (code == VxRWId || code == VxRWAlphaId) VxMessageBeep();
    return 0;
  }
  TellChanged(point);
  ChangeUserData(point);
  return 1;
}

int CCoordListCtrlBase::NotifyRowDeleted(int row) {
  VxPoint* point = GetItemCoord(row);
  if (point == nullptr || m_pList == nullptr) return 0;
  // The point must leave the list before it is deleted, or the list would still link to freed
  // memory. After the delete no code here may use the pointer.
  m_pList->Subtract(point);
  delete point;
  return 0;
}

int CCoordListCtrlBase::SupportSortAtColumn(int) { return 1; }

int CCoordListCtrlBase::SortCompare(int column, const void* a, const void* b) {
  return VxCoordSortCompare(m_Format[column], static_cast<const VxPoint*>(a), static_cast<const VxPoint*>(b));
}

void CCoordListCtrlBase::NotifyDestroy() { m_Format.DelTable(); }

int CCoordListCtrlBase::HasDeselectAll() { return 1; }

int CCoordListCtrlBase::DeselectAll() {
  if (m_pList == nullptr) return 0;
  // Walks the point list itself, not the rows, so points hidden by the filter lose their flags
  // too. Besides the selection this clears the Aktiv flag.
  for (VxPoint* p = m_pList->First(); p != nullptr; p = p->Next()) p->ClearFlag(VxCoordFlagSelected | VxCoordFlagAktiv);
  selectionModel()->clearSelection();
  UpdateSelectDataInfo(false);
  m_pList->NotifyChanged(nullptr, nullptr);
  return 0;
}

// ---------------------------------------------------------------- menu

void CCoordListCtrlBase::ModifyPopupMenu(QMenu* menu) {
  const int column = GetCurrentColumn();
  const eVxUnit current = m_Format.GetUnit(column);
  // A column without a unit gets no unit entries and no separator.
  if (menu == nullptr || current == VxUnitNone) return;
  menu->addSeparator();
  for (const UnitCommand& entry : kUnitCommands) {
    QAction* action = menu->addAction(QString::fromUtf8(entry.text));
    action->setData(entry.command);
    action->setCheckable(true);
    action->setChecked(entry.unit == current);
    const unsigned command = entry.command;
    // With this as the context object, Qt drops the connection when the list control is destroyed.
    // The command number is captured by value.
    connect(action, &QAction::triggered, this, [this, command] { OnUnitCommand(command); });
  }
}

void CCoordListCtrlBase::OnUnitCommand(unsigned command) {
  for (const UnitCommand& entry : kUnitCommands)
    if (entry.command == command) {
      // Changes the unit of the current column only. The rebuild is needed because title, width,
      // decimals and cell texts depend on the unit. An unknown command changes nothing.
      m_Format.SetUnit(GetCurrentColumn(), entry.unit);
      RebuildList(1);
      return;
    }
}

// ---------------------------------------------------------------- following the list

void CCoordListCtrlBase::Notify(VxNotifyEvent* event) {
  // Handled before the test for the first update, because the pointer has to be dropped even when
  // no row has been built yet.
  if (event->GetKind() == eVxNotifyDestroyed) {
    // The list is going away: forget it, so that no row keeps a point.
    m_pList = nullptr;
    RemoveFromNotifyParent();
    if (IsInitialUpdateDone()) RebuildList(0);
    return;
  }
  if (!IsInitialUpdateDone()) return;  // the first update builds every row
  auto* point = static_cast<VxPoint*>(event->GetObject());
  // An event without a point means that the list changed as a whole, which leads to a full
  // rebuild; an event with a point touches just its row. An added point that already has a row is
  // not added again.
  switch (event->GetKind()) {
    case eVxNotifyChanged:
      if (point != nullptr)
        ChangeUserData(point);
      else
        RebuildList(0);
      break;
    case eVxNotifyAdded:
      if (point == nullptr)
        RebuildList(0);
      else if (FindItem(point) < 0)
        AddUserData(point);
      break;
    case eVxNotifySubtracted:
      if (point != nullptr)
        DeleteUserData(point);
      else
        RebuildList(0);
      break;
    default: break;
  }
}
