#pragma once
// The line transform over an image: the edge detector of the circle
// transform (without clearing the frame edges), an edge map of the pixels
// at least 3 pixels inside the image (4 at the top and right), and the
// randomised line search of HoughLineTrafo with resolutions 0.5 pixel and
// 0.5 degree. The owner reads the transform's lines, segments,
// intersections and corner afterwards, in the image class's y-up frame.

#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"
#include "match/targets/hough/HoughLineTrafo.h"
#include "match/targets/hough/HoughTransformBase.h"

class ImgHoughLine : public HoughTransformBase {
 public:
  // Runs the transform; the image is converted to grey in place.
  ImgHoughLine(ImageMap<VxBgra>& image, int nbrLines, int minLineLength, bool findNearestCorner);
  ~ImgHoughLine() override;

  void DetectLines(ImageMap<VxBgra>& image);

  const HoughLineTrafo& GetTrafo() const { return m_Trafo; }

 private:
  HoughLineTrafo m_Trafo;
};
