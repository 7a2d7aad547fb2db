#pragma once
// The graphics system as far as the plug-ins read the view: a view with its
// camera (position, target, up vector, field width and height), filled from
// the document's viewport record by acgsGetViewParameters. The kernel makes
// and deletes views; the manager hands out the kernel.
//
// The viewport record is set by the window, or by scripts with
// "@view position=x,y,z target=x,y,z up=x,y,z width=w height=h".

#include "cadhost/arx/acge.h"
#include "cadhost/arx/adesk.h"

class AcApDocument;

class AcGsView {
 public:
  enum Projection { kParallel, kPerspective };
  virtual ~AcGsView() = default;
  virtual void setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection = kParallel) = 0;
  virtual AcGePoint3d position() const = 0;
  virtual AcGePoint3d target() const = 0;
  virtual AcGeVector3d upVector() const = 0;
  virtual double fieldWidth() const = 0;
  virtual double fieldHeight() const = 0;
  virtual bool isPerspective() const = 0;
};

// What a caller asks of a kernel; this host's one kernel serves every need.
class AcGsKernelDescriptor {
 public:
  static constexpr const char* k3DDrawing = "3D Drawing";
  void addRequirement(const char* requirement) { mRequirement = requirement; }
  const char* requirement() const noexcept { return mRequirement; }

 private:
  const char* mRequirement = "";
};

struct AcGsClientViewInfo {
  Adesk::LongPtr viewportId = 0;
  Adesk::LongPtr acadWindowId = 0;
  Adesk::LongPtr viewportObjectId = 0;
};

class AcGsGraphicsKernel {
 public:
  virtual ~AcGsGraphicsKernel() = default;
  // A new view owned by the kernel until deleteView.
  virtual AcGsView* createView(const AcGsClientViewInfo* info = nullptr, bool layerVisibilityPerView = false) = 0;
  virtual void deleteView(AcGsView* view) = 0;
};

class AcGsManager {
 public:
  virtual ~AcGsManager() = default;
  // The kernel, counted until releaseGraphicsKernel.
  virtual AcGsGraphicsKernel* acquireGraphicsKernel(const AcGsKernelDescriptor& descriptor) = 0;
  virtual void releaseGraphicsKernel(AcGsGraphicsKernel* kernel) = 0;
};

// The document's graphics manager (the current document for null); null
// without a host or for another document.
AcGsManager* acgsGetGsManager(AcApDocument* document = nullptr);
// The viewport's current 3D graphics view; null here: without a window
// there is none, and callers make their own view through the kernel.
AcGsView* acgsGetCurrent3dAcGsView(int viewportNumber);
// Loads the viewport's view parameters into the view. False for a null view
// or a viewport number this document does not have.
bool acgsGetViewParameters(int viewportNumber, AcGsView* view);
