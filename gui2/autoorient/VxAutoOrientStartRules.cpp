/*
 * Decides what a start page shows and allows, and corrects the values entered there.
 * VxAutoStartPageInfo turns a photo count and the figures from OfThisComputer into labels and
 * button flags. The spin functions take the current value and return the corrected one, keeping no
 * state. VxApplyAutoOrientCmdLine writes command line values straight into the orientation object,
 * and VxAutoSoundSetting carries the sound choice through the settings.
 */
#include "gui2/autoorient/VxAutoOrientStartRules.h"

#include "compute/autoorient/VxAutoOrientOptions.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "core/base/VxMemoryStatus.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/framework/cmdline/VxAutoOrientCmdLineParam.h"
#include "gui2/VxGUI2Module.h"
#include "gui2/autoorient/VxAutoOrientStrings.h"
#include "gui2/wizard/VxWizardDriver.h"
#include "mfcutil/sysinfo/VxSystemFigures.h"

#include <algorithm>
#include <string>

namespace {

// Read and Write share these names; changing one loses the value users have already stored under
// it.
const char* const kPlaySound = "PlaySound";
const char* const kSoundfile = "Soundfile";

}  // namespace

// The processor count is raised to at least 1. Outside x86 the instruction set flags stay false,
// and x86 = false tells the page not to check them.
VxAutoMachine VxAutoMachine::OfThisComputer() {
  VxAutoMachine machine;
  const CSystemInfo info;
  machine.processors = std::max(1, info.GetNbrProcessors());
#if defined(__x86_64__) || defined(__i386__)
  machine.x86 = true;
  machine.sse2 = info.HasSSE2();
  machine.sse3 = info.HasSSE3();
  machine.sse41 = info.HasSSE41();
#endif
  machine.totalPhys = CMemoryStatus().m_Status.dwTotalPhys;
  return machine;
}

// 12 photos give 5 * 12 + 5 = 65 minutes.
int VxAutoEstimateMinutes(int usablePhotos) { return usablePhotos > 0 ? 5 * usablePhotos + 5 : 0; }

// Starting needs at least one usable photo and a suitable processor. Low memory warns and
// restricts the deep search but does not block the start.
VxAutoStartInfo VxAutoStartPageInfo(int usablePhotos, const VxAutoMachine& machine) {
  VxAutoStartInfo info;
  info.photoCount = QString::asprintf("%d", usablePhotos);
  info.estimate = QString::asprintf("%d min", VxAutoEstimateMinutes(usablePhotos));
  // Other processors have no such instruction sets to check: the label
  // stays empty and the run may start.
  const bool cpuOk = !machine.x86 || machine.sse2;
  if (!machine.x86) {
    info.cpuSupportOk = true;
  } else if (machine.sse2) {
    info.cpuSupport = QStringLiteral("SSE2");
    if (machine.sse3) info.cpuSupport += QStringLiteral(", SSE3");
    if (machine.sse41) info.cpuSupport += QStringLiteral(", SSE41");
    info.cpuSupportOk = true;
  } else {
    info.cpuSupport = VxGUI2Text(kStrAutoNoSse2);
  }
  if (usablePhotos > 0) {
    if (machine.totalPhys < kVxAutoLowMemory) {
      info.projectInfo = VxGUI2Text(kStrAutoLowMemory);
      info.deepSearchEnabled = false;
    }
    // This limit is the higher one: with 4294967296 bytes there is no warning, yet the deep search
    // is disabled.
    if (machine.totalPhys < kVxAutoDeepSearchMemory) info.deepSearchEnabled = false;
    info.canStart = cpuOk;
  } else {
    info.projectInfo = VxGUI2Text(kStrAutoNoPhotos) + VxGUI2Text(kStrAutoNeedCamera);
    info.canStart = false;
  }
  info.buttons = VxWizardDriver::kBack | (info.canStart ? VxWizardDriver::kNext : 0u);
  return info;
}

// The raw parameters go through VxAutoOrientOptions, whose methods return the values to use.
// m_NextId is set after m_StartId because it copies it, so numbering begins at the first point
// number.
void VxApplyAutoOrientCmdLine(VxOrientAuto& orient, const VxAutoOrientCmdLineParam& param, int availableProcessors) {
  VxAutoOrientOptions options;
  options.m_NbrCPU = param.m_NbrCPU;
  options.m_CloudDensity = param.m_CloudDensity;
  options.m_StartImo = param.m_StartImo;
  options.m_PixelError = param.m_PixelError;
  orient.m_NbrThreads = options.ThreadCount(availableProcessors);
  orient.m_Density = options.Density();
  orient.m_bFastPairCheck = param.m_bFastCheck ? 1 : 0;
  orient.m_StartId = options.StartId();
  orient.m_NextId = orient.m_StartId;
  orient.GetMaxPixelError() = options.MaxPixelError();
  orient.m_bUseGPS = param.m_bNoGPS ? 0 : 1;
}

// The size of delta is ignored, and values are not rounded to a multiple of 0.5: 0.7 goes up to
// 1.2, while 0.8 goes down to 0.3 and is raised to 0.5.
double VxAutoSpinPixelError(double value, int delta) {
  if (delta < 0) value += 0.5;
  if (delta > 0) value -= 0.5;
  return std::max(value, 0.5);
}

// The test for value > 0 keeps the unsigned number from wrapping to its maximum. Going down from 1
// reaches 0, which is returned as 1.
unsigned int VxAutoSpinStartId(unsigned int value, int delta) {
  if (delta < 0) ++value;
  if (delta > 0 && value > 0) --value;
  return value == 0 ? 1u : value;
}

double VxAutoSpinRepeatPercent(double value, int delta) {
  if (delta < 0) value += 1.0;
  if (delta > 0) value -= 1.0;
  return std::clamp(value, 1.0, 100.0);
}

// std::clamp needs an upper bound not below the lower one, hence the inner max when available is 0
// or negative.
int VxAutoSpinThreads(int value, int delta, int available) {
  if (delta < 0) ++value;
  if (delta > 0) --value;
  return std::clamp(value, 1, std::max(available, 1));
}

// An index outside the list, such as -1 for no selection, gives the default entry's priority, -2.
int VxAutoPriorityOfIndex(int index) {
  if (index < 0 || index > 3) return kVxAutoPriorities[kVxAutoDefaultPriorityIndex];
  return kVxAutoPriorities[index];
}

int VxAutoIndexOfPriority(int priority) {
  for (int i = 0; i < 4; ++i)
    if (kVxAutoPriorities[i] == priority) return i;
  return kVxAutoDefaultPriorityIndex;
}

VxAutoSoundSetting VxAutoSoundSetting::Read() {
  VxAutoSoundSetting setting;
  const VxSettingsKey key;
  std::string text;
  if (key.ReadText(kSoundfile, text)) setting.file = QString::fromStdString(text);
  int play = 0;
  key.Read(kPlaySound, play);
  // A stored play flag has no effect without a file name, so Write may store it unchanged.
  setting.play = !setting.file.isEmpty() && play != 0;
  return setting;
}

void VxAutoSoundSetting::Write() const {
  const VxSettingsKey key;
  key.Write(kPlaySound, play ? 1 : 0);
  // Written as UTF-8 because Read decodes it with QString::fromStdString, which expects UTF-8;
  // file names with umlauts depend on this.
  key.Write(kSoundfile, String(file.toUtf8().constData()));
}
