/*
 * Ranks batch statuses so that the worst one can be kept, and formats a run's progress and summary
 * lines.
 */
#include "gui/framework/cmdline/VxBatchStatus.h"

#include <cstdio>

namespace {

// The numeric order of the statuses is not their rank: 4 gets rank 3 and beats 5, which gets rank
// 2.
int Severity(int status) {
  switch (status) {
    case kVxExitOk: return 0;
    case kVxExitInputSkipped: return 1;
    case kVxExitNoOrientation: return 2;
    default: return 3;  // failed, and the statuses a batch never ends with
  }
}

}  // namespace

// On equal rank a is returned; (3, 5) compares ranks 1 and 2 and gives 5.
int VxWorseExitStatus(int a, int b) { return Severity(b) > Severity(a) ? b : a; }

std::string VxBatchProgressLine(int percent, const std::string& text) {
  // Sixteen bytes hold even the longest int: 11 characters, four others and the terminator.
  char head[16];
  std::snprintf(head, sizeof head, "[%3d%%] ", percent);
  return head + text;
}

std::string VxBatchSummaryLine(const VxBatchSummary& summary) {
  const char* verdict = summary.status == kVxExitOk       ? "ok"
                        : summary.status == kVxExitFailed ? "failed"
                                                          : "completed with errors";
  std::string line = std::string("Vx10 batch: ") + verdict + " - " + std::to_string(summary.photos) + " photos (" +
                     std::to_string(summary.oriented) + " oriented), " + std::to_string(summary.objectPoints) +
                     " object points";
  if (!summary.savedFile.empty()) line += ", saved " + summary.savedFile;
  return line;
}
