#pragma once
// The rules of the automatic orientation's start page, without widgets:
// the photo count and time estimate, the machine checks (instruction sets,
// memory), the values an unattended run takes from the command line, the
// four spin controls, the priority list and the finish sound's settings.
//
//   VxAutoStartInfo info = VxAutoStartPageInfo(orient.CountUsablePhotos(), VxAutoMachine::OfThisComputer());
//   label4334->setText(info.photoCount); ... wizard->SetWizardButtons(info.buttons);

#include <QString>

#include <cstdint>

class VxOrientAuto;
struct VxAutoOrientCmdLineParam;

// What the page checks of the computer.
struct VxAutoMachine {
  int processors = 1;
  bool x86 = false;  // the instruction-set checks apply
  bool sse2 = false;
  bool sse3 = false;
  bool sse41 = false;
  std::uint64_t totalPhys = 0;  // bytes
  static VxAutoMachine OfThisComputer();
};

// Below this much physical memory the warning is shown and the precise
// analysis cannot be chosen; below the second it cannot be chosen either.
inline constexpr std::uint64_t kVxAutoLowMemory = 1172697344ull;
inline constexpr std::uint64_t kVxAutoDeepSearchMemory = 6710886399ull;

// The page's labels and buttons when it becomes active.
struct VxAutoStartInfo {
  QString photoCount;             // label 4334, "%d"
  QString estimate;               // label 4335, "%d min"
  QString cpuSupport;             // label 4433
  bool cpuSupportOk = false;      // green and bold, else red
  QString projectInfo;            // label 4316: empty, the memory warning or the no-photo message (red)
  bool deepSearchEnabled = true;  // check box 4439
  unsigned buttons = 0;           // VxWizardDriver buttons
  bool canStart = false;
};

// 5 minutes a photo and 5 more; 0 without photos.
int VxAutoEstimateMinutes(int usablePhotos);
VxAutoStartInfo VxAutoStartPageInfo(int usablePhotos, const VxAutoMachine& machine);

// The command line's values as an unattended run takes them: processors
// at most the available ones, density 0..2, first point number at least
// 1, pixel error at least 0.5, GPS unless switched off, the fast check.
void VxApplyAutoOrientCmdLine(VxOrientAuto& orient, const VxAutoOrientCmdLineParam& param, int availableProcessors);

// The spin controls: a negative delta is the up arrow (increases).
// Pixel error: steps of 0.5, never below 0.5.
double VxAutoSpinPixelError(double value, int delta);
// First point number: steps of 1, 0 becomes 1.
unsigned int VxAutoSpinStartId(unsigned int value, int delta);
// Percentage of the repetition: steps of 1 within 1..100.
double VxAutoSpinRepeatPercent(double value, int delta);
// Processors: steps of 1 within 1..available.
int VxAutoSpinThreads(int value, int delta, int available);

// The priority list: index to thread priority and back (the lowest
// priority's entry, 1, when the value is not in the list).
inline constexpr int kVxAutoPriorities[4] = {-15, -2, -1, 0};
inline constexpr int kVxAutoDefaultPriorityIndex = 1;
int VxAutoPriorityOfIndex(int index);
int VxAutoIndexOfPriority(int priority);

// The finish sound as the settings keep it ("PlaySound", "Soundfile"):
// without a stored file the sound is off and the file empty; a stored
// file without "PlaySound" starts off.
struct VxAutoSoundSetting {
  bool play = false;
  QString file;
  static VxAutoSoundSetting Read();
  void Write() const;
};
