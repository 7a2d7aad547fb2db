#pragma once
// Finds the centre of a dark réseau cross near a position; the magnifier's
// automatic measurement uses it on réseau photos. The measurement GUI
// registers its finder at start-up; without one no cross is found.

class VexaGmImage;

class VxReseauCrossFinder {
 public:
  virtual ~VxReseauCrossFinder();
  // Looks for a dark cross in the square of half size n around (x, y),
  // pixel row counted from the top. 0 with the centre in cx, cy; -1 when
  // there is none.
  virtual int FindReseauCrossCenter(const VexaGmImage& image, double x, double y, double* cx, double* cy, int n) = 0;
};

// The registered finder, null when none.
VxReseauCrossFinder* VxGetReseauCrossFinder();
// Registers finder (null: none); returns the previous one.
VxReseauCrossFinder* VxSetReseauCrossFinder(VxReseauCrossFinder* finder);
