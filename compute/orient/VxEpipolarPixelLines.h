#pragma once
// VxEpipolarPixelLines: the arithmetic of the epipolar lines of source
// pixels, on the matrices VxFastPinholeEpipolar prepares from the two photos
// (its source file says how they are made).
//
// The pixels of a run along one source row are computed several at a time,
// one per vector lane (four with AVX2 where the processor has it, else two),
// without branches. Every pixel goes through the same operations in the same
// order, so its line does not depend on the run it belongs to, on the run's
// length or on the processor: one pixel is a run of one.

class VxFastPinholeEpipolarLine;

struct VxEpipolarPixelLines {
  // The lines of the source digitizer points (x + i, y), i < count, into
  // out[i]; a point without a line keeps its cell. Returns the number of
  // lines.
  int Compute(double x, double y, int count, VxFastPinholeEpipolarLine* out) const;
  // The same on the baseline instruction set, as processors without AVX2
  // compute it (for the tests: the results are the same).
  int ComputeOnBaseline(double x, double y, int count, VxFastPinholeEpipolarLine* out) const;

  // Source digitizer point (px, py, 1) -> image point of the cut with side
  // plane i, homogeneous.
  double planeCut[4][3][3] = {};
  // Source digitizer point -> the epipolar line a x + b y + c = 0 in
  // target pixels (rows top-down), scaled to a largest element of 1.
  double pixelLine[3][3] = {};
  // The target's image region grown by 0.5.
  double regionLow[2] = {};
  double regionHigh[2] = {};
  // The corners of the (not grown) image region in target pixels, and
  // whether a line meeting them makes the plane cuts' test pass.
  double regionCorners[4][2] = {};
  bool regionCornerTest = false;
  // The target's image 0 <= x <= width, 0 <= y <= height, and the
  // tolerance of a cut on its border.
  double width = 0.0;
  double height = 0.0;
  double borderTolerance = 0.0;
};
