// Views and viewports: the graphics manager with its kernel and views,
// acgsGetViewParameters over the document's viewport record, acedVports.
#include <algorithm>
#include <memory>
#include <vector>

#include "cadhost/arx/acdocman.h"
#include "cadhost/arx/aced.h"
#include "cadhost/arx/acgs.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/db/Host.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/GraphicsManager.h"

namespace cadhost {

namespace {

// Holds one camera as plain values: setView replaces all of them and the getters hand them back
// unchanged. Sizes and directions are stored as given, without a check or normalising.
class CameraView : public AcGsView {
 public:
  void setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& up, double width,
               double height, Projection projection) override {
    mPosition = position;
    mTarget = target;
    mUp = up;
    mWidth = width;
    mHeight = height;
    mProjection = projection;
  }
  AcGePoint3d position() const override { return mPosition; }
  AcGePoint3d target() const override { return mTarget; }
  AcGeVector3d upVector() const override { return mUp; }
  double fieldWidth() const override { return mWidth; }
  double fieldHeight() const override { return mHeight; }
  bool isPerspective() const override { return mProjection == kPerspective; }

 private:
  // Until the first setView the eye sits one unit up the Z axis with Y as the up direction and a
  // field of 1 by 1, in parallel projection.
  AcGePoint3d mPosition{0, 0, 1};
  AcGePoint3d mTarget;
  AcGeVector3d mUp{0, 1, 0};
  double mWidth = 1;
  double mHeight = 1;
  Projection mProjection = kParallel;
};

class Kernel : public AcGsGraphicsKernel {
 public:
  // The kernel owns the view and the caller gets a plain pointer. Each view is a separate heap
  // object, so the pointer stays valid while mViews grows, until deleteView or the end of the
  // kernel.
  AcGsView* createView(const AcGsClientViewInfo*, bool) override {
    mViews.push_back(std::make_unique<CameraView>());
    return mViews.back().get();
  }
  // Destroys the view with this address. A null or unknown pointer matches no entry and changes
  // nothing.
  void deleteView(AcGsView* view) override {
    std::erase_if(mViews, [view](const std::unique_ptr<CameraView>& v) { return v.get() == view; });
  }
  int liveViews() const noexcept { return static_cast<int>(mViews.size()); }

 private:
  std::vector<std::unique_ptr<CameraView>> mViews;
};

// Hands out one shared kernel and counts the acquisitions. Releasing lowers the count only; the
// kernel and its views live as long as the manager.
class Manager : public AcGsManager {
 public:
  AcGsGraphicsKernel* acquireGraphicsKernel(const AcGsKernelDescriptor&) override {
    ++mAcquired;
    return &mKernel;
  }
  void releaseGraphicsKernel(AcGsGraphicsKernel* kernel) override {
    // A foreign kernel is ignored, and a surplus release leaves the count at 0 instead of taking
    // it below.
    if (kernel == &mKernel && mAcquired > 0) --mAcquired;
  }
  int acquired() const noexcept { return mAcquired; }
  const Kernel& kernel() const noexcept { return mKernel; }

 private:
  Kernel mKernel;
  int mAcquired = 0;
};

}  // namespace

std::unique_ptr<AcGsManager> makeGraphicsManager(Editor&) { return std::make_unique<Manager>(); }

// The cast is unchecked, so the argument must come from makeGraphicsManager; the same holds for
// liveViews.
int acquiredKernels(const AcGsManager& manager) noexcept { return static_cast<const Manager&>(manager).acquired(); }

int liveViews(const AcGsManager& manager) noexcept { return static_cast<const Manager&>(manager).kernel().liveViews(); }

}  // namespace cadhost

using cadhost::currentEditor;
using cadhost::Editor;

AcGsManager* acgsGetGsManager(AcApDocument* document) {
  Editor* editor = currentEditor();
  // A null document stands for the current one; a document other than the current editor's gets no
  // manager.
  if (!editor || (document && document != &editor->host().document())) return nullptr;
  return &editor->graphicsManager();
}

AcGsView* acgsGetCurrent3dAcGsView(int) { return nullptr; }

bool acgsGetViewParameters(int viewportNumber, AcGsView* view) {
  Editor* editor = currentEditor();
  // Only the editor's one viewport number is answered. For another number the view keeps the
  // camera it had.
  if (!editor || !view || viewportNumber != editor->viewport().number) return false;
  const cadhost::ViewportRecord& v = editor->viewport();
  view->setView(v.position, v.target, v.up, v.width, v.height);
  return true;
}

// Reports a single viewport as a chain of three buffers: its number, the lower left corner and the
// upper right corner (1, 1). The caller owns the chain; on failure a non-null list is left
// pointing at null.
int acedVports(resbuf** list) {
  if (!list) return RTERROR;
  *list = nullptr;
  Editor* editor = currentEditor();
  if (!editor) return RTERROR;
  resbuf* number = acutNewRb(RTSHORT);
  number->resval.rint = static_cast<short>(editor->viewport().number);
  resbuf* lowerLeft = acutNewRb(RTPOINT);
  resbuf* upperRight = acutNewRb(RTPOINT);
  upperRight->resval.rpoint[0] = 1;
  upperRight->resval.rpoint[1] = 1;
  number->rbnext = lowerLeft;
  lowerLeft->rbnext = upperRight;
  *list = number;
  return RTNORM;
}

AcDbObjectId acedGetCurViewportObjectId() { return AcDbObjectId::kNull; }
