#pragma once
// The automatic orientation's values from the command line, handed as a
// whole to the orientation hook of a batch run. Plain data; the defaults are
// those an unattended run uses when a switch is not given.

#include <string>

struct VxAutoOrientCmdLineParam {
  int m_bOrientTarget = 0;    // 1 with "orienttarget"
  int m_NbrCPU = 1000;        // "cpu": processors, at most the available ones
  int m_CloudDensity = 1;     // "density": 0 sparse .. 2 dense
  int m_StartImo = 10000;     // "startimo": first number of point measurements
  bool m_bFastCheck = true;   // "nofastcheck" clears it
  bool m_bNoGPS = false;      // "nogps"
  double m_PixelError = 1.0;  // "pixelerror": tolerated point error in pixels
  std::string m_GridFile;     // "grid"
  int m_RepeatUntil = 0;      // "repeatuntil": percent of the photos oriented
};
