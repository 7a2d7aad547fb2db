/*
 * Shows the project's measurement log as a sortable table and lets the user restore, transfer or
 * save its entries. The selection is kept twice: as a flag on each log entry, which
 * TransferSelected reads, and as the last selected entry in the list control. Selecting a row
 * makes the control report a change on the log; the dialog watches the same log and answers by
 * restoring that measurement. Control and dialog are separate observers, and both must let go when
 * the log is destroyed.
 */
#include "gui/measure/CDlgMeasLog.h"

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/base/VxReader.h"
#include "core/model/VxLogItem.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/CDlgMeasureControl.h"
#include "gui/measure/VxMeasureGUI.h"
#include "mfcutil/window/CWinPosSize.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QPointer>

#include <algorithm>

namespace {

// The dialog deletes itself on closing, and the QPointer then turns null by itself. No code has to
// reset it for IsOpen to be right.
QPointer<CDlgMeasLog>& OpenDialog() {
  static QPointer<CDlgMeasLog> dialog;
  return dialog;
}

// Only these two modes show dx, dy and dz in the table; for the others the cells hold "-".
bool IsIntersection(int mode) { return mode == MeasMode2Pic || mode == MeasModeNPic; }

// Reads the records of a log file into a list, counting what the reader
// could not read.
class LogFileReader : public LinkHdl {
 public:
  // Adapter between the reader's callback, which passes an untyped pointer, and the list's Read.
  // The list is not owned and must live until the reader has finished.
  explicit LogFileReader(VxLogItemList* list) : m_pList(list) {}
  int LnkRead(void* reader) { return m_pList->Read(static_cast<VxReaderObject*>(reader)); }

