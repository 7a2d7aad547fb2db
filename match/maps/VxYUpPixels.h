#pragma once
// Pixel access in the image class's frame, where y counts upward from the
// lower image edge: pixel (x, y) lies in stored row height - y. The pixels
// of a map are therefore x = 0 ... width - 1 and y = 1 ... height; y = 0 is
// just below the image.

#include "match/maps/ValArray2D.h"

template <class T>
bool VxIsInsideYUp(const ValArray2DBase<T>& map, int x, int y) {
  return x >= 0 && x < map.GetWidth() && y >= 1 && y <= map.GetHeight();
}

// The pixel (x, y); the position must be inside.
template <class T>
T& VxAtYUp(ValArray2DBase<T>& map, int x, int y) {
  return map.At(x, map.GetHeight() - y);
}

template <class T>
const T& VxAtYUp(const ValArray2DBase<T>& map, int x, int y) {
  return map.At(x, map.GetHeight() - y);
}
