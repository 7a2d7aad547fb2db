#pragma once
// The values of the two keyword files: the job control file "KAVRIN.JCP"
// and the parameter file "KAVRIN.PAR", with the border layout derived from
// them. Members carry the keyword names of the files.

#include <array>
#include <cstdint>
#include <string>

namespace kavrin {

struct JobValues {
  std::int32_t MAXI = 9;  // iteration passes, 1 … 50
  double SEBI = 0.005;    // a priori standard deviation of image coordinates
  double SEOX = 0.05;     // … of control X, Y, Z
  double SEOY = 0.05;
  double SEOZ = 0.05;
  double UUSC = 1.0;                // unit scale
  std::string UUNM = "m         ";  // unit name, 10 characters
  // Set by the job reader whatever the file holds.
  std::int32_t calibrationModel = 2;  // the only additional-parameter model
  double r0 = 14.0;                   // reference radius; replaced from the photo records
  std::int32_t correctControl = 0;    // control coordinates are never corrected
};

struct ParameterValues {
  static constexpr int kWeightGroups = 16;

  std::int32_t NBLD = -1;  // photos in the block
  std::int32_t NBPP = -1;  // stored as read + 1: photo slots per point
  std::int32_t NOPP = -1;  // stored as read + 1: observation slots per point
  std::int32_t BAND = -1;  // band width of the photo unknowns
  std::int32_t NSAP = -1;  // calibrated cameras, 0 or 1
  std::int32_t NPTP = -1;  // point parameters in the border
  std::int32_t NWGP = 0;   // weight groups read
  // Weight groups: control code (0 beyond the groups read) and fX, fY, fZ.
  std::array<std::int32_t, kWeightGroups> groupCode{};
  std::array<std::array<double, 3>, kWeightGroups> groupFactor{};
  std::int32_t CTLT = 1;
  double MSSX = 0.0;  // block mass centre
  double MSSY = 0.0;
  double MSSZ = 0.0;
  double CALK = -1.0;  // calibration switches and a priori standard errors
  double CALH = -1.0;
  double CALR = -1.0;
  double CALA = -1.0;  // never read
  std::int32_t CAMN = 0;

  // Derived border layout (column 1 of the border is the right-hand side).
  std::int32_t ncal = 0;  // calibration unknowns
  std::int32_t firstCalibrationColumn = 2;
  std::int32_t lastCalibrationColumn = 1;  // 1 + NSAP · ncal
  std::int32_t firstPointColumn = 2;       // last calibration column + 1
  std::int32_t borderSize = 0;             // NR = first point column + NPTP − 1
  // Columns of a point's reduced equations (NBPP as read):
  std::int32_t schreiberRhsColumn = 0;     // 6·(NBPP + 1) + 1: right-hand side
  std::int32_t schreiberFactorColumn = 0;  // 6·(NBPP + 1) + 2: first column of the 3×3 block
  std::int32_t schreiberBorderColumn = 0;  // 6·(NBPP + 1) + 5: first border column
};

}  // namespace kavrin