 private:
  VxLogItemList* m_pList;
};

// Three-way result for sorting. It compares instead of subtracting, which could wrap for unsigned
// numbers and would lose fractions when cast to int.
template <class T>
int Compare(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

QString VxMeasureLogModeText(int mode) {
  switch (mode) {
    case MeasModeVxsp: return QStringLiteral("Entzerrung");
    case MeasModeSip: return QStringLiteral("Einbildmessung");
    case MeasMode2Pic: return QStringLiteral("Zweibildmessung");
    case MeasModeNPic: return QStringLiteral("Mehrbildmessung");
    case MeasModeSipMesh: return QStringLiteral("Einbildmessung Vermaschung");
    default: return QString();
  }
}

// The unit follows the name after a blank, and VxUnitNone leaves the name alone. Positions carry
// the project's unit, the differences its accuracy unit. An unknown column gives an empty text.
QString VxMeasureLogHeaderText(int column, eVxUnit unit, eVxUnit accuracy) {
  auto withUnit = [](const char* name, eVxUnit u) {
    QString text = QString::fromUtf8(name);
    if (u != VxUnitNone) text += u' ' + VxMeasureUnitLabel(u);
    return text;
  };
  switch (column) {
    case 0: return QStringLiteral("Datum und Uhrzeit");
    case 1: return QStringLiteral("Eingest. Messmodus");
    case 2: return QStringLiteral("Ebene");
    case 3: return withUnit("X", unit);
    case 4: return withUnit("Y", unit);
    case 5: return withUnit("Z", unit);
    case 6: return withUnit("dx", accuracy);
    case 7: return withUnit("dy", accuracy);
    case 8: return withUnit("dz", accuracy);
    default: return QString();
  }
}

QString VxMeasureLogCellText(const VxLogItem& item, int column, eVxUnit unit, eVxUnit accuracy) {
  const VxPoint& point = item.GetPoint();
  switch (column) {
    case 0:
      // The entry's time stamp is its point's number (seconds since 1970).
      return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(point.GetId()))
          .toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss"));
    case 1: return VxMeasureLogModeText(item.GetMode());
    case 2:
      return item.GetReference() == 0 ? QStringLiteral("-")
                                      : QString::asprintf("%d", static_cast<int>(item.GetReference()));
    case 3: return QString::asprintf("%.3f", point.X);
    case 4: return QString::asprintf("%.3f", point.Y);
    case 5: return QString::asprintf("%.3f", point.Z);
    case 6:
    case 7:
    case 8: {
      if (!IsIntersection(item.GetMode())) return QStringLiteral("-");
      // The value is a local copy, so the conversion from the project's unit to the accuracy unit
      // leaves the entry itself unchanged. From metres to millimetres, for instance, 0.0025 is
      // shown as "2.500".
      double value = column == 6 ? point.Dx : column == 7 ? point.Dy : point.Dz;
      ConvertUnit(&value, unit, accuracy);
      return QString::asprintf("%.3f", value);
    }
    default: return QString();
  }
}

// ---------------------------------------------------------------------------

CMeasureLogListCtrl::CMeasureLogListCtrl(VxLogItemList* list, QWidget* parent) : CListCtrlEx(parent) {
  EnableInplaceEdit(0);
  SetDeleteMode(eNoDelete);
  SetLogList(list);
}

CMeasureLogListCtrl::~CMeasureLogListCtrl() { RemoveFromNotifyParent(); }

// The remembered entry belongs to the former list and is forgotten with it. Null detaches the
// control. The rows are not rebuilt here; the dialog's constructor calls DoInitialUpdate after
// setting the list.
void CMeasureLogListCtrl::SetLogList(VxLogItemList* list) {
  m_pList = list;
  m_pLastSelected = nullptr;
  ChangeNotifyParent(list);
}

int CMeasureLogListCtrl::UserDataCount() const { return m_pList ? m_pList->Count() : 0; }

VxLogItem* CMeasureLogListCtrl::GetItemLogItem(int row) const {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return static_cast<VxLogItem*>(const_cast<void*>(GetItemData(row)));
}

// Compares addresses along the log and returns the entry only if it is still there. ShowFullLog
// exchanges all entries while notification is off, so the stored pointer can outlast its entry and
// must not be dereferenced unchecked. The search is linear in the length of the log.
VxLogItem* CMeasureLogListCtrl::GetLastSelected() const {
  if (!m_pList || !m_pLastSelected) return nullptr;
  for (VxLogItem* item = m_pList->First(); item; item = item->Next())
    if (item == m_pLastSelected) return item;
  return nullptr;
}

void* CMeasureLogListCtrl::FirstUserData() { return m_pList ? m_pList->First() : nullptr; }

void* CMeasureLogListCtrl::GetNextUserData(void* object) {
  return object ? static_cast<VxLogItem*>(object)->Next() : nullptr;
}

// Returns 0 for columns outside 0 to 8. The width is measured on a sample text plus "XXX" as
// margin: the header itself for the first three columns, eight nines for positions, five for
// differences. From column 3 on the unit label is added, since the sample does not contain it.
int CMeasureLogListCtrl::GetUserHeaderText(std::string& text, int& format, int& width, int column) {
  if (column < 0 || column > 8) return 0;
  const QString header = VxMeasureLogHeaderText(column, m_Unit, m_Accuracy);
  text = header.toStdString();
  format = column <= 1 ? 0 : 1;
  const QFontMetrics metrics = fontMetrics();
  QString sample = column <= 2   ? VxMeasureLogHeaderText(column, m_Unit, m_Accuracy)
                   : column <= 5 ? QStringLiteral("99999999")
                                 : QStringLiteral("99999");
  width = metrics.horizontalAdvance(sample) + metrics.horizontalAdvance(QStringLiteral("XXX"));
  const eVxUnit unit = column >= 6 ? m_Accuracy : m_Unit;
  if (column >= 3 && unit != VxUnitNone) width += metrics.horizontalAdvance(u' ' + VxMeasureUnitLabel(unit));
  return 1;
}

int CMeasureLogListCtrl::GetUserDataText(std::string& text, void* object, int /*row*/, int column) {
  if (!object) return 0;
  text = VxMeasureLogCellText(*static_cast<VxLogItem*>(object), column, m_Unit, m_Accuracy).toStdString();
  return 1;
}

// Marks the entry itself, so the selection can be read from the log without the control. A single
// selection is reported at once. In a batch the entries are only flagged, and the closing call,
// which has no object, reports once with the last selected entry; otherwise the dialog would
// restore a measurement for every row passed.
void CMeasureLogListCtrl::NotifySelectInfo(const void* object, eSelectInfo info, eNotifySelectInfo kind) {
  auto* item = static_cast<VxLogItem*>(const_cast<void*>(object));
  if (item) {
    if (info == eSelected) {
      item->SetFlag(kVxLogItemSelected);
      m_pLastSelected = item;
    } else {
      // Deselecting leaves m_pLastSelected as it is, so it may name an entry that is no longer
      // selected.
      item->ClearFlag(kVxLogItemSelected);
    }
    if (kind == eSingle && m_pList) m_pList->NotifyChanged(item, this);
  } else if (kind == eBatchEnd && m_pList && m_pLastSelected) {
    m_pList->NotifyChanged(m_pLastSelected, this);
  }
}

int CMeasureLogListCtrl::SupportSortAtColumn(int column) { return column >= 0 && column <= 8 ? 1 : 0; }

// Sorts by the stored values, not by the cell texts, so 10 comes after 9. The differences are
// compared before unit conversion, and also for entries whose cells show "-".
int CMeasureLogListCtrl::SortCompare(int column, const void* a, const void* b) {
  const auto* x = static_cast<const VxLogItem*>(a);
  const auto* y = static_cast<const VxLogItem*>(b);
  const VxPoint& p = x->GetPoint();
  const VxPoint& q = y->GetPoint();
  switch (column) {
    case 0: return Compare(p.GetId(), q.GetId());
    case 1: return Compare(static_cast<int>(x->GetMode()), static_cast<int>(y->GetMode()));
    case 2: return Compare(x->GetReference(), y->GetReference());
    case 3: return Compare(p.X, q.X);
    case 4: return Compare(p.Y, q.Y);
    case 5: return Compare(p.Z, q.Z);
    case 6: return Compare(p.Dx, q.Dx);
    case 7: return Compare(p.Dy, q.Dy);
    case 8: return Compare(p.Dz, q.Dz);
    default: return 0;
  }
}

// Keeps the rows in step with the log. An event without an object means the whole list and leads
// to a rebuild; one with an object touches only its row.
void CMeasureLogListCtrl::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    // The pointer is cleared before the rebuild, so that RebuildList finds no entries and does not
    // walk the destroyed log.
    m_pList = nullptr;
    m_pLastSelected = nullptr;
    RemoveFromNotifyParent();
    if (IsInitialUpdateDone()) RebuildList(0);
    return;
  }
  // Before the first filling there are no rows to adjust; DoInitialUpdate will read the log as it
  // is then.
  if (!IsInitialUpdateDone()) return;
  auto* item = static_cast<VxLogItem*>(event->GetObject());
  switch (event->GetKind()) {
    case eVxNotifyChanged:
      if (item)
        ChangeUserData(item);
      else
        RebuildList(0);
      break;
    case eVxNotifyAdded:
      if (!item)
        RebuildList(0);
      else if (FindItem(item) < 0)
        AddUserData(item);
      break;
    case eVxNotifySubtracted:
      // The entry is leaving the log, so it must not stay remembered. Without an object any entry
      // may be affected, and the pointer is dropped as well.
      if (item == m_pLastSelected || !item) m_pLastSelected = nullptr;
      if (item)
        DeleteUserData(item);
      else
        RebuildList(0);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------

bool CDlgMeasLog::IsOpen() { return !OpenDialog().isNull(); }

// Returns null when a dialog is already open, without raising it, and also without a valid
// project. The caller does not own the result: it deletes itself when closed.
CDlgMeasLog* CDlgMeasLog::Open(VxMeasureGUI* measure) {
  if (IsOpen() || !measure || !measure->IsProjectValid()) return nullptr;
  auto* dialog = new CDlgMeasLog(measure, measure->GetProject());
  OpenDialog() = dialog;
  dialog->show();
  return dialog;
}

CDlgMeasLog::CDlgMeasLog(VxMeasureGUI* measure, VxProject* project, QWidget* parent)
    : QDialog(parent), m_pMeasure(measure), m_pProject(project) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("CDlgMeasLog"));
  auto* layout = new QVBoxLayout(this);
  m_pList = new CMeasureLogListCtrl(nullptr, this);
  m_pList->setMinimumHeight(220);
  layout->addWidget(m_pList, 1);
  m_pFull = new QCheckBox(QStringLiteral("Vollständiges Messprotokoll anzeigen"), this);
  layout->addWidget(m_pFull);
  auto* buttons = new QHBoxLayout;
  m_pTransfer = new QPushButton(QStringLiteral("Selektierte Punkte in das Projekt übertragen"), this);
  m_pSave = new QPushButton(QStringLiteral("Speichern unter..."), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  for (QPushButton* button : {m_pTransfer, m_pSave, ok}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  // Index 2 lies between the save button and OK, which pushes OK to the right edge.
  buttons->insertStretch(2, 1);
  layout->addLayout(buttons);
  connect(m_pFull, &QCheckBox::clicked, this, [this] { ShowFullLog(); });
  connect(m_pTransfer, &QPushButton::clicked, this, [this] { TransferSelected(); });
  connect(m_pSave, &QPushButton::clicked, this, [this] { SaveAs(); });
  connect(ok, &QPushButton::clicked, this, &CDlgMeasLog::accept);

  QString caption = QStringLiteral("Messprotokoll - ");
  if (m_pProject) {
    VxLogItemList* log = m_pProject->GetMeasureLog();
    // The units must be set before DoInitialUpdate, because header texts, column widths and cells
    // are made from them.
    m_pList->SetUnits(m_pProject->GetUnit(), m_pProject->GetAccuracyUnit());
    log->ForceNotify();
    m_pList->SetLogList(log);
    caption += QString::fromUtf8(m_pProject->GetProjectFilename().chars());
    // The dialog registers beside its list control: the control updates rows, the dialog restores
    // measurements.
    ChangeNotifyParent(log);
  }
  setWindowTitle(caption);
  m_pList->DoInitialUpdate();
  for (int column = 0; column < m_pList->GetColumnCount(); ++column) m_pList->OptimizeColumn(column);
  // Every column in sight.
  m_pList->setMinimumWidth(std::max(
      640, m_pList->header()->length() + 2 * m_pList->frameWidth() + m_pList->verticalScrollBar()->sizeHint().width()));
}

// The log belongs to the project and can outlive the dialog, so both observers are taken off it
// here.
CDlgMeasLog::~CDlgMeasLog() {
  RemoveFromNotifyParent();
  m_pList->SetLogList(nullptr);
}

void CDlgMeasLog::Notify(VxNotifyEvent* event) {
  if (event->GetKind() == eVxNotifyDestroyed) {
    // With the project pointer null, ShowFullLog, TransferSelected and SaveAs return at once, so a
    // dialog left open does no harm to a closed project.
    m_pProject = nullptr;
    RemoveFromNotifyParent();
    m_pList->SetLogList(nullptr);
    return;
  }
  // A selection in the list comes as the change of one entry; other
  // changes (a new entry, the whole list) leave the current measurement.
  if (event->GetKind() != eVxNotifyChanged || !event->GetObject() || !m_pMeasure) return;
  // Uses the last selected entry rather than the event's object, which may just have been
  // deselected. Null, when nothing was selected yet or the entry is gone, leaves the measurement
  // alone.
  if (VxLogItem* item = m_pList->GetLastSelected()) m_pMeasure->RestoreMeasurement(item);
}

// Replaces the log's entries by those of its file. The file is read completely first; a missing
// file or a single read error gives a message and false, with the log untouched.
bool CDlgMeasLog::ShowFullLog() {
  if (!m_pProject) return false;
  VxLogItemList* log = m_pProject->GetMeasureLog();
  const QString path = QString::fromUtf8(log->GetFilename().chars());
  // Read into a list of its own: the entries measured since the project
  // was opened stay unless the whole file could be read.
  VxLogItemList fresh;
  int errors = 0;
  bool read = false;
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    VxReader reader(log->GetFilename().chars());
    LogFileReader records(&fresh);
    VxReaderObject object{Link(&records, &LogFileReader::LnkRead)};
    reader.RegisterObject(object);
    reader.DoProcess(true);
    errors = reader.GetReadErrorCount();
    read = true;
  }
  if (!read) {
    VxPrompts::Message(QStringLiteral("Die Protokolldatei \"%1\" kann nicht geöffnet werden.").arg(path));
    return false;
  }
  if (errors > 0) {
    VxPrompts::Message(QStringLiteral("Die Protokolldatei \"%1\" ist fehlerhaft und wurde nicht geladen.").arg(path));
    return false;
  }
  // Silent during the exchange, so observers do not see an empty or half-filled log.
  log->SetNotify(false);
  log->Destroy();
  // Move takes the entry out of fresh and returns the one to go on with, so the loop has no step
  // of its own.
  for (VxLogItem* item = fresh.First(); item;) item = fresh.Move(item, *log);
  // Disabled after success, as the whole file is now in the list and a second reading is not
  // offered.
  m_pFull->setEnabled(false);
  log->ForceNotify();
  // Without an object this makes the list control rebuild its rows, while the dialog's own Notify
  // ignores it and keeps the current measurement.
  log->NotifyChanged(nullptr, nullptr);
  return true;
}

