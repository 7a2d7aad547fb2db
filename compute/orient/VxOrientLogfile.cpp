/*
 * Opens a protocol log for appending and writes the header that suits its state. The project
 * constructor derives the file name and then shares OpenFile with the named form. Without a name
 * the stream is marked as failed, so later output has no effect.
 */
#include "compute/orient/VxOrientLogfile.h"

#include <string>

#include "compute/project/VxProject.h"
#include "core/base/VxClock.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxPathHelpers.h"

VxOrientLogfile::VxOrientLogfile() = default;

VxOrientLogfile::VxOrientLogfile(const char* fileName) { OpenFile(fileName, nullptr); }

VxOrientLogfile::VxOrientLogfile(const VxProject* project) {
  const String name = LogFileName(project);
  if (name.empty())
    setstate(std::ios::failbit);
  else
    OpenFile(name.chars(), project);
}

VxOrientLogfile::~VxOrientLogfile() = default;

String VxOrientLogfile::LogFileName(const VxProject* project) {
  if (!project || project->GetProjectFilename().empty()) return String();
  String name = project->GetProjectFilename();
  VxChangeFileExtension(name, GetVxExtensionA(VexaFileLog));
  return name;
}

void VxOrientLogfile::OpenFile(const char* fileName, const VxProject* project) {
  if (!fileName || !*fileName) {
    setstate(std::ios::failbit);
    return;
  }
  // This must be asked before open, because append mode creates a file that is not there yet and a
  // new log would then get only the small header.
  const bool existed = VxExistFile(fileName);
  open(fileName, std::ios::out | std::ios::app);
  if (!is_open()) return;
  if (existed)
    WriteSmallHeader();
  else
    WriteBigHeader(project);
}

void VxOrientLogfile::WriteBigHeader(const VxProject* project) {
  const char* margin = "//  ";
  *this << std::string(132, '/') << '\n';
  *this << margin << '\n';
  *this << margin << "Release: " << __DATE__ << ' ' << __TIME__ << '\n';
  if (project) *this << margin << "Project: " << project->GetProjectFilename().chars() << '\n';
  *this << margin << "Created: " << VxAscTime(VxLocalTimeNow());
  *this << margin << '\n';
  *this << margin << "\n\n\n";
  // Ending with the small header gives the first protocol the same introduction as later ones.
  WriteSmallHeader();
}
