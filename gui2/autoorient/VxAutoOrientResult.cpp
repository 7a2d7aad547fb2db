/*
 * Turns a finished project into the texts of a result summary. VxAutoResultOf makes one pass over
 * the photos and one over the points, then formats the counts, the mean pixel size and the stage
 * times into a VxAutoResult. LogLines reads those stored fields alone, so the log block repeats
 * what was formatted there.
 */
#include "gui2/autoorient/VxAutoOrientResult.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Without an oriented photo the accuracy in pixels stays finite.
constexpr double kFallbackPixelSize = 5e-6;

}  // namespace

// Negative times count as zero, and hours are not wrapped at 24. 3725.9 s is cut to 3725 and gives
// "01:02:05".
QString VxAutoHms(double seconds) {
  const long whole = static_cast<long>(std::floor(std::max(0.0, seconds)));
  return QString::asprintf("%02ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
}

VxAutoResult VxAutoResultOf(VxProject& working, double sigma0Mm, const VxAutoStageTimes& times) {
  VxAutoResult r;
  r.timeTotal = VxAutoHms(times.total);
  r.timeAnalysis = VxAutoHms(times.features);
  r.timePairSearch = VxAutoHms(times.pairSearch);
  r.timeKorrel = VxAutoHms(times.korrel);
  r.timeOrient = VxAutoHms(times.orient);
  double pixelSum = 0.0;
  for (VxPhoto* photo = working.FirstPhoto(); photo; photo = photo->Next()) {
    ++r.allPhotos;
    if (!photo->HasAOR()) continue;
    pixelSum += photo->GetPixelSize();
    ++r.orientedPhotos;
    r.imoTotal += photo->GetImoList()->Count();
  }
  // The mean covers the oriented photos alone. A mean of exactly zero is replaced as well, since
  // the accuracy text divides by it.
  r.meanPixelSize = r.orientedPhotos > 0 ? pixelSum / r.orientedPhotos : 0.0;
  if (r.meanPixelSize == 0.0) r.meanPixelSize = kFallbackPixelSize;
  r.orientedText = QString::asprintf("%d / %d", r.orientedPhotos, r.allPhotos);
  r.imoCountText = QString::asprintf("%d", r.imoTotal);
  std::map<int, int> perCount;
  for (const VxPoint* point = working.GetCooList()->First(); point; point = point->Next()) {
    ++r.points;
    // A point without measurements counts in r.points but not here, so the distribution may add up
    // to less than the number of points.
    if (point->NImo != 0) ++perCount[point->NImo];
  }
  // The map keeps the measurement counts ascending. Three points with 2 measurements and one with
  // 5 give "2: 3   5: 1   ", trailing blanks included.
  for (const auto& [count, points] : perCount) r.distribution += QString::asprintf("%d: %d   ", count, points);
  r.pointsText = QString::asprintf("%d", r.points);
  r.accuracyText = QString::asprintf("%.2f µm | %.2f Pixel", sigma0Mm * 1000.0, sigma0Mm / r.meanPixelSize);
  return r;
}

std::vector<QString> VxAutoResult::LogLines() const {
  return {
      QStringLiteral(" "),
      QStringLiteral("******* Orientation Result *********"),
      QStringLiteral("Orientated Images: %1").arg(orientedText),
      QStringLiteral("Accuracy %1").arg(accuracyText),
      QString::asprintf("Generated Imo: %d", imoTotal),
      QStringLiteral(" Imo Distribution: %1").arg(distribution),
      QString::asprintf("Generated Coo: %d", points),
      QStringLiteral("Automatic Orientation Time: %1").arg(timeTotal),
      QStringLiteral("  Image Analysis Time:      %1").arg(timeAnalysis),
      QStringLiteral("  Image Pair Search Time:   %1").arg(timePairSearch),
      QStringLiteral("  Image Korrelation Time:   %1").arg(timeKorrel),
      QStringLiteral("  Image Orientation Time:   %1").arg(timeOrient),
      QStringLiteral(" "),
  };
}
