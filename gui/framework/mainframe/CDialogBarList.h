#pragma once
// CDialogBarList: the main window's docking log window, a sink of the
// master logger. Every line of level 3 or lower, already formatted by the
// master, becomes a line of its list. Lines logged on other threads are
// appended through queued events, so a worker never waits for the GUI
// thread (which may itself be waiting for that worker); the lines of one
// thread keep their order. The list keeps at most kMaxLines lines and drops
// the oldest kDropLines at a time beyond that.
//
// Remove the bar from the master before deleting it (its destructor does
// so with the registered master).

#include "core/base/VxLogger.h"
#include "mfcutil/bars/CControlBarEx.h"

#include <QStringList>

class QListWidget;

// How many of the oldest of count lines go, a multiple of dropLines, so
// that adding lines keeps the list within maxLines (at most count).
int VxLogLinesToDrop(int count, int adding, int maxLines, int dropLines);

class CDialogBarList : public CControlBarEx, public VxLogger {
  Q_OBJECT

 public:
  static constexpr int kMaxLines = 100000;
  static constexpr int kDropLines = 1000;
  static constexpr unsigned kListId = 132;

  explicit CDialogBarList(QWidget* parent = nullptr);
  ~CDialogBarList() override;

  // Any thread.
  int Log(int level, const char* text) override;

  // The list (made with the bar).
  QListWidget* List() const { return m_pList; }
  // Both show the lines that arrived so far (GUI thread).
  int LineCount();
  QString Line(int index);
  // Adds the lines that wait; the list does it once per event loop pass.
  void Flush();

 private:
  void Queue(const QString& line);

  QListWidget* m_pList;
  QStringList m_Pending;
  bool m_bFlushQueued = false;
};
