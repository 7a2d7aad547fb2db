#pragma once
// What the photo attributes of the image library need from the GUI, as small
// interfaces that the GUI fills at start-up. Each has a neutral default, so
// the attributes work without a GUI (tests, programs without windows).

#include "imaging/VexaGmImageTypes.h"

#include <functional>
#include <string>
#include <vector>

class VxPhoto;

// The page of a multi-page file to show (the page dialog).
class VxPageChooser {
 public:
  virtual ~VxPageChooser();
  // The chosen page, counted from 1 (the entry the dialog shows), or 0 when
  // the user cancels.
  virtual int ChoosePage(const VxPhoto& photo, const std::vector<VexaGmImageInfo>& pages) = 0;
};
// The process-wide chooser (not owned); none set: page 1.
void VxSetPageChooser(VxPageChooser* chooser);
VxPageChooser* VxGetPageChooser();

// The wait cursor for the life of a scope (only on the GUI thread).
class VxBusyScope {
 public:
  VxBusyScope();
  VxBusyScope(const VxBusyScope&) = delete;
  VxBusyScope& operator=(const VxBusyScope&) = delete;
  ~VxBusyScope();

 private:
  bool m_Shown = false;
};
// What the scopes call at their start (true) and end (false).
void VxSetBusyIndicator(std::function<void(bool busy)> indicator);

// The distortion-free image of a photo as a new photo (the plane
// digitizer's computation); none set: null.
class VxPinholeImageMaker {
 public:
  virtual ~VxPinholeImageMaker();
  virtual VxPhoto* DoCalcPinholeImage(VxPhoto* photo, double factor) = 0;
};
void VxSetPinholeImageMaker(VxPinholeImageMaker* maker);
VxPinholeImageMaker* VxGetPinholeImageMaker();

// The GUI thread: the thread that loaded the library unless the GUI names
// another. Progress reaches the progress bar only from there.
void VxSetGuiThread();
bool VxIsGuiThread();

// The texts of the image attributes by number (German unless the GUI
// installs its language pack's texts).
std::string VxImagingText(unsigned id);
void VxSetImagingTextSource(std::function<std::string(unsigned id)> source);
// The text with %1 replaced by the argument.
std::string VxImagingText(unsigned id, const std::string& argument);
