#pragma once
// The rows (caption, value) of the photo details and the project details,
// as functions of the photo and of the project.

#include <string>
#include <utility>
#include <vector>

class VxPhoto;
class VxProject;

using VxPropertyRows = std::vector<std::pair<std::string, std::string>>;

// The photo's rows; *orientedRow gets the index of the "Orientiert" row
// (-1 when there is none).
VxPropertyRows VxPhotoDetailRows(VxPhoto& photo, int* orientedRow);
VxPropertyRows VxProjectDetailRows(VxProject& project);
