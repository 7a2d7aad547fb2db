#pragma once
// Reading the mesh files of the surface tools into a VxSurface.
//
// Two text formats:
// - OFF: the line "OFF" alone, a line with the vertex and the face count,
//   one line "x y z" per vertex, one line "k i1 ... ik" per face (0-based
//   indices); further tokens on a line and lines after the last face are
//   ignored; no comment lines.
// - the line-oriented format of the extension ".ply" (not the PLY
//   standard): lines "v x y z" and "f i1 i2 i3 ..." (1-based indices) in any
//   order, lines whose first word contains "vertices" or "faces" give a
//   count in their last token, lines of fewer than four tokens are ignored.
// In both a line without any token ends the reading with what was read so far.
//
// A file is invalid when a line breaks the format, when a count is negative,
// or when, at the end, a face names a vertex that the file does not hold.
// Counts only reserve memory, never more than the file's size can hold. A
// file that cannot be opened reads as valid and empty (CouldOpen tells it).

#include <iosfwd>
#include <string>

#include "cad/surface/VxSurface.h"

// Kinds of surface files, from the path.
enum eVxSurfaceFileKind : int {
  VxSurfaceFileNone = 0,
  VxSurfaceFileTri = 1,     // ".tri": triangulation side file
  VxSurfaceFilePoints = 2,  // ".txt": point cloud text file
  VxSurfaceFileOff = 3,     // ".off": OFF mesh
  VxSurfaceFilePly = 4,     // ".ply": line-oriented mesh
};

// The kind of a path, compared without regard to case: ".txt", ".tri",
// ".off", ".ply" are tested in this order, each at its first occurrence in
// the path, which must be at index 2 or later. The extension may stand
// anywhere: "C:\data\a.txt.off" is a point file.
int GetSurfaceFileKind(const std::string& path);

class VxSurfaceFileReader : public VxSurface {
 public:
  // Each read empties the surface first. True when the content was valid.
  bool ReadOffFile(const std::string& path);
  bool ReadPlyFile(const std::string& path);
  // The same from an open stream (its remaining bytes bound the counts).
  bool ReadOffStream(std::istream& is);
  bool ReadPlyStream(std::istream& is);

  // Whether the last read could open its file.
  bool CouldOpen() const noexcept { return m_bCouldOpen; }
  // Seconds taken by the last read.
  double m_ReadTime = 0.0;

 private:
  class OffLines;
  class PlyLines;
  template <class Lines>
  bool ReadFile(const std::string& path);
  template <class Lines>
  bool ReadStream(std::istream& is);

  bool m_bCouldOpen = true;
};
