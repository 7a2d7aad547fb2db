#pragma once
// Range, position and step of a plain progress bar: positions are kept
// inside the range, and a step beyond the end starts again at the
// beginning.

#include <QRect>

class VxProgressRange {
 public:
  void SetRange(int low, int high);
  // Each returns the previous position.
  int SetPos(int position);
  int OffsetPos(int delta);
  int StepIt();
  int SetStep(int step);  // the previous step

  int Low() const { return m_nLow; }
  int High() const { return m_nHigh; }
  int Pos() const { return m_nPos; }
  int Step() const { return m_nStep; }

 private:
  int Clamped(int position) const;

  int m_nLow = 0;
  int m_nHigh = 100;
  int m_nPos = 0;
  int m_nStep = 10;
};

// Where the status bar's progress bar goes: from 10 pixels after the text
// of the first pane, barWidth wide, the pane's height less one pixel at the
// top and at the bottom.
QRect VxStatusProgressRect(const QRect& pane, int textWidth, int barWidth);
