#pragma once
// The folder of the images the plug-in writes for the drawing (true
// orthophotos, face textures), from the project's CAD settings:
//   1. CADVXSP_DRAWINGPATH on and the drawing has a file name: the
//      drawing's folder;
//   2. else, with an empty CADVXSP_PATH: the folder "Vxsp" beside the
//      project file, created and stored into CADVXSP_PATH;
//   3. else CADVXSP_PATH.
// Empty when neither gives a folder (a project without a file name).

#include <string>

class VxProject;
class VxMeasure;

namespace vexaacad {

// The project of the measuring object and the working drawing's file name.
std::wstring GetCadImageFolder(VxMeasure* measure);
std::wstring GetCadImageFolder(VxProject& project, const std::string& drawingFile);

}  // namespace vexaacad
