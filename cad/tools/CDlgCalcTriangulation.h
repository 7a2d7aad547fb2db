#pragma once
// The progress window "Berechne Triangulation" of the reconstruction
// pipeline: bar 1 the percentage of the running program, bar 2 the stage
// with its text. Other bar numbers do nothing.

#include <string>

namespace vexatools {

class CDlgCalcTriangulation {
 public:
  static constexpr int kDialogId = 7009;

  virtual ~CDlgCalcTriangulation() = default;
  void SetText(int bar, const std::string& text);
  void SetPos(int bar, int position);
  std::string Text(int bar) const;
  int Pos(int bar) const;

 protected:
  // A view follows the bars here.
  virtual void Changed(int) {}

 private:
  std::string m_Text[2];
  int m_Pos[2] = {0, 0};
};

}  // namespace vexatools
