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

#include <string>

// Writes the cells (width x height, row after row) through a temporary file
// beside the path; false when the file cannot be written, and the previous
// file is then left as it was. Defined for char, short and unsigned char.
template <class T>
bool VxSaveCellsAsPgm(const std::string& path, bool topDown, int width, int height, long maxValue, const T* cells);
