#pragma once
// Reading a coordinate file (with its "coo2" side file when there is one)
// or a Leica GSI file into a point list, whichever the file is.
//
//   VxPointList points;
//   if (!VxReadCooOrGsiFile(points, "field.coo")) ...missing or no point file...

class VxPointList;

// Appends the file's points to list: a coordinate file in the columns id,
// control code, X, Y, Z (the side file's names, flags, accuracies and
// colours merged in), or a GSI file in metres with control flags. False,
// with nothing read, when the file is missing or is neither kind.
bool VxReadCooOrGsiFile(VxPointList& list, const char* path);
