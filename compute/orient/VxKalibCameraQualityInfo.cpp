// The grades of a camera calibration (VxKalibCameraQualityInfo.h).

#include "compute/orient/VxKalibCameraQualityInfo.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "compute/orient/VXBundleAdjust.h"

namespace {

// A standard deviation of 0 counts as a tiny one.
double Sigma(double s) { return s == 0.0 ? 1e-10 : s; }

}  // namespace

VxKalibCameraQualityInfo::VxKalibCameraQualityInfo(VXBundleAdjust* driver) { CalcQuality(driver); }

VxKalibCameraQualityInfo::~VxKalibCameraQualityInfo() = default;

void VxKalibCameraQualityInfo::CalcQuality(VXBundleAdjust* driver) {
  if (!driver) return;
  m_pDriver = driver;
  m_dGlobal = driver->GetGlobalQuality();

  // Point distribution: the tiles of the image that observations of the
  // calibrated camera's photos fall into.
  const unsigned int camera = static_cast<unsigned int>(driver->GetCameraKalibId());
  std::set<unsigned int> photos;
  const VxPhoto* first = nullptr;
  for (const VxPhoto* photo = driver->GetOrientPhotos()->First(); photo; photo = photo->Next()) {
    if (photo->GetCamera().GetId() != camera) continue;
    photos.insert(photo->GetId());
    if (!first) first = photo;
  }
  m_nPhotos = static_cast<int>(photos.size());
  int counts[kTiles][kTiles] = {};
  if (first) {
    m_Photo = *first;
    // The copied photo's own measurements go first, because the list is refilled below from the
    // result's observations.
    m_Photo.DestroyImo();
    const VxRegion& region = m_Photo.GetBikoRegion();
    for (const VxPoint* o = driver->GetResult().m_ImageObservations.First(); o; o = o->Next()) {
      if (!photos.count(o->GetPhotoId())) continue;
      VxPoint copy(*o);
      copy.Dx = copy.Dy = 0;
      m_Photo.GetImoList()->Add(copy);
      // The observation is already in the list at this point, so an empty region only keeps it out
      // of the tile count. The test also guards the divisions below.
      if (region.Width() <= 0 || region.Height() <= 0) continue;
      // With Left 0 and Width 3000, X = 700 gives 3.5 and so tile 3. A point exactly on the far
      // border gives 15 and is not counted.
      const double fx = (o->X - region.Left()) / region.Width() * kTiles;
      const double fy = (o->Y - region.Bottom()) / region.Height() * kTiles;
      // The range is tested before the cast, since truncation would put -0.5 into tile 0.
      if (fx >= 0 && fx < kTiles && fy >= 0 && fy < kTiles) ++counts[static_cast<int>(fx)][static_cast<int>(fy)];
    }
  }
  // A tile counts once however many observations it holds: 180 of the 225 tiles give 0.8.
  int covered = 0;
  for (const auto& column : counts)
    for (int count : column) covered += count > 0 ? 1 : 0;
  m_dPointDistribution = covered / double(kTiles * kTiles);

  // Camera values: the calibrated values against their standard deviations.
  const VXKalibCamera& kalib = driver->GetKalibCamera();
  const VxCamera& adjusted = kalib.GetAdjustedCamera();
  const VxCamera& sigma = kalib.GetSigmaCamera();
  m_dCameraValues = 0.98;
  // For c = 50, a deviation above 0.05 lowers the grade to 0.88 and one above 0.1 to 0.78.
  if (kalib.m_nPrincipalDistance && sigma.c > adjusted.c / 1000.0)
    m_dCameraValues = sigma.c > adjusted.c / 500.0 ? 0.78 : 0.88;
  if (kalib.m_nPrincipalPoint) {
    // A coordinate costs 0.2 only when its deviation exceeds both the value itself and this limit,
    // which is 0.12 for a region 36 wide.
    const double w = m_Photo.GetBikoRegion().Width() / 300.0;
    if (Sigma(sigma.xh) > adjusted.xh && Sigma(sigma.xh) > w) m_dCameraValues -= 0.2;
    if (Sigma(sigma.yh) > adjusted.yh && Sigma(sigma.yh) > w) m_dCameraValues -= 0.2;
  }
  if (kalib.m_nRadial) {
    // A coefficient must be at least ten times its deviation. Sigma() keeps the division defined
    // when the deviation is 0.
    if (std::fabs(adjusted.a1 / Sigma(sigma.a1)) < 10.0) m_dCameraValues -= 0.2;
    if (std::fabs(adjusted.a2 / Sigma(sigma.a2)) < 10.0) m_dCameraValues -= 0.2;
  }

  // Correlations between the calibrated parameters; the two radial
  // coefficients may correlate.
  const char* names[5];
  const int n = kalib.CalibratedParameterNames(names);
  m_dCorrelations = 0.98;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // This relies on the two radial coefficients being the last two parameters.
      const bool radialPair = kalib.m_nRadial && i >= n - 2 && j >= n - 2;
      if (i == j || radialPair) continue;
      const double e = std::fabs(kalib.Correlation(i, j));
      // With n = 5, an entry of 0.6 costs 0.2 and one of 0.3 costs 0.1. Both (i, j) and (j, i) are
      // visited, so a symmetric pair is charged twice.
      if (e > 0.2) m_dCorrelations -= e > 0.5 ? 1.0 / n : 0.5 / n;
    }
  }
  // Many strong entries can push the sum below zero, hence the floor.
  m_dCorrelations = std::max(0.05, m_dCorrelations);

  // The weights add up to 14. Grades of 0.98, 0.8, 0.98 and 0.9, in the order of the terms, give
  // 12.35 / 14, about 0.88.
  m_dTotal = (2.0 * m_dCameraValues + 6.5 * m_dPointDistribution + 3.0 * m_dCorrelations + 2.5 * m_dGlobal) / 14.0;
}
