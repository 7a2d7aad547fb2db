#pragma once
// Exit statuses of the program and how a batch run's summary names them.

#include <string>

enum VxExitStatus : int {
  kVxExitOk = 0,
  kVxExitHelp = 1,
  kVxExitCommandLine = 2,
  kVxExitInputSkipped = 3,   // done, but input was skipped or changes were dropped
  kVxExitFailed = 4,         // project unreadable, output not saved, window closed, no display
  kVxExitNoOrientation = 5,  // orientation asked for but unavailable, or no photo oriented
};

// The worse of two batch statuses: failed over no orientation over skipped
// input over ok.
int VxWorseExitStatus(int a, int b);

// "[ 10%] VEXAMETRIC 10 3 Images"
std::string VxBatchProgressLine(int percent, const std::string& text);

struct VxBatchSummary {
  int status = kVxExitOk;
  int photos = 0;
  int oriented = 0;
  int objectPoints = 0;
  std::string savedFile;  // empty: not saved
};
// "Vx10 batch: ok - 4 photos (4 oriented), 12 object points, saved /t/p.pro"
std::string VxBatchSummaryLine(const VxBatchSummary& summary);
