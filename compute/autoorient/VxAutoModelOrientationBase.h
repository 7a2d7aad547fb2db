#pragma once
// The common part of the automatic model orientations: the stores of image
// measurements taken out of the photos while a block grows, the cache of
// its last good state, and the global orientation of everything oriented
// so far.
//
//   VxAutoModelOrientationBase orientation(&workingProject, &context);
//   if (orientation.RunGlobalOrientation(0, true, 0)) ...counters updated...
//
// Engine runs go through the run context (its runner, private engine
// directory, cancel flag); without a context no global orientation runs.

#include "compute/autoorient/VxLastGoodOriCache.h"
#include "compute/orient/VxModelOrientation.h"
#include "core/model/VxPointList.h"

class VxAutoOrientContext;

class VxAutoModelOrientationBase : public VxModelOrientation {
 public:
  // Object points of a global orientation carry this flag.
  static constexpr int kGlobalPointFlag = 512;

  explicit VxAutoModelOrientationBase(VxProject* project = nullptr, VxAutoOrientContext* context = nullptr);
  // Copies every store and the cache; the copy's cache watches the copy's
  // own list of rejected measurements.
  VxAutoModelOrientationBase(const VxAutoModelOrientationBase& other);
  VxAutoModelOrientationBase& operator=(const VxAutoModelOrientationBase& other);
  ~VxAutoModelOrientationBase() override;

  void SetContext(VxAutoOrientContext* context) { m_pContext = context; }
  VxAutoOrientContext* GetContext() const { return m_pContext; }

  // Bundle adjustment of the working project with the removal of bad
  // observations. sigma 0: the photos' mean pixel size times the maximum
  // pixel error. doubleRemoval and photoId (0 = whole project) go to the
  // global orientation. Updates sigma0, quality and the counts.
  bool RunGlobalOrientation(double sigma, bool doubleRemoval, unsigned int photoId);
  // Places the current relative orientation (its left and right photo)
  // into the block: the first model defines the local system, later ones
  // are carried onto the block's object points by a robust similarity
  // transformation. False for a model turned or looking apart by more than
  // 45 degrees, or seen from the model at 45 degrees or more.
  bool AddModelToBlock();
  // The project's local system from the model points (scale 10).
  bool DefineLokalSystemFromModel();

  // Empties the photos' neighbour tables and the measurement stores and
  // sets the counts to 0 (between two passes of the automatic orientation).
  virtual void Reset();

  double GetMaxPixelError() const { return m_MaxPixelError; }
  void SetMaxPixelError(double factor) { m_MaxPixelError = factor; }

  VxLastGoodOriCache m_OriCache;
  VxPointList m_RelorRejectedImos;
  VxPointList m_RejectedImos;
  double m_MaxPixelError = 1.0;
  double m_Sigma0 = 0.0;
  double m_Sigma0b = 0.0;
  double m_GlobalQuality = 0.0;
  unsigned int m_NbrObjPoints = 0;
  unsigned int m_NbrOriented = 0;
  unsigned int m_NbrModelPhotos = 1;

 protected:
  // The sigma of RunGlobalOrientation when none is given.
  double MeanPhotoSigma();
  // The photo's orientation from its model rotation and centre, written
  // into it and marked.
  void PlaceModelPhoto(VxPhoto* photo, const VxMatrix& modelRotation, double bx, double by, double bz);
  // Whether the two placed photos form a usable pair of the block.
  bool IsPlacedPairSound(VxPhoto* left, VxPhoto* right);

  // Progress to the dialog and its stop request, through the run context.
  void Post(unsigned int message, unsigned int wParam, unsigned int lParam);
  bool IsCancelled() const;

 private:
  VxAutoOrientContext* m_pContext = nullptr;
};
