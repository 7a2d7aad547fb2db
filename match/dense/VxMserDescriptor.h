#pragma once
// One maximally stable extremal region: the grey level at which it is
// taken, its area and the moments of its pixel coordinates (x = column,
// y = row, both from 0), as the descriptor file keeps it.

#include "core/geometry/VxVector2d.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <cstddef>
#include <string>
#include <vector>

class VxMserDescriptor {
 public:
  // int32 level, int32 area, five float64 moments, float64 variation, one
  // flag byte; little-endian, no gaps.
  static constexpr std::size_t kRecordBytes = 57;

  VxMserDescriptor() = default;
  // moments: sum x, sum y, sum x^2, sum xy, sum y^2.
  VxMserDescriptor(int level, int area, const double* moments, double variation);
  VxMserDescriptor(const VxMserDescriptor&) = default;
  VxMserDescriptor& operator=(const VxMserDescriptor&) = default;
  virtual ~VxMserDescriptor() = default;

  int GetLevel() const { return m_Level; }
  int GetArea() const { return m_Area; }
  const double* GetMoments() const { return m_Moments; }
  double GetVariation() const { return m_Variation; }
  unsigned char GetFlag() const { return m_Flag; }
  void SetFlag(unsigned char flag) { m_Flag = flag; }

  // The mean of the pixel coordinates.
  void GetCenter(double& x, double& y) const;

  // Appends the record's kRecordBytes bytes.
  void Write(std::string& out) const;
  // Takes the fields from kRecordBytes bytes.
  void Read(const unsigned char* record);

  // With header the column title and two line ends, else one line with
  // centre, level, area, moments and variation.
  std::string DbgInfo(bool header) const;

  // Appends n points of the ellipse at two standard deviations around the
  // centre, shifted by half a pixel to the pixel centre.
  void CalcEllipseVertex(std::vector<VxPoint2d>& points, int n) const;
  // Sets the pixels under 50 ellipse points to red (points outside the
  // image are skipped).
  void DrawEllipse(ImageMap<VxBgra>& image) const;

  bool operator==(const VxMserDescriptor& other) const;

 private:
  int m_Level = 0;
  int m_Area = 0;
  double m_Moments[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  double m_Variation = 0.0;
  unsigned char m_Flag = 0;
};
