#pragma once
// The main window's status bar with a progress bar in its first pane,
// placed 10 pixels after the pane's text (the status message). The
// progress bar exists once Create ran; before that its operations do
// nothing.

#include "mfcutil/bars/VxProgressRange.h"

#include <QStatusBar>

class QProgressBar;

class CStatusBarEx : public QStatusBar {
  Q_OBJECT

 public:
  explicit CStatusBarEx(int progressWidth = 100, QWidget* parent = nullptr);
  ~CStatusBarEx() override;

  // Becomes parent's status bar (when it is a main window) and makes the
  // hidden progress bar (id 17234). Returns 1.
  int Create(QWidget* parent, unsigned style = 0, unsigned id = 0);

  // Returns the previous state. Nothing happens when the state does not
  // change or there is no progress bar; showing places the bar.
  int ShowProgressBar(int show);
  int IsProgressBarVisible() const { return m_bProgressVisible; }
  // Takes effect when the bar is placed next.
  void SetProgressBarWidth(int width) { m_nProgressWidth = width; }

  void SetProgressBarRange(int low, int high);
  int SetProgressBarPos(int position);  // the previous position
  int ProgressBarOffsetPos(int delta);  // the previous position
  int ProgressBarSetStep(int step);     // the previous step
  int ProgressBarStepIt();              // the previous position

  QProgressBar* ProgressBar() const { return m_pProgress; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceProgressBar();
  void ShowPosition();

  QProgressBar* m_pProgress = nullptr;
  int m_nProgressWidth;
  int m_bProgressVisible = 0;
  VxProgressRange m_Range;
};
