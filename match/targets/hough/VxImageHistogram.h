#pragma once
// A grey-value histogram: a count per value 0 ... 255.

#include <array>
#include <cstdint>

class VxImageHistogram {
 public:
  VxImageHistogram() = default;
  VxImageHistogram(const VxImageHistogram&) = default;
  VxImageHistogram& operator=(const VxImageHistogram&) = default;
  virtual ~VxImageHistogram();

  void Add(std::uint8_t value) { ++m_Count[value]; }
  // The count of one value (0 when it is not present).
  int GetCount(std::uint8_t value) const { return m_Count[value]; }

  // The lowest or highest value present, and its count when asked; -1 (and
  // the count 0) when the histogram is empty.
  int GetMinValue(int* count = nullptr) const;
  int GetMaxValue(int* count = nullptr) const;
  // The sum of value x count over the sum of counts; -1 when empty.
  double GetMean() const;
  int GetTotal() const;

  // Keeps only the values whose count exceeds n, each lowered by n.
  void CutBelow(int n);
  // CutBelow(trunc(total x percent / 100)).
  void CutBelowPercent(double percent);

  // Writes "<text> value count" of every value present to the debug channel
  // and returns the lowest value (-1 when empty).
  int SelftestStep(const char* text) const;

 private:
  std::array<int, 256> m_Count{};
};
