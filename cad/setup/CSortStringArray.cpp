/*
 * Sorts a text list in place by bubble sort, using a comparison that folds ASCII capitals only.
 */
#include "cad/setup/CSortStringArray.h"

#include <algorithm>
#include <utility>

namespace {

unsigned char Folded(char c) {
  // Unsigned, so that bytes above 127 sort after ASCII.
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

int CSortStringArray::CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Folded(a[i]), y = Folded(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void CSortStringArray::Sort() {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (std::size_t i = 1; i < size(); ++i) {
      // Only a strictly greater pair is swapped; swapping equal texts would keep the loop running
      // forever.
      if (CompareNoCase((*this)[i - 1], (*this)[i]) > 0) {
        std::swap((*this)[i - 1], (*this)[i]);
        swapped = true;
      }
    }
  }
}
