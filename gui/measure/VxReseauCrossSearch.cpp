/*
 * Locates a dark cross by adding up darkness along the rows and columns of a square pixel window:
 * the column totals yield x, the row totals y. The automatic measurement projects a photo's
 * calibrated crosses into its image, runs this search around each position and hands every centre
 * found to a callback, which for a digitizer passes the point on to it. Pixel access must be open
 * while the search runs; the automatic measurement opens and closes it itself.
 */
#include "gui/measure/VxReseauCrossSearch.h"

#include "compute/project/VxProject.h"
#include "core/image/VxPixelImage.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"
#include "gui/measure/VxDigitalDigitizer.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The darkness sum of one row or column and its image coordinate.
struct Profile {
  double sum = 0;
  double coordinate = 0;
};

// Serves qsort, which moves elements as raw bytes, so Profile has to stay trivially copyable.
int LargestFirst(const void* a, const void* b) {
  const double sa = static_cast<const Profile*>(a)->sum;
  const double sb = static_cast<const Profile*>(b)->sum;
  return sa > sb ? -1 : sa < sb ? 1 : 0;
}

// The mean coordinate of the best profile and of those among the first
// count whose sum lies within 2 of the best; profiles sorted, count < 2
// takes the best alone.
double Centre(const std::vector<Profile>& sorted, int count) {
  const double best = sorted[0].sum;
  double total = 0;
  int n = 0;
  const int last = count >= 2 ? std::min<int>(count, static_cast<int>(sorted.size())) : 1;
  for (int k = 0; k < last; ++k) {
    // Sums 40, 39 and 30 at coordinates 51, 52 and 70 give 51.5: the third is more than 2 below
    // the best. The best itself passes this test, so n is at least 1 at the division.
    if (std::fabs(sorted[k].sum - best) > 2.0) continue;
    total += sorted[k].coordinate;
    ++n;
  }
  return total / n;
}

constexpr int kPhotoSearchHalfSize = 44;

}  // namespace

int VxFindReseauCrossCenter(const VxPixelImage& image, double x, double y, double* foundX, double* foundY, int c) {
  const int width = image.GetViewWidth();
  const int height = image.GetViewHeight();
  // A window larger than the image cannot be placed inside it.
  if (c < 1 || width < 2 * c || height < 2 * c || !image.GetViewPixels()) return -1;
  // Shifts the window inside the image instead of cutting it off: with c 44 and width 100, x is
  // held to 44..56, so the columns stay within 0..99.
  if (x < c) x = c;
  if (y < c) y = c;
  if (x > width - c) x = width - c;
  if (y > height - c) y = height - c;
  const int size = 2 * c;
  std::vector<Profile> rows(size), columns(size);
  for (int i = 0; i < size; ++i) {
    const int row = static_cast<int>(std::lround(y - c + i));
    rows[i].coordinate = row;
    for (int j = 0; j < size; ++j) {
      const int column = static_cast<int>(std::lround(x - c + j));
      columns[j].coordinate = column;
      VxPixel pixel;
      if (!image.GetPixelSaveLKS(column, row, pixel)) continue;
      const double intensity = (pixel.red + pixel.green + pixel.blue) / 3.0;
      double darkness = 1.0 - intensity / 255.0;
      // Pixels lighter than mid-grey add nothing, so a large bright background cannot outweigh a
      // thin line: a mean of 51 adds 0.8, while a mean of 153 gives 0.4 and counts as 0.
      if (darkness < 0.5) darkness = 0;
      rows[i].sum += darkness;
      columns[j].sum += darkness;
    }
  }
  std::qsort(rows.data(), rows.size(), sizeof(Profile), &LargestFirst);
  std::qsort(columns.data(), columns.size(), sizeof(Profile), &LargestFirst);
  // On this failure foundX and foundY stay unwritten.
  if (rows[0].sum <= 0 || columns[0].sum <= 0) return -1;
  // For c 44 up to 11 profiles may join the mean; for c below 8 the best one decides alone.
  if (foundX) *foundX = Centre(columns, c / 4);
  if (foundY) *foundY = Centre(rows, c / 4);
  return 0;
}

int VxAutoMeasureReseauCrosses(VxPhoto* photo, VxDigitalDigitizer* digitizer) {
  VxProject* project = digitizer ? digitizer->GetProject() : nullptr;
  if (!project) return 0;
  return VxAutoMeasureReseauCrosses(photo, project->GetReseaufileList(),
                                    [digitizer](const VxPoint& found) { digitizer->SendMeasured(found, 0); });
}

int VxAutoMeasureReseauCrosses(VxPhoto* photo, const VxReseaufileList* reseaus,
                               const std::function<void(const VxPoint&)>& send) {
  if (!photo || !reseaus || !send) return 0;
  VxAttributeImage* attribute = VxAttributeImage::Find(photo);
  if (!attribute || !attribute->IsValid()) return 0;
  const VxReseauFile* reseau = reseaus->FindReseauFile(photo);
  if (!reseau) return 0;
  const VxReseauTrafo trafo(photo->GetReseauPreTrafo());
  const VxPointList crosses(reseau->GetCrossList());
  VexaGmImage* image = attribute->GetImage();
  if (!image->BeginPixelOperation()) return 0;
  const int height = image->GetViewHeight();
  for (const VxPoint* cross = crosses.First(); cross; cross = cross->Next()) {
    if (photo->GetMeasureList()->Find(cross->GetId())) continue;
    double x = cross->X, y = cross->Y;
    if (!trafo.TransInvHelmert(&x, &y)) continue;
    double cx = 0, cy = 0;
    // The calibrated y runs upwards, the search's rows downwards: with height 3000, y 1000 is
    // searched at row 2000, and a centre at row 1990 goes out as y 1010.
    if (VxFindReseauCrossCenter(*image, x, height - y, &cx, &cy, kPhotoSearchHalfSize) != 0) continue;
    VxPoint found(cross->GetId(), cx, height - cy);
    found.SetPhotoId(photo->GetId());
    send(found);
  }
  // Pairs with BeginPixelOperation; the loop leaves a cross only by continue, so this line is
  // reached after the last one.
  image->EndPixelOperation();
  return 0;
}

int VxMeasureReseauCrossFinder::FindReseauCrossCenter(const VexaGmImage& image, double x, double y, double* cx,
                                                      double* cy, int n) {
  return VxFindReseauCrossCenter(image, x, y, cx, cy, n);
}
