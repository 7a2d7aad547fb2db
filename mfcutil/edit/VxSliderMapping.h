#pragma once
// Real values on an integer trackbar: the trackbar runs from 0 to
// (maximum − minimum) × scale, one scale step per unit. Reversed, the
// maximum sits at position 0.

class VxSliderMapping {
 public:
  // A scale of 0 counts as 1.
  void SetRange(int minimum, int maximum, int scale, bool reversed);

  int TrackMaximum() const;
  int TickFrequency() const { return static_cast<int>(m_dScale); }
  // int(value × scale) − int(minimum × scale); reversed
  // int(maximum × scale − int(value × scale)).
  int Position(double value) const;
  // minimum + position / scale; reversed maximum − position / scale.
  double Value(int position) const;

  int Minimum() const { return m_nMin; }
  int Maximum() const { return m_nMax; }
  double Scale() const { return m_dScale; }
  bool Reversed() const { return m_bReversed; }

 private:
  int m_nMin = 0;
  int m_nMax = 0;
  double m_dScale = 1.0;
  bool m_bReversed = false;
};
