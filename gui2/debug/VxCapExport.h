#pragma once
// The camera parameter export for an outside bundle adjustment program: five
// text files beside the project, named like it with the extensions "ext"
// (exterior orientations), "cor" (object points), "add" (control flags),
// "imi" (image measurements) and "def" (the first photo's camera), and the
// ZIP archive "<project>-CAP.zip" that holds them under their plain names.
// The files have CR LF line ends and C-locale numbers; each file and the
// archive are written through a temporary file, so an earlier export is
// never left half overwritten. A file that cannot be written is left out of
// the archive and named in the result.
//
//   const VxCapExportResult result = VxWriteCapExport(project);
//   if (!result.Complete()) show(VxCapExportMessage(result));

#include <QString>

#include <string>
#include <vector>

class VxProject;

// The texts of the five files, with "\n" line ends (CR LF on writing).
std::string VxCapExtText(const VxProject& project);
std::string VxCapCorText(const VxProject& project);
std::string VxCapAddText(const VxProject& project);
std::string VxCapImiText(const VxProject& project);
std::string VxCapDefText(const VxProject& project);

struct VxCapExportResult {
  std::vector<std::string> written;  // full paths, in the order written
  std::vector<std::string> failed;   // the files that could not be written
  std::string archive;               // the ZIP archive's path
  bool archiveWritten = false;
  bool Complete() const { return failed.empty() && archiveWritten; }
};

// The five extensions in the order written.
const std::vector<std::string>& VxCapExtensions();
// Writes the export of a project with a file name; nothing without one.
VxCapExportResult VxWriteCapExport(const VxProject& project);
// The message that names what was not written; empty for a complete export.
QString VxCapExportMessage(const VxCapExportResult& result);

// The point file with normals for developers: records of six little-endian
// 32-bit floats (x, y, z reduced by the box's minimum corner, then the
// normal), first the object points whose normal is not (0, 0, 0), then the
// points of every active point cloud. The normals of the object points are
// computed first. The number of records, or -1 when nothing is in the box
// or the file cannot be written.
long long VxWriteBinPointsFile(VxProject& project, const std::string& path);
// "Binpoints.bnpts" in the diagnostics folder.
std::string VxBinPointsFilePath();
