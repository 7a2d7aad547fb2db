#pragma once
// A program run as a child process with its resource use: its standard
// output is collected line by line (and copied to a log file with its
// standard error), the wall time measured around it, the CPU time and peak
// resident memory taken from wait4 (the child and the children it waited
// for).

#include <string>
#include <vector>

namespace autoorient_bench {

struct ChildResult {
  bool started = false;
  int exitCode = -1;  // -1 when it did not end by exit
  int signal = 0;     // the signal that ended it, else 0
  double wallSeconds = 0;
  double cpuSeconds = 0;           // user + system, waited-for descendants included
  long peakRssKiB = 0;             // largest of the child and its waited-for descendants
  std::vector<std::string> lines;  // standard output
};

// Runs argv[0] with the arguments; `echo` copies each output line to stderr.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& logPath, bool echo);

}  // namespace autoorient_bench
