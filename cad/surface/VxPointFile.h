#pragma once
// Point cloud text files of the surface tools: one point per line, x, y and z
// in the first three tokens (blank or tab separated), further tokens ignored.
//
// Every line counts, from 1. A line of fewer than three tokens (an empty line
// too) gives no point and the message 7093 with its number. The messages of
// the readers: 7095 when the file cannot be opened, 7094 with the number of
// points at the end (except for a pass that only measures the extent).

#include <functional>
#include <string>

#include "core/geometry/VxPoint3d.h"

class VxSurfaceMessageSink;

// Hands each point of the file to onPoint in file order. Returns the number
// of points; -1 when the file cannot be opened.
int VxReadPointFile(const std::string& path, const std::function<void(const VxPoint3d&)>& onPoint,
                    VxSurfaceMessageSink* messages, bool printCount = true);
