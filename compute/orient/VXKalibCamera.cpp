// The calibration of one camera by a bundle run (VXKalibCamera.h).

#include "compute/orient/VXKalibCamera.h"

#include <cstdio>
#include <string>

#include "core/base/VxCLocale.h"

// With these start values all three Estimated() tests return true, so they mean nothing until a
// record has been read; InterpretResults checks m_bValid first.
VXKalibCamera::VXKalibCamera() : m_dResults{1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4}, m_dCorrelations{} {}

VXKalibCamera::~VXKalibCamera() = default;

bool VXKalibCamera::InterpretResults() {
  m_AdjustedCamera = m_InputCamera;
  m_CorrectionCamera = m_InputCamera;
  m_SigmaCamera = m_InputCamera;
  if (!m_bValid) return false;
  const double* r = m_dResults;
  // k counts the estimated parameters unpacked so far. With all groups estimated, xh and yh are
  // read from r[6] and r[7], a1 and a2 from r[8] and r[9], their deviations five places further
  // on. Without c everything moves down by one.
  int k = 0;
  if (PrincipalDistanceEstimated()) {
    m_AdjustedCamera.c = r[2];
    // The correction of c is input minus result, the other groups'
    // corrections are result minus input: the dialogs and the log show
    // them so.
    m_CorrectionCamera.c = m_InputCamera.c - r[2];
    m_SigmaCamera.c = r[10];
    k = 1;
  }
  if (PrincipalPointEstimated()) {
    m_AdjustedCamera.xh = m_InputCamera.xh + r[5 + k];
    m_AdjustedCamera.yh = m_InputCamera.yh + r[6 + k];
    m_CorrectionCamera.xh = r[5 + k];
    m_CorrectionCamera.yh = r[6 + k];
    m_SigmaCamera.xh = r[10 + k];
    m_SigmaCamera.yh = r[11 + k];
    k += 2;
  }
  if (!RadialDistortionEstimated()) return true;
  m_AdjustedCamera.a1 = m_InputCamera.a1 + r[5 + k];
  m_AdjustedCamera.a2 = m_InputCamera.a2 + r[6 + k];
  m_CorrectionCamera.a1 = r[5 + k];
  m_CorrectionCamera.a2 = r[6 + k];
  m_SigmaCamera.a1 = r[10 + k];
  m_SigmaCamera.a2 = r[11 + k];
  m_CorrectionCamera.r0 = 0;
  m_SigmaCamera.r0 = 0;
  m_AdjustedCamera.r0 = r[0];
  return true;
}

// Goes by the switches, not by the engine's control values. Entries of names from the returned
// number on are not set.
int VXKalibCamera::CalibratedParameterNames(const char* names[5]) const {
  int n = 0;
  if (m_nPrincipalDistance) names[n++] = "c";
  if (m_nPrincipalPoint) {
    names[n++] = "xH";
    names[n++] = "yH";
  }
  if (m_nRadial) {
    names[n++] = "R1";
    names[n++] = "R2";
  }
  return n;
}

String VXKalibCamera::GetCorrelationMatrix(const String& lineEnd) const {
  const char* names[5];
  const int n = CalibratedParameterNames(names);
  // Keeps the decimal point a period in the snprintf calls below, whatever locale the program runs
  // in.
  const VxCLocale numbers(LC_NUMERIC);
  char cell[64];
  std::string text;
  std::snprintf(cell, sizeof cell, "%4s   ", "");
  text += cell;
  for (int j = 0; j < n; ++j) {
    std::snprintf(cell, sizeof cell, "%6s   ", names[j]);
    text += cell;
  }
  text += lineEnd.chars();
  for (int i = 0; i < n; ++i) {
    std::snprintf(cell, sizeof cell, "%6s   ", names[i]);
    text += cell;
    for (int j = 0; j < n; ++j) {
      // Reads the top left n x n part of the matrix, so its rows must be packed in the order of
      // the names.
      std::snprintf(cell, sizeof cell, "% 6.3lf   ", Correlation(i, j));
      text += cell;
    }
    text += lineEnd.chars();
  }
  return String(text.c_str());
}
