#pragma once
// A character filter for CEditEx: applications derive their filters from it.

class CEditMask {
 public:
  virtual ~CEditMask() = default;
  // True to accept the typed character (a Unicode code point; control
  // characters such as backspace 8 arrive here too).
  virtual bool Test(unsigned int character) = 0;
};
