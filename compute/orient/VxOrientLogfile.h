#pragma once
// VxOrientLogfile: the project's log file, to which every successful
// orientation, bundle run, réseau transformation and plane rectification
// appends its protocol. It lies beside the project file and has its name
// with the extension "log".
//
// A new file starts with the big header, an existing one gets a small
// header (VxLogfile) before each protocol:
//
//   ////...//// (132 slashes)
//   //
//   //  Release: Jun 30 1993 21:49:08          (build date and time)
//   //  Project: /data/site/site.pro           (only with a project)
//   //  Created: Wed Jun 30 21:49:08 1993
//   //
//   //
//   <two empty lines, then the small header>
//
// Lines end in LF and numbers are written in the C locale. A file that
// cannot be opened leaves the stream failed: writes are ignored and the
// computation that logs is not affected. A project without a file name has
// no log file.

#include "core/base/String.h"
#include "core/base/VxLogfile.h"

class VxProject;

class VxOrientLogfile : public VxLogfile {
 public:
  // No file; writing has no effect.
  VxOrientLogfile();
  // Opens the named file (a new one gets the big header without a
  // project line).
  explicit VxOrientLogfile(const char* fileName);
  // Opens the project's log file; none for null or a project without a
  // file name.
  explicit VxOrientLogfile(const VxProject* project);
  ~VxOrientLogfile() override;

  // Appends to the file: the small header when it existed before, else
  // the big header (with the project's file name when project is given).
  void OpenFile(const char* fileName, const VxProject* project);
  // The big header and the small one after it.
  void WriteBigHeader(const VxProject* project);

  // The log file name of a project: its file name with the extension
  // "log"; empty for null or a project without a file name.
  static String LogFileName(const VxProject* project);
};
