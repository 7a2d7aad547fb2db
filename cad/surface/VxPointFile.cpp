/*
 * Reads a point cloud line by line and passes each point straight to the callback, so the cloud is
 * never held in memory here.
 */
#include "cad/surface/VxPointFile.h"

#include <fstream>
#include <string_view>
#include <vector>

#include "cad/surface/VxSurfaceMessages.h"
#include "cad/surface/VxSurfaceTextLine.h"

int VxReadPointFile(const std::string& path, const std::function<void(const VxPoint3d&)>& onPoint,
                    VxSurfaceMessageSink* messages, bool printCount) {
  std::ifstream is;
  if (!VxOpenTextFile(is, path)) {
    VxSurfacePrint(messages, VxStrCannotReadFile, path.c_str());
    // Differs from the 0 returned for a file that opens but holds no points.
    return -1;
  }
  std::string line;
  std::vector<std::string_view> tokens;
  int lineNumber = 0;
  int points = 0;
  while (VxReadTextLine(is, line)) {
    ++lineNumber;
    VxSplitTextLine(line, tokens);
    if (tokens.size() < 3) {
      VxSurfacePrint(messages, VxStrPointFileLineError, lineNumber);
      continue;
    }
    onPoint(VxPoint3d(VxLeadingDouble(tokens[0]), VxLeadingDouble(tokens[1]), VxLeadingDouble(tokens[2])));
    ++points;
  }
  if (printCount) VxSurfacePrint(messages, VxStrPointCount, points);
  return points;
}
