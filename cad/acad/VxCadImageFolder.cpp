/*
 * Finds the folder for the drawing's images in two steps. The overload for the measuring object
 * gets the project, asks the host for the drawing's name only if the setting wants it, and passes
 * both on. The project overload then decides, converting between the ANSI path in the settings and
 * the wide result.
 */
#include "cad/acad/VxCadImageFolder.h"

#include "cad/common/AcDbConnector.h"
#include "compute/matching/VxMatchImages.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/TextConversion.h"

#include <filesystem>

namespace vexaacad {

std::wstring GetCadImageFolder(VxMeasure* measure) {
  VxProject* project = measure ? measure->GetProject() : nullptr;
  if (!project) return std::wstring();
  std::string drawing;
  if (project->GetProjectSettings().m_nCadVxspDrawingPath != 0) {
    AcDbConnector connector;
    drawing = connector.GetFileName();
  }
  return GetCadImageFolder(*project, drawing);
}

std::wstring GetCadImageFolder(VxProject& project, const std::string& drawingFile) {
  VxProjectSettings& settings = project.GetProjectSettings();
  if (settings.m_nCadVxspDrawingPath != 0 && !drawingFile.empty()) {
    const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(drawingFile)).parent_path();
    return folder.wstring();
  }
  if (settings.m_CadVxspPath.length() == 0) {
    const std::wstring folder = GetVxspFolder(project);
    if (folder.empty()) return folder;
    // Later calls find this path and skip the default; the dirty mark makes the change count as
    // unsaved.
    settings.m_CadVxspPath = String(UniToAnsi(folder.c_str())());
    project.SetDirty(true);
    return folder;
  }
  return std::wstring(AnsiToUni(settings.m_CadVxspPath.chars())());
}

}  // namespace vexaacad
