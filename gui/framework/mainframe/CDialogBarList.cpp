/*
 * Collects log lines and writes them into a list widget in batches. Log() brings each line to the
 * bar's own thread, Queue() stores it and starts one zero-delay timer, and Flush() makes room and
 * adds the stored lines in one go. Log() reaches m_Pending only on that thread, which is why no
 * lock guards it.
 */
#include "gui/framework/mainframe/CDialogBarList.h"

#include <QListWidget>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>

int VxLogLinesToDrop(int count, int adding, int maxLines, int dropLines) {
  if (count + adding <= maxLines) return 0;
  const int need = count + adding - maxLines;
  const int step = std::max(dropLines, 1);
  // Rounds up to whole steps: 100000 lines, 1 to add, limit 100000 and step 1000 give a need of 1
  // and a drop of 1000, so the next 999 lines fit without another removal.
  return std::min(count, (need + step - 1) / step * step);
}

CDialogBarList::CDialogBarList(QWidget* parent) : CControlBarEx(parent), VxLogger(3), m_pList(new QListWidget(this)) {
  m_pList->setObjectName(QStringLiteral("VxLogList%1").arg(kListId));
  m_pList->setUniformItemSizes(true);
  m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_pList->setContentsMargins(5, 5, 5, 5);
  setWidget(m_pList);
}

CDialogBarList::~CDialogBarList() {
  if (VxMasterLogger* master = VxApplicationLogger::GetMasterLogger()) master->SubtractLogger(this);
}

int CDialogBarList::Log(int, const char* text) {
  const QString line = QString::fromUtf8(text ? text : "");
  if (QThread::currentThread() == thread()) {
    Queue(line);
  } else {
    // Queued: the posting order of one thread is the delivery order, and a
    // bar deleted meanwhile drops the event.
    QMetaObject::invokeMethod(
        this, [this, line] { Queue(line); }, Qt::QueuedConnection);
  }
  return 0;
}

void CDialogBarList::Queue(const QString& line) {
  m_Pending.append(line);
  if (m_bFlushQueued) return;
  m_bFlushQueued = true;
  QTimer::singleShot(0, this, &CDialogBarList::Flush);
}

void CDialogBarList::Flush() {
  m_bFlushQueued = false;
  if (m_Pending.isEmpty()) return;
  // A batch above the limit keeps its newest lines; the drop below then empties the list.
  if (m_Pending.size() > kMaxLines) m_Pending = m_Pending.mid(m_Pending.size() - kMaxLines);
  if (const int drop = VxLogLinesToDrop(m_pList->count(), static_cast<int>(m_Pending.size()), kMaxLines, kDropLines);
      drop > 0)
    m_pList->model()->removeRows(0, drop);
  m_pList->addItems(m_Pending);
  m_Pending.clear();
  if (isVisible()) m_pList->scrollToBottom();
}

int CDialogBarList::LineCount() {
  // Lines still waiting for the timer must count too.
  Flush();
  return m_pList->count();
}

QString CDialogBarList::Line(int index) {
  Flush();
  const QListWidgetItem* item = m_pList->item(index);
  return item ? item->text() : QString();
}
