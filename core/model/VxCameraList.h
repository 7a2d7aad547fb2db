#pragma once
// VxCameraList: the cameras known to a project or to the camera editor, and
// their files.
//
// Two camera file formats: the simple camera file (one positional block per
// camera, only for cameras of the own radial model) and the general purpose
// camera file (one "CAMERA" keyword block per camera, every parameter of
// every model). Read takes either. A third, line-oriented form lists the
// cameras for the bundle adjustment engine.
//
// Cameras stay in the order added; several may share an Id.

#include <iosfwd>

#include "core/base/Link.h"
#include "core/base/String.h"
#include "core/base/TVxListHeader.h"
#include "core/model/VxCamera.h"

class VxReaderObject;

class VxCameraList : public TVxListHeader<VxCamera>, public LinkHdl {
 public:
  VxCameraList() = default;
  // An empty list, then Read(path).
  explicit VxCameraList(const char* path);
  // Copies of the other list's cameras.
  VxCameraList(const VxCameraList& other) = default;
  VxCameraList& operator=(const VxCameraList& other) = default;
  ~VxCameraList() override;

  // Reads a camera at the reader's current token (keyword record when
  // full, else positional), appends it and returns it. A broken record
  // raises the parser status and appends nothing.
  VxCamera* AddCamera(VxReaderObject* reader, bool full);
  // Reader callback for an anonymous block: the "{" is current; reads a
  // positional record up to the block's "}" and appends the camera. A
  // block that cannot be read is refused with one reader error at its
  // line and passed over to its "}"; the file goes on with the next.
  int ReadFormatSimple(VxReaderObject* reader);
  // Reader callback for a "CAMERA" block: reads a keyword record and
  // appends the camera, unless the block had a read error.
  int ReadFormatFull(VxReaderObject* reader);

  // Reads a simple camera file; returns 1.
  int ReadFileFormatSimple(const char* path);
  // 0 for a null path or when no file exists there; else reads a general
  // purpose camera file and returns 1.
  int ReadFileFormatFull(const char* path);
  // Reads a general purpose file; when that added no camera, reads the file
  // as a simple file. Then TestForMultipleCameras. Returns 1. Read errors
  // go to the application log with their line numbers.
  int Read(const char* path);

  // For each camera number with more than two cameras: a debug line; the
  // number of such numbers.
  int TestForMultipleCameras() const;
  // Every camera has mode 0 (true for an empty list).
  bool ContainsOnlyKavrinCams() const;

  void WriteSimpleHeaderComment(std::ostream& os) const;
  void WriteSimpleFormat(std::ostream& os) const;
  // kavrin: the engine camera list; else header and blocks of the simple
  // camera file.
  void WriteFile(std::ostream& os, bool kavrin) const;
  // Saves the general purpose camera file; 0 when it cannot be written
  // (an existing file keeps its bytes), else 1.
  int WriteFileFormatFull(const String& path) const;
  // Saves the engine list (kavrin), or the simple file when every camera is
  // of the own model, else the general purpose file. 0 on failure, else 1.
  int WriteFile(const String& path, bool kavrin) const;

 private:
  int LnkReadFormatSimple(void* reader);
  int LnkReadFormatFull(void* reader);
  enum LogErrors { LogNever, LogAlways, LogWhenAdded };
  // Reads path with one of the two callbacks; returns the number of cameras
  // added. The read errors go to the application log as asked.
  int ReadWith(const char* path, bool full, LogErrors log);
  void WriteFormatFull(std::ostream& os) const;
};
