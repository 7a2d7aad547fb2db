#pragma once
// AnimateHelper: a one-dimensional animation that runs a value from 1 down
// to 0 in steps: linearly (mode 0), slowing down towards the end (mode 1) or
// speeding up (mode 2); any other mode never moves. Each Step moves the value
// once; at 0 or below the animation has ended, value and step are 0.

class AnimateHelper {
 public:
  enum eMode { Linear = 0, Slowing = 1, Accelerating = 2 };

  AnimateHelper() { Init(Slowing, 100); }
  AnimateHelper(int mode, int steps) { Init(mode, steps); }

  // A fresh start: value 1, step 0. A step count below 1 counts as 1.
  void Init(int mode, int steps);
  // One step; true when the animation has ended.
  bool Step();

  int GetMode() const { return m_Mode; }
  int GetSteps() const { return m_Steps; }
  double GetValue() const { return m_Value; }
  double GetStep() const { return m_Step; }

 private:
  int m_Mode = Slowing;
  int m_Steps = 100;
  double m_Value = 1.0;
  double m_Step = 0.0;
};
