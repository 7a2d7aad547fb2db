#pragma once
// VxAutoOrientFigures: the counters, stopwatches and block figures of an
// automatic orientation as they stood when the worker last posted a
// message. The worker writes its figures without locks; a page that shows
// them while the run goes on reads this copy, which the worker takes under
// a lock just before each message (VxOrientAuto::GetFigures).

struct VxAutoOrientFigures {
  // Seconds of the stages so far (a running stopwatch up to the post).
  double secondsFeatures = 0.0;
  double secondsPairSearch = 0.0;
  double secondsKorrel = 0.0;
  double secondsOrient = 0.0;
  double secondsTotal = 0.0;
  int pairsTested = 0;
  int pairsKorrel = 0;
  int pairsKorrelTotal = 0;
  // The block orientation: photos oriented, photos of the model, object
  // points and the accuracy level (image, mm).
  unsigned int oriented = 0;
  unsigned int toOrient = 0;
  unsigned int objPoints = 0;
  double sigma0Mm = 0.0;
  // Photos of the working project.
  int workingPhotos = 0;
};
