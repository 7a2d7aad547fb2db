#pragma once
// A text list with the installer's sort: ascending without regard to
// letter case (ASCII letters; other bytes compare as they are).

#include <string>
#include <vector>

class CSortStringArray : public std::vector<std::string> {
 public:
  using std::vector<std::string>::vector;

  // Repeated passes over neighbouring pairs, swapping a pair whose first
  // text compares greater than the second without letter case, until a
  // pass swaps nothing (texts equal but for case keep their order).
  void Sort();

  // <0, 0 or >0 as a compares to b without letter case.
  static int CompareNoCase(const std::string& a, const std::string& b);
};
