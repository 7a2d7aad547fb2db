#pragma once
// Command-line texts of the surface tools.
//
// The surface code runs without the CAD host, so it hands every text that the
// user sees on the command line to a message sink: the string id of the text
// (0 for the timing lines, which have none) and the text formatted in German.
// The plug-in prints each one as it is, the tests collect them. A null sink
// drops them.

#include <string>

enum eVxSurfaceString : int {
  VxStrNone = 0,  // timing and statistics lines
  VxStrSelectBoundary = 7085,
  VxStrTriangulatePoints = 7086,
  VxStrVertexCount = 7087,
  VxStrFaceCount = 7088,
  VxStrFaceTooFewPoints = 7089,
  VxStrGetFaceError = 7090,
  VxStrInvalidOffFile = 7091,
  VxStrInvalidPlyFile = 7092,
  VxStrPointFileLineError = 7093,
  VxStrPointCount = 7094,
  VxStrCannotReadFile = 7095,
};

// The German printf format of a string id; "" for an unknown id.
const char* VxSurfaceString(int id) noexcept;

class VxSurfaceMessageSink {
 public:
  virtual ~VxSurfaceMessageSink() = default;
  virtual void Message(int id, const std::string& text) = 0;
};

// Formats the string id's text with the arguments and hands it to the sink.
void VxSurfacePrint(VxSurfaceMessageSink* sink, int id, ...);
// A text without a string id (id 0).
[[gnu::format(printf, 2, 3)]] void VxSurfacePrintText(VxSurfaceMessageSink* sink, const char* format, ...);
