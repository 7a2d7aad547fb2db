#pragma once
// Turns a CAD label (VxCadPointTextTokenSequenz) and its points into the
// label text. The CAD host layer derives a formatter whose GetPointInUcs
// maps a world point into the drawing's current user coordinate system,
// takes a fresh formatter per point (the decimal places and the alignment
// flags carry over from call to call), and maps the "\n" line breaks of the
// result to its paragraph breaks.
//
// Values print with a decimal point whatever the locale. Escapes
// (VxMessageEscapes.h) act on literal texts only; "%n" and a typed CR LF
// both give "\n"; "##" never reaches the label.

#include <cstdint>
#include <string>

class VxPoint;
class VxCadPointTextTokenSequenz;

class VxCadPointTextFormater {
 public:
  VxCadPointTextFormater() = default;
  VxCadPointTextFormater(const VxCadPointTextFormater&) = default;
  VxCadPointTextFormater& operator=(const VxCadPointTextFormater&) = default;
  virtual ~VxCadPointTextFormater() = default;

  // The point in the user coordinate system; here unchanged.
  virtual VxPoint GetPointInUcs(const VxPoint& point);

  // The label of point1 (and point2 for the two-point tokens; callers that
  // label one point pass the origin). values are the door and window values
  // (1st to 4th; missing ones count 0).
  std::string FormatText(const VxPoint& point1, const VxPoint& point2, const VxCadPointTextTokenSequenz& sequence,
                         const double* values = nullptr, std::uint64_t valueCount = 0);

  int GetDecimals() const { return m_nDecimals; }
  bool IsUcsAligned() const { return m_bWieBKS; }
  bool IsViewAligned() const { return m_bWieAnsicht; }

 private:
  int m_nDecimals = 2;
  bool m_bWieBKS = false;
  bool m_bWieAnsicht = false;
};
