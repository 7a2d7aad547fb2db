#pragma once
// The plain-text grey-image writer ("P2") used for every debug image of image
// matching:
//   P2
//   # VEXAMETRIC Image, TopDown <1 or 0>
//   <width> <height>
//   <maximum value>
// then the cells as decimal numbers, each followed by one blank; rows from
// the first to the last with topDown, else from the last back to the first;
// a newline ends every row, and independently a newline follows every 41st
// value written (the count runs across rows).
//
// Colour debug images go to binary PPM files ("P6"): the header
// "P6\n<width> <height>\n255\n", then red, green and blue of every pixel,
// rows from the top.

#include "match/maps/VxBgra.h"

#include <string>

// Writes the cells (width x height, row after row) through a temporary file
// beside the path; false when the file cannot be written, and the previous
// file is then left as it was. Defined for char, short and unsigned char.
template <class T>
bool VxSaveCellsAsPgm(const std::string& path, bool topDown, int width, int height, long maxValue, const T* cells);

// Writes width x height BGRA pixels (rows from the top, row after row) as a
// binary PPM file through a temporary file beside the path; false when the
// file cannot be written (the previous file then stays).
bool VxSaveBgraAsPpm(const std::string& path, int width, int height, const VxBgra* pixels);
