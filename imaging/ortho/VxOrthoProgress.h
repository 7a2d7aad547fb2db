#pragma once
// What the orthophoto computation and the project colouring need of the
// user interface, as plain hooks with neutral defaults: a text progress
// window with one or two bars and an image window for a new orthophoto (the
// wait cursor is the image library's VxBusyScope). The GUI library fills
// them at start-up (VxSetOrthoGuiHooks); without it nothing is shown and no
// window opens.
//
//   std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(2);
//   progress->SetText(6084, "Orthophoto: Berechne Tiefenkarte");
//   progress->Show();
//   progress->SetBars(40, 20);
//   progress->Close();
//
// All calls come from the thread that runs the computation (the GUI thread).

#include <functional>
#include <memory>
#include <string>

class VxPhoto;

class VxOrthoProgress {
 public:
  virtual ~VxOrthoProgress();
  // The window's text: the module text of that number, the German text
  // when the module has none.
  virtual void SetText(int textId, const std::string& german);
  virtual void Show();
  // Percentages of the first and the second bar (the second is ignored by a
  // window with one bar).
  virtual void SetBars(int bar1, int bar2);
  virtual void Close();
};

struct VxOrthoGuiHooks {
  // A progress window with one or two bars; null: a silent one.
  std::function<std::unique_ptr<VxOrthoProgress>(int bars)> makeProgress;
  // Opens an image window for the photo; false when none opened.
  std::function<bool(VxPhoto*)> openPhotoWindow;
};

// Installs the hooks (process-wide, start-up) and returns the previous ones.
VxOrthoGuiHooks VxSetOrthoGuiHooks(VxOrthoGuiHooks hooks);
const VxOrthoGuiHooks& VxGetOrthoGuiHooks();

// A progress window from the hooks, a silent one without them.
std::unique_ptr<VxOrthoProgress> VxMakeOrthoProgress(int bars);

// (1 − (total − current) / total) × 100, truncated; a total of 0 counts as 1.
int VxOrthoPercent(long long current, long long total);
