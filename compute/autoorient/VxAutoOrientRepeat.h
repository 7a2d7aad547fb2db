#pragma once
// VxAutoOrientRepeat: decides after each pass of the orientation whether the
// run is done or searches and correlates once more. A run that must orient a
// share of its photos repeats while passes bring more oriented photos; it
// gives up after kMaxPassesWithoutGain passes in a row that orient no more
// photos than the best pass, or after kMaxPasses passes in all, so a block
// that cannot reach the share never loops for ever.
//
//   VxAutoOrientRepeat repeat(photoCount, percent, repeatUntil);
//   for (;;) {
//       ... one pass ...
//       const auto verdict = repeat.AfterPass(orientedPhotos);
//       if (verdict == VxAutoOrientRepeat::Improved) { write, reset, continue; }
//       if (verdict == VxAutoOrientRepeat::Unchanged) continue;
//       break;   // Done or GaveUp
//   }

class VxAutoOrientRepeat {
 public:
  static constexpr int kMaxPasses = 10;
  static constexpr int kMaxPassesWithoutGain = 3;

  enum eVerdict : int {
    Done = 0,       // enough photos oriented, or no repetition asked for
    Improved = 1,   // the best pass so far, short of the share: repeat
    Unchanged = 2,  // no more photos than the best pass: repeat as it is
    GaveUp = 3,     // the pass limits are reached: stop with this pass
  };

  // The share is clamped at 100 percent only (a share at or below 0 asks
  // for no photo, so the first pass is done).
  VxAutoOrientRepeat(int photoCount, double percent, bool repeatUntil);

  // The photos a pass must orient: photoCount x percent / 100, truncated.
  int Required() const { return m_Required; }
  // The verdict on a pass that oriented this many photos. GaveUp is logged
  // at level 2 with the pass count and the best result.
  eVerdict AfterPass(int orientedPhotos);

  int Passes() const { return m_Passes; }
  int BestOriented() const { return m_Best; }
  // True when the last pass given to AfterPass oriented more photos than
  // every earlier pass (a pass orienting none never is the best).
  bool LastPassWasBest() const { return m_LastWasBest; }

 private:
  int m_Required = 0;
  bool m_bRepeatUntil = false;
  int m_Passes = 0;
  int m_PassesWithoutGain = 0;
  int m_Best = 0;
  bool m_LastWasBest = false;
};
