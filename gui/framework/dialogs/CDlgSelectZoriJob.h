#pragma once
// The choice of one job of an instrument's job database ("Leica ZORI Job
// für VEXAMETRIC 10 auswählen"): one line per job with its seven fields
// separated by tabs, the tab stop wide enough for the longest field. The
// first line is shown selected, but only a selection change by the user
// stores a line's index as the selected job, so OK without a click keeps
// the index the caller had.
//
// The instrument import asks through the slot VxLaunch::SelectInstrumentJob,
// which RunDlgSelectZoriJob fills.

#include "gui/common/VxLaunchers.h"

#include <QDialog>

#include <optional>
#include <vector>

class QFontMetrics;
class QListWidget;

class CDlgSelectZoriJob : public QDialog {
  Q_OBJECT
 public:
  explicit CDlgSelectZoriJob(QWidget* parent = nullptr);
  ~CDlgSelectZoriJob() override;

  // The jobs to show and the selected index (read, and written on a
  // selection change); both stay the caller's and must outlive the dialog.
  void SetJobs(const std::vector<VxInstrumentJobFields>* jobs, int* selected);
  // Fills the list (the first time the dialog is shown).
  void OnInitDialog();

  QListWidget* List() const { return m_pList; }
  // The line of a job.
  static QString JobLine(const VxInstrumentJobFields& job);
  // The tab stop in pixels: (the longest field in characters + 2) times the
  // width of "*" (at least 1).
  static int TabStop(const std::vector<VxInstrumentJobFields>& jobs, const QFontMetrics& metrics);
  int GetTabStop() const { return m_nTabStop; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnSelChange(int row);

  QListWidget* m_pList;
  const std::vector<VxInstrumentJobFields>* m_pJobs = nullptr;
  int* m_pSelected = nullptr;
  int m_nTabStop = 0;
  bool m_bInitialized = false;
};

// Runs the dialog modally over the jobs: the chosen index, or no answer on
// Cancel.
std::optional<int> RunDlgSelectZoriJob(const std::vector<VxInstrumentJobFields>& jobs, int selected, QWidget* parent);
