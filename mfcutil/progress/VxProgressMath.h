#pragma once
// The arithmetic of the progress controls and dialogs.

#include <QString>

// (position − lower) / (upper − lower); 0 while lower ≥ upper.
double VxProgressFraction(int position, int lower, int upper);
// The bar's width: width × fraction, truncated (beyond 0 … width for
// positions outside the range).
int VxProgressBarWidth(int width, double fraction);
// The text shown: the stored text, else the percentage "25%".
QString VxProgressText(const QString& stored, double fraction);

// (1 − (total − current) / total) × 100, truncated; a total of 0 counts
// as 1, so 5 of 0 gives 500.
int VxCalcPercent(int current, int total);

// The counted form of the one-bar dialog: a step counter and a total.
class VxProgressCounter {
 public:
  // Stores current and total; the percentage of current of total.
  int Set(int current, int total);
  // The percentage of counter + 1, then the counter goes up by one.
  int Increment();
  int Counter() const { return m_nStep; }
  int Total() const { return m_nTotal; }

 private:
  int m_nStep = 0;
  int m_nTotal = 0;
};
