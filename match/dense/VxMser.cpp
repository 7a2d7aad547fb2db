#include "match/dense/VxMser.h"

#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "match/dense/VxMserExtractor.h"
#include "match/maps/VxImageOps.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kDelta = 2;
constexpr double kMinArea = 0.0001;
constexpr double kMaxArea = 0.5;
constexpr double kMaxVariation = 0.5;
constexpr double kMinDiversity = 0.33;

void Append(const std::vector<VxMserRegion>& regions, std::vector<VxMserDescriptor>& out) {
  for (const VxMserRegion& r : regions) out.emplace_back(r.level, r.area, r.moments, r.variation);
}

}  // namespace

bool VxMser::Calc(const VxBgraView& image, std::vector<VxMserDescriptor>& msr4, std::vector<VxMserDescriptor>& msr8) {
  if (image.IsEmpty()) return false;
  VxProfiler profiler("VxMser::Calc");
  try {
    // The dark regions of the grey image and the dark regions of its
    // inverse, each extraction on its own thread when there are two.
    ImageMap<unsigned char> grey(true);
    VxGreyByteMap(image, grey);
    ImageMap<unsigned char> inverted(grey, true);
    inverted.Invert();
    std::vector<VxMserRegion> dark, bright;
    VxParallelFor(std::min(VxGetParallelCount(), 2), 2, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
      for (std::ptrdiff_t pass = begin; pass < end; ++pass) {
        const bool eight = pass == 0;
        const ImageMap<unsigned char>& map = eight ? grey : inverted;
        VxMserExtractor(eight, kDelta, kMinArea, kMaxArea, kMaxVariation, kMinDiversity)
            .Extract(map.GetData(), map.GetWidth(), map.GetHeight(), eight ? dark : bright);
      }
    });
    // Room first, so that the lists change together or not at all.
    msr8.reserve(msr8.size() + dark.size());
    msr4.reserve(msr4.size() + bright.size());
    Append(dark, msr8);
    Append(bright, msr4);
  } catch (const std::bad_alloc&) {
    VxApplicationLogger::Log(2, "MSER regions of %d x %d pixels: not enough memory", image.GetWidth(),
                             image.GetHeight());
    return false;
  }
  return true;
}
