#pragma once
// The summary that vxorient prints after its worker messages, read back:
//
//   photos   40 usable, 40 oriented (100.0 %), 0 left out
//   points   18231
//   sigma0   0.82 µm (0.21 px)
//   rms      0.31 px over 91230 observations, mean track 5.0
//   time     128.4 s (3.21 s per photo): features 40.1, pairs 12.0, correlation 30.2, orientation 46.1
//   engine   61 runs, 38.0 s
//   memory   peak 812 MiB, engine 95 MiB, features 60 MiB
//
// Lines that are missing leave their fields at -1 (texts empty).

#include <string>
#include <utility>
#include <vector>

namespace autoorient_bench {

struct RunSummary {
  std::vector<std::string> lines;  // the summary as printed, from "photos" on
  int usable = -1, oriented = -1, leftOut = -1;
  long points = -1;
  std::string sigma0;  // as printed
  double rmsPixels = -1;
  long observations = -1;
  double meanTrack = -1;
  double seconds = -1;
  std::vector<std::pair<std::string, double>> stages;  // name and seconds, in printed order
  int engineRuns = -1;
  double engineSeconds = -1;
  double peakMiB = -1, enginePeakMiB = -1, featuresPeakMiB = -1;
};

RunSummary ParseSummary(const std::vector<std::string>& output);

}  // namespace autoorient_bench
