#pragma once
// The edge detector shared by the circle and the line transform: a grey
// buffer with a white frame, Gaussian smoothing, the Roberts gradient,
// scaling to 0 ... 255, non-maximum suppression and hysteresis (an edge
// detector of the Canny kind).
//
// Buffers are indexed [row][column] with row = y of the image class's frame
// (y counts upward from the lower image edge, match/maps/VxYUpPixels.h): a
// buffer row r holds the image's stored row height - r. All buffers are
// pixel maps of height x width cells, cell (column, row).

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The gradient of one pixel. The steps name the neighbour (row + row step,
// column + column step) that non-maximum suppression compares with, and its
// opposite.
struct HoughEdge {
  float magnitude = 0.0f;
  float angle = 0.0f;  // radians
  std::int16_t rowStep = 0;
  std::int16_t colStep = 0;
};

class HoughTransformBase {
 public:
  HoughTransformBase() = default;
  HoughTransformBase(const HoughTransformBase&) = default;
  HoughTransformBase& operator=(const HoughTransformBase&) = default;
  virtual ~HoughTransformBase();

  int GetHeight() const { return m_Height; }
  int GetWidth() const { return m_Width; }
  float GetHighThreshold() const { return m_HighThreshold; }
  float GetLowThreshold() const { return m_LowThreshold; }
  float GetSigma() const { return m_Sigma; }
  // High 100, low 40, sigma 2.
  void SetDefaultThresholds();

  // Converts the image to grey in place, takes its height and width and
  // fills grey (height x width) with 255, then copies the grey value of
  // every pixel of rows and columns 2 ... size - 3: a white frame two pixels
  // wide remains.
  void GetGrayvalueImage(ImageMap<VxBgra>& image, ImageMap<unsigned char>& grey);

  // edges: 255 on edge pixels, 0 elsewhere (smoothing, gradient, scaling,
  // suppression and hysteresis).
  void img_canny_edge_detect(const ImageMap<unsigned char>& grey, ImageMap<float>& edges) const;

  // The stages of the edge detector.
  void img_gaussian_filtering(const ImageMap<unsigned char>& grey, ImageMap<float>& smoothed) const;
  static void img_roberts(const ImageMap<float>& smoothed, ImageMap<HoughEdge>& gradient);
  // Magnitudes times 255 / the largest one (nothing when all are 0).
  static void hough_scale(ImageMap<HoughEdge>& gradient);
  static void hough_suppress_nonmaxima(const ImageMap<HoughEdge>& gradient, ImageMap<float>& suppressed);
  void img_follow_edge(const ImageMap<float>& suppressed, ImageMap<float>& edges) const;

  template <class T>
  static void Zero(T* buffer, std::size_t count) {
    std::fill_n(buffer, count, T{});
  }

  // Debug copies of buffers into an image, buffer row r into the image's
  // row of y = r (stored row image height - r), where the image is large
  // enough. Bytes are written as grey (the image is converted to grey
  // first); floats as 24-bit colours (blue the low byte) normalised to
  // 0 ... 0xFFFFFF; 16-bit counts normalised likewise or, without
  // normalise, as the raw value (the return value is the largest count when
  // normalising, else 0); gradients as the magnitude or the angle
  // normalised to 0 ... 255 in blue, green and red 0.
  void CopyToImage(const ImageMap<unsigned char>& buffer, ImageMap<VxBgra>& image) const;
  void CopyToImage(const ImageMap<float>& buffer, ImageMap<VxBgra>& image) const;
  int CopyToImage(const ImageMap<std::uint16_t>& buffer, ImageMap<VxBgra>& image, bool normalise) const;
  void CopyToImage(const ImageMap<HoughEdge>& buffer, ImageMap<VxBgra>& image, bool angle) const;

 protected:
  int m_Height = 0;
  int m_Width = 0;
  float m_HighThreshold = 100.0f;
  float m_LowThreshold = 40.0f;
  float m_Sigma = 2.0f;
};
