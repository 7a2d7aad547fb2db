/*
 * Reads the figures of a run back from the lines the program printed. ParseSummary looks for the
 * start of the last summary, then sorts each following line by its leading key and scans the rest
 * with a fixed pattern. Lines with other keys are kept as text, and a figure whose line is absent
 * keeps its initial value.
 */
#include "compute/autoorient/bench/BenchSummary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace autoorient_bench {

namespace {

// The text after the key and its blanks, when the line starts with the key.
bool After(const std::string& line, const char* key, std::string& rest) {
  const std::size_t n = std::strlen(key);
  // A blank must follow the key, so a longer word that merely begins with it does not match.
  if (line.compare(0, n, key) != 0 || line.size() <= n || line[n] != ' ') return false;
  const std::size_t from = line.find_first_not_of(' ', n);
  rest = from == std::string::npos ? std::string() : line.substr(from);
  return true;
}

// "features 40.1, pairs 12.0, ..." after the colon of the time line.
void ParseStages(const std::string& text, RunSummary& summary) {
  std::size_t at = 0;
  while (at < text.size()) {
    // The last item has no comma and ends with the text; the step past it then ends the loop.
    std::size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    char name[64];
    double seconds;
    // The width 63 leaves room for the terminating zero in name. An item without a number is
    // skipped.
    if (std::sscanf(text.substr(at, end - at).c_str(), " %63s %lf", name, &seconds) == 2)
      summary.stages.emplace_back(name, seconds);
    at = end + 1;
  }
}

}  // namespace

RunSummary ParseSummary(const std::vector<std::string>& output) {
  RunSummary summary;
  // The summary starts at the last "photos ... usable" line.
  std::size_t first = output.size();
  // Searches backwards, so earlier summaries in the output are passed over. If no line fits, first
  // stays at the end and the summary remains empty.
  for (std::size_t i = output.size(); i-- > 0;) {
    std::string rest;
    if (After(output[i], "photos", rest) && rest.find("usable") != std::string::npos) {
      first = i;
      break;
    }
  }
  for (std::size_t i = first; i < output.size(); ++i) {
    const std::string& line = output[i];
    summary.lines.push_back(line);
    std::string rest;
    if (After(line, "photos", rest)) {
      std::sscanf(rest.c_str(), "%d usable, %d oriented", &summary.usable, &summary.oriented);
      const std::size_t paren = rest.find("), ");
      // Skips the three characters of "), " to reach the number behind them.
      if (paren != std::string::npos) summary.leftOut = std::atoi(rest.c_str() + paren + 3);
    } else if (After(line, "points", rest)) {
      summary.points = std::atol(rest.c_str());
    } else if (After(line, "sigma0", rest)) {
      summary.sigma0 = rest;
    } else if (After(line, "rms", rest)) {
      // sscanf stops at the first mismatch, so the values before it are kept.
      std::sscanf(rest.c_str(), "%lf px over %ld observations, mean track %lf", &summary.rmsPixels,
                  &summary.observations, &summary.meanTrack);
    } else if (After(line, "time", rest)) {
      summary.seconds = std::atof(rest.c_str());
      const std::size_t colon = rest.find(':');
      if (colon != std::string::npos) ParseStages(rest.substr(colon + 1), summary);
    } else if (After(line, "engine", rest)) {
      std::sscanf(rest.c_str(), "%d runs, %lf s", &summary.engineRuns, &summary.engineSeconds);
    } else if (After(line, "memory", rest)) {
      std::sscanf(rest.c_str(), "peak %lf MiB, engine %lf MiB, features %lf MiB", &summary.peakMiB,
                  &summary.enginePeakMiB, &summary.featuresPeakMiB);
    }
  }
  return summary;
}

}  // namespace autoorient_bench
