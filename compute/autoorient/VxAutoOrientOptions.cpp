/*
 * Brings the user's settings into the ranges the orientation can work with and writes them into a
 * VxOrientAuto. Apply does the writing and takes the limited values from the small getters; the
 * stored options themselves stay unchanged.
 */
#include "compute/autoorient/VxAutoOrientOptions.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "compute/autoorient/VxOrientAuto.h"

namespace {

constexpr double kSmallestPixelError = 0.5;
constexpr int kLargestDensity = 2;

}  // namespace

int VxAutoOrientOptions::ThreadCount(int availableProcessors) const {
  // The inner maximum keeps the upper bound from falling below 1, which std::clamp requires. On 8
  // processors a setting of 16 gives 8 and a setting of 0 gives 1.
  return std::clamp(m_NbrCPU, 1, std::max(availableProcessors, 1));
}

int VxAutoOrientOptions::Density() const { return std::clamp(m_CloudDensity, 0, kLargestDensity); }

unsigned int VxAutoOrientOptions::StartId() const {
  // A negative value would become a huge id through unsigned conversion.
  return static_cast<unsigned int>(std::max(m_StartImo, 1));
}

double VxAutoOrientOptions::MaxPixelError() const {
  // Not a number counts as the smallest error.
  return std::isnan(m_PixelError) ? kSmallestPixelError : std::max(kSmallestPixelError, m_PixelError);
}

void VxAutoOrientOptions::Apply(VxOrientAuto& orient, int availableProcessors) const {
  orient.m_NbrThreads = ThreadCount(availableProcessors);
  orient.m_Density = Density();
  orient.m_bFastPairCheck = m_bFastCheck ? 1 : 0;
  orient.m_StartId = StartId();
  // Id assignment begins at the start id, so both have to be set together.
  orient.m_NextId = orient.m_StartId;
  orient.GetMaxPixelError() = MaxPixelError();
  orient.m_bUseGPS = m_bNoGPS ? 0 : 1;
  orient.m_bRepeatUntil = m_RepeatUntil > 0 ? 1 : 0;
  // Without a positive percentage the orientation keeps the value it had, and only the flag is
  // cleared.
  if (m_RepeatUntil > 0) orient.m_RepeatPercent = m_RepeatUntil;
  orient.m_bUseExistingImos = m_bUseExistingImos;
  orient.m_bDetectTargets = m_bDetectTargets ? 1 : 0;
  orient.m_bLowContrast = m_bLowContrast ? 1 : 0;
  orient.m_bDeepSearch = m_bDeepSearch ? 1 : 0;
  orient.m_Matcher =
      m_bForestMatcher ? VxFeatureCorrelation::Matcher::Forest : VxFeatureCorrelation::Matcher::Exhaustive;
  orient.m_ModelOrientation.m_ExactGrowth = std::max(m_ExactGrowth, 0);
  // Not a number counts as a whole-block orientation after every local step.
  orient.m_ModelOrientation.m_GlobalRatio = std::isnan(m_GlobalRatio) ? 1.0 : std::max(m_GlobalRatio, 1.0);
  orient.SetEngineRunner(m_EngineRunner);
  orient.GetContext().SetSeed(m_Seed);
  orient.GetContext().SetWallTimeLimit(std::max(m_EngineTimeLimit, 0.0));
}

int VxAutoOrientOptions::AvailableProcessors() {
  // The library may report 0 when the number is unknown; that counts as one processor.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
