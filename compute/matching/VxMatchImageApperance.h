#pragma once
// The colour comparison of two photos (or two images) at common pixels:
// gammas and offsets per channel that give one side the look of the other.
//
//   VxMatchImageApperance match(first, second);          // two photos
//   match.AddCommonPointPairs(pairs);                     // photo pixels, y up
//   if (match.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond))
//     use(match.m_ColorAdjust);                           // second -> first's look
//
// Photos are compared on their big thumbnails, which the photo services
// (VxMatchPhotoServices.h) load and leave attached; the pixel pairs are then
// in photo pixels and are scaled by each photo's thumbnail scale. Images
// given directly are compared at their own pixels. A position (x, y) is read
// at column x and row (height - y) of an image. Pairs whose position falls
// outside its image are left out; the comparison needs at least one pair.
//
// The fit works on two one-column helper images of the sample colours:
// first a bisection of the gamma per channel in [0.1, 4.5] (at most 50
// steps) until the summed difference target - reference changes sign or
// vanishes, then at most 20 steps of the integer offsets towards a mean
// difference below one grey level. The sample images are only read.

#include "compute/matching/VxImgColorAdjust.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/maps/VxIntPt2d.h"

#include <vector>

class VxPhoto;

class VxMatchImageApperance {
 public:
  enum eMatchMode {
    eAdjustFirst = 0,   // the first side's colours are brought to the second's
    eAdjustSecond = 1,  // the second side's colours are brought to the first's
  };

  VxMatchImageApperance(VxPhoto* first, VxPhoto* second);
  VxMatchImageApperance(ImageMap<VxBgra>* first, ImageMap<VxBgra>* second);
  VxMatchImageApperance(const VxMatchImageApperance&) = default;
  VxMatchImageApperance& operator=(const VxMatchImageApperance&) = default;
  virtual ~VxMatchImageApperance() = default;

  void AddCommonPointPair(int x1, int y1, int x2, int y2);
  void AddCommonPointPair(const VxIntPt2dPair& pair);
  void AddCommonPointPairs(const std::vector<VxIntPt2dPair>& pairs);
  const std::vector<VxIntPt2dPair>& GetPairs() const { return m_Pairs; }

  // Computes m_ColorAdjust. False without a usable pair (none given, a
  // thumbnail that cannot be had, every position outside its image).
  bool CalcGammaAndRGBTransformation(int mode);

  // Random pairs with equal positions in both sides: x = VxRand() width /
  // 32767, y likewise (integer parts). The one-argument form takes the size
  // of the first image, else of the first photo's digitised region; nothing
  // without either.
  void DbgGenerateRandomCommonPixels(int count);
  void DbgGenerateRandomCommonPixels(int width, int height, int count);
  // Paints the second position of every pair pure red in the second sample
  // image (when there is one).
  void DbgMarkSamplePixels();
  // Random pairs over the first image, the fit of the second to the first,
  // and the result applied to the second image.
  void DbgSelftest(int count);

  VxImgColorAdjust m_ColorAdjust;
  // Per channel (red, green, blue): the sum of target - reference of the
  // last comparison; 1.0 before any.
  double m_Difference[3] = {1.0, 1.0, 1.0};

 protected:
  // The fit of target to reference over n samples; the target receives the
  // final gammas. True.
  bool Compute(ImageMap<VxBgra>& reference, ImageMap<VxBgra>& target, int n);
  // The colours of the pairs' positions, one row per usable pair.
  void GenerateHelperImages(ImageMap<VxBgra>& first, ImageMap<VxBgra>& second);

 private:
  bool TakeThumbnails(double& firstScale, double& secondScale);

  ImageMap<VxBgra>* m_pFirstImage = nullptr;
  ImageMap<VxBgra>* m_pSecondImage = nullptr;
  VxPhoto* m_pFirstPhoto = nullptr;
  VxPhoto* m_pSecondPhoto = nullptr;
  std::vector<VxIntPt2dPair> m_Pairs;
};
