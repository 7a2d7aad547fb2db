// Epipolar geometry between pixel grids as OpenCV sees it (EpipolarOracle.h).

#include "compute/orient/tests/support/EpipolarOracle.h"

#include "compute/orient/tests/support/OpenCvCameras.h"
#include "core/model/VxPhoto.h"

namespace orient_test {

cv::Matx33d PixelGridToOpenCv(const VxPhoto& photo) {
  const VxRegion& d = photo.GetDigiRegion();
  const double rows = d.Top() - d.Bottom() + 1.0;
  const VxMatrix m = photo.GetReseauTrafoMat();
  cv::Matx33d pixelToImage;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) pixelToImage(r, c) = m[r + 1][c + 1];
  const cv::Matx33d flipRows(1, 0, 0, 0, -1, rows, 0, 0, 1);
  const cv::Matx33d mirrorY(1, 0, 0, 0, -1, 0, 0, 0, 1);
  return mirrorY * pixelToImage * flipRows;
}

cv::Matx33d PixelGridFundamental(const VxPhoto& source, const VxPhoto& target) {
  const OpenCvCamera a = ToOpenCv(source), b = ToOpenCv(target);
  // The target's pose relative to the source, E = [t]x R, F = Kb^-T E Ka^-1.
  const cv::Matx33d R = b.R * a.R.t();
  const cv::Vec3d t = b.t - R * a.t;
  const cv::Matx33d tx(0, -t[2], t[1], t[2], 0, -t[0], -t[1], t[0], 0);
  const cv::Matx33d F = b.K.inv().t() * tx * R * a.K.inv();
  return PixelGridToOpenCv(target).t() * F * PixelGridToOpenCv(source);
}

}  // namespace orient_test
