/*
 * Counts the passes of a run and turns each oriented-photo count into a verdict, testing the
 * required share before the pass limits.
 */
#include "compute/autoorient/VxAutoOrientRepeat.h"

#include <algorithm>

#include "core/base/VxLogger.h"

VxAutoOrientRepeat::VxAutoOrientRepeat(int photoCount, double percent, bool repeatUntil) : m_bRepeatUntil(repeatUntil) {
  const double share = std::min(percent, 100.0);
  // The cast truncates: 7 photos at 50 percent give 3.5, so 3 must be oriented.
  m_Required = static_cast<int>(static_cast<double>(std::max(photoCount, 0)) * share / 100.0);
}

VxAutoOrientRepeat::eVerdict VxAutoOrientRepeat::AfterPass(int orientedPhotos) {
  ++m_Passes;
  // Compared before m_Best changes; a pass that only equals the best counts as no gain.
  m_LastWasBest = orientedPhotos > m_Best;
  if (orientedPhotos >= m_Required || !m_bRepeatUntil) {
    m_Best = std::max(m_Best, orientedPhotos);
    return Done;
  }
  if (m_LastWasBest) {
    m_Best = orientedPhotos;
    m_PassesWithoutGain = 0;
  } else {
    ++m_PassesWithoutGain;
  }
  if (m_Passes >= kMaxPasses || m_PassesWithoutGain >= kMaxPassesWithoutGain) {
    VxApplicationLogger::Log(2,
                             "Automatic orientation: %d of %d photos oriented at best after %d passes, "
                             "repetition stopped",
                             m_Best, m_Required, m_Passes);
    return GaveUp;
  }
  return m_LastWasBest ? Improved : Unchanged;
}
