/*
 * Samples each photo at its image measurements into running colour sums kept per point id, then
 * walks the object points once to hand out the means and the cloud flag. The second pass must wait
 * until the last photo is done, because one point may be measured in several photos.
 */
#include "imaging/ortho/VxColorizeProject.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/ortho/VxOrthoProgress.h"

#include <cstdint>
#include <map>
#include <memory>

namespace {

constexpr int kCloudPoint = 0x200;

// A sum is created only after a successful sample, so Packed never divides by zero. The mean
// truncates: reds 10 and 13 give 23 / 2 = 11. Each mean must stay within 255 or it would spill
// into the next channel.
struct ColourSum {
  std::uint64_t red = 0, green = 0, blue = 0, count = 0;
  int Packed() const { return int((red / count) | (green / count) << 8 | (blue / count) << 16); }
};

}  // namespace

void VxColorizeProject::ColorByImo(VxProject* project) {
  if (!project) return;
  VxPhotoList* photos = project->GetPhotoList();
  // One step more than there are photos, which keeps the bar short of its end while the point pass
  // is outstanding.
  const int n = photos->Count() + 1;
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(1);
  progress->SetText(0, "Color");
  progress->Show();

  std::map<unsigned, ColourSum> colours;
  int done = 0;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) {
    ++done;
    VxAttributeImage* attribute = VxAttributeImage::Find(photo);
    const bool loaded = attribute == nullptr;
    if (loaded) attribute = VxAttributeImage::FindOrAdd(photo);
    VexaGmImage* image = attribute ? attribute->GetImage() : nullptr;
    if (image) {
      // Pixel coordinates with y counted up from the lower edge: the row
      // convention of the image's RKS accessors.
      const VxBikoTransform toPixel(photo, BikoToPixel, false);
      // Remembered before the view is opened, so that a view someone else holds is not closed
      // below.
      const bool wasOpen = image->HasPixelView();
      if (image->BeginPixelOperation()) {
        for (const VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) {
          double x = imo->X, y = imo->Y;
          toPixel.Transform(&x, &y, nullptr);
          VxPixel pixel;
          if (!image->GetAntialisedPixelRKS(x, y, pixel)) continue;
          ColourSum& sum = colours[imo->GetId()];
          sum.red += pixel.red;
          sum.green += pixel.green;
          sum.blue += pixel.blue;
          ++sum.count;
        }
        if (!wasOpen) image->EndPixelOperation();
      }
    }
    if (loaded && attribute) VxAttributeImage::Delete(photo);
    progress->SetBars(VxOrthoPercent(done, n), 0);
  }

  VxPointList* points = project->GetCooList();
  for (VxPoint* p = points->First(); p; p = p->Next()) {
    const unsigned id = p->GetId();
    // The threshold itself is excluded: with 10000, id 10001 is the first to qualify. A point
    // without a sample keeps its colour.
    if (id > m_minColorId) {
      const auto found = colours.find(id);
      if (found != colours.end()) p->Color = found->second.Packed();
    }
    if (id > m_minCloudId) p->SetFlag(kCloudPoint);
  }
  progress->Close();
}
