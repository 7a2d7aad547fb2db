#pragma once
// Reads the identity of one coded target from a rectified grey image in
// which the target is a circle centred in the image: a dark centre dot, a
// light ring around it, and a code ring of dark and light cells farther
// out. Two designs are read, 16 cells on a ring from 2.0 to 3.0 dot radii
// and 12 cells from 2.25 to 3.75; the rings at 2.08 and 3.08 dot radii tell
// them apart when both give a code.
//
// Target units: the dot has radius 100, the image's half-width is 455
// units (scale = pixels per unit). Positions are columns and rows from the
// top of the image.
//
// The result is the code (0 for none) and a verdict text; every step that
// writes a verdict replaces the one before. Too short code rings and an
// unknown 12-cell word write none.

#include "match/maps/ValArray2D.h"
#include "match/targets/hough/VxImageHistogram.h"
#include "match/targets/rings/VxRingCells.h"

#include <cstdint>
#include <string>
#include <vector>

class VxAnalyzeAutoTarget {
 public:
  // Runs the analysis of the image, which must outlive the object.
  explicit VxAnalyzeAutoTarget(const ImageMap<unsigned char>& grey);
  VxAnalyzeAutoTarget(const VxAnalyzeAutoTarget&) = delete;
  VxAnalyzeAutoTarget& operator=(const VxAnalyzeAutoTarget&) = delete;
  virtual ~VxAnalyzeAutoTarget();

  int GetCode() const { return m_Code; }
  // Whether a target was seen: a dark dot inside a light ring, and around it
  // a code ring of either design or nothing (a plain dot).
  bool IsTarget() const { return m_bTarget; }
  // A code that was read but whose ring does not lie where its design puts
  // it (0 when none); the code is then 0.
  int GetRejectedCode() const { return m_RejectedCode; }
  // A code of the list whose cells do not follow the runs of the ring's
  // samples (VxCellsFollowSampleRuns): read out of step with the cells, it
  // is not taken (0 when none; the last such reading of the two designs).
  int GetIllegibleCode() const { return m_IllegibleCode; }
  // Whether dark cells lie around the light ring of a target (less light
  // on either code ring than a reading needs to call it all light): a coded
  // target, whether its code was read or not.
  bool HasCodeRing() const { return m_HasCodeRing; }
  bool HasMessage() const { return m_HasMessage; }
  const std::string& GetMessage() const { return m_Message; }

  // The steps.
  void Analyse();
  // Centre ((columns + 1) / 2, (rows + 2) / 2) and scale (centre x / 455).
  void InitGeometry();
  // The grey values at radius r (units), one per 1 / R radian (R in pixels).
  void SampleRingHistogram(VxImageHistogram& histogram, double radius) const;
  // The unweighted mean position of the pixels darker than the threshold in
  // the square of half-size 120 units around the centre; (0, 0) when there
  // is none.
  void RefineCenter();
  // One sample per 1 / R radian: the mean grey value from R - max(|inner| x
  // scale, 0.55) to R + max(|outer| x scale, 0.55) pixels in steps of 0.25,
  // dark when below the threshold.
  void SampleRing(double radius, double innerOffset, double outerOffset);
  void CleanIsolatedSamples();
  int DecodeRing16();
  int DecodeRing12();
  // 0 both check rings light, 1 only the one at 208 units (or neither), 2
  // only the one at 308 units.
  int CheckRingDesign();
  // The code from the two readings (0 for none) and the design check.
  static int CombineCodes(int code16, int code12, int design);
  // Whether the ring read lies where the design of that many cells puts
  // it: light inside the ring (0.3 of its width from its inner edge) and
  // outside it (0.25 of its width), and the dark cells reaching across it
  // (as many dark samples, within 0.15 of the samples, a quarter of the
  // ring's width from either edge as in its middle).
  bool RingFitsDesign(int cells);

  double GetCenterX() const { return m_CenterX; }
  double GetCenterY() const { return m_CenterY; }
  double GetScale() const { return m_Scale; }
  std::uint8_t GetThreshold() const { return m_Threshold; }
  const std::vector<std::uint8_t>& GetSamples() const { return m_Samples; }
  int GetDarkCount() const { return m_DarkCount; }
  int GetLightCount() const { return m_LightCount; }

 private:
  [[gnu::format(printf, 2, 3)]] void SetMessage(const char* fmt, ...);
  void SetVerdict(const VxRingVerdict& verdict);
  // The cells of the ring sampled last, cleaned first; false (and the
  // verdict when the ring is all light or all dark) when there are none:
  // at most 4 samples a cell, at least lightShare of them light, or at
  // least 0.9 dark.
  bool ReadCells(int cells, double lightShare, const char* prefix, std::vector<std::uint8_t>& out);
  // The code, or 0 (noted as illegible) when the cells do not follow the
  // runs of the cleaned samples they were read from.
  int LegibleCode(int code, const std::vector<std::uint8_t>& cells);
  // The grey value at (x, y) truncated, false outside the image.
  bool GreyAt(double x, double y, int& value) const;

  const ImageMap<unsigned char>& m_Image;
  double m_Scale = 0.0;
  double m_CenterX = 0.0;
  double m_CenterY = 0.0;
  std::uint8_t m_Threshold = 0;
  std::vector<std::uint8_t> m_Samples;
  int m_DarkCount = 0;
  int m_LightCount = 0;
  double m_RefinedX = 0.0;
  double m_RefinedY = 0.0;
  int m_Code = 0;
  bool m_bTarget = false;
  int m_RejectedCode = 0;
  int m_IllegibleCode = 0;
  bool m_HasCodeRing = false;
  bool m_HasMessage = false;
  std::string m_Message;
};