// Goes through the log in its own order, not in the sorted order on screen, and returns the number
// of points added, 0 without a project.
int CDlgMeasLog::TransferSelected() {
  if (!m_pProject) return 0;
  VxPointList* objects = m_pProject->GetCooList();
  // Only the first number is looked up; the others count up from it. Starting at 3000, three
  // selected entries become 3000, 3001 and 3002.
  auto id = static_cast<unsigned>(RoundValue(objects->GetFreeId(0), 1000.0, 1));
  int count = 0;
  for (const VxLogItem* item = m_pProject->GetMeasureLog()->First(); item; item = item->Next()) {
    if (!item->IsFlagSet(kVxLogItemSelected)) continue;
    // Works on a copy, because the number of the log's point is its time stamp and must not be
    // overwritten by the new one.
    VxPoint point = item->GetPoint();
    point.SetId(id++);
    objects->Add(point);
    ++count;
  }
  return count;
}

// A cancelled file dialog gives an empty path and ends with false but no message.
bool CDlgMeasLog::SaveAs() {
  if (!m_pProject) return false;
  VxLogItemList* log = m_pProject->GetMeasureLog();
  QString path = VxPrompts::SaveFileName(this, QStringLiteral("Speichern unter"),
                                         QString::fromUtf8(log->GetDefaultCooFilename().chars()),
                                         QStringLiteral("Koordinaten Dateien (*.coo);;Alle Dateien (*)"));
  if (path.isEmpty()) return false;
  // Only a name without any suffix is completed: "wall" becomes "wall.coo", "wall.txt" stays.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".coo");
  // WriteAsCooFile replaces a file only once the whole text is written.
  if (log->WriteAsCooFile(String(path.toUtf8().constData()), 1) == 0 && log->Count() > 0) {
    VxPrompts::Message(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(path));
    return false;
  }
  return true;
}
