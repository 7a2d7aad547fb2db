#pragma once
// VxRunPairWindows: photo-pair work on several threads with results that do
// not depend on the thread count. The pairs are taken in windows of a fixed
// number; each window runs in three steps:
//
//   plan   on the calling thread, in pair order: every decision that reads
//          or changes shared state (data bases, caches, random draws of the
//          run, feature loading, trees);
//   work   on up to `threads` threads, each pair on its own data only;
//   merge  on the calling thread, strictly in pair order: every result that
//          reaches shared state (files, data bases, lists, messages).
//
//   VxPairWindowSteps steps;
//   steps.plan = [&](int begin, int end) { ...decide pairs begin ... end-1... };
//   steps.work = [&](int pair, int innerThreads) { ...private work... };
//   steps.merge = [&](int begin, int end) { ...record in order... };
//   steps.stop = [&] { return cancelled(); };
//   VxRunPairWindows(pairs, threads, steps);
//
// A pair's work starts only while stop answers false (a pair left out is
// the merge's to notice); no window starts after stop answered true.
// innerThreads is the thread count a pair's own parallel loops may use:
// the threads left over when a window holds fewer pairs than threads.

#include <functional>

struct VxPairWindowSteps {
  std::function<void(int begin, int end)> plan;
  std::function<void(int pair, int innerThreads)> work;
  std::function<void(int begin, int end)> merge;
  std::function<bool()> stop;
};

// Pairs per window: fixed, so that the windows (and with them every
// decision of a plan) are the same on every machine.
constexpr int kPairWindowSize = 32;

void VxRunPairWindows(int pairs, int threads, const VxPairWindowSteps& steps, int windowSize = kPairWindowSize);
