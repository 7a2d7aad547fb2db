#pragma once
// The orthophoto computation's and the project colouring's progress in the
// application's text progress windows: two bars (CDlgTextProgress2Singleton)
// or one (CDlgTextProgressSingleton). Texts come from the module by number,
// the German text when the module has none.

#include "imaging/ortho/VxOrthoProgress.h"

class VxOrthoProgressWindow : public VxOrthoProgress {
 public:
  explicit VxOrthoProgressWindow(int bars) : m_Bars(bars) {}
  ~VxOrthoProgressWindow() override;

  void SetText(int textId, const std::string& german) override;
  void Show() override;
  void SetBars(int bar1, int bar2) override;
  void Close() override;

 private:
  int m_Bars;
  bool m_Open = false;
};
