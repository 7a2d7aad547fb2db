/*
 * Shows progress inside a status bar. m_Range holds the limits, position and step, and the
 * QProgressBar only displays them: a change goes to m_Range first, then ShowPosition copies it to
 * the widget. Visibility is kept apart in m_bProgressVisible, so range and position can be set
 * while the bar is hidden. Until Create has made the widget, the calls that report a previous
 * position or step return 0.
 */
#include "mfcutil/bars/CStatusBarEx.h"

#include <QMainWindow>
#include <QProgressBar>

CStatusBarEx::CStatusBarEx(int progressWidth, QWidget* parent) : QStatusBar(parent), m_nProgressWidth(progressWidth) {}

CStatusBarEx::~CStatusBarEx() = default;

int CStatusBarEx::Create(QWidget* parent, unsigned /*style*/, unsigned id) {
  // A main window takes the bar through setStatusBar, which also lays it out; any other parent
  // only becomes its owner.
  if (auto* frame = qobject_cast<QMainWindow*>(parent))
    frame->setStatusBar(this);
  else if (parent != nullptr)
    setParent(parent);
  if (id != 0) setObjectName(QStringLiteral("VxStatusBar%1").arg(id));
  // A second Create keeps the existing progress bar and its state.
  if (m_pProgress == nullptr) {
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("VxProgress17234"));
    m_pProgress->setTextVisible(false);
    // The widget is in no layout, so its geometry is set by hand; this one holds only until
    // PlaceProgressBar runs.
    m_pProgress->setGeometry(0, 0, m_nProgressWidth, 10);
    m_pProgress->hide();
    ShowPosition();
  }
  return 1;
}

int CStatusBarEx::ShowProgressBar(int show) {
  const int previous = m_bProgressVisible;
  // Reduced to 0 or 1 so that the comparison works: 5 after 1 is no change.
  const int wanted = show ? 1 : 0;
  if (m_pProgress == nullptr || wanted == previous) return previous;
  m_bProgressVisible = wanted;
  if (wanted) {
    PlaceProgressBar();
    m_pProgress->show();
    // Draws at once instead of waiting for the event loop, which a long job may not reach soon.
    repaint();
  } else {
    m_pProgress->hide();
  }
  return previous;
}

void CStatusBarEx::PlaceProgressBar() {
  if (m_pProgress == nullptr) return;
  const int textWidth = fontMetrics().horizontalAdvance(currentMessage());
  m_pProgress->setGeometry(VxStatusProgressRect(contentsRect(), textWidth, m_nProgressWidth));
}

void CStatusBarEx::ShowPosition() {
  if (m_pProgress == nullptr) return;
  // The range goes in before the value, because QProgressBar ignores a value outside its range.
  // Limits of 10 and 5 are shown as 10 to 10.
  m_pProgress->setRange(m_Range.Low(), std::max(m_Range.Low(), m_Range.High()));
  m_pProgress->setValue(m_Range.Pos());
}

void CStatusBarEx::SetProgressBarRange(int low, int high) {
  if (m_pProgress == nullptr) return;
  m_Range.SetRange(low, high);
  ShowPosition();
}

int CStatusBarEx::SetProgressBarPos(int position) {
  if (m_pProgress == nullptr) return 0;
  const int previous = m_Range.SetPos(position);
  ShowPosition();
  return previous;
}

int CStatusBarEx::ProgressBarOffsetPos(int delta) {
  if (m_pProgress == nullptr) return 0;
  const int previous = m_Range.OffsetPos(delta);
  ShowPosition();
  return previous;
}

int CStatusBarEx::ProgressBarSetStep(int step) {
  if (m_pProgress == nullptr) return 0;
  return m_Range.SetStep(step);
}

int CStatusBarEx::ProgressBarStepIt() {
  if (m_pProgress == nullptr) return 0;
  const int previous = m_Range.StepIt();
  ShowPosition();
  return previous;
}

void CStatusBarEx::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  // A hidden bar can wait, since ShowProgressBar places it before showing it.
  if (m_bProgressVisible) PlaceProgressBar();
}
