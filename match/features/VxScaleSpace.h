#pragma once
// The Gaussian scale space of one detection (scale-invariant feature
// transform): octaves o_min .. o_min + O - 1 of Gaussian levels
// s_min .. s_max, the extrema of their differences refined to sub-pixel
// accuracy, dominant orientations and 128-element descriptors.
//
// Octave o has the sides of the input shifted left by -o (o < 0) or right by
// o, and the sampling period 2^o. Its buffer holds the levels one after
// another, each row after row, plus one spare float. The work buffer (18
// floats per pixel of the first octave) serves in turn for the smoothing,
// the differences of Gaussians of one octave and the gradients (magnitude,
// angle) of one octave. All buffers come from the large-block allocator.
//
// All arithmetic is single precision; the loops over rows and keypoints run
// in parallel with the calling thread's parallel count, and every result is
// the same for any thread count.

#include <cstddef>
#include <cstdint>
#include <vector>

// A candidate keypoint: octave, integer column, row and scale index, then the
// refined position in input pixels (pixel centres at integers), the refined
// scale index and sigma.
struct VxScaleSpaceKeypoint {
  std::int16_t o = 0;
  int ix = 0;
  int iy = 0;
  int is = 0;
  float x = 0.0f;
  float y = 0.0f;
  float s = 0.0f;
  float sigma = 0.0f;
};

// Bytes of the buffers of a scale space whose first octave (o_min) is
// w0 x h0 pixels: the work buffer, the octave pointers and the octaves.
std::uint64_t EstimateScaleSpaceBytes(int width, int height, int O, int oMin, int sMin, int sMax);

class VxScaleSpace {
 public:
  static constexpr int kOrientationBins = 36;
  static constexpr int kDescriptorSize = 128;

  // Allocates the buffers and builds the pyramid of the width x height input
  // (pixel values 0..1). When the buffers cannot be had, IsBuilt is false
  // and nothing else may be asked of the object.
  VxScaleSpace(const float* input, int width, int height, float sigmaN, float sigma0, int O, int S, int oMin, int sMin,
               int sMax);
  VxScaleSpace(const VxScaleSpace&) = delete;
  VxScaleSpace& operator=(const VxScaleSpace&) = delete;
  virtual ~VxScaleSpace();

  bool IsBuilt() const { return !m_Octaves.empty(); }

  // Finds and refines the extrema of every octave (threshold on the
  // difference of Gaussians, principal-curvature ratio limit); the
  // candidates come in the order octave, scale, row, column.
  void DetectExtrema(float threshold, float edgeThreshold);
  const std::vector<VxScaleSpaceKeypoint>& GetKeypoints() const { return m_Keypoints; }

  // Makes the gradients of octave o (levels s_min + 1 .. s_max - 2) unless
  // the work buffer holds them already. Call it before the orientations and
  // descriptors of the octave's keypoints are computed on several threads:
  // then those only read.
  void PrepareGradient(int o);
  // Up to four dominant orientations (radians) in bin order; the number.
  int ComputeOrientations(double angles[4], const VxScaleSpaceKeypoint& k);
  // The normalised descriptor of the keypoint at the orientation.
  void ComputeDescriptor(float descriptor[kDescriptorSize], const VxScaleSpaceKeypoint& k, double angle);

  int GetFirstOctave() const { return m_OMin; }
  int GetOctaveCount() const { return m_O; }
  int GetOctaveWidth(int o) const { return o < 0 ? m_Width << -o : m_Width >> o; }
  int GetOctaveHeight(int o) const { return o < 0 ? m_Height << -o : m_Height >> o; }
  // Level s of octave o.
  const float* GetLevel(int o, int s) const { return const_cast<VxScaleSpace*>(this)->Level(o, s); }

 private:
  bool PrepareBuffers();
  void FreeBuffers();
  void BuildPyramid(const float* input);
  void Smooth(float* dst, const float* src, int width, int height, float sigma);
  float* Level(int o, int s);
  std::size_t OctavePixels(int o) const {
    return static_cast<std::size_t>(GetOctaveWidth(o)) * static_cast<std::size_t>(GetOctaveHeight(o));
  }

  void ComputeDifferences(int o);
  // Appends the extrema of octave o that survive the refinement.
  void FindCandidates(int o, float threshold, float edgeThreshold, std::vector<VxScaleSpaceKeypoint>& found) const;
  bool Refine(int o, VxScaleSpaceKeypoint& k, float threshold, float edgeThreshold) const;
  // Magnitude and angle of level s of the octave whose gradients are held.
  const float* GradientLevel(int o, int s) const;

  int m_Width;
  int m_Height;
  float m_SigmaN;
  float m_Sigma0;
  int m_O;
  int m_S;
  int m_OMin;
  int m_SMin;
  int m_SMax;

  float* m_Work = nullptr;
  std::size_t m_WorkBytes = 0;
  bool m_HoldsGradients = false;
  int m_GradientOctave = 0;
  std::vector<float*> m_Octaves;  // one buffer per octave
  std::vector<float> m_Kernel;
  std::vector<VxScaleSpaceKeypoint> m_Keypoints;
};

// The dominant orientations of a smoothed orientation histogram of 36 bins
// over 0..2 pi: every bin above 0.8 of the largest and above both circular
// neighbours, in bin order, interpolated by a parabola through the three
// bins; at most four, the first four found. Returns their number.
int VxOrientationPeaks(const float histogram[VxScaleSpace::kOrientationBins], double angles[4]);
