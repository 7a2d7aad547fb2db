#include "gui/framework/mainframe/CDialogBarList.h"

#include <QListWidget>
#include <QMetaObject>
#include <QThread>

int VxLogLinesToDrop(int count, int maxLines, int dropLines) {
  if (count < maxLines) return 0;
  return std::min(count, std::max(dropLines, count - maxLines + 1));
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
    Append(line);
  } else {
    // Queued: the posting order of one thread is the delivery order, and a
    // bar deleted meanwhile drops the event.
    QMetaObject::invokeMethod(this, [this, line] { Append(line); }, Qt::QueuedConnection);
  }
  return 0;
}

void CDialogBarList::Append(const QString& line) {
  if (const int drop = VxLogLinesToDrop(m_pList->count(), kMaxLines, kDropLines); drop > 0)
    m_pList->model()->removeRows(0, drop);
  m_pList->addItem(line);
  m_pList->scrollToBottom();
}

int CDialogBarList::LineCount() const { return m_pList->count(); }

QString CDialogBarList::Line(int index) const {
  const QListWidgetItem* item = m_pList->item(index);
  return item ? item->text() : QString();
}
