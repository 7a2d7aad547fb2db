/*
 * Prepares the edge map and its pixel count for m_Trafo, which does the line search.
 */
#include "match/targets/hough/ImgHoughLine.h"

ImgHoughLine::ImgHoughLine(ImageMap<VxBgra>& image, int nbrLines, int minLineLength, bool findNearestCorner) {
  m_Trafo.SetResolution(0.5, 0.5);
  m_Trafo.SetUp(nbrLines, minLineLength, findNearestCorner);
  DetectLines(image);
}

ImgHoughLine::~ImgHoughLine() = default;

void ImgHoughLine::DetectLines(ImageMap<VxBgra>& image) {
  ImageMap<unsigned char> grey;
  GetGrayvalueImage(image, grey);
  // Run is not called for an empty image, so m_Trafo keeps its earlier state.
  if (grey.IsEmpty()) return;
  ImageMap<float> edges;
  img_canny_edge_detect(grey, edges);
  ImageMap<unsigned char> edgeMap(m_Width, m_Height, true);
  int count = 0;
  // A 10 x 10 image leaves rows and columns 3 to 5; below 8 pixels nothing is marked.
  for (int row = 3; row <= m_Height - 5; ++row)
    for (int col = 3; col <= m_Width - 5; ++col)
      if (edges.At(col, row) != 0.0f) {
        edgeMap.At(col, row) = 255;
        ++count;
      }
  m_Trafo.SetResolution(0.5, 0.5);
  m_Trafo.Run(edgeMap, count);
}
