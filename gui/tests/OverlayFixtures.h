#pragma once
// Fixtures of the overlay tests: a photo of 200 × 100 pixels whose image
// coordinates are millimetres of 0.1 mm pixels around the image centre, a
// view link that counts repaint requests, and a snap sink that records
// offers.

#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxPhoto.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/images/overlays/VxSnapSink.h"
#include "imaging/attributes/VxAttributeGUI.h"

#include <memory>
#include <tuple>
#include <vector>

namespace overlay_test {

class CountingViewLink : public VxPhotoViewLink, public VxRepaintableView {
 public:
  explicit CountingViewLink(int* count) : m_pCount(count) {}
  VxProject* GetProject() const override { return nullptr; }
  void CloseView() override {}
  bool RegenImageView() override { return false; }
  void SetWindowPosition() override {}
  bool SetAsMagnifierParent(VxPhoto*) override { return false; }
  bool FlashWindow() override { return false; }
  void PhotoWillBeDeleted(VxPhoto*) override {}
  void InvalidateView() override { ++*m_pCount; }

 private:
  int* m_pCount;
};

// Pixel (x, y) ↔ image (0.1 x − 10, 0.1 y − 5) mm.
inline std::unique_ptr<VxPhoto> MakeTestPhoto(unsigned int id = 7) {
  auto photo = std::make_unique<VxPhoto>(id, String("test.jpg"));
  photo->SetPhototype(Digital);
  photo->SetDigiRegion(VxRegion(0, 0, 199, 99));
  const double h[9] = {0.1, 0, -10, 0, 0.1, -5, 0, 0, 1};
  VxTrafo2d pre;
  pre.SetFromMatrix(VxMatrix(h, 3, 3), VxTrafo2DHelmert);
  photo->SetReseauPreTrafo(pre);
  photo->CalcBikoRegionFromDigiRegion();
  return photo;
}

// Gives the photo a "gui" attribute whose view counts repaint requests.
inline void CountRedraws(VxPhoto& photo, int* count) {
  photo.AddAttribute(new VxAttributeGUI(std::make_unique<CountingViewLink>(count)));
}

struct RecordingSnapSink : VxSnapSink {
  RecordingSnapSink() : previous(VxSetSnapSink(this)) {}
  ~RecordingSnapSink() override { VxSetSnapSink(previous); }
  void Offer(unsigned int id, double x, double y) override { offers.emplace_back(id, x, y); }
  std::vector<std::tuple<unsigned int, double, double>> offers;
  VxSnapSink* previous;
};

}  // namespace overlay_test
